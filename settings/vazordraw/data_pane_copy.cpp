#include "settings/vazordraw/data_pane.h"

namespace VazorDraw {

void DataPane::InitOnCopy(DataPane& original, ULONG cloneFlags)
{
    Background = original.Background;
    Options = original.Options;
    DisplayMode = original.DisplayMode;
    SecondaryFlags = original.SecondaryFlags;
    SavedLaneTops = original.SavedLaneTops;
    SavedLaneHeights = original.SavedLaneHeights;
    // The timeline a new data source makes takes the compression the pane holds.
    Compression = original.GetCompression();
    SetDataSource(0, original.DataSource(), original.GetRightEdge());
    SetChannelPaneCount(original.ChannelPaneCount());
    for (int lane = 0; lane < ChannelPaneCount(); ++lane) {
        static_cast<ChannelPaneInit&>(*Lane(lane)) = *original.Lane(lane);
        CopyDrawers(*original.Lane(lane), lane, cloneFlags);
    }
    SetStripOverride(&original);
}

// The time scale draws its labels itself: only the lanes' drawers are copied.
void DataPane::CopyDrawers(const ChildPaneBase& from, LONG channel, ULONG cloneFlags)
{
    for (int at = 0; at < from.DrawerCount(); ++at) {
        ComPtr<IVazorRecordDrawer> copy;
        if (SUCCEEDED(from.Drawer(at)->Clone(cloneFlags, copy.ReleaseAndGetAddressOf())) && copy)
            AttachDrawer(channel, copy.Get(), 0);
    }
}

}  // namespace VazorDraw
