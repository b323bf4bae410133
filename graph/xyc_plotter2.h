#pragma once

// The XYC plotter that reads its series through iterators, a block of at most 128 points at a
// time into its own buffers; it draws what XYCPlotter draws. The module builds one instance at
// load.

#include <vector>

#include "graph/xyc_plotter.h"

namespace MGraph1 {

class XYCPlotter2
    : public XYCPlotterDrawCore<GraphFloatIterator, GraphColorrefIterator, XYCPlotData2> {
public:
    static constexpr std::size_t BlockSize = 128;

    // The points the buffers can hold.
    std::size_t BufferCapacity() const;

    // The one built at load.
    static const XYCPlotter2& Instance();

protected:
    void DrawCore(HDC dc, const Parameters& parameters) override;

private:
    std::vector<float> m_xValues;
    std::vector<float> m_yValues;
    std::vector<COLORREF> m_colours;
};

}  // namespace MGraph1
