#pragma once

// The class library's module: the instance handle through which a binary's own resources are
// found, or a library loaded by name whose functions are bound by name (TModuleProc).

#include <stdexcept>
#include <string>

#include "platform/win32/module.h"
#include "platform/win32/windows_types.h"

namespace OWL {

// The class library's exception: a library or function that cannot be had.
class TXOwl : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TModule {
public:
    // `name` may be null; `library` marks the module of a shared library.
    TModule(const wchar_t* name, HINSTANCE instance, bool library);
    // Loads the library `name` ("X.dll"); throws TXOwl when it cannot be loaded.
    explicit TModule(const wchar_t* name);
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;
    virtual ~TModule();

    HINSTANCE GetInstance() const { return m_instance; }
    HINSTANCE GetHandle() const { return m_instance; }
    bool IsLibrary() const { return m_library; }
    const std::wstring& GetName() const { return m_name; }
    // Null when the module does not export `name`.
    FARPROC GetProcAddress(const char* name) const;

private:
    std::wstring m_name;
    HINSTANCE m_instance;
    bool m_library;
    bool m_loaded = false;
};

// A function of a module bound by name, called as R(A...). Throws TXOwl when the module does
// not export it.
template <class R, class... A>
class TModuleProc {
public:
    TModuleProc(const TModule& module, const char* name)
        : m_function(reinterpret_cast<R (*)(A...)>(module.GetProcAddress(name)))
    {
        if (m_function == nullptr) throw TXOwl(std::string("missing function ") + name);
    }

    R operator()(A... arguments) const { return m_function(arguments...); }

private:
    R (*m_function)(A...);
};

}  // namespace OWL
