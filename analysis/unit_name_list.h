#pragma once

// The unit names a calculation that the module starts itself is given, one per source.

#include <vector>

#include "host/simple_unknown.h"
#include "kymora/calc/calc_interfaces.h"
#include "platform/com/com_ptr.h"

template <>
struct InterfaceId<IUnitNameList> {
    static constexpr const IID& iid = IID_IUnitNameList;
};

namespace ExtLib {

class UnitNameList : public SimpleUnknownImp1<IUnitNameList, 1> {
public:
    // `count` names of the unit `unit` (no prefix), made by the host's prefixed-unit factory;
    // without the factory, or where it makes none, a null name.
    UnitNameList(ULONG count, const wchar_t* unit);

    HRESULT GetCount(ULONG* count) override;
    HRESULT GetAt(ULONG index, IUnitName** units) override;

private:
    std::vector<ComPtr<IUnitName>> m_names;
};

}  // namespace ExtLib
