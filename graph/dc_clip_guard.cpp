/*
 * Saves the DC at most once before a restore, so repeated Intersect calls narrow the clip further
 * and one Restore undoes them together.
 */
#include "graph/dc_clip_guard.h"

namespace MGraph1 {

void DCClipGuard::Intersect(const RECT& rect)
{
    if (!m_clipped && m_saveState) SaveDC(m_dc);
    m_clipped = true;
    IntersectClipRect(m_dc, rect.left, rect.top, rect.right, rect.bottom);
}

void DCClipGuard::Restore()
{
    if (!m_clipped) return;
    m_clipped = false;
    if (m_saveState)
        RestoreDC(m_dc, -1);
    else
        SelectClipRgn(m_dc, nullptr);
}

}  // namespace MGraph1
