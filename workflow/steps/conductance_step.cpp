#include "workflow/steps/conductance_step.h"

#include "document/channel_lists.h"
#include "host/tavrin_document.h"
#include "workflow/steps/sample_command.h"
#include "workflow/unit_choices.h"

namespace Tavrin {

const TwoPointTable& ConductanceStep::Table()
{
    static const TwoPointTable table{.dialog = IDD,
                                     .plainDialog = PlainDialog,
                                     .firstKnown = FirstKnown,
                                     .secondKnown = SecondKnown,
                                     .firstSampledId = FirstSampledId,
                                     .firstKnownId = FirstKnownId,
                                     .secondSampledId = SecondSampledId,
                                     .secondKnownId = SecondKnownId,
                                     .doneId = DoneId,
                                     .channel = &TavrinDocument::GetVolumeChannel,
                                     .channelUnits = &GetVolumeChannelUnits,
                                     .sample = &SendSampleCommand<274>,
                                     .noSelectionTitle = 408,
                                     .noSelectionText = 409,
                                     .sampleWithoutSelection = false,
                                     .lists = TwoPoint::VolumeLists(),
                                     .unitId = UnitId,
                                     .unitCombo = UnitCombo,
                                     .unitLabel = SecondKnownUnit,
                                     .unitChoices = &GetConductanceUnitChoices};
    return table;
}

}  // namespace Tavrin
