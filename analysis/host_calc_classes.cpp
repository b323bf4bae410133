#include "analysis/host_calc_classes.h"

#include "host/host_getters.h"
#include "host/message_ids.h"

namespace Tavrin {

WORD HostCalcClassId(const GUID& clsid)
{
    MOX::detail::ClassIdCache lookup;
    MOX::detail::LookUpClassId(&clsid, lookup);
    return lookup.classId;
}

ComPtr<ICalcEnumClass2> FindHostCalcClass(const GUID& clsid)
{
    ComPtr<ICalcEnumClass2> calcClass;
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    const WORD classId = HostCalcClassId(clsid);
    if (registry == nullptr || classId == 0)
        return calcClass;
    registry->GetClassObject(MOX::MakeMsgId(classId, 0), IID_ICalcEnumClass2,
                             reinterpret_cast<void**>(calcClass.ReleaseAndGetAddressOf()));
    return calcClass;
}

}  // namespace Tavrin
