/*
 * Supplies a calculation that gives a fixed list of events and can break the enumerator contract
 * in one chosen way. ScriptedConfig installs a script in globals and returns a configuration that
 * names the class registered here; the host then makes ScriptedCalc objects from it. Start picks
 * the record, SetPosition and Find move the position, and Next reads on from there. Each object
 * settles at construction whether it is faulty, but reads the script anew at each use, so a script
 * must stay installed while its calculations are in use.
 */
#include "scripted_calculation.h"

#include "analysis/calc_enum_class.h"
#include "analysis/calc_interface_ids.h"
#include "analysis/host_calc_classes.h"
#include "host/simple_unknown.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/services.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace selftest_testing {
namespace {

// Has two meanings: as the end passed to Next it sets no end tick, and as a position given back it
// says the record is finished.
constexpr LONG End = 0x7FFFFFFF;

Script script;
int made = 0;

class ScriptedCalc : public SimpleUnknownImp2<ICalcEnum, IEnumEventEx, 1> {
public:
    ScriptedCalc(ICalcEnumClass2* calcClass, ULONG context)
        : class_(calcClass), context_(context), faulty_(++made > script.honest)
    {
    }

    HRESULT GetClassId(ULONG* id) override { return class_->GetMessageId(id); }
    HRESULT GetClass(ICalcEnumClass2** calcClass) override
    {
        *calcClass = class_;
        return S_OK;
    }
    HRESULT LoadSettings(IVSKString*, ULONG*) override { return S_OK; }
    HRESULT SaveSettings(IVSKString**) override { return E_NOTIMPL; }
    HRESULT Clone(IUnknown*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT Start(LONG record, ULONG, IUnknown* const*, IUnknown*, double, ULONG flags) override
    {
        record_ = record;
        online_ = (flags & CalcStartOnline) != 0;
        position_ = 0;
        return S_OK;
    }
    HRESULT SetPosition(LONG tick) override
    {
        // One tick short: asked for 16999, GetPosition answers 16998.
        position_ = Has(Fault::PositionShort) ? tick - 1 : tick;
        skip_ = Has(Fault::LandsOnNextEvent);
        return S_OK;
    }
    HRESULT DetachSources() override { return S_OK; }
    HRESULT GetInputKindMask(ULONG, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved2(ULONG, ULONG, ULONG) override { return 0; }
    HRESULT GetTickInfo(double*, IUnitName**) override { return E_NOTIMPL; }
    HRESULT GetBlockLimit(ULONG*) override { return E_NOTIMPL; }
    HRESULT GetDataKind(ULONG* kind) override
    {
        *kind = CalcDataKindEvents;
        return S_OK;
    }
    HRESULT GetTimeBase(CalcStreamInfo* info) override
    {
        *info = CalcStreamInfo{};
        return S_OK;
    }

    // Copies events from the position on until the buffer is full, the end tick or the end of the
    // data is reached. S_FALSE can come together with events, when the last ones and the end of
    // the record fall in one call, so a caller must use count before it stops.
    HRESULT Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position) override
    {
        const std::vector<VSKEventBase> events = Events();
        const auto [length, growing] = Record();
        ULONG written = 0;
        HRESULT answer = S_OK;
        while (written < bufferBytes / sizeof(VSKEventBase)) {
            auto next = std::find_if(events.begin(), events.end(),
                                     [&](const VSKEventBase& e) { return e.tick >= position_; });
            // Passes over one event after a SetPosition: from 468 the search finds 550 and the
            // caller gets 650.
            if (next != events.end() && skip_) {
                skip_ = false;
                ++next;
            }
            if (next == events.end()) {
                if (growing) {
                    // A growing record may still get events, so the position goes no further than
                    // the data so far, and max keeps it from moving back.
                    position_ = std::max(position_, std::min(length, end));
                } else if (end != End) {
                    position_ = end;
                    if (Has(Fault::FalseAtEndTick)) answer = S_FALSE;
                } else if (endAnswers_ < EndAnswers()) {
                    // Stops at the record's length with S_OK instead of End, as often as the fault
                    // allows; after that the true end is given.
                    ++endAnswers_;
                    position_ = length;
                } else {
                    position_ = End;
                }
                break;
            }
            // The end tick is exclusive. Reading from 451 with end 500 finds 550, gives no event
            // and leaves the position at 500, ready for the next call.
            if (next->tick >= end || next->tick >= length) {
                position_ = std::min(end, length);
                if (next->tick >= end && Has(Fault::FalseAtEndTick)) answer = S_FALSE;
                break;
            }
            std::memcpy(static_cast<std::byte*>(buffer) + written * sizeof(VSKEventBase), &*next, sizeof(VSKEventBase));
            ++written;
            // One past the event, so it is not given twice and a neighbour is not lost: after 150
            // the position is 151, where the next event stands.
            position_ = next->tick + 1;
        }
        *count = written;
        *position = position_;
        return position_ == End ? S_FALSE : answer;
    }
    // Looks at ticks from start up to but not including end. Forwards it takes the first event at
    // or after from; backwards it goes on through the list, so the last one at or before from
    // remains.
    HRESULT Find(ULONG backward, LONG from, LONG start, LONG end) override
    {
        const std::vector<VSKEventBase> events = Events();
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const LONG tick = events[i].tick;
            if (tick < start || tick >= end) continue;
            if (backward == 0 && tick >= from) {
                found = i;
                break;
            }
            if (backward != 0 && tick <= from) found = i;
        }
        if (!found) {
            // With nothing found, the position goes where the search began when forwards and to
            // start when backwards. The fault puts it one tick before the window, which the find
            // test must notice.
            position_ = Has(Fault::FindsOutsideTheGap) ? start - 1 : std::max(start, backward == 0 ? from : start);
            return S_FALSE;
        }
        std::size_t at = *found;
        // Moves to the neighbour in the direction of the search: backwards from 785 the event is
        // 750 and the fault gives 650. At either end of the list there is no neighbour and the
        // answer stays right.
        if (Has(Fault::FindsWrongEvent)) {
            if (backward == 0 && at + 1 < events.size()) ++at;
            if (backward != 0 && at > 0) --at;
        }
        position_ = events[at].tick;
        return S_OK;
    }
    HRESULT GetPosition(LONG* position) override
    {
        *position = position_;
        return S_OK;
    }
    HRESULT Reserved1(ULONG, void**) override { return E_NOTIMPL; }
    HRESULT Clone(IEnumEventEx**) override { return E_NOTIMPL; }
    HRESULT GetRecordSize(ULONG* bytes) override
    {
        *bytes = sizeof(VSKEventBase);
        return S_OK;
    }
    HRESULT GetEventTypeId(ULONG* typeId) override
    {
        *typeId = 0;
        return S_OK;
    }
    HRESULT Reserved2(void**) override { return E_NOTIMPL; }

private:
    bool Has(Fault fault) const { return faulty_ && script.fault == fault; }

