#pragma once

// A check-list combo box for choosing a set of its items: the edit field shows the chosen set
// as positions and ranges of the checkable items, counted from 1 ("1-3,5"), or "All", and the
// user may type such a text instead. A typed text is applied two seconds after the last key,
// or at once when the list drops down or the control loses the focus; the parent then hears
// EN_CHANGE. A text that names no item ("abc") leaves the set as it was and shows its text again.

#include "controls/check_item_combo_box.h"
#include "foundation/bit_set.h"
#include "foundation/wide_string.h"

namespace VSKControls {

class CheckComboBox : public CheckItemComboBox {
public:
    static constexpr UINT_PTR ApplyTimer = 1;
    static constexpr UINT ApplyDelayMilliseconds = 2000;

    using CheckItemComboBox::CheckItemComboBox;

    // Bit i stands for item first checkable + i.
    void SetSelection(const VSK::Bitset& selection);
    // The checked items as such a set.
    VSK::Bitset GetSelection() const;
    bool IsTyping() const { return m_typing; }

protected:
    // The text of the stored set.
    virtual void RebuildText();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void CbnEditChange();
    void CbnDropDown();
    void CbnKillFocus();
    void EvTimer(UINT id);

private:
    void ApplyTypedText();
    void ApplyPending();
    void ShowText();

    VSK::Bitset m_selection;
    VSK::String m_text;
    int m_timer = -1;
    bool m_typing = false;

    DECLARE_RESPONSE_TABLE(CheckComboBox);
};

}  // namespace VSKControls
