#include "host/com_helpers.h"

#include "foundation/guid_equality.h"

namespace MOX {

HRESULT IsKind(const GUID* kind, const GUID* asked)
{
    if (kind == nullptr || asked == nullptr) return S_FALSE;
    return asked == kind || Tavrin::IsEqualGuid(*asked, *kind) ? S_OK : S_FALSE;
}

}  // namespace MOX
