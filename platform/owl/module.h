#pragma once

// The class library's module: the instance handle through which a binary's own resources are
// found.

#include "platform/win32/windows_types.h"

namespace OWL {

class TModule {
public:
    // `name` may be null; `library` marks the module of a shared library.
    TModule(const wchar_t* name, HINSTANCE instance, bool library);
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;
    virtual ~TModule() = default;

    HINSTANCE GetInstance() const { return m_instance; }
    bool IsLibrary() const { return m_library; }

private:
    HINSTANCE m_instance;
    bool m_library;
};

}  // namespace OWL
