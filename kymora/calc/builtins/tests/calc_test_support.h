#pragma once

#include "kymora/calc/builtins/builtin_classes.h"
#include "kymora/calc/builtins/peak_detection.h"
#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kymora::calc::test_support {

// A built-in's class object by its name.
inline ICalcEnumClass2* builtin(const std::wstring& name)
{
    for (CalcClassObject* calcClass : builtin_classes())
        if (name == calcClass->descriptor().name)
            return calcClass;
    ADD_FAILURE() << "no built-in calculation of that name";
    return nullptr;
}

inline HRESULT load(ICalcEnum* calculation, const std::wstring& settings)
{
    IVSKString* text = make_string(settings.c_str());
    ULONG kind = 0;
    const HRESULT hr = calculation->LoadSettings(text, &kind);
    text->Release();
    return hr;
}

// A calculation of the built-in `name` with its settings loaded, started on the sources.
inline ComPtr<ICalcEnum> started(const std::wstring& name, const std::wstring& settings,
                                 std::vector<IUnknown*> sources, double tick_period,
                                 LONG record = 0)
{
    ComPtr<ICalcEnum> calculation;
    EXPECT_EQ(builtin(name)->CreateEnum(0, calculation.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(load(calculation.Get(), settings), S_OK);
    EXPECT_EQ(calculation->Start(record, ULONG(sources.size()), sources.data(), nullptr,
                                 tick_period, 0),
              S_OK);
    return calculation;
}

template <class Interface>
ComPtr<Interface> query(IUnknown* object, const IID& iid)
{
    ComPtr<Interface> result;
    EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf())), S_OK);
    return result;
}

// Every sample from the stream's position to its end, read `block` at a time.
inline std::vector<float> read_all(IUnknown* calculation, ULONG block = 128)
{
    const auto stream = query<IEnumFloatEx>(calculation, IID_IEnumFloatEx);
    std::vector<float> values;
    std::vector<float> buffer(block);
    while (true) {
        ULONG fetched = 0;
        const HRESULT hr = stream->Next(block, buffer.data(), &fetched);
        values.insert(values.end(), buffer.begin(), buffer.begin() + fetched);
        if (hr != S_OK || fetched == 0)
            break;
    }
    return values;
}

// Every event record from the position to the record's end, `capacity` records per call.
inline std::vector<PeakRecord> events_of(IUnknown* calculation, ULONG capacity = 64,
                                         LONG end = CalcEndTick)
{
    const auto events = query<IEnumEventEx>(calculation, IID_IEnumEventEx);
    std::vector<PeakRecord> all;
    std::vector<PeakRecord> buffer(capacity);
    LONG previous = -1;
    while (true) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = events->Next(ULONG(capacity * sizeof(PeakRecord)), end, buffer.data(),
                                        &count, &position);
        all.insert(all.end(), buffer.begin(), buffer.begin() + count);
        // Stops at the end, at the limit, and when a growing source has nothing more yet.
        if (hr != S_OK || (count == 0 && (position >= end || position == previous)))
            break;
        previous = position;
    }
    return all;
}

}  // namespace kymora::calc::test_support
