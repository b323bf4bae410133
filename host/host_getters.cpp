/*
 * Fetches host objects on demand, each getter owning a static CachedHostObject that keeps the
 * pointer after the first success. Objects come either straight from COM by class id, with loading
 * the framework library as a fallback, or by key from the class object registry, which is itself
 * fetched from COM. A registry getter therefore takes the registry cache's lock inside its own
 * during a first fetch. Failures are not cached, so a later call tries again.
 */
#include "host/host_getters.h"

#include <atomic>

#include "foundation/mox_framework_loader.h"
#include "foundation/xvsk.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "platform/com/class_objects.h"
#include "platform/com/critical_section.h"
#include "platform/com/ole_initialize.h"

namespace {

// One host object, fetched under a lock the first time it can be had.
class CachedHostObject {
public:
    CachedHostObject() { InitializeCriticalSectionEx(&m_lock, 4000, 0); }
    ~CachedHostObject() { DeleteCriticalSection(&m_lock); }
    CachedHostObject(const CachedHostObject&) = delete;
    CachedHostObject& operator=(const CachedHostObject&) = delete;

    // `fetch(void**)` stores the object with one reference, or leaves null.
    template <class Fetch>
    void* Get(Fetch fetch)
    {
        // The path without a lock once the object is known; this acquire pairs with the release
        // store below.
        if (void* object = m_object.load(std::memory_order_acquire)) return object;
        EnterCriticalSection(&m_lock);
        // Tested again under the lock, because another thread may have stored the object while
        // this one waited.
        if (m_object.load(std::memory_order_relaxed) == nullptr) {
            void* object = nullptr;
            fetch(&object);
            if (object != nullptr) {
                // The fetched reference is given up before the pointer is stored, so the cache
                // owns none and its destructor has nothing to release. Callers must not release
                // the returned pointer either.
                static_cast<IUnknown*>(object)->Release();
                m_object.store(object, std::memory_order_release);
            }
        }
        LeaveCriticalSection(&m_lock);
        return m_object.load(std::memory_order_acquire);
    }

private:
    CRITICAL_SECTION m_lock{};
    std::atomic<void*> m_object = nullptr;
};

void FetchFromCom(REFCLSID clsid, REFIID iid, void** object)
{
    if (SUCCEEDED(CoGetClassObject(clsid, MOX::HostClassContext, nullptr, iid, object))) return;
    // The first failure may only mean that the framework is not registered yet, so it is loaded
    // and the same request is repeated once. All this runs inside the lock of the asking cache.
    MOX::EnsureFrameworkLoaded();
    if (FAILED(CoGetClassObject(clsid, MOX::HostClassContext, nullptr, iid, object)))
        *object = nullptr;
}

void FetchFromRegistry(ULONG key, REFIID iid, void** object)
{
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    if (registry == nullptr) return;
    // Nulling matters: Get stores any pointer that is not null, so a leftover of a failed call
    // would be cached for good.
    if (FAILED(registry->GetClassObject(key, iid, object))) *object = nullptr;
}

// The cast from void* adjusts no address, so `iid` must name an interface whose pointer can serve
// as Interface; IUnknown suits every COM interface.
template <class Interface>
Interface* FromCom(CachedHostObject& cache, REFCLSID clsid, REFIID iid)
{
    return static_cast<Interface*>(
        cache.Get([&](void** object) { FetchFromCom(clsid, iid, object); }));
}

template <class Interface>
Interface* FromRegistry(CachedHostObject& cache, ULONG key, REFIID iid)
{
    return static_cast<Interface*>(
        cache.Get([&](void** object) { FetchFromRegistry(key, iid, object); }));
}

// OLE stays initialised from the first fallback to unload.
class OleInitialization {
public:
    OleInitialization() : m_result(OleInitialize(nullptr)) {}
    ~OleInitialization()
    {
        // OleUninitialize may balance only a successful OleInitialize, and S_FALSE counts as a
        // success.
        if (SUCCEEDED(m_result)) OleUninitialize();
    }
    OleInitialization(const OleInitialization&) = delete;
    OleInitialization& operator=(const OleInitialization&) = delete;

    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};

// Obtaining the class object is the test; its reference is released at once, as only the answer is
// needed.
bool FrameworkRegistered()
{
    IUnknown* framework = nullptr;
    if (FAILED(CoGetClassObject(CLSID_MOXFrameWork, MOX::HostClassContext, nullptr, IID_IUnknown,
                                reinterpret_cast<void**>(&framework))))
        return false;
    if (framework != nullptr) framework->Release();
    return true;
}

}  // namespace