    int EndAnswers() const
    {
        return Has(Fault::ThreeEndAnswers) ? 3 : Has(Fault::FourEndAnswers) ? 4 : 0;
    }

    // The script's events as this calculation gives them.
    std::vector<VSKEventBase> Events() const
    {
        std::vector<VSKEventBase> events = script.events;
        // A finished record has none past its end.
        const auto [length, growing] = Record();
        // A growing record is left untrimmed, as Next holds back the events its data has not
        // reached yet.
        if (!growing)
            std::erase_if(events, [length](const VSKEventBase& e) { return e.tick >= length; });
        // Just over the 0.01 the bounce test allows between two fractions.
        if (Has(Fault::FractionOff))
            for (VSKEventBase& e : events) e.fraction += 0.0125f;
        if (online_ && Has(Fault::ExtraOnlineEvent)) {
            events.push_back({script.extraTick, 0.0f, 1.0});
            // Next searches for the first event at or after its position, so the list must be back
            // in tick order.
            std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
        }
        if (online_ && Has(Fault::MissingOnlineEvent)) events.pop_back();
        if (online_ && Has(Fault::NaNOnline)) events[script.nanEvent].value = std::numeric_limits<double>::quiet_NaN();
        return events;
    }

    // The record's length so far and whether it grows.
    std::pair<LONG, bool> Record() const
    {
        // Looked up at each call and not kept, because a record read online grows between calls.
        ComPtr<IUnknown> found;
        kymora::hostobjects::calc_contexts().GetDocument(context_, found.ReleaseAndGetAddressOf());
        auto* document = dynamic_cast<kymora::hostobjects::HostDocument*>(found.Get());
        const kymora::Record& record = document->document().record(static_cast<std::size_t>(record_));
        return {static_cast<LONG>(record.length()), record.growing()};
    }

    ICalcEnumClass2* class_;
    ULONG context_;
    bool faulty_;
    LONG record_ = 0;
    bool online_ = false;
    LONG position_ = 0;
    bool skip_ = false;
    // Start does not set this back, so the extra end answers are counted over the life of the
    // object.
    int endAnswers_ = 0;
};

// {3C1A7E52-9D04-4B6F-8E21-6A5F0C7D9B13}
constexpr GUID ScriptedCalcGUID = {0x3C1A7E52, 0x9D04, 0x4B6F, {0x8E, 0x21, 0x6A, 0x5F, 0x0C, 0x7D, 0x9B, 0x13}};
CalcEnums::CalcDescriptorHeader header = {L"ScriptedEvents", L"", 0, &ScriptedCalcGUID, 0, 0};
const CalcEnums::CalcDescriptor descriptor = {&header, nullptr, nullptr, nullptr, nullptr, 0, 0, 0,
                                              CalcOutputEvents, 0, 0};
CalcEnums::CalcEnumNumericParamsClass<ScriptedCalc> scriptedClass(descriptor);
// The GUID, header, descriptor and class above must come first: objects in one source file are
// initialised in order, and this one hands the class to the registry before the tests run.
const kymora::calc::CalcRegistration registration(ScriptedCalcGUID, static_cast<ICalcEnumClass2*>(&scriptedClass));

}  // namespace

EventEnumTestConfig ScriptedConfig(Script installed, LONG samples)
{
    script = std::move(installed);
    // Counting starts again with each installed script, so honest refers to the calculations made
    // from this configuration on.
    made = 0;
    EventEnumTestConfig config(samples, L"0", L"ScriptedEvents()");
    // The class id goes into the upper 16 bits: class 5 would give 0x00050000.
    config.mEnumID = ULONG{Tavrin::HostCalcClassId(ScriptedCalcGUID)} << 16;
    return config;
}

}  // namespace selftest_testing
