#pragma once

// A series whose owner holds its points in arrays, handed to the plotter as they are.

#include <vector>

#include "graph/plot_data.h"

namespace MGraph1 {

class XYCArrayData : public XYCPlotData {
public:
    bool GetSeries(LONG key, Series& series) override;

    std::vector<float> X;
    std::vector<float> Y;
    std::vector<COLORREF> Colours;  // one per point; empty: Colour for every point
    COLORREF Colour = 0;
    ULONG Flags = 0;  // the plotters' style flags
    LONG FirstIndex = 0;
};

}  // namespace MGraph1
