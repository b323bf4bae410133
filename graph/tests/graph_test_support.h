#pragma once

// What the graph tests share: the host's objects a graph reaches (the application object and
// the graph services), a white surface to draw on, and counts of what was drawn.

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "graph/message_system.h"
#include "platform/win32/gdi.h"
#include "platform/win32/standin_image.h"

// The colours the graph tests draw with and read back.
inline constexpr COLORREF White = RGB(255, 255, 255);
inline constexpr COLORREF Black = RGB(0, 0, 0);
inline constexpr COLORREF Red = RGB(255, 0, 0);
inline constexpr COLORREF Blue = RGB(0, 0, 255);

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace graph_tests {

// The application object known to COM, the module's seams connected and the graph services
// registered, once per process.
void UseHost();

// A white bitmap on a memory DC.
class Surface {
public:
    Surface(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    operator HDC() const { return m_dc; }
    standin::Image Image() const { return standin::bitmap_image(m_bitmap); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// The pixels of `colour` in a rectangle of a picture.
int Count(const standin::Image& image, const RECT& rect, COLORREF colour);
// Where the pixels of `colour` lie within a rectangle of a picture (all of it by default), the
// last column and row included; {width, height, -1, -1} when there are none.
RECT Reach(const standin::Image& image, COLORREF colour);
RECT Reach(const standin::Image& image, COLORREF colour, const RECT& within);

// Notes the type of every message it is sent, and what the hint and menu messages carry.
class Recorder : public MessSys::MessageReceiver {
public:
    bool Receive(MessSys::Message& message) override;
    template <class T>
    int CountOf() const
    {
        return static_cast<int>(std::count_if(
            types.begin(), types.end(), [](const std::type_info* t) { return *t == typeid(T); }));
    }

    std::vector<const std::type_info*> types;
    std::vector<std::wstring> hintTexts;
    std::vector<UINT> menuCommands;
};

}  // namespace graph_tests
