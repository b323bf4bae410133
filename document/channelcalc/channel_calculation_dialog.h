#pragma once

// The dialog in which the user edits the channel calculation's settings (caption "Tavrin":
// the parameter, the scale's top and bottom, decimal places, auto scale). It is the settings
// dialogs' to install (the module does as it registers); until one is installed the settings
// stand as given, as when the user confirms them unchanged.

#include <functional>

#include "document/channelcalc/channel_calculation_settings.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

// 1 (OK) with the settings as edited, or 2 (Cancel).
using ChannelCalculationDialog =
    std::function<int(HWND parent, IUnknown* hostDocument, TavrinChannelCalculationSettings& settings)>;

// Installs the dialog the configuration runs; an empty one takes the settings as given.
void SetChannelCalculationDialog(ChannelCalculationDialog dialog);
int RunChannelCalculationDialog(HWND parent, IUnknown* hostDocument, TavrinChannelCalculationSettings& settings);

}  // namespace Tavrin
