#pragma once

#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/unknown.h"

#include <cstddef>
#include <filesystem>
#include <vector>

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

    // Registrations that arrive during the call are journalled as one load's (a second call
    // registers a second set, as a second load).
    HRESULT register_class_objects(IUnknown* host);
    // Releases what the registries, the message factory and the unit-test registry keep of
    // this library's loads, then closes the library; once.
    void unload();

    const std::filesystem::path& path() const { return path_; }
    // The journal's number of the last call's load; 0 before the entry was called.
    std::size_t load() const { return loads_.empty() ? 0 : loads_.back(); }

private:
    using Entry = HRESULT (*)(IUnknown*);

    std::filesystem::path path_;
    void* handle_ = nullptr;
    Entry entry_ = nullptr;
    std::vector<std::size_t> loads_;
};

// The module's file name, and where it is looked for by default: beside the running program.
inline constexpr const char* ModuleFileName = "libtavrin.so";
KYMORA_HOSTOBJECTS_API std::filesystem::path module_beside_program();

}  // namespace kymora::hostobjects
