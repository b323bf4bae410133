/*
 * Makes its unit names once, at construction, and then hands them out by index. The list keeps the
 * requested length even where a name is null.
 */
#include "analysis/unit_name_list.h"

#include "foundation/host_seams.h"

namespace ExtLib {
namespace {

constexpr LONG NoPrefix = 1;

}  // namespace

UnitNameList::UnitNameList(ULONG count, const wchar_t* unit) : m_names(count)
{
    IPrefixedUnitFactory* factory = VSK::HostSeams::GetObjectFactory();
    if (factory == nullptr) return;
    for (ComPtr<IUnitName>& name : m_names)
        if (FAILED(factory->CreateUnits(unit, NoPrefix, name.ReleaseAndGetAddressOf()))) name.Reset();
}

HRESULT UnitNameList::GetCount(ULONG* count)
{
    if (count == nullptr) return E_POINTER;
    *count = static_cast<ULONG>(m_names.size());
    return S_OK;
}

HRESULT UnitNameList::GetAt(ULONG index, IUnitName** units)
{
    if (units == nullptr) return E_POINTER;
    *units = nullptr;
    if (index >= m_names.size()) return E_INVALIDARG;
    *units = m_names[index].Get();
    // The caller receives its own reference and must release it. A null name still returns S_OK,
    // so the pointer needs checking too.
    if (*units != nullptr) (*units)->AddRef();
    return S_OK;
}

}  // namespace ExtLib
