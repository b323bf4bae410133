/*
 * Pictures of windows are kept with their screen rectangles, and the union of those rectangles
 * sets the origin for pasting and placing alike. Both subtract its top-left corner, so a place
 * agrees with pasted pixels only if no window that widens the union is added between the two
 * calls.
 */
#include "examples/gallery/scene.h"

#include <algorithm>

#include "examples/gallery/page_scope.h"
#include "platform/win32/geometry.h"
#include "platform/win32/window_position.h"

namespace gallery {

void Scene::Add(HWND window)
{
    Shot shot{WindowPicture(window), {}};
    GetWindowRect(window, &shot.rect);
    if (m_shots.empty())
        m_bounds = shot.rect;
    else
        UnionRect(&m_bounds, &m_bounds, &shot.rect);
    m_shots.push_back(std::move(shot));
}

SIZE Scene::Size() const { return {m_bounds.right - m_bounds.left, m_bounds.bottom - m_bounds.top}; }

void Scene::Paste(Sheet& sheet, int x, int y) const
{
    // With windows at left 100 and 80, the bounds start at 80, so the first picture lands 20
    // pixels right of x.
    for (const Shot& shot : m_shots)
        sheet.Paste(shot.image, x + shot.rect.left - m_bounds.left, y + shot.rect.top - m_bounds.top);
}

std::unique_ptr<Sheet> Scene::Captioned(const wchar_t* caption) const
{
    const POINT origin = CaptionedOrigin();
    auto sheet = std::make_unique<Sheet>(
        2 * PageMargin + std::max(Size().cx, static_cast<LONG>(Sheet::CaptionWidth(caption))),
        origin.y + Size().cy + PageMargin);
    sheet->Caption(PageMargin, PageMargin, caption);
    Paste(*sheet, origin.x, origin.y);
    return sheet;
}

RECT Scene::Place(HWND window, int x, int y) const
{
    RECT rect{};
    GetWindowRect(window, &rect);
    OffsetRect(&rect, x - m_bounds.left, y - m_bounds.top);
    return rect;
}

}  // namespace gallery
