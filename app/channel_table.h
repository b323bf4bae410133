#pragma once

// Loop parameters as the host's channels show them: the module's channel calculation "Tavrin"
// applied per parameter, each beat's value read back from the 16-bit counts the host channel
// stores.

#include "app/module_document.h"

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

// One calculated channel per parameter, scaled to its values' range; std::runtime_error when
// the module has no channel calculation or it refuses one.
ChannelTable read_channel_table(const ModuleDocument& module, const std::vector<LONG>& ids);

// "Record,Time (s)" and the headings; UTF-8 with a byte-order mark.
void write_channels_csv(std::ostream& out, const ChannelTable& table);

}  // namespace app
