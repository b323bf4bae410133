/*
 * Keeps a plotter's drawing attributes and its plot data, and deletes the data when the plotter
 * owns them.
 */
#include "graph/plotter.h"

#include "graph/plot_data.h"

namespace MGraph1 {

Plotter::~Plotter()
{
    if (m_ownsData) delete m_data;
}

COLORREF Plotter::SetColour(COLORREF colour) { return m_colour = colour; }

LONG Plotter::SetMask(LONG mask) { return m_mask = mask; }

int Plotter::SetPenStyle(int style)
{
    const int previous = m_penStyle;
    m_penStyle = style;
    return previous;
}

void Plotter::SetData(PlotData* data, LONG key, bool owned)
{
    // Data set again under the same pointer must survive, since that pointer is stored once more
    // below.
    if (m_ownsData && data != m_data) delete m_data;
    m_ownsData = owned;
    m_key = key;
    m_data = data;
    SyncRanges();
}

bool Plotter::GetHint(GraphHint* hint)
{
    if (hint == nullptr) return false;
    hint->Text = L"Dummy hint";
    return true;
}

HPEN Plotter::CreatePlotterPen(COLORREF colour) const
{
    return CreatePen(m_penStyle, static_cast<int>(m_penWidth), colour);
}

}  // namespace MGraph1
