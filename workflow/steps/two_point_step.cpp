/*
 * Holds the non-template part of the two-point calibration panes, so that each pane differs only
 * in the table it passes in. Typed text is scaled by a unit factor and stored in the model; the
 * model's notification then leads to Show, which scales stored values back into the edits. Sampled
 * values use the channel's unit and known values the unit chosen in the pane. A typing flag owned
 * by the pane links StoreTyped and Show, so that the edit in use is not rewritten. Sampling and
 * launching are passed on to the document as commands.
 */
#include "workflow/steps/two_point_step.h"

#include <span>
#include <utility>

#include "calibration/model_values.h"
#include "controls/quiet_edit.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "host/com_helpers.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/message_sender.h"
#include "host/msg_data.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/window.h"
#include "workflow/step_balloons.h"
#include "workflow/step_pane_layout.h"
#include "workflow/steps/step_done_box.h"
#include "workflow/unit_combo.h"
#include "workflow/unit_scaling.h"
#include "workflow/zozu/zozu_launcher.h"

namespace Tavrin::TwoPoint {
namespace {

constexpr unsigned OpenZOZUControlSoftwareCommand = 284;
constexpr int TwoPointDescriptions[] = {SoftwareText, EntryText};
constexpr int ArrowButtons[] = {FirstSampleButton, SecondSampleButton};
constexpr int TwoPointSamplingButtons[] = {SamplingButton};
constexpr int TwoPointSamplingLabels[] = {SamplingLabel};
constexpr int UnitLabels[] = {FirstUnit, SecondUnit};
// Pairs each arrow button with the edit that its sample fills.
constexpr std::pair<int, int> Anchors[] = {{FirstSampleButton, FirstSampled}, {SecondSampleButton, SecondSampled}};

// An edit of the table and the setting it shows.
struct Field {
    std::int32_t id;
    // Selects the scale: true for the channel's unit, false for the known values' unit.
    bool sampled;
};

// The sampled edits have the same ids in every pane, while the known edits come from the table.
// For any other edit the result is false and `field` is left untouched.
bool FieldOf(const TwoPointTable& table, int edit, Field& field)
{
    if (edit == FirstSampled) field = {table.firstSampledId, true};
    else if (edit == SecondSampled) field = {table.secondSampledId, true};
    else if (edit == table.firstKnown) field = {table.firstKnownId, false};
    else if (edit == table.secondKnown) field = {table.secondKnownId, false};
    else return false;
    return true;
}

VSK::PrefixedUnit KnownUnit(const TwoPointTable& table, const StepDlgModelHandler& handler)
{
    return handler.GetModel() != nullptr ? UnitSetting(*handler.GetModel(), table.unitId) : VSK::PrefixedUnit();
}

// Read from the document on each call, so a changed channel unit takes effect the next time a
// value is shown or stored. Without a document the factor is 1.0.
double SampledFactor(const TwoPointTable& table, const StepDlgModelHandler& handler)
{
    return handler.GetDocument() != nullptr ? PrefixFactor(table.channelUnits(*handler.GetDocument(), 0)) : 1.0;
}

// A table whose unitId is 0 has no unit of its own, and its known values use the factor 1.0.
double KnownFactor(const TwoPointTable& table, const StepDlgModelHandler& handler)
{
    return table.unitId != 0 ? PrefixFactor(KnownUnit(table, handler)) : 1.0;
}

// The lists of the two rows, their unit labels in the list `unitLabels` names.
StepPaneLists RowLists(std::span<const int> StepPaneLists::*unitLabels)
{
    StepPaneLists lists{.descriptions = TwoPointDescriptions,
                        .arrowButtons = ArrowButtons,
                        .samplingButtons = TwoPointSamplingButtons,
                        .samplingLabels = TwoPointSamplingLabels,
                        .anchors = Anchors};
    lists.*unitLabels = UnitLabels;
    return lists;
}

}  // namespace

const StepPaneLists& PressureLists()
{
    static const StepPaneLists lists = RowLists(&StepPaneLists::pressureUnitLabels);
    return lists;
}

const StepPaneLists& VolumeLists()
{
    static const StepPaneLists lists = RowLists(&StepPaneLists::volumeUnitLabels);
    return lists;
}

// The pane's constructor stores this result, so the choice of template is fixed when the pane
// object is made.
int DialogOf(const TwoPointTable& table)
{
    return IsZOZUControlSoftwareInstalled() ? table.dialog : table.plainDialog;
}

bool Start(const TwoPointTable& table, HWND pane)
{
    const bool installed = IsZOZUControlSoftwareInstalled();
    // The separators span the first instructions: 1074 with the software installed, else 1082.
    for (const int separator : {UpperSeparator, MiddleSeparator, LowerSeparator})
        StretchToAnchor(pane, separator, installed ? SoftwareText : EntryText);
    if (installed) {
        EnableWindow(GetDlgItem(pane, LaunchButton), TRUE);
        EnableWindow(GetDlgItem(pane, LaunchLabel), TRUE);
    }
    // unitChoices is null by default, so it may be called only when the table names a unit
    // setting.
    if (table.unitId != 0) FillUnitCombo(pane, table.unitCombo, table.unitChoices());
    for (const int edit : {FirstSampled, SecondSampled, table.firstKnown, table.secondKnown})
        SubclassQuietEdit(GetDlgItem(pane, edit));
    return installed;
}

// Runs on each edit change, including those caused by the pane writing its own edits. `typing`
// refers to the pane's flag and is set until the model's listeners have been notified, which makes
// Show skip the four edits; otherwise the text would be reformatted under the user's cursor.
bool StoreTyped(const TwoPointTable& table, StepDlgModelHandler& handler, HWND pane, int id, bool& typing)
{
    ModelBaseNoTpl* settings = handler.GetSettings();
    Field field{};
    if (settings == nullptr || !FieldOf(table, id, field)) return false;
    // A nested call finds the flag already set and must leave it so; only the call that set it
    // clears it, after its own notification.
    const bool outermost = !typing;
    typing = true;
    const double factor = field.sampled ? SampledFactor(table, handler) : KnownFactor(table, handler);
    const double typed = ParseDouble(VSK::GetWindowTextString(GetDlgItem(pane, id)));
    // An emptied edit takes back the done flag; a number that does not read leaves it to the
    // model's check.
    if (IsNoValueNaN(typed)) ClearDone(*settings, table.doneId);
    // The setting is written even when the text does not parse, so the model does not go on
    // holding the previous number while the edit shows something else.
    settings->SetDoubleSetting(field.id, ToStoredValue(typed, factor));
    handler.NotifyModelChanged();
    if (outermost) typing = false;
    return true;
}

// Works as the reverse of StoreTyped, from stored value to text, and looks only at settings whose
// ids are in `changed`.
void Show(const TwoPointTable& table, const StepDlgModelHandler& handler, HWND pane, const SettingIdSet& changed,
          bool typing)
{
    Model* model = handler.GetModel();
    if (model == nullptr) return;
    const auto holds = [&changed](std::int32_t id) { return changed.test(static_cast<std::size_t>(id)); };
    if (holds(table.doneId))
        CheckDlgButton(pane, StepDoneBoxId, BoolSetting(model, table.doneId) ? BST_CHECKED : BST_UNCHECKED);
    if (table.unitId != 0 && holds(table.unitId))
        ShowUnit(pane, table.unitCombo, table.unitLabel, KnownUnit(table, handler), table.unitChoices());
    // The done box and the unit have been updated by now even during typing; only the number edits
    // are held back.
    if (typing) return;
    const double sampled = SampledFactor(table, handler);
    const double known = KnownFactor(table, handler);
    // Each row joins a setting, its edit and its factor; the sampled and known pairs can have
    // different units, so one factor would not do for all four.
    const struct {
        std::int32_t id;
        int edit;
        double factor;
    } shown[] = {{table.firstSampledId, FirstSampled, sampled},
                 {table.secondSampledId, SecondSampled, sampled},
                 {table.firstKnownId, table.firstKnown, known},
                 {table.secondKnownId, table.secondKnown, known}};
    for (const auto& value : shown)
        if (holds(value.id))
            SetWindowTextDouble(GetDlgItem(pane, value.edit),
                                ToShownValue(DoubleSetting(model, value.id), value.factor));
}

// Needs a table with a unit setting, which the pane's handler checks before calling. A known value
// shown as 5 still reads 5 afterwards, but the stored value behind it is rescaled to the new
// prefix.
void ChangeKnownUnit(const TwoPointTable& table, StepDlgModelHandler& handler, HWND pane)
{
    ModelBaseNoTpl* settings = handler.GetSettings();
    const std::optional<VSK::PrefixedUnit> chosen = ChosenUnit(pane, table.unitCombo, table.unitChoices());
    if (settings == nullptr || !chosen) return;
    // The old factor must be read before the unit is stored, since KnownFactor takes it from the
    // model's current setting.
    const double from = KnownFactor(table, handler);
    const double to = PrefixFactor(*chosen);
    const double first = DoubleSetting(settings, table.firstKnownId);
    const double second = DoubleSetting(settings, table.secondKnownId);
    settings->SetTextSetting(table.unitId, *chosen);
    settings->SetDoubleSetting(table.firstKnownId, Rescaled(first, from, to));
    settings->SetDoubleSetting(table.secondKnownId, Rescaled(second, from, to));
    // One notification follows all three writes, so the listeners do not see the new unit beside
    // values still scaled for the old one.
    handler.NotifyModelChanged();
}

// A selection counts only if the table's channel is assigned and the selection lies in one block
// of it. Otherwise a balloon appears at the button, and the request goes on only where the table
// allows sampling without a selection. Without a document nothing beyond the balloon happens.
void SampleFromSelection(const TwoPointTable& table, StepDlgModelHandler& handler, HWND button, int id)
{
    TavrinDocument* document = handler.GetDocument();
    const LONG channel = document != nullptr ? (document->*table.channel)() : NoChannel;
    const bool selected = document != nullptr && channel != NoChannel && document->HasSelectionInOneBlock(channel);
    if (!selected) ShowWarningBalloonRes(button, table.noSelectionTitle, table.noSelectionText);
    // The button gives the point: FirstSampleButton asks for 0, the other for 1.
    if (document != nullptr && (selected || table.sampleWithoutSelection))
        table.sample(handler, *document, id == FirstSampleButton ? 0 : 1);
}

// Takes the same route as the sample commands, through the document's message handler, but carries
// no argument. If there is no document or no handler, the click has no effect.
void OpenControlSoftware(StepDlgModelHandler& handler)
{
    TavrinDocument* document = handler.GetDocument();
    if (document == nullptr) return;
    const auto target = MOX::Query<IMessageHandler>(static_cast<ITavrinDocInterface*>(document), IID_IMessageHandler);
    if (target)
        handler.SendMessage(target.Get(),
                            VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, OpenZOZUControlSoftwareCommand>, 0>(), 0);
}

}  // namespace Tavrin::TwoPoint
