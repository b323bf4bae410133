/*
 * Builds the map of channel titles by asking the document for each index in turn.
 */
#include "tableview/channel_names.h"

#include <algorithm>

#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"

namespace VSK {

namespace {
// Asks for the title as the user sees it, whatever the channel's kind.
constexpr ULONG ChannelTitleFlags = 0xC0000000;
}  // namespace

std::shared_ptr<TVF_Grid::ChannelNames> CollectIndexedStrings(IUnknown* channelSource)
{
    auto names = std::make_shared<TVF_Grid::ChannelNames>();
    const auto document = MOX::Query<IDataDocument>(channelSource, IID_IDataDocument);
    // A source that is no data document gives an empty map, not a null pointer.
    if (!document) return names;
    LONG count = 0;
    document->GetChannelCount(&count);
    for (LONG channel = 0; channel < std::max<LONG>(count, 1); ++channel) {
        // A fresh string per channel, so one title cannot carry over to the next.
        VSK::String title;
        document->GetChannelTitle(channel, ChannelTitleFlags, VSK::StringOutParam(title));
        (*names)[static_cast<unsigned>(channel)] = title;
    }
    return names;
}

}  // namespace VSK
