#pragma once

// Limits drawing to a rectangle until restored: the DC's clip region is intersected with it,
// and restoring either brings back the DC state saved before (with state saving) or removes
// the clip region altogether (without). The guard restores when it goes.

#include "platform/win32/gdi.h"

namespace MGraph1 {

class DCClipGuard {
public:
    DCClipGuard(HDC dc, bool saveState) : m_dc(dc), m_saveState(saveState) {}
    ~DCClipGuard() { Restore(); }
    DCClipGuard(const DCClipGuard&) = delete;
    DCClipGuard& operator=(const DCClipGuard&) = delete;

    void Intersect(const RECT& rect);
    void Restore();

private:
    HDC m_dc;
    bool m_saveState;
    bool m_clipped = false;
};

}  // namespace MGraph1
