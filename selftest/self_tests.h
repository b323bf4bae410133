#pragma once

// The module's five self-tests, one per event calculation, each with the same seven cases of the
// shared test routines on records generated from formulas.

#include <string>

#include "selftest/etb.h"

namespace Tavrin {

// The seven cases of a calculation whose records are `TBufType`, compared by `EventHelper`,
// named "<class name>::<case>", each of value 60.0.
template <class TBufType, class EventHelper>
class EventEnumSelfTest : public ETB {
protected:
    explicit EventEnumSelfTest(const char* className) : className_(className) {}

    void AddTests() override;

    void EventEnumBounceTest();
    void EventEnumBounceTest2();
    void EventEnumTestNextOffline();
    void EventEnumTestNextOnline();
    void EventEnumOnlineOfflineComparison();
    void EventEnumTestFind();
    void EventEnumTestSetSourcesSkolvane();

private:
    std::string CaseName(const char* name) const { return className_ + "::" + name; }

    std::string className_;
};

struct TavrinEdpEvent;
struct TavrinEvent;
struct PVAEvent;

}  // namespace Tavrin

struct VSKEventBase;

namespace stdtests {
template <class TBufType>
struct GenericHelper;
struct VSKEventBasehelper;
}  // namespace stdtests

namespace Tavrin {

// The end-diastolic point detector on pressure, its end-diastoles confirmed by a virtual
// channel of peaks.
class Tavrin_TestEdpDetector final
    : public EventEnumSelfTest<TavrinEdpEvent, stdtests::GenericHelper<TavrinEdpEvent>> {
public:
    Tavrin_TestEdpDetector() : EventEnumSelfTest("Tavrin_TestEdpDetector") {}

    void SetUp() override;
};

// The end-diastolic point detector driven by the peaks of an ECG.
class Tavrin_TestEdpDetector_ECG final
    : public EventEnumSelfTest<TavrinEdpEvent, stdtests::GenericHelper<TavrinEdpEvent>> {
public:
    Tavrin_TestEdpDetector_ECG() : EventEnumSelfTest("Tavrin_TestEdpDetector_ECG") {}

    void SetUp() override;
};

// The loop analyzer.
class Tavrin_TestEventDetector final
    : public EventEnumSelfTest<TavrinEvent, stdtests::GenericHelper<TavrinEvent>> {
public:
    Tavrin_TestEventDetector() : EventEnumSelfTest("Tavrin_TestEventDetector") {}

    void SetUp() override;
};

// The parameter selector over the loop analyzer.
class Tavrin_TestSelector final : public EventEnumSelfTest<VSKEventBase, stdtests::VSKEventBasehelper> {
public:
    Tavrin_TestSelector() : EventEnumSelfTest("Tavrin_TestSelector") {}

    void SetUp() override;
};

// The pressure-volume area calculation over the loop analyzer.
class Tavrin_TestPVAEvents final : public EventEnumSelfTest<PVAEvent, stdtests::GenericHelper<PVAEvent>> {
public:
    Tavrin_TestPVAEvents() : EventEnumSelfTest("Tavrin_TestPVAEvents") {}

    // The expression under test, as SetUp writes it.
    static std::wstring Expression();

    void SetUp() override;
};

}  // namespace Tavrin

extern template class Tavrin::EventEnumSelfTest<Tavrin::TavrinEdpEvent, stdtests::GenericHelper<Tavrin::TavrinEdpEvent>>;
extern template class Tavrin::EventEnumSelfTest<Tavrin::TavrinEvent, stdtests::GenericHelper<Tavrin::TavrinEvent>>;
extern template class Tavrin::EventEnumSelfTest<VSKEventBase, stdtests::VSKEventBasehelper>;
extern template class Tavrin::EventEnumSelfTest<Tavrin::PVAEvent, stdtests::GenericHelper<Tavrin::PVAEvent>>;
