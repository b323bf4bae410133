/*
 * Two checks on the document's volume channel, each returning true when the calibration has to
 * stop. Both work out their answer from the host document first and show a message box through
 * AskUser only when there is something to tell or ask.
 */
#include "document/volume_channel_checks.h"

#include <optional>

#include "foundation/format_stream.h"
#include "foundation/module_instance.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_calls.h"
#include "host/tavrin_document.h"
#include "platform/win32/message_box.h"

namespace Tavrin {
namespace {

constexpr UINT CaptionText = 174;
constexpr UINT BlockUnitsQuestion = 169;
constexpr UINT CalculationRefusal = 176;

// Channels count from 0 in the code and from 1 for the user, so channel 0 is shown as 1.
VSK::String ChannelMessage(UINT id, LONG channel)
{
    VSK::OFormatStringStream message(id);
    message << channel + 1;
    return message.Str();
}

int AskUser(TavrinDocument& document, UINT textId, UINT style)
{
    const VSK::String caption = VSK::String::ConstructFromResource(VSK::ModuleInstance(), CaptionText, true);
    return MessageBoxExW(document.MainWindow(), ChannelMessage(textId, document.GetVolumeChannel()).CStr(),
                         caption.CStr(), style, 0);
}

// Whether every block the host has a unit for gives the channel the same one.
bool BlocksShareUnits(TavrinDocument& document, LONG channel)
{
    LONG records = 0;
    const auto data = MOX::Query<IDataDocument>(document.HostDocument(), IID_IDataDocument);
    // Without a data document or a record count there is nothing to compare, so the user is not
    // asked.
    if (!data || FAILED(data->GetRecordCount(&records))) return true;
    std::optional<std::wstring> first;
    for (LONG record = 0; record < records; ++record) {
        VSK::String unit;
        // Blocks without a unit are passed over: mmHg, none, mmHg counts as shared, while mmHg,
        // none, V ends with false at the third block.
        if (!GetRecordChannelUnitString(document.HostDocument(), record, channel, &unit)) continue;
        if (!first) first = unit.CStr();
        else if (*first != unit.CStr()) return false;
    }
    return true;
}

}  // namespace

bool CheckChannelCalcAllowsVolumeCalibration(TavrinDocument& document)
{
    if (IsChannelFlagged(document.HostDocument(), document.GetVolumeChannel(), false)) return false;
    AskUser(document, CalculationRefusal, MB_ICONHAND);
    return true;
}

bool UserDeclinesChannelUnitFix(TavrinDocument& document)
{
    if (BlocksShareUnits(document, document.GetVolumeChannel())) return false;
    // Closing the box or failing to show it also differs from IDYES, and so counts as declining.
    return AskUser(document, BlockUnitsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES;
}

}  // namespace Tavrin
