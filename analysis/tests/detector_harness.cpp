/*
 * Makes a detector from its class object, loads its settings, starts it on given sources, and
 * builds the artificial beats it is tested with. The constructor has to run before Start, and it
 * gets the event interface from the same object that Start is called on.
 */
#include "detector_harness.h"

#include "foundation/wide_string.h"

namespace tavrin_test {

Detector::Detector(ICalcEnumClass2& calcClass, const wchar_t* settings)
{
    EXPECT_EQ(calcClass.CreateEnum(0, calc_.ReleaseAndGetAddressOf()), S_OK);
    IVSKString* text = VSK::String(settings).GetInterface();
    ULONG kind = 0;
    EXPECT_EQ(calc_->LoadSettings(text, &kind), S_OK);
    text->Release();
    calc_->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events_.ReleaseAndGetAddressOf()));
}

// Detector keeps none of these pointers itself, so the caller holds the references to the sources.
void Detector::Start(const std::vector<IUnknown*>& sources, ULONG flags, LONG record)
{
    EXPECT_EQ(calc_->Start(record, static_cast<ULONG>(sources.size()), sources.data(), nullptr, 0.001, flags), S_OK);
}

LONG Detector::Position() const
{
    LONG position = 0;
    events_->GetPosition(&position);
    return position;
}

BeatTrain::BeatTrain(int beats, LONG period, LONG first, LONG length) : samples(static_cast<std::size_t>(length), 0.0f)
{
    // With first = 50, beat 0 rises from 10 at tick 61 to 100 at 70 and falls to 10 at 79; its
    // end-diastolic tick is 59. Nothing checks the bounds: the last beat's start plus 29 must be
    // below `length`. A positive period leaves the peaks in rising order, which
    // SharedEventSource's binary search needs.
    for (int k = 0; k < beats; ++k) {
        const LONG s = first + k * period;
        for (LONG i = 11; i <= 20; ++i)
            samples[static_cast<std::size_t>(s + i)] = static_cast<float>(10 * (i - 10));
        for (LONG i = 21; i < 30; ++i)
            samples[static_cast<std::size_t>(s + i)] = static_cast<float>(100 - 10 * (i - 20));
        peaks.push_back(VSKEventBase{s + 20, 0.0f, 100.0});
        edTicks.push_back(s + 9);
    }
}

}  // namespace tavrin_test
