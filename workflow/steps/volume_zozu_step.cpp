/*
 * Describes the step as data: a table of its dialogs, controls, setting ids and the functions that
 * find the channel, its units and its samples. The class adds no message handlers of its own, so a
 * change to this pane's wiring starts here.
 */
#include "workflow/steps/volume_zozu_step.h"

#include "document/channel_lists.h"
#include "host/tavrin_document.h"
#include "workflow/steps/sample_command.h"
#include "workflow/unit_choices.h"

namespace Tavrin {

const TwoPointTable& VolumeZOZUStep::Table()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Designated initializers must follow the order in which TwoPointTable declares its
    // members; a new entry cannot simply be added at the end.
    static const TwoPointTable table{.dialog = IDD,
                                     .plainDialog = WithoutSoftwareIDD,
                                     .firstKnown = FirstVolumeEdit,
                                     .secondKnown = SecondVolumeEdit,
                                     .firstSampledId = FirstValueId,
                                     .firstKnownId = FirstVolumeId,
                                     .secondSampledId = SecondValueId,
                                     .secondKnownId = SecondVolumeId,
                                     .doneId = AppliedId,
                                     .channel = &TavrinDocument::GetVolumeChannel,
                                     .channelUnits = &GetVolumeChannelUnits,
                                     .sample = &SendSampleCommand<283>,
                                     .noSelectionTitle = 440,
                                     .noSelectionText = 441,
                                     .sampleWithoutSelection = true,
                                     .lists = TwoPoint::VolumeLists(),
                                     .unitId = VolumeUnitId,
                                     .unitCombo = VolumeUnitCombo,
                                     .unitLabel = SecondVolumeUnit,
                                     .unitChoices = &GetVolumeUnitChoices};
    return table;
}

}  // namespace Tavrin
