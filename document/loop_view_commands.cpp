#include <array>
#include <cwctype>
#include <string_view>

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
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

}  // namespace

HRESULT TavrinDocument::ShowESPVRegression(bool show)
{
    if (ModelBaseNoTpl* loopView = SettingsOf(GetModel(LoopViewKind))) {
        loopView->SetBoolSetting(ShowEspvrId, show);
        loopView->Commit();
    }
    return S_OK;
}

HRESULT TavrinDocument::ShowEDPVRegression(bool show)
{
    if (ModelBaseNoTpl* loopView = SettingsOf(GetModel(LoopViewKind))) {
        loopView->SetBoolSetting(ShowEdpvrId, show);
        loopView->Commit();
    }
    return S_OK;
}

HRESULT TavrinDocument::SetESPVRegressionType(VSK::String type)
{
    static constexpr std::array<std::wstring_view, 4> kinds = {L"Linear", L"Quadratic", L"Perpendicular", L"Tangent"};
    if (ModelBaseNoTpl* loopView = SettingsOf(GetModel(LoopViewKind))) {
        const std::int32_t kind = KeywordIndex(type, kinds);
        if (kind >= 0) loopView->SetEnumSetting(EspvrKindId, kind);
        loopView->SetEnumSetting(EndSystolicPointsId, kind == Tangent ? 1 : 0);
        loopView->Commit();
    }
    return S_OK;
}

HRESULT TavrinDocument::SetEDPVRegressionType(VSK::String type)
{
    static constexpr std::array<std::wstring_view, 2> kinds = {L"Linear", L"Exponential"};
    if (ModelBaseNoTpl* loopView = SettingsOf(GetModel(LoopViewKind))) {
        if (const std::int32_t kind = KeywordIndex(type, kinds); kind >= 0) loopView->SetEnumSetting(EdpvrKindId, kind);
        loopView->Commit();
    }
    return S_OK;
}

HRESULT TavrinDocument::SetShowESPointsType(VSK::String type)
{
    static constexpr std::array<std::wstring_view, 2> kinds = {L"PerBeatESPoints", L"TangentFitESPoints"};
    if (ModelBaseNoTpl* loopView = SettingsOf(GetModel(LoopViewKind))) {
        loopView->SetEnumSetting(EndSystolicPointsId, KeywordIndex(type, kinds) == 1 ? 1 : 0);
        loopView->Commit();
    }
    return S_OK;
}

}  // namespace Tavrin
