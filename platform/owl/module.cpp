#include "platform/owl/module.h"

namespace OWL {

TModule::TModule(const wchar_t* name, HINSTANCE instance, bool library)
    : m_name(name != nullptr ? name : L""), m_instance(instance), m_library(library)
{
}

TModule::TModule(const wchar_t* name)
    : m_name(name != nullptr ? name : L""),
      m_instance(LoadLibraryW(name)),
      m_library(true),
      m_loaded(true)
{
    if (m_instance == nullptr)
        throw TXOwl("cannot load " + std::string(m_name.begin(), m_name.end()));
}

TModule::~TModule()
{
    if (m_loaded) FreeLibrary(m_instance);
}

FARPROC TModule::GetProcAddress(const char* name) const
{
    return m_instance != nullptr ? ::GetProcAddress(m_instance, name) : nullptr;
}

}  // namespace OWL
