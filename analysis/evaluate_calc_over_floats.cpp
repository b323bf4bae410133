/*
 * Feeds a padded sample stream through the host's filter and collects `count` results. Run gets a
 * configured filter from SetUp, moves the input past its lead margin, binds it, lets ReadAll fill
 * the output and detaches the input again. The filter object stays for the next run, the input
 * never does.
 */
#include "analysis/evaluate_calc_over_floats.h"

#include "analysis/settings_text.h"
#include "foundation/wide_string.h"
#include "analysis/host_calc_classes.h"
#include "platform/com/com_ptr.h"

#include <algorithm>
#include <limits>

namespace Tavrin::detail {
namespace {

// {BC1CA9E0-E21E-4BC5-AFC3-F0BC7A500E7F}
constexpr GUID HostFilterClass = {0xBC1CA9E0, 0xE21E, 0x4BC5,
                                  {0xAF, 0xC3, 0xF0, 0xBC, 0x7A, 0x50, 0x0E, 0x7F}};

// Fills `output` to the size it already has. Next may deliver less than asked, so the loop goes
// on; a fetch of 0 counts as failure, which also prevents an endless loop.
bool ReadAll(IEnumFloatEx& values, std::vector<float>& output)
{
    std::size_t done = 0;
    while (done < output.size()) {
        const auto wanted = static_cast<ULONG>(
            std::min<std::size_t>(output.size() - done, std::numeric_limits<LONG>::max()));
        ULONG fetched = 0;
        const HRESULT hr = values.Next(wanted, output.data() + done, &fetched);
        if (FAILED(hr) || fetched == 0)
            return false;
        // Keeps `done` within output.size() even if the stream reports more than was asked for.
        done += std::min(fetched, wanted);
    }
    return true;
}

}  // namespace

bool HostFilter::SetUp(LONG window, LONG order)
{
    if (filter_ && window == window_ && order == order_)
        return true;
    // Dropped before anything can fail, so a failed set-up leaves filter_ empty and the next call
    // tries again, even with the same window and order.
    filter_.Reset();
    const ComPtr<ICalcEnumClass2> filterClass = FindHostCalcClass(HostFilterClass);
    ComPtr<ICalcEnum> filter;
    if (!filterClass || FAILED(filterClass->CreateEnum(0, filter.ReleaseAndGetAddressOf())) || !filter)
        return false;

    EEH3::SettingsTextWriter settings;
    settings << std::int32_t{window} << std::int32_t{order} << std::int32_t{2};
    const VSK::String text(settings.Text().c_str());
    ULONG kind = 0;
    IVSKString* textInterface = text.GetInterface();
    const HRESULT loaded = filter->LoadSettings(textInterface, &kind);
    textInterface->Release();
    if (FAILED(loaded))
        return false;
    filter_ = std::move(filter);
    window_ = window;
    order_ = order;
    return true;
}

bool HostFilter::Run(IEnumFloatEx& input, std::size_t count, LONG window, LONG order, double tickPeriod,
                     std::vector<float>& output)
{
    output.clear();
    // `count` has to fit a LONG; stopping at half the range (1073741823) leaves the other half for
    // the margins.
    if (count > static_cast<std::size_t>(std::numeric_limits<LONG>::max() / 2))
        return false;
    if (!SetUp(window, order))
        return false;
    ICalcEnum* const filter = filter_.Get();

    // The filter centres its first output on the sample it starts at: the first real one.
    const LONG margin = window > 0 ? window / 2 : 0;
    LONG skipped = 0;
    // A window of 5 gives a margin of 2: the stream then stands at position 2, which is input[0],
    // with two repeats of it behind.
    input.Skip(margin, &skipped);

    IUnknown* sources[] = {&input};
    bool done = SUCCEEDED(filter->Start(0, 1, sources, nullptr, tickPeriod, 0)) &&
                SUCCEEDED(filter->SetPosition(0));
    if (done) {
        ComPtr<IEnumFloatEx> values;
        done = SUCCEEDED(filter->QueryInterface(IID_IEnumFloatEx,
                                                reinterpret_cast<void**>(values.ReleaseAndGetAddressOf()))) &&
               values;
        if (done) {
            // The size tells ReadAll how much to read; a count of 0 succeeds with an empty output.
            output.resize(count);
            done = ReadAll(*values.Get(), output);
        }
    }
    // The input lives on the caller's stack: the filter lets go of it before we return.
    filter->DetachSources();
    // Drops samples read before a failure, so a false result comes with an empty output.
    if (!done)
        output.clear();
    return done;
}

}  // namespace Tavrin::detail
