#include "platform/atl/com_module.h"

#include "platform/com/hresult.h"
#include "platform/win32/module.h"

namespace ATL {

CComModule* _pModule = nullptr;

CComModule::CComModule()
{
    HMODULE holder = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(this), &holder);
    m_instance = m_resourceInstance = holder;
    _pModule = this;
}

CComModule::~CComModule()
{
    if (_pModule == this) _pModule = nullptr;
}

HRESULT CComModule::Init(const void*, HINSTANCE instance)
{
    if (instance != nullptr) m_instance = m_resourceInstance = instance;
    return S_OK;
}

void CComModule::Term() { m_locks = 0; }

HINSTANCE ResourceInstance()
{
    return _pModule != nullptr ? _pModule->GetResourceInstance() : nullptr;
}

}  // namespace ATL
