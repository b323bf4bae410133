#pragma once

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"
#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

// Class contexts.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// Registration flags.
constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;
constexpr DWORD REGCLS_SUSPENDED = 4;
constexpr DWORD REGCLS_SURROGATE = 8;

// One process-wide table of class objects. A registration holds a reference to the object
// until it is revoked; the cookie names the registration.
PLATFORM_API HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD clsctx,
                                           DWORD flags, DWORD* cookie);
PLATFORM_API HRESULT CoRevokeClassObject(DWORD cookie);
// Queries the registered class object for `iid`. Nothing is loaded: an unregistered class
// answers REGDB_E_CLASSNOTREG with a null out pointer.
PLATFORM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, void* serverInfo,
                                      REFIID iid, void** object);

// A new object of the class: the system's own classes (the shell's link object, shell_link.h)
// first, then the registered class object's IClassFactory. No aggregation: an outer object is
// refused with CLASS_E_NOAGGREGATION.
PLATFORM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID iid,
                                      void** object);
