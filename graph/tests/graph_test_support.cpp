/*
 * Prepares the host side that graph tests rely on and lets them see what a graph did, from its
 * pixels or its messages. A test draws through a Surface's DC, takes the bitmap's image and scans
 * it with Count or Reach. UseHost must run before a graph looks for its services, and its effect
 * lasts for the whole process.
 */
#include "graph/tests/graph_test_support.h"

#include <algorithm>

#include "graph/graph_messages.h"
#include "host/host_seams_binding.h"
#include "kymora/graphservices/graph_services.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "platform/win32/painting.h"

namespace graph_tests {

void UseHost()
{
    // Kept for the process, as the graph library caches what it finds, and revoked at its exit.
    static const kymora::hostobjects::HostObjectsRegistration registration;
    static const bool ready = [] {
        MOX::ConnectHostSeams();
        return kymora::graphservices::register_graph_services() == S_OK;
    }();
    (void)ready;
}

Surface::Surface(int width, int height, COLORREF fill)
{
    const HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    // Matched to the screen DC: a fresh memory DC holds a monochrome bitmap, and one matched to it
    // would be monochrome too.
    m_bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    m_previous = SelectObject(m_dc, m_bitmap);
    const RECT all{0, 0, width, height};
    const HBRUSH brush = CreateSolidBrush(fill);
    FillRect(m_dc, &all, brush);
    DeleteObject(brush);
}

Surface::~Surface()
{
    // A bitmap can't be deleted while it is selected into a DC, so the first one goes back in
    // before.
    SelectObject(m_dc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

RECT Reach(const standin::Image& image, COLORREF colour)
{
    return Reach(image, colour, {0, 0, image.width, image.height});
}

RECT Reach(const standin::Image& image, COLORREF colour, const RECT& within)
{
    // Starts inside out so that the first match sets all four sides: a single pixel at (3, 4)
    // gives {3, 4, 3, 4}.
    RECT r{image.width, image.height, -1, -1};
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (image.color(x, y) == colour) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x);
                r.bottom = std::max<LONG>(r.bottom, y);
            }
    return r;
}

int Count(const standin::Image& image, const RECT& rect, COLORREF colour)
{
    int count = 0;
    for (int y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, image.height); ++y)
        for (int x = std::max<LONG>(rect.left, 0); x < std::min<LONG>(rect.right, image.width); ++x)
            count += image.color(x, y) == colour;
    return count;
}

bool Recorder::Receive(MessSys::Message& message)
{
    using namespace MGraph1;
    // typeid on the reference gives the message's dynamic type, and type_info objects last as long
    // as the program, so the pointers stay valid.
    types.push_back(&typeid(message));
    if (const auto* hint = dynamic_cast<const MouseTrackHintMsg*>(&message))
        for (const GraphHint& each : *hint->Hints) hintTexts.push_back(each.Text);
    if (const auto* item = dynamic_cast<const OnMenuItemMessage*>(&message))
        menuCommands.push_back(item->CommandId);
    return true;
}

}  // namespace graph_tests
