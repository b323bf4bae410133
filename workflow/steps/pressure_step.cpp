/*
 * Supplies the table that fits the shared two-point pane to pressure: its dialogs, controls,
 * setting ids, channel functions, sample command and texts.
 */
#include "workflow/steps/pressure_step.h"

#include "document/channel_lists.h"
#include "host/tavrin_document.h"
#include "workflow/steps/sample_command.h"

namespace Tavrin {

const TwoPointTable& PressureStep::Table()
{
    // Built on the first call and shared by later ones. The initialisers must keep the member
    // order of TwoPointTable. Sampled values use settings 3 and 5, the known ones 4 and 6;
    // swapping ids would pair a sample with the wrong pressure.
    static const TwoPointTable table{.dialog = IDD,
                                     .plainDialog = 144,
                                     .firstKnown = 1078,
                                     .secondKnown = 1080,
                                     .firstSampledId = 3,
                                     .firstKnownId = 4,
                                     .secondSampledId = 5,
                                     .secondKnownId = 6,
                                     .doneId = DoneId,
                                     .channel = &TavrinDocument::GetPressureChannel,
                                     .channelUnits = &GetPressureChannelUnits,
                                     .sample = &SendSampleCommand<273>,
                                     .noSelectionTitle = 406,
                                     .noSelectionText = 407,
                                     .sampleWithoutSelection = false,
                                     .lists = TwoPoint::PressureLists()};
    return table;
}

}  // namespace Tavrin