namespace MOX {

IMOXEventManager* GetEventManager()
{
    static CachedHostObject cache;
    return FromCom<IMOXEventManager>(cache, CLSID_MOXFrameWork, IID_IMOXEventManager);
}

IMOXClassObjectRegistry* GetClassObjectRegistry()
{
    static CachedHostObject cache;
    return FromCom<IMOXClassObjectRegistry>(cache, CLSID_MOXFrameWork,
                                            IID_IMOXClassObjectRegistry);
}

IUnitTestRegistry* GetUnitTestRegistry()
{
    static CachedHostObject cache;
    return FromCom<IUnitTestRegistry>(cache, CLSID_UnitTestRegistry, IID_IUnitTestRegistry);
}

IUnknown* GetApplicationObject()
{
    static CachedHostObject cache;
    return FromCom<IUnknown>(cache, CLSID_MOXApplication, IID_IMOXApplication);
}

IMessageDispatcher* GetMessageDispatcher()
{
    static CachedHostObject cache;
    return FromCom<IMessageDispatcher>(cache, CLSID_MOXFrameWork, IID_IMessageDispatcher);
}

IMessageCreator* GetMessageCreator()
{
    static CachedHostObject cache;
    return FromRegistry<IMessageCreator>(cache, MessageCreatorKey, IID_IMessageCreator);
}

IUnknown* GetObjectFactory()
{
    static CachedHostObject cache;
    ULONG key = 0;
    // A key built on a class id nobody gave would name another object.
    if (!MsgIdClass<&ObjectFactoryKeyGUID, 0>::TryGetMsgId(key)) return nullptr;
    return FromRegistry<IUnknown>(cache, key, IID_IMOXObjectFactory);
}

IUnknown* GetHostObject8000001A()
{
    static CachedHostObject cache;
    return FromRegistry<IUnknown>(cache, HostObject8000001AKey, IID_IHostObject8000001A);
}

IMOXKeyBindingService* GetKeyBindingService()
{
    static CachedHostObject cache;
    return FromRegistry<IMOXKeyBindingService>(cache, KeyBindingServiceKey,
                                               IID_IMOXKeyBindingService);
}

IHostObjectService* GetHostObjectService()
{
    static CachedHostObject cache;
    return FromRegistry<IHostObjectService>(cache, HostObjectServiceKey, IID_IHostObjectService);
}

// `object` must not be null, as it is cleared before anything else. The cache holds the factory,
// not the test object, so each successful call makes a new one that the caller owns.
void GetHostObjectAD6CD303(IUnknown** object)
{
    *object = nullptr;
    static CachedHostObject cache;
    ULONG key = 0;
    if (!MsgIdClass<&TestDocumentKeyGUID, 0>::TryGetMsgId(key)) return;
    IMOXClassObjectFactory* factory =
        FromRegistry<IMOXClassObjectFactory>(cache, key, IID_IMOXClassObjectFactory);
    if (factory == nullptr) return;
    if (FAILED(factory->CreateInstance(nullptr, IID_IHostTestObject,
                                       reinterpret_cast<void**>(object))))
        *object = nullptr;
}

void EnsureFrameworkLoaded()
{
    if (FrameworkRegistered()) return;
    static bool loaderRan = false;
    try {
        // Built only when the framework is found unregistered, and its result is kept: after a
        // failed start, later calls that get this far throw again without a new attempt.
        static const OleInitialization ole;
        // S_FALSE: OLE was initialised before; ours is still balanced at unload.
        if (FAILED(ole.Result())) throw XVSK(ole.Result());
        if (!loaderRan) {
            // Set before the load, so a loader that throws is not run a second time.
            loaderRan = true;
            VSK::LoadMoxFramework();
        }
    } catch (const XVSK&) {
        // Logged when made; the getter that asked answers null.
    }
}

}  // namespace MOX

namespace MOXHostServices {

IMOXCommandFactory* GetCachedService()
{
    static CachedHostObject cache;
    return FromRegistry<IMOXCommandFactory>(cache, HostServicesKey, IID_IMOXHostServices);
}

}  // namespace MOXHostServices

// The primary template in the header only declares Get, so each pair needs its own specialisation.
// The cache is separate from those of the MOX getters, though the class is the same, because one
// cache holds one interface pointer.
template <>
IMsgIdRegistry* COMClassObjectAccessor<IMsgIdRegistry, &CLSID_MOXFrameWork>::Get()
{
    static CachedHostObject cache;
    return FromCom<IMsgIdRegistry>(cache, CLSID_MOXFrameWork, IID_IMsgIdRegistry);
}

template <>
IMessageFactory* COMClassObjectAccessor<IMessageFactory, &CLSID_MOXFrameWork>::Get()
{
    static CachedHostObject cache;
    return FromCom<IMessageFactory>(cache, CLSID_MOXFrameWork, IID_IMessageFactory);
}
