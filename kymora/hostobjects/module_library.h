#pragma once

#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/unknown.h"

#include <cstddef>
#include <filesystem>

namespace kymora::hostobjects {

// A module library as the host loads it: dlopen, then its one entry, DllRegisterClassObjects,
// with the host object. Unloading gives back everything the host's receivers kept of it before
// the library goes, so that none of its code is called after dlclose.
class KYMORA_HOSTOBJECTS_API ModuleLibrary {
public:
    // Throws std::runtime_error, with the loader's reason, when the library cannot be loaded
    // or lacks the entry.
    explicit ModuleLibrary(std::filesystem::path path);
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;
    ~ModuleLibrary();

    // Registrations that arrive during the call are journalled as this load's.
    HRESULT register_class_objects(IUnknown* host);
    // Releases what the registries, the message factory and the unit-test registry keep of
    // this load, then closes the library; once.
    void unload();

    const std::filesystem::path& path() const { return path_; }
    // The journal's number of this load; 0 before the entry was called.
    std::size_t load() const { return load_; }

private:
    using Entry = HRESULT (*)(IUnknown*);

    std::filesystem::path path_;
    void* handle_ = nullptr;
    Entry entry_ = nullptr;
    std::size_t load_ = 0;
};

// The module's file name, and where it is looked for by default: beside the running program.
inline constexpr const char* ModuleFileName = "libtavrin.so";
KYMORA_HOSTOBJECTS_API std::filesystem::path module_beside_program();

}  // namespace kymora::hostobjects
