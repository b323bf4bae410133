/*
 * Keeps five combo boxes and the set-up model in step. Start-up fills the lists, a user's choice
 * is stored as a setting and announced, and the model's change notification selects the matching
 * entries again. The workflow type is translated between list position and type code through two
 * parallel tables, while a channel setting is the list position itself. The type also decides
 * which channel rows are visible and how the volume row is labelled.
 */
#include "workflow/steps/setup_step.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "document/channel_lists.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "platform/win32/controls.h"
#include "platform/win32/painting.h"
#include "platform/win32/window.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

// The order pairs each control with the element of m_combos that subclasses it; that array has
// five elements, so a longer list here needs a larger array there.
constexpr int Combos[] = {SetupStep::WorkflowCombo, SetupStep::PressureCombo, SetupStep::VolumeCombo,
                          SetupStep::PhaseCombo, SetupStep::MagnitudeCombo};
constexpr int SetupDescriptions[] = {SetupStep::ChannelsHeading};
// The workflow list: type codes and their texts, in list order.
constexpr std::int32_t ListedTypes[] = {4, 5, 6, 1, 2, 3};
// Runs parallel to ListedTypes, so both must be reordered or extended together: position 3 holds
// type 1 and text 263.
constexpr UINT ListedTexts[] = {510, 511, 512, 263, 22941, 503};
constexpr UINT VolumeLabelText = 258;
constexpr UINT MagnitudeVolumeLabelText = 259;
// The smallest 32-bit integer stands for a channel that has not been chosen, which keeps it apart
// from every list position, 0 included.
constexpr std::int32_t NoChannelValue = static_cast<std::int32_t>(0x80000000);

// With type 0 both optional rows are visible, as with type 4. Types 5 and 6 show phase without
// magnitude, and types 1 to 3 show neither.
bool PhaseRowShown(std::int32_t type) { return type == 0 || type == 4 || type == 5 || type == 6; }
bool MagnitudeRowShown(std::int32_t type) { return type == 0 || type == 4; }
// The dual-channel conductance workflows carry volume in their magnitude channel.
bool VolumeIsMagnitude(std::int32_t type) { return type == 5 || type == 6; }

}  // namespace

SetupStep::SetupStep(TavrinDocument* document) : StepDlgBase(document, ModelKind) {}

const StepPaneLists& SetupStep::PaneLists()
{
    static const StepPaneLists lists{.descriptions = SetupDescriptions};
    return lists;
}

// A combo box with no selection reports -1, which fails the range check and so becomes type 0.
std::int32_t SetupStep::TypeAtPosition(int position)
{
    return position >= 0 && position < static_cast<int>(std::size(ListedTypes)) ? ListedTypes[position] : 0;
}

// Type 1 is found at position 3. Type 0 is not in the table and gives -1, which clears the
// selection when passed to CB_SETCURSEL.
int SetupStep::PositionOfType(std::int32_t type)
{
    const auto found = std::find(std::begin(ListedTypes), std::end(ListedTypes), type);
    return found != std::end(ListedTypes) ? static_cast<int>(found - std::begin(ListedTypes)) : -1;
}

LRESULT SetupStep::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // The subclassing comes before the lists are filled and before the base class start-up.
    for (std::size_t i = 0; i < std::size(Combos); ++i) m_combos[i].SubclassWindow(GetDlgItem(Combos[i]));
    std::vector<VSK::String> workflows;
    for (const UINT text : ListedTexts) workflows.push_back(ModuleText(text));
    FillCombo(m_hWnd, GetDlgItem(WorkflowCombo), workflows);
    std::vector<VSK::String> channels;
    // Without a document the vector stays empty and the four channel lists get no titles.
    if (GetDocument() != nullptr) GetChannelTitleList(*GetDocument(), channels);
    for (const int combo : {PressureCombo, VolumeCombo, PhaseCombo, MagnitudeCombo})
        FillCombo(m_hWnd, GetDlgItem(combo), channels);
    return StepDlgBase::OnInitDialog(message, wParam, lParam, handled);
}

