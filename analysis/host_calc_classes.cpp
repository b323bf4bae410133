/*
 * Resolves a host calculation class in steps, from CLSID to class id to message id to the
 * ICalcEnumClass2 that the registry returns.
 */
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
    const WORD classId = HostCalcClassId(clsid);
    // Class id 0 stands for "not found", so the registry is not asked.
    return classId == 0 ? nullptr : FindHostCalcClass(MOX::MakeMsgId(classId, 0));
}

ComPtr<ICalcEnumClass2> FindHostCalcClass(ULONG messageId)
{
    ComPtr<ICalcEnumClass2> calcClass;
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    // A missing registry and a refused request both give the caller null.
    if (registry == nullptr ||
        FAILED(registry->GetClassObject(messageId, IID_ICalcEnumClass2,
                                        reinterpret_cast<void**>(calcClass.ReleaseAndGetAddressOf()))))
        return nullptr;
    return calcClass;
}

}  // namespace Tavrin
