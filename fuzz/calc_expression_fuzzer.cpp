// Any text as a calculation expression on a small recording: refused with a column inside
// the text, or bound and run with the built-in calculations, giving no more samples than the
// record holds.
#include "fuzz/property.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/expression_error.h"
#include "kymora/document.h"
#include "kymora/utf8.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t Samples = 300;

// A pressure channel beating at 5 Hz, a volume channel named "volume", and a virtual channel
// of the pressure's peaks.
struct Recording {
    Recording()
    {
        document.add_channel(L"Pressure", L"mmHg");
        document.add_channel(L"Volume", L"uL", L"volume");
        document.add_record(0.0, 0.001);
        std::vector<float> pressure(Samples), volume(Samples);
        for (std::size_t i = 0; i < Samples; ++i) {
            pressure[i] = static_cast<float>(60 + 50 * std::sin(0.0314 * static_cast<double>(i)));
            volume[i] = static_cast<float>(30 - 10 * std::cos(0.0314 * static_cast<double>(i)));
        }
        document.append_samples(0, 0, pressure);
        document.append_samples(0, 1, volume);
        engine.create_virtual_channel(L"beats");
        engine.set_expression(0, L"CMPeakDet(ch1, 20, 0)");
    }

    kymora::Document document;
    kymora::calc::CalcDocument engine{document};
};

template <class T>
ComPtr<T> Query(IUnknown* object, const IID& iid)
{
    ComPtr<T> result;
    object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()));
    return result;
}

void ReadEvents(IEnumEventEx* events)
{
    ULONG size = 0;
    if (FAILED(events->GetRecordSize(&size)) || size == 0 || size > 4096) return;
    std::vector<std::byte> buffer(std::size_t{size} * 16);
    LONG last = -1;
    for (int pass = 0; pass < 1000; ++pass) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = events->Next(static_cast<ULONG>(buffer.size()), CalcEndTick, buffer.data(), &count, &position);
        fuzz::require(count <= 16, "no more events than the buffer holds");
        if (FAILED(hr) || hr == S_FALSE || (count == 0 && position == last)) return;
        last = position;
    }
}

void ReadSamples(IEnumFloatEx* samples)
{
    float buffer[64];
    std::size_t total = 0;
    for (;;) {
        ULONG fetched = 0;
        const HRESULT hr = samples->Next(64, buffer, &fetched);
        fuzz::require(fetched <= 64, "no more samples than asked for");
        total += fetched;
        fuzz::require(total <= Samples, "no more samples than the record holds");
        if (hr != S_OK || fetched == 0) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Recording recording;
    const auto text = kymora::decode_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!text) return 0;
    std::shared_ptr<const kymora::calc::CalcPlan> plan;
    try {
        plan = recording.engine.bind(*text).plan;
    } catch (const kymora::calc::ExpressionError& error) {
        fuzz::require(error.column() >= 1 && static_cast<std::size_t>(error.column()) <= text->size() + 1,
                      "a refusal's column lies within the text or just past it");
        return 0;
    }
    ComPtr<IUnknown> stream;
    try {
        stream = recording.engine.open(*plan, 0);
    } catch (const std::runtime_error&) {
        // A calculation that refuses its settings.
        return 0;
    }
    if (plan->output_kind == CalcKindEventSource) {
        const auto events = Query<IEnumEventEx>(stream.Get(), IID_IEnumEventEx);
        fuzz::require(events != nullptr, "an event calculation gives an event stream");
        ReadEvents(events.Get());
    } else {
        const auto samples = Query<IEnumFloatEx>(stream.Get(), IID_IEnumFloatEx);
        fuzz::require(samples != nullptr, "a sample calculation gives a sample stream");
        ReadSamples(samples.Get());
    }
    return 0;
}
