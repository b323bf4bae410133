#include "host/message_ids.h"

#include "host/host_getters.h"

namespace MOX::detail {

bool LookUpClassId(const GUID* guid, ClassIdCache& cache)
{
    if (cache.known) return true;
    IMsgIdRegistry* registry = COMClassObjectAccessor<IMsgIdRegistry, &CLSID_MOXFrameWork>::Get();
    if (registry == nullptr) return false;
    // Marked first, so that the registry is asked once even if it asks for ids itself.
    cache.known = true;
    registry->RegisterGuid(guid, &cache.classId);
    return true;
}

}  // namespace MOX::detail
