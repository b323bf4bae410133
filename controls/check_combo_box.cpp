#include "controls/check_combo_box.h"

#include <algorithm>
#include <string>

#include "foundation/bit_set_text.h"

namespace VSKControls {
namespace {

constexpr int TypedTextLength = 300;

void SetBit(VSK::Bitset& bits, ULONG bit) { *bits.MutableWord(bit / 32) |= 1u << (bit % 32); }

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(CheckComboBox, CheckItemComboBox)
EV_NOTIFY_AT_CHILD(CBN_EDITCHANGE, CbnEditChange),
EV_NOTIFY_AT_CHILD(CBN_DROPDOWN, CbnDropDown),
EV_NOTIFY_AT_CHILD(CBN_KILLFOCUS, CbnKillFocus),
EV_WM_TIMER,
END_RESPONSE_TABLE;
// clang-format on

void CheckComboBox::SetSelection(const VSK::Bitset& selection)
{
    m_selection = selection;
    m_typing = false;
    RebuildText();
    for (int index = GetFirstCheckable(); index < ItemCount(); ++index)
        SetCheck(index, m_selection.Test(static_cast<ULONG>(index - GetFirstCheckable())));
    ShowText();
}

VSK::Bitset CheckComboBox::GetSelection() const
{
    VSK::Bitset checked;
    for (int index = GetFirstCheckable(); index < ItemCount(); ++index)
        if (GetCheck(index) > 1) SetBit(checked, static_cast<ULONG>(index - GetFirstCheckable()));
    return checked;
}

void CheckComboBox::RebuildText()
{
    std::wstring text;
    int checkable = 0;
    int chosen = 0;
    int runStart = 0;
    int runEnd = 0;  // the run of chosen positions (from 1) not yet written; 0: none
    const auto writeRun = [&] {
        if (runEnd == 0) return;
        if (!text.empty()) text += L',';
        text += std::to_wstring(runStart);
        if (runEnd > runStart) text += L'-' + std::to_wstring(runEnd);
        runEnd = 0;
    };
    for (int index = GetFirstCheckable(); index < ItemCount(); ++index) {
        const int position = index - GetFirstCheckable() + 1;
        const bool isChosen =
            GetCheck(index) > 0 && m_selection.Test(static_cast<ULONG>(position - 1));
        checkable += GetCheck(index) > 0 ? 1 : 0;
        if (!isChosen) {
            writeRun();
            continue;
        }
        ++chosen;
        if (runEnd == 0) runStart = position;
        runEnd = position;
    }
    writeRun();
    m_text =
        chosen > 0 && chosen == checkable ? VSK::BitsetTextParser::AllKeyword() : VSK::String(text);
}

void CheckComboBox::ShowText()
{
    if (GetHandle() == nullptr) return;
    // The combo box tells no edit change for a text set here.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_text.CStr()));
}

LRESULT CheckComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_GETTEXT && message != WM_GETTEXTLENGTH)
        return CheckItemComboBox::WindowProc(message, wParam, lParam);
    // While the user types, the text is what was typed; otherwise the checked items'.
    if (m_typing) {
        wchar_t typed[TypedTextLength + 1] = {};
        CheckItemComboBox::WindowProc(WM_GETTEXT, TypedTextLength + 1,
                                      reinterpret_cast<LPARAM>(typed));
        m_text = VSK::String(typed);
    } else {
        m_selection = GetSelection();
        RebuildText();
    }
    if (message == WM_GETTEXTLENGTH) return m_text.Length();
    if (wParam == 0 || lParam == 0) return 0;
    const auto count = std::min<std::size_t>(m_text.Length(), wParam - 1);
    auto* buffer = reinterpret_cast<wchar_t*>(lParam);
    std::copy_n(m_text.CStr(), count, buffer);
    buffer[count] = L'\0';
    return static_cast<LRESULT>(count);
}

void CheckComboBox::CbnEditChange()
{
    m_typing = true;
    SetTimer(ApplyTimer, ApplyDelayMilliseconds);
    m_timer = static_cast<int>(ApplyTimer);
}

void CheckComboBox::ApplyPending()
{
    if (m_timer < 0) return;
    KillTimer(ApplyTimer);
    m_timer = -1;
    ApplyTypedText();
}

void CheckComboBox::CbnDropDown() { ApplyPending(); }

void CheckComboBox::CbnKillFocus() { ApplyPending(); }

void CheckComboBox::EvTimer(UINT id)
{
    if (id != ApplyTimer) {
        DefaultProcessing();
        return;
    }
    ApplyPending();
}

void CheckComboBox::ApplyTypedText()
{
    wchar_t typed[TypedTextLength + 1] = {};
    GetWindowTextW(GetHandle(), typed, TypedTextLength + 1);
    const VSK::String text(typed);
    const VSK::Bitset parsed = VSK::BitsetTextParser::Parse(
        text, VSK::Bitset(), VSK::String(),
        static_cast<ULONG>(std::max(ItemCount() - GetFirstCheckable(), 1)));
    // A text that names nothing leaves the set as it was: its text comes back, nothing changed.
    if (parsed.IsEmpty() && !text.IsEmpty()) {
        m_typing = false;
        m_selection = GetSelection();
        RebuildText();
        ShowText();
        return;
    }
    SetSelection(parsed);
    m_typing = false;
    Invalidate();
    ::SendMessageW(::GetParent(GetHandle()), WM_COMMAND, MAKEWPARAM(GetId(), EN_CHANGE),
                   reinterpret_cast<LPARAM>(GetHandle()));
}

}  // namespace VSKControls
