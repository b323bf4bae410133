/*
 * Swaps the pen held by a DC as the colour asked for changes.
 */
#include "graph/plotter_pen.h"

namespace MGraph1 {

PlotterPen::PlotterPen(const Plotter& plotter, HDC dc, COLORREF colour)
    : m_plotter(plotter),
      m_dc(dc),
      m_colour(colour),
      m_pen(plotter.CreatePlotterPen(colour)),
      m_previous(SelectObject(dc, m_pen))
{
}

void PlotterPen::Use(COLORREF colour)
{
    if (colour == m_colour) return;
    const HPEN pen = m_plotter.CreatePlotterPen(colour);
    // GDI does not delete a selected pen, so the new one goes in first.
    SelectObject(m_dc, pen);
    DeleteObject(m_pen);
    m_pen = pen;
    m_colour = colour;
}

}  // namespace MGraph1
