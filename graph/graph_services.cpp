/*
 * Finds the host's graph services object on first use and answers questions through it.
 * GetGraphServices looks in a static cache first and turns to the host's class registry, under a
 * lock, only while that cache is empty; QueryGraphServices goes through it on each call.
 */
#include "graph/graph_services.h"

#include <atomic>

#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "platform/com/com_ptr.h"
#include "platform/com/critical_section.h"

namespace MGraph1 {
namespace {

constexpr ULONG GraphServicesIndex = 9;

CRITICAL_SECTION& ServicesLock()
{
    static CRITICAL_SECTION lock = [] {
        CRITICAL_SECTION section{};
        InitializeCriticalSectionEx(&section, 4000, 0);
        return section;
    }();
    return lock;
}

}  // namespace

IGraphServices* GetGraphServices()
{
    static std::atomic<IGraphServices*> cached = nullptr;
    if (IGraphServices* services = cached.load(std::memory_order_acquire)) return services;
    CRITICAL_SECTION& lock = ServicesLock();
    EnterCriticalSection(&lock);
    WORD classId = 0;
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    // Looks again under the lock, since another thread may have filled the cache meanwhile. A
    // failed step leaves it null, so the next call tries again.
    if (cached.load(std::memory_order_relaxed) == nullptr && registry != nullptr &&
        MsgIdClass<&HostDocMsgGUID>::TryGetClassId(classId)) {
        IGraphServices* services = nullptr;
        if (SUCCEEDED(registry->GetClassObject(MOX::MakeMsgId(classId, GraphServicesIndex),
                                               IID_IGraphServices,
                                               reinterpret_cast<void**>(&services))) &&
            services != nullptr) {
            cached.store(services, std::memory_order_release);
            services->Release();
        }
    }
    LeaveCriticalSection(&lock);
    return cached.load(std::memory_order_acquire);
}

LONGLONG QueryGraphServices(LONG what, LONG first, LONG second, LONG third)
{
    const ComPtr<IGraphServices> services(GetGraphServices());
    // Also 0 for a question the host does not know, so callers cannot tell that from missing
    // services.
    return services ? services->Query(what, first, second, third) : 0;
}

}  // namespace MGraph1
