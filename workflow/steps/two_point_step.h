#pragma once

// The panes of the two-point calibrations (pressure, conductance and the ZOZU volume step): two
// values sampled from a channel's selection or typed, in the channel's recorded unit, and the
// known values they stand for, in the unit a list of the pane chooses when it has one; the
// step's done box; and, with the ZOZU control software installed, the button that starts it.
// A pane T derives from TwoPointStep<T, N> and gives its ModelKind and its table (T::Table()):
// its templates, its model's settings, its channel, its texts and its known values' unit.

#include <cstdint>
#include <vector>

#include "foundation/si_prefix.h"
#include "workflow/step_dlg_base.h"

class MOXMessageSender;

namespace Tavrin {

namespace TwoPoint {

inline constexpr int SoftwareText = 1074;
inline constexpr int EntryText = 1082;
inline constexpr int UpperSeparator = 1072;
inline constexpr int MiddleSeparator = 1073;
inline constexpr int LowerSeparator = 1099;
inline constexpr int LaunchLabel = 1112;
inline constexpr int LaunchButton = 1104;
inline constexpr int SamplingLabel = 1105;
inline constexpr int SamplingButton = 1071;
inline constexpr int FirstSampleButton = 1075;
inline constexpr int SecondSampleButton = 1076;
inline constexpr int FirstSampled = 1079;
inline constexpr int SecondSampled = 1081;
inline constexpr int FirstUnit = 1109;
inline constexpr int SecondUnit = 1110;
inline constexpr int LaunchBitmap = 137;

// The lists of a pane of two sampled rows whose unit labels say the pressure channel's unit, or
// the volume channel's.
const StepPaneLists& PressureLists();
const StepPaneLists& VolumeLists();

}  // namespace TwoPoint

struct TwoPointTable {
    // With the ZOZU control software installed the pane is made from `dialog`, else from
    // `plainDialog`.
    int dialog;
    int plainDialog;
    // The known values' edits.
    int firstKnown;
    int secondKnown;
    std::int32_t firstSampledId;
    std::int32_t firstKnownId;
    std::int32_t secondSampledId;
    std::int32_t secondKnownId;
    std::int32_t doneId;
    // The channel sampled, and its recorded unit.
    LONG (TavrinDocument::*channel)() const;
    VSK::PrefixedUnit (*channelUnits)(TavrinDocument&, int flag);
    // Asks the document to take point 0 or 1 from the selection.
    void (*sample)(MOXMessageSender&, TavrinDocument&, LONG point);
    UINT noSelectionTitle;
    UINT noSelectionText;
    // The document is asked all the same, once the balloon has said that there is no selection.
    bool sampleWithoutSelection;
    const StepPaneLists& lists;
    // The known values' unit: a setting chosen in `unitCombo` and repeated by `unitLabel` (0: the
    // values as typed).
    std::int32_t unitId = 0;
    int unitCombo = 0;
    int unitLabel = 0;
    std::vector<VSK::PrefixedUnit> (*unitChoices)() = nullptr;
};

namespace TwoPoint {

// The template the pane is made from now.
int DialogOf(const TwoPointTable& table);
// The pane's start before the framework's: the separators along the first instructions, the
// launch row enabled when the control software is installed, the unit list filled and the
// edits quiet. True when the software is installed.
bool Start(const TwoPointTable& table, HWND pane);
// Stores the number typed in edit `id` while `typing` is set; false for an edit not the
// table's.
bool StoreTyped(const TwoPointTable& table, StepDlgModelHandler& handler, HWND pane, int id, bool& typing);
// The done box, the unit, and unless the user is typing the four values, as far as `changed`
// holds them.
void Show(const TwoPointTable& table, const StepDlgModelHandler& handler, HWND pane, const SettingIdSet& changed,
          bool typing);
// The typed numbers of the known values stay; their unit changes.
void ChangeKnownUnit(const TwoPointTable& table, StepDlgModelHandler& handler, HWND pane);
void SampleFromSelection(const TwoPointTable& table, StepDlgModelHandler& handler, HWND button, int id);
// The document's command that opens the control software (284).
void OpenControlSoftware(StepDlgModelHandler& handler);

}  // namespace TwoPoint

template <class T, int N>
class TwoPointStep : public StepDlgBase<T, N> {
public:
    using Base = StepDlgBase<T, N>;

    explicit TwoPointStep(TavrinDocument* document)
        : Base(document, T::ModelKind), m_dialogId(TwoPoint::DialogOf(T::Table()))
    {
    }

    HWND Create(HWND parent) { return this->StartModeless(MAKEINTRESOURCEW(m_dialogId), parent, 0); }

    BEGIN_MSG_MAP(TwoPointStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(EN_CHANGE, OnEditChange)
        COMMAND_HANDLER(StepDoneBoxId, BN_CLICKED, OnDone)
        COMMAND_HANDLER(TwoPoint::LaunchButton, BN_CLICKED, OnLaunch)
        COMMAND_HANDLER(TwoPoint::FirstSampleButton, BN_CLICKED, OnSampleFromSelection)
        COMMAND_HANDLER(TwoPoint::SecondSampleButton, BN_CLICKED, OnSampleFromSelection)
        COMMAND_CODE_HANDLER(CBN_SELCHANGE, OnUnitChange)
        CHAIN_MSG_MAP(Base)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(TwoPointStep)
        DLGRESIZE_CONTROL(TwoPoint::SoftwareText, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::UpperSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::MiddleSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::EntryText, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::LowerSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::SamplingButton, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(TwoPoint::LaunchButton, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists() { return T::Table().lists; }

    void OnModelChanged(const SettingIdSet& changed) override
    {
        TwoPoint::Show(T::Table(), *this, this->m_hWnd, changed, m_typing);
    }
    // The sampled values shown again in the channel's current unit.
    void OnWarningShown() override
    {
        SettingIdSet sampled;
        sampled.set(static_cast<std::size_t>(T::Table().firstSampledId));
        sampled.set(static_cast<std::size_t>(T::Table().secondSampledId));
        OnModelChanged(sampled);
    }

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        if (TwoPoint::Start(T::Table(), this->m_hWnd))
            this->AddBitmapButton(TwoPoint::LaunchButton, TwoPoint::LaunchBitmap);
        return Base::OnInitDialog(message, wParam, lParam, handled);
    }
    LRESULT OnEditChange(WORD, WORD id, HWND, BOOL& handled)
    {
        handled = TwoPoint::StoreTyped(T::Table(), *this, this->m_hWnd, id, m_typing) ? TRUE : FALSE;
        return 0;
    }
    LRESULT OnDone(WORD, WORD, HWND, BOOL&)
    {
        this->OnDoneClicked(T::Table().doneId);
        return 0;
    }
    LRESULT OnLaunch(WORD, WORD, HWND, BOOL&)
    {
        TwoPoint::OpenControlSoftware(*this);
        return 0;
    }
    LRESULT OnSampleFromSelection(WORD, WORD id, HWND button, BOOL&)
    {
        TwoPoint::SampleFromSelection(T::Table(), *this, button, id);
        return 0;
    }
    LRESULT OnUnitChange(WORD, WORD id, HWND, BOOL& handled)
    {
        if (T::Table().unitId == 0 || id != T::Table().unitCombo) {
            handled = FALSE;
            return 0;
        }
        TwoPoint::ChangeKnownUnit(T::Table(), *this, this->m_hWnd);
        return 0;
    }

    int m_dialogId;
    // Set while a typed value is stored: the edit typed in keeps its text.
    bool m_typing = false;
};

}  // namespace Tavrin
