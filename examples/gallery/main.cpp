#include <iostream>

#include "examples/gallery/gallery_command.h"
#include "platform/win32/gdiplus.h"

int main(int argc, char** argv)
{
    // GDI+ runs for the whole program, as a host starts it before any control draws an image.
    const Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
        std::cerr << "gallery: GDI+ could not be started\n";
        return 1;
    }
    const int result = gallery::RunGallery({argv + 1, argv + argc}, std::cout, std::cerr);
    GdiplusShutdown(token);
    return result;
}
