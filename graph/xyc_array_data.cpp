/*
 * Lends pointers into the vectors, which must not be resized while the series is in use.
 */
#include "graph/xyc_array_data.h"

#include <algorithm>

namespace MGraph1 {

bool XYCArrayData::GetSeries(LONG, Series& series)
{
    series.Count = static_cast<LONG>(std::min(X.size(), Y.size()));
    series.X = X.data();
    series.Y = Y.data();
    // With fewer colours than X values, every point takes Colour.
    series.Colours = Colours.size() >= X.size() && !Colours.empty() ? Colours.data() : nullptr;
    series.SingleColour = Colour;
    series.Flags = Flags;
    series.FirstIndex = FirstIndex;
    return true;
}

}  // namespace MGraph1
