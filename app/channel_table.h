#pragma once

// Loop parameters as the host's channels show them: the module's channel calculation "Tavrin"
// applied per parameter, each beat's value read back from the 16-bit counts the host channel
// stores.

#include "app/module_document.h"
#include "kymora/services/channel_calc.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modal_loop.h"

#include <ostream>
#include <string>
#include <vector>

namespace app {

struct ChannelTable {
    std::vector<std::string> headings;  // the parameters' titles: "Ved (µL)"
    struct Row {
        std::size_t record;  // from 1
        double time;         // s into the record
        std::vector<double> values;  // NaN where the channel has no value at the beat
    };
    std::vector<Row> rows;
};

// The parameter ids of short names ("SW", "dP/dt max"), as the module names them; UsageError
// for a name it does not know.
std::vector<LONG> parameter_ids(ITavrinLoopData& loops, const std::vector<std::string>& names);

// The calculation's settings for parameter `id`, configured in the module's document as the
// host configures a new channel: through the calculation's dialog, which `answer` answers as
// the user does. Null when the dialog was cancelled; std::runtime_error when the module has no
// channel calculation or it refuses the settings.
ComPtr<IPersistObject> configure_channel(const ModuleDocument& module, LONG id, const standin::ModalHandler& answer);

// One calculated channel per parameter, configured with the dialog's OK and scaled to its
// values' range; std::runtime_error when the module has no channel calculation or it refuses
// one.
ChannelTable read_channel_table(const ModuleDocument& module, const std::vector<LONG>& ids);

// "Record,Time (s)" and the headings; UTF-8 with a byte-order mark.
void write_channels_csv(std::ostream& out, const ChannelTable& table);

}  // namespace app
