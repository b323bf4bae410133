/*
 * Draws a series of points by pulling x, y and colour values from iterators into three member
 * buffers, one block at a time, and passing each point to a run object that does the drawing. The
 * run is finished after the last block, using the colour of the first point. The buffers belong to
 * the plotter and keep their capacity between calls.
 */
#include "graph/xyc_plotter2.h"

#include <algorithm>

#include "graph/xyc_point_run.h"

namespace MGraph1 {
namespace {

const XYCPlotter2 instance;

}  // namespace

const XYCPlotter2& XYCPlotter2::Instance() { return instance; }

std::size_t XYCPlotter2::BufferCapacity() const
{
    return std::max({m_xValues.capacity(), m_yValues.capacity(), m_colours.capacity()});
}

void XYCPlotter2::DrawCore(HDC dc, const Parameters& parameters)
{
    static ULONG generation = 0;
    // Counted even for an empty series, so no two calls share a number until it wraps.
    ++generation;
    if (parameters.count <= 0) return;
    XYCPointRun run(*this, dc, parameters, generation);
    const bool single = parameters.colourStride == 0;
    // Filled once to the full block size, so index i is valid in any block; 300 points make blocks
    // of 128, 128 and 44.
    if (single) m_colours.assign(BlockSize, parameters.singleColour);
    COLORREF first = parameters.singleColour;
    for (LONG done = 0; done < parameters.count;) {
        const std::size_t block =
            std::min<std::size_t>(BlockSize, static_cast<std::size_t>(parameters.count - done));
        m_xValues.resize(block);
        m_yValues.resize(block);
        for (float& x : m_xValues) x = parameters.x->Next();
        for (float& y : m_yValues) y = parameters.y->Next();
        if (!single) {
            m_colours.resize(block);
            for (COLORREF& colour : m_colours) colour = parameters.colours->Next();
            if (done == 0) first = m_colours[0];
        }
        for (std::size_t i = 0; i < block; ++i) run.Add(m_xValues[i], m_yValues[i], m_colours[i]);
        done += static_cast<LONG>(block);
    }
    run.Finish(first);
}

}  // namespace MGraph1
