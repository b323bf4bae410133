/*
 * Copies the host's answers about one channel's time axis into a structure the caller already
 * holds. Each question yields its own answer object, from which flags, colours, numbers and texts
 * are read one at a time, so a question that fails leaves its fields alone without stopping the
 * next.
 */
#include "settings/vazordraw/time_axis_preferences.h"

#include "platform/com/com_ptr.h"

namespace VSK {
namespace {

ComPtr<IHostPreference> Ask(IHostObjectService* host, ULONG code, LONG item, LONG channel)
{
    ComPtr<IHostPreference> answer;
    // Failure becomes a null pointer, which is what the callers test before they read.
    if (FAILED(host->GetPreference(code, item, channel, answer.ReleaseAndGetAddressOf())))
        answer.Reset();
    return answer;
}

void SetFlag(IHostPreference& answer, ULONG index, ULONG bit, ULONG& flags)
{
    VARIANT_BOOL on = VARIANT_FALSE;
    if (FAILED(answer.GetBoolean(index, &on))) return;
    // The bit is cleared as well as set, so a flag left from an earlier call goes when the host
    // answers no.
    flags = on != VARIANT_FALSE ? flags | bit : flags & ~bit;
}

}  // namespace

void GetTimeAxisPreferences(IHostObjectService* host, LONG channel,
                            TimeAxisPreferences& preferences)
{
    if (host == nullptr) return;
    constexpr ULONG Shown[2] = {GuideLine1Shown, GuideLine2Shown};
    constexpr ULONG Enabled[2] = {GuideLine1Enabled, GuideLine2Enabled};
    for (LONG item = 1; item <= 2; ++item) {
        // The host counts guide lines from 1, the arrays from 0.
        const std::size_t line = static_cast<std::size_t>(item - 1);
        if (const auto answer = Ask(host, GuideLinePreference, item, channel)) {
            SetFlag(*answer.Get(), 0, Shown[line], preferences.flags);
            SetFlag(*answer.Get(), 1, Enabled[line], preferences.flags);
            LONG colour = 0;
            if (SUCCEEDED(answer->GetLong(0, &colour)))
                preferences.guideColours[line] = static_cast<COLORREF>(colour);
        }
        if (const auto answer = Ask(host, GuideLinePlacePreference, item, channel)) {
            answer->GetNumber(0, &preferences.guideValues[line]);
            for (ULONG text = 0; text < 2; ++text) {
                BSTR read = nullptr;
                if (SUCCEEDED(answer->GetText(text, &read)))
                    preferences.guideTexts[line * 2 + text] = VSK::String(read == nullptr ? L"" : read);
                // The string belongs to this code once returned; SysFreeString accepts null.
                SysFreeString(read);
            }
        }
    }
    if (const auto answer = Ask(host, TimeAxisOptionsPreference, 0, channel)) {
        // The bits are not in ascending order: option 1 sets 0x10 and option 2 sets 0x08.
        constexpr ULONG Options[3] = {0x04, 0x10, 0x08};
        for (ULONG option = 0; option < 3; ++option) {
            SetFlag(*answer.Get(), option, Options[option], preferences.flags);
            answer->GetLong(option, &preferences.values[option]);
        }
    }
}

}  // namespace VSK
