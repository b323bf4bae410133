#include "document/channelcalc/channel_calculation_dialog.h"

namespace Tavrin {
namespace {

constexpr int DialogOk = 1;

TavrinChannelCalculationDlg& InstalledDialog()
{
    static TavrinChannelCalculationDlg dialog;
    return dialog;
}

}  // namespace

void SetChannelCalculationDialog(TavrinChannelCalculationDlg dialog) { InstalledDialog() = std::move(dialog); }

int RunChannelCalculationDialog(HWND parent, IUnknown* hostObjects, TavrinChannelCalculationSettings& settings)
{
    const TavrinChannelCalculationDlg& dialog = InstalledDialog();
    return dialog ? dialog(parent, hostObjects, settings) : DialogOk;
}

}  // namespace Tavrin
