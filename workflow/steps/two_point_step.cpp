#include "workflow/steps/two_point_step.h"

#include <cmath>

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/models/setting_values.h"
#include "foundation/marker_nan.h"
#include "host/com_helpers.h"
#include "workflow/step_balloons.h"
#include "workflow/step_pane_layout.h"

namespace Tavrin::TwoPoint {
namespace {

constexpr unsigned OpenZOZUControlSoftwareCommand = 284;

}  // namespace

void StretchSeparators(HWND pane, bool installed)
{
    const int anchor = installed ? SoftwareText : EntryText;
    for (const int separator : {UpperSeparator, MiddleSeparator, LowerSeparator}) StretchToAnchor(pane, separator, anchor);
}

double UnitFactor(const VSK::PrefixedUnit& unit)
{
    return VSK::PrefixMultiplier(unit.GetPrefix());
}

double Scale(double value, double factor) { return std::isnan(value) ? value : value * factor; }

void ClearDoneIfEmptied(ModelBaseNoTpl& model, std::int32_t doneId, double typed)
{
    if (IsNoValueNaN(typed) && !model.IsSettingLocked(doneId) && BoolSetting(&model, doneId))
        model.SetBoolSetting(doneId, false);
}

void OpenControlSoftware(MOXMessageSender& sender, TavrinDocument* document)
{
    if (document == nullptr) return;
    const auto target = MOX::Query<IMessageHandler>(static_cast<ITavrinDocInterface*>(document), IID_IMessageHandler);
    if (target)
        sender.SendMessage(target.Get(), VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, OpenZOZUControlSoftwareCommand>, 0>(),
                           0);
}

bool CanSample(TavrinDocument* document, LONG channel, HWND button, UINT titleId, UINT textId)
{
    if (document != nullptr && channel != NoChannel && document->HasSelectionInOneBlock(channel)) return true;
    ShowWarningBalloonRes(button, titleId, textId);
    return false;
}

}  // namespace Tavrin::TwoPoint
