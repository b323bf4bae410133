/*
 * Supplies the constants that adapt the shared two-point step to the volume channel: control and
 * setting ids, the channel and its units, the sampling command and the choices for the known
 * values' unit. The step's behaviour lives in the shared base, which reaches this data through one
 * function.
 */
#include "workflow/steps/conductance_step.h"

#include "document/channel_lists.h"
#include "host/tavrin_document.h"
#include "workflow/steps/sample_command.h"
#include "workflow/unit_choices.h"

namespace Tavrin {

const TwoPointTable& ConductanceStep::Table()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Sampled and known settings alternate: 8 is paired with 9, and 10 with 11.
    static const TwoPointTable table{.dialog = IDD,
                                     .plainDialog = 142,
                                     .firstKnown = 1107,
                                     .secondKnown = 1108,
                                     .firstSampledId = 8,
                                     .firstKnownId = 9,
                                     .secondSampledId = 10,
                                     .secondKnownId = 11,
                                     .doneId = 12,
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
