#include "workflow/steps/pressure_step.h"

#include "document/channel_lists.h"
#include "host/tavrin_document.h"
#include "workflow/steps/sample_command.h"

namespace Tavrin {

const TwoPointTable& PressureStep::Table()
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
