#pragma once

// A beat detector made through its class object, loaded with a settings text and started on
// sources, read through its host interfaces; and a beat train whose end-diastolic points are
// known by hand.

#include "analysis/tavrin_edp_event.h"
#include "kymora/calc/calc_interfaces.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tavrin_test {

class Detector {
public:
    Detector(ICalcEnumClass2& calcClass, const wchar_t* settings);

    void Start(const std::vector<IUnknown*>& sources, ULONG flags = 0, LONG record = 0);
    ICalcEnum* calc() const { return calc_.Get(); }
    IEnumEventEx* events() const { return events_.Get(); }
    LONG Position() const;

    // Every record from the position up to `end`, `perCall` per Next; `last` gets the last
    // answer.
    template <class R>
    std::vector<R> ReadAll(ULONG perCall = 16, LONG end = EEH3::EndTick, HRESULT* last = nullptr)
    {
        std::vector<R> out;
        std::vector<R> buffer(perCall);
        HRESULT hr = S_OK;
        for (int guard = 0; guard < 1000000; ++guard) {
            ULONG count = 0;
            LONG position = 0;
            hr = events_->Next(static_cast<ULONG>(perCall * sizeof(R)), end, buffer.data(), &count, &position);
            out.insert(out.end(), buffer.begin(), buffer.begin() + count);
            if (hr != S_OK || (count == 0 && position >= end))
                break;
        }
        if (last != nullptr)
            *last = hr;
        return out;
    }

private:
    ComPtr<ICalcEnum> calc_;
    ComPtr<IEnumEventEx> events_;
};

template <class R>
bool SameBytes(const R& a, const R& b)
{
    return std::memcmp(&a, &b, sizeof(R)) == 0;
}

template <class R>
std::vector<LONG> Ticks(const std::vector<R>& records)
{
    std::vector<LONG> ticks;
    for (const R& r : records)
        ticks.push_back(r.tick);
    return ticks;
}

// Beats every `period` ticks from `first`: a flat baseline at 0, from beat start + 11 a rise of
// 10 per tick to the peak of 100 at beat start + 20, a fall back to 0 by beat start + 30. By
// hand (see the corner test), each beat's end-diastolic point is at beat start + 9, value 0.
struct BeatTrain {
    BeatTrain(int beats, LONG period, LONG first, LONG length);

    std::vector<float> samples;
    std::vector<VSKEventBase> peaks;
    std::vector<LONG> edTicks;
};

}  // namespace tavrin_test
