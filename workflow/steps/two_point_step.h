#pragma once

// What the two-point calibration panes (pressure and conductance) share: their controls, the
// separators laid along their first instructions, the unit factor of a prefix, the commands
// they send and the done flag an emptied edit clears.

#include <cstdint>

#include "foundation/si_prefix.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/message_sender.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

class ModelBaseNoTpl;

namespace TwoPoint {

inline constexpr int SoftwareText = 1074;
inline constexpr int EntryText = 1082;
inline constexpr int UpperSeparator = 1072;
inline constexpr int MiddleSeparator = 1073;
inline constexpr int LowerSeparator = 1099;
inline constexpr int LaunchLabel = 1112;
inline constexpr int LaunchButton = 1104;
inline constexpr int SamplingLabel = 1105;
inline constexpr int SamplingButton = 1071;
inline constexpr int FirstSampleButton = 1075;
inline constexpr int SecondSampleButton = 1076;
inline constexpr int FirstSampled = 1079;
inline constexpr int SecondSampled = 1081;
inline constexpr int FirstUnit = 1109;
inline constexpr int SecondUnit = 1110;
inline constexpr int LaunchBitmap = 137;

// The separators span the first instructions: 1074 with the software installed, else 1082.
void StretchSeparators(HWND pane, bool installed);
// 10 to the unit's prefix exponent; 1 without a prefix.
double UnitFactor(const VSK::PrefixedUnit& unit);
// The value times the factor; either NaN as it is, so that an empty and an unreadable entry stay
// told apart.
double Scale(double value, double factor);
// An emptied edit (the no-value NaN) takes back the done flag.
void ClearDoneIfEmptied(ModelBaseNoTpl& model, std::int32_t doneId, double typed);
// The document's command that opens the control software (284).
void OpenControlSoftware(MOXMessageSender& sender, TavrinDocument* document);
// Whether the channel has a selection the document can sample; else the balloon of the two
// texts is shown at the button.
bool CanSample(TavrinDocument* document, LONG channel, HWND button, UINT titleId, UINT textId);

// The document's command `Command` that samples point `pointIdx` from the selection.
template <unsigned Command>
void SendSampleCommand(MOXMessageSender& sender, TavrinDocument* document, LONG pointIdx)
{
    const auto target = MOX::Query<IMessageHandler>(static_cast<ITavrinDocInterface*>(document), IID_IMessageHandler);
    if (target)
        sender.SendMessage(target.Get(), VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, Command>, LONG, 0>(pointIdx), 0);
}

}  // namespace TwoPoint
}  // namespace Tavrin
