#include <array>
#include <cwctype>
#include <string>
#include <string_view>

#include "document/kept_settings.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "document/setting_text.h"
#include "host/com_helpers.h"
#include "host/message_interfaces.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr std::int32_t ShowEspvrId = 21;
constexpr std::int32_t ShowEdpvrId = 22;
constexpr std::int32_t Tangent = 3;

// Equal without regard to case over the longer length: a prefix is no match.
bool IsKeyword(std::wstring_view text, std::wstring_view keyword)
{
    if (text.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::towlower(static_cast<wint_t>(text[i])) != std::towlower(static_cast<wint_t>(keyword[i]))) return false;
    return true;
}

// The index of the first keyword the text is; -1 for none.
template <std::size_t N>
std::int32_t KeywordIndex(const VSK::String& text, const std::array<std::wstring_view, N>& keywords)
{
    for (std::size_t i = 0; i < N; ++i)
        if (IsKeyword(text.CStr(), keywords[i])) return static_cast<std::int32_t>(i);
    return -1;
}

// A text that is none of the keywords refuses the command, quoting it on one line, naming the
// setting it would set and the keywords there are: "A", "B" or "C".
template <std::size_t N>
HRESULT RefusedKeyword(const VSK::String& text, const std::array<std::wstring_view, N>& keywords, const wchar_t* what)
{
    std::wstring choices;
    for (std::size_t i = 0; i < N; ++i)
        choices += (i == 0 ? L"" : i + 1 == N ? L" or " : L", ") + (L"\"" + std::wstring(keywords[i]) + L"\"");
    return MOX::RefuseWithErrorInfo(E_INVALIDARG, IID_IMessageHandler,
                                    L"\"" + EscapedControls(text.CStr()) + L"\" names no " + what + L": give " + choices);
}

// The writes made on the loop view's model and published; held, or refused as StoreAndCommit
// refuses them.
HRESULT StoreInLoopView(TavrinDocument& document, const SettingWrites& writes, std::initializer_list<std::int32_t> ids)
{
    ModelBaseNoTpl* loopView = SettingsOf(document.GetModel(LoopViewKind));
    return loopView != nullptr ? StoreAndCommit(*loopView, writes, ids) : S_OK;
}

}  // namespace

HRESULT TavrinDocument::ShowESPVRegression(bool show)
{
    return StoreInLoopView(*this, [&](ModelBaseNoTpl& model) { model.SetBoolSetting(ShowEspvrId, show); },
                           {ShowEspvrId});
}

HRESULT TavrinDocument::ShowEDPVRegression(bool show)
{
    return StoreInLoopView(*this, [&](ModelBaseNoTpl& model) { model.SetBoolSetting(ShowEdpvrId, show); },
                           {ShowEdpvrId});
}

HRESULT TavrinDocument::SetESPVRegressionType(VSK::String type)
{
    static constexpr std::array<std::wstring_view, 4> kinds = {L"Linear", L"Quadratic", L"Perpendicular", L"Tangent"};
    const std::int32_t kind = KeywordIndex(type, kinds);
    if (kind < 0) return RefusedKeyword(type, kinds, L"ESPVR regression type (setting 8.23)");
    return StoreInLoopView(
        *this,
        [&](ModelBaseNoTpl& model) {
            model.SetEnumSetting(EspvrKindId, kind);
            model.SetEnumSetting(EndSystolicPointsId, kind == Tangent ? 1 : 0);
        },
        {EspvrKindId, EndSystolicPointsId});
}

HRESULT TavrinDocument::SetEDPVRegressionType(VSK::String type)
{
    static constexpr std::array<std::wstring_view, 2> kinds = {L"Linear", L"Exponential"};
    const std::int32_t kind = KeywordIndex(type, kinds);
    if (kind < 0) return RefusedKeyword(type, kinds, L"EDPVR regression type (setting 8.24)");
    return StoreInLoopView(*this, [&](ModelBaseNoTpl& model) { model.SetEnumSetting(EdpvrKindId, kind); },
                           {EdpvrKindId});
}

HRESULT TavrinDocument::SetShowESPointsType(VSK::String type)
{
    static constexpr std::array<std::wstring_view, 2> kinds = {L"PerBeatESPoints", L"TangentFitESPoints"};
    const std::int32_t kind = KeywordIndex(type, kinds);
    if (kind < 0) return RefusedKeyword(type, kinds, L"kind of end-systolic points (setting 8.74)");
    return StoreInLoopView(*this, [&](ModelBaseNoTpl& model) { model.SetEnumSetting(EndSystolicPointsId, kind); },
                           {EndSystolicPointsId});
}

}  // namespace Tavrin
