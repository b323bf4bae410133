#include "platform/win32/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/win32/last_error.h"

namespace {

bool empty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (rect == nullptr) return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* destination, const RECT* source)
{
    if (destination == nullptr || source == nullptr) return FALSE;
    *destination = *source;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) { return rect == nullptr || empty(*rect) ? TRUE : FALSE; }

BOOL EqualRect(const RECT* first, const RECT* second)
{
    if (first == nullptr || second == nullptr) return FALSE;
    return first->left == second->left && first->top == second->top &&
                   first->right == second->right && first->bottom == second->bottom
               ? TRUE
               : FALSE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (rect == nullptr) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (rect == nullptr) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* destination, const RECT* first, const RECT* second)
{
    if (destination == nullptr || first == nullptr || second == nullptr) return FALSE;
    const RECT result{std::max(first->left, second->left), std::max(first->top, second->top),
                      std::min(first->right, second->right),
                      std::min(first->bottom, second->bottom)};
    if (empty(result)) {
        *destination = {0, 0, 0, 0};
        return FALSE;
    }
    *destination = result;
    return TRUE;
}

BOOL UnionRect(RECT* destination, const RECT* first, const RECT* second)
{
    if (destination == nullptr || first == nullptr || second == nullptr) return FALSE;
    if (empty(*first) && empty(*second)) {
        *destination = {0, 0, 0, 0};
        return FALSE;
    }
    if (empty(*first)) {
        *destination = *second;
    } else if (empty(*second)) {
        *destination = *first;
    } else {
        *destination = {std::min(first->left, second->left), std::min(first->top, second->top),
                        std::max(first->right, second->right),
                        std::max(first->bottom, second->bottom)};
    }
    return TRUE;
}

BOOL SubtractRect(RECT* destination, const RECT* first, const RECT* second)
{
    if (destination == nullptr || first == nullptr || second == nullptr) return FALSE;
    RECT result = *first;
    RECT overlap;
    // Only a cut across a whole side leaves a rectangle.
    if (IntersectRect(&overlap, first, second)) {
        const bool full_width = overlap.left == first->left && overlap.right == first->right;
        const bool full_height = overlap.top == first->top && overlap.bottom == first->bottom;
        if (full_width && full_height) {
            *destination = {0, 0, 0, 0};
            return FALSE;
        }
        if (full_width && overlap.top == first->top)
            result.top = overlap.bottom;
        else if (full_width && overlap.bottom == first->bottom)
            result.bottom = overlap.top;
        else if (full_height && overlap.left == first->left)
            result.left = overlap.right;
        else if (full_height && overlap.right == first->right)
            result.right = overlap.left;
    }
    *destination = result;
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    if (rect == nullptr) return FALSE;
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                   point.y < rect->bottom
               ? TRUE
               : FALSE;
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) return -1;
    const long long product = static_cast<long long>(number) * numerator;
    long long magnitude =
        (std::llabs(product) + std::llabs(static_cast<long long>(denominator)) / 2) /
        std::llabs(static_cast<long long>(denominator));
    if ((product < 0) != (denominator < 0)) magnitude = -magnitude;
    if (magnitude > std::numeric_limits<int>::max() || magnitude < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(magnitude);
}
