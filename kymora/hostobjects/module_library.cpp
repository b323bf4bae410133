/*
 * Loads a shared library, calls its registration entry with the host object and closes the library
 * again. Each call of the entry is bracketed in the registration journal, and the load numbers
 * kept from there tell unload what to release. The destructor takes the same path, where a null
 * handle_ marks the work as done.
 */
#include "kymora/hostobjects/module_library.h"

#include "kymora/hostobjects/registration_journal.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace kymora::hostobjects {
namespace {

std::string loader_error()
{
    const char* reason = dlerror();
    return reason != nullptr ? reason : "unknown reason";
}

}  // namespace

ModuleLibrary::ModuleLibrary(std::filesystem::path path) : path_(std::move(path))
{
    // Clears a pending error, so that the reason read after a failure belongs to this dlopen.
    dlerror();
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        throw std::runtime_error("cannot load the module " + path_.string() + ": " +
                                 loader_error());
    entry_ = reinterpret_cast<Entry>(dlsym(handle_, "DllRegisterClassObjects"));
    if (entry_ == nullptr) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        dlclose(handle_);
        throw std::runtime_error("the module " + path_.string() +
                                 " has no DllRegisterClassObjects");
    }
}

ModuleLibrary::~ModuleLibrary()
{
    unload();
}

HRESULT ModuleLibrary::register_class_objects(IUnknown* host)
{
    if (handle_ == nullptr) return E_UNEXPECTED;
    RegistrationJournal& journal = registration_journal();
    loads_.push_back(journal.begin_module(path_.wstring()));
    // Later registrations are not the module's, even if an exception left its entry.
    struct EndOfLoad {
        RegistrationJournal& journal;
        ~EndOfLoad() { journal.end_module(); }
    } const endOfLoad{journal};
    return entry_(host);
}

void ModuleLibrary::unload()
{
    if (handle_ == nullptr) return;
    for (auto load = loads_.rbegin(); load != loads_.rend(); ++load)
        registration_journal().release_module(*load);
    dlclose(handle_);
    handle_ = nullptr;
    entry_ = nullptr;
}

std::filesystem::path module_beside_program()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // The bare name has no slash, so dlopen searches its library path for it.
    if (error) return ModuleFileName;
    return program.parent_path() / ModuleFileName;
}

}  // namespace kymora::hostobjects