// One handler serves the selection changes of all the pane's combo boxes; the control id tells
// which setting to store.
LRESULT SetupStep::OnSelChange(WORD, WORD id, HWND combo, BOOL&)
{
    ModelBaseNoTpl* settings = GetSettings();
    if (settings == nullptr) return 0;
    const auto position = static_cast<std::int32_t>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
    switch (id) {
    case WorkflowCombo: settings->SetEnumSetting(WorkflowTypeId, TypeAtPosition(position)); break;
    // The position is stored unchanged, so choosing the third channel title stores 2. This relies
    // on the list keeping the order in which GetChannelTitleList delivered the titles.
    case PressureCombo: settings->SetIntSetting(PressureChannelId, position); break;
    case VolumeCombo: settings->SetIntSetting(VolumeChannelId, position); break;
    case PhaseCombo: settings->SetIntSetting(PhaseChannelId, position); break;
    case MagnitudeCombo: settings->SetIntSetting(MagnitudeChannelId, position); break;
    default: break;
    }
    NotifyModelChanged();
    return 0;
}

// Touches just the controls whose settings are in the changed set. The null check on the model
// also covers SelectChannel, which uses the model without testing it.
void SetupStep::OnModelChanged(const SettingIdSet& changed)
{
    Model* model = GetModel();
    if (model == nullptr) return;
    if (changed.test(WorkflowTypeId)) {
        const std::int32_t type = EnumSetting(model, WorkflowTypeId);
        ::SendMessageW(GetDlgItem(WorkflowCombo), CB_SETCURSEL, static_cast<WPARAM>(PositionOfType(type)), 0);
        // The rows depend on the type alone, so they are updated here and not on channel changes.
        ShowRowsOfType(type);
    }
    if (changed.test(PressureChannelId)) SelectChannel(PressureCombo, PressureChannelId);
    if (changed.test(VolumeChannelId)) SelectChannel(VolumeCombo, VolumeChannelId);
    if (changed.test(PhaseChannelId)) SelectChannel(PhaseCombo, PhaseChannelId);
    if (changed.test(MagnitudeChannelId)) SelectChannel(MagnitudeCombo, MagnitudeChannelId);
}

// Hiding a row leaves its channel setting as it is; nothing here writes to the model.
void SetupStep::ShowRowsOfType(std::int32_t type)
{
    const int phase = PhaseRowShown(type) ? SW_SHOWNORMAL : SW_HIDE;
    const int magnitude = MagnitudeRowShown(type) ? SW_SHOWNORMAL : SW_HIDE;
    for (const int id : {PhaseLabel, PhaseCombo}) ::ShowWindow(GetDlgItem(id), phase);
    for (const int id : {MagnitudeLabel, MagnitudeCombo}) ::ShowWindow(GetDlgItem(id), magnitude);

    const HWND label = GetDlgItem(VolumeLabel);
    const bool magnitudeVolume = VolumeIsMagnitude(type);
    ::SetWindowTextW(label, ModuleText(magnitudeVolume ? MagnitudeVolumeLabelText : VolumeLabelText).CStr());
    const LONG_PTR style = ::GetWindowLongPtrW(label, GWL_STYLE);
    // SS_CENTERIMAGE keeps a static text on one vertically centred line, so it is taken off for
    // the magnitude wording and put back for the ordinary one.
    const LONG_PTR wanted = magnitudeVolume ? style & ~static_cast<LONG_PTR>(SS_CENTERIMAGE) : style | SS_CENTERIMAGE;
    // The style is written only when it differs, but the label is repainted in either case because
    // its text may have changed.
    if (wanted != style) ::SetWindowLongPtrW(label, GWL_STYLE, wanted);
    ::InvalidateRect(label, nullptr, TRUE);
    ::UpdateWindow(label);
}

// A setting that has no value and one that holds NoChannelValue both end as -1, which leaves the
// combo box without a selection.
void SetupStep::SelectChannel(int combo, std::int32_t setting)
{
    std::int32_t* channel = nullptr;
    GetModel()->GetIntSetting(setting, &channel);
    const std::int32_t value = channel != nullptr ? *channel : NoChannelValue;
    ::SendMessageW(GetDlgItem(combo), CB_SETCURSEL, static_cast<WPARAM>(value == NoChannelValue ? -1 : value), 0);
}

}  // namespace Tavrin
