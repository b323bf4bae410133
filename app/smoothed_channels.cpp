/*
 * Computes the Savitzky-Golay smoothing of one channel with the calculation engine and appends it
 * as the last channel, its title ending in the expression used. The reverse lookup reads source
 * and window back from such a title; both directions share one text builder, so they must change
 * together.
 */
#include "app/smoothed_channels.h"

#include "kymora/calc/calc_document.h"

#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

namespace {

// Channels count from 0 in code and from 1 in the text: channel 0 with window 9 gives
// "SGDeriv(ch1, 9, 0)".
std::wstring smoothing_text(std::size_t channel, int window)
{
    return L"SGDeriv(ch" + std::to_wstring(channel + 1) + L", " + std::to_wstring(window) + L", 0)";
}

}  // namespace

std::size_t add_smoothed_channel(kymora::Document& document, std::size_t channel, int window)
{
    const std::wstring text = smoothing_text(channel, window);
    // Every record is computed here before the channel is added, so a failing record throws with
    // no half-filled channel left behind.
    std::vector<std::vector<float>> records(document.record_count());
    {
        kymora::calc::CalcDocument engine(document);
        const auto plan = engine.bind(text).plan;
        for (std::size_t record = 0; record < records.size(); ++record) {
            const auto length = static_cast<std::size_t>(document.record_length(record));
            std::vector<float>& samples = records[record];
            samples.resize(length);
            ComPtr<IEnumFloatEx> stream;
            ULONG read = 0;
            if (FAILED(engine.open(*plan, record)->QueryInterface(
                    IID_IEnumFloatEx, reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf()))) ||
                FAILED(stream->Next(static_cast<ULONG>(length), samples.data(), &read)) || read != length)
                throw std::runtime_error("the host could not smooth channel " + std::to_string(channel + 1));
        }
    }
    const kymora::Channel& source = document.channel(channel);
    document.add_channel(source.title() + L" (" + text + L")", source.unit());
    const std::size_t index = document.channel_count() - 1;
    for (std::size_t record = 0; record < records.size(); ++record)
        document.append_samples(record, index, records[record]);
    return index;
}

std::optional<SmoothedSource> smoothed_source(const kymora::Channel& channel)
{
    const std::wstring& title = channel.title();
    // The last match counts: "P (SGDeriv(ch1, 9, 0)) (SGDeriv(ch4, 5, 0))" gives channel 3, window
    // 5.
    const std::size_t open = title.rfind(L" (SGDeriv(ch");
    if (open == std::wstring::npos)
        return std::nullopt;
    std::size_t source = 0;
    int window = 0;
    // The scan's count of 2 says nothing about the closing brackets, so the text is rebuilt and
    // compared whole.
    if (std::swscanf(title.c_str() + open, L" (SGDeriv(ch%zu, %d, 0))", &source, &window) != 2 || source < 1 ||
        title.substr(open) != L" (" + smoothing_text(source - 1, window) + L")")
        return std::nullopt;
    return SmoothedSource{source - 1, window};
}

}  // namespace app
