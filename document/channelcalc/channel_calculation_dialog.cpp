/*
 * Holds the one installed settings dialog and runs it on request, answering OK with the settings
 * untouched while none is installed.
 */
#include "document/channelcalc/channel_calculation_dialog.h"

namespace Tavrin {
namespace {

constexpr int DialogOk = 1;

ChannelCalculationDialog& InstalledDialog()
{
    // Made at the first call, so installing a dialog does not depend on the initialisation order
    // of other statics.
    static ChannelCalculationDialog dialog;
    return dialog;
}

}  // namespace

void SetChannelCalculationDialog(ChannelCalculationDialog dialog) { InstalledDialog() = std::move(dialog); }

int RunChannelCalculationDialog(HWND parent, IUnknown* hostDocument, TavrinChannelCalculationSettings& settings)
{
    const ChannelCalculationDialog& dialog = InstalledDialog();
    return dialog ? dialog(parent, hostDocument, settings) : DialogOk;
}

}  // namespace Tavrin
