/*
 * Keeps one mutex-guarded list of registered class objects and creates objects through it.
 * CoRegisterClassObject appends an entry holding its own reference and hands back a cookie, by
 * which CoRevokeClassObject later removes the entry. CoGetClassObject searches by class and
 * context, and CoCreateInstance uses it to reach an IClassFactory, except for the in-process shell
 * link, which is built directly. QueryInterface and Release on registered objects run after the
 * lock is let go.
 */
#include "platform/com/class_objects.h"

#include <mutex>
#include <new>
#include <vector>

#include "platform/com/class_factory.h"
#include "platform/com/com_ptr.h"
#include "platform/com/shell_link.h"

namespace {

struct Registration {
    CLSID clsid;
    IUnknown* object;
    // Contexts the object serves, as widened at registration: a multiple-use CLSCTX_LOCAL_SERVER
    // (0x4) is kept as 0x5, so an in-process lookup matches it too.
    DWORD clsctx;
    DWORD cookie;
};

struct ClassTable {
    std::mutex lock;
    std::vector<Registration> registrations;
    DWORD last_cookie = 0;
};

// Never destroyed: registrations left at exit may belong to libraries already unloaded, so
// releasing them then could call into code that is gone.
ClassTable& table()
{
    static ClassTable* const instance = new ClassTable;
    return *instance;
}

// REGCLS_SINGLEUSE is 0 and passes this mask, while REGCLS_SUSPENDED (4) or REGCLS_SURROGATE (8)
// gets E_INVALIDARG.
constexpr DWORD supported_flags = REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE;

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD clsctx, DWORD flags,
                              DWORD* cookie)
{
    if (cookie != nullptr) *cookie = 0;
    if (object == nullptr || cookie == nullptr || (clsctx & CLSCTX_ALL) == 0 ||
        (flags & ~supported_flags) != 0)
        return E_INVALIDARG;
    // A multiple-use local server also serves its own process.
    if ((flags & REGCLS_MULTIPLEUSE) != 0 && (clsctx & CLSCTX_LOCAL_SERVER) != 0)
        clsctx |= CLSCTX_INPROC_SERVER;

    ClassTable& classes = table();
    std::lock_guard guard(classes.lock);
    try {
        // Room is made before the reference and the cookie are taken, so push_back below cannot
        // fail for memory and an early return leaves nothing to undo.
        classes.registrations.reserve(classes.registrations.size() + 1);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    object->AddRef();
    // The first cookie is 1; 0 is what a refused call leaves in *cookie.
    const DWORD new_cookie = ++classes.last_cookie;
    classes.registrations.push_back({clsid, object, clsctx, new_cookie});
    *cookie = new_cookie;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    IUnknown* object = nullptr;
    {
        ClassTable& classes = table();
        std::lock_guard guard(classes.lock);
        auto& list = classes.registrations;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->cookie == cookie) {
                object = it->object;
                // Erasing keeps the remaining entries in registration order, on which the
                // earliest-first search in CoGetClassObject depends.
                list.erase(it);
                break;
            }
        }
    }
    if (object == nullptr) return CO_E_OBJNOTREG;
    // Outside the lock: the last release may revoke or register other classes.
    object->Release();
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, void*, REFIID iid, void** object)
{
    if (object == nullptr) return E_INVALIDARG;
    *object = nullptr;
    IUnknown* found = nullptr;
    {
        ClassTable& classes = table();
        std::lock_guard guard(classes.lock);
        // The earliest registration serves until it is revoked.
        for (const Registration& registration : classes.registrations) {
            if (registration.clsid == clsid && (registration.clsctx & clsctx) != 0) {
                found = registration.object;
                // Taken under the lock: otherwise a revoke on another thread could drop the last
                // reference before QueryInterface runs below.
                found->AddRef();
                break;
            }
        }
    }
    if (found == nullptr) return REGDB_E_CLASSNOTREG;
    const HRESULT result = found->QueryInterface(iid, object);
    found->Release();
    return result;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (clsid == CLSID_ShellLink && (clsctx & CLSCTX_INPROC_SERVER) != 0)
        return platform_com_detail::create_shell_link(iid, object);
    // Releases the factory on both returns below; the new object holds its own reference by then.
    ComPtr<IClassFactory> factory;
    const HRESULT found = CoGetClassObject(clsid, clsctx, nullptr, IID_IClassFactory,
                                           reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()));
    if (FAILED(found)) return found;
    return factory->CreateInstance(nullptr, iid, object);
}
