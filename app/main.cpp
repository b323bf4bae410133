#include "app/command_line.h"
#include "foundation/mox_framework_loader.h"
#include "foundation/xvsk.h"
#include "kymora/graphservices/graph_services.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "platform/win32/gdiplus.h"

#include <csignal>
#include <iostream>
#include <malloc.h>

int main(int argc, char** argv)
{
    // The threads that parse a recording in pieces allocate its samples and then end: one
    // allocator arena lets the analysis after them reuse what they freed, where one arena per
    // thread would keep it from the rest of the run.
    mallopt(M_ARENA_MAX, 1);
    // Past a file-size limit the write fails (EFBIG) as on a full disk, and the run removes its
    // partial files; the signal would end the run and leave them behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // The host framework's class object is known to COM before the module could ask for it.
    VSK::MoxFrameworkHolder* framework = nullptr;
    try {
        framework = &VSK::LoadMoxFramework();
    } catch (const XVSK&) {
        // Logged when made; commands that need no framework still run.
    }
    if (framework == nullptr || !framework->IsLoaded())
        std::cerr << "kymora: the host framework library Mox.so could not be loaded\n";
    // GDI+ runs for the whole session, as a host starts it before any window draws an image.
    const Gdiplus::GdiplusStartupInput gdiplusInput;
    ULONG_PTR gdiplus = 0;
    if (GdiplusStartup(&gdiplus, &gdiplusInput, nullptr) != Gdiplus::Ok)
        std::cerr << "kymora: GDI+ could not be started\n";
    int result = 0;
    {
        // The application object and the unit-test registry, before any command loads the module.
        const kymora::hostobjects::HostObjectsRegistration hostObjects;
        // The axes of the module's graphs come from the host's graph services.
        if (FAILED(kymora::graphservices::register_graph_services()))
            std::cerr << "kymora: the graph services could not be registered\n";
        result = app::run_command_line({argv + 1, argv + argc});
    }
    GdiplusShutdown(gdiplus);
    // Revoked and freed while the platform's tables still exist.
    if (framework != nullptr) framework->Reset();
    return result;
}
