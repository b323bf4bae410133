#include "analysis/psine_fit.h"

#include "analysis/psine_fit_beat.h"

#include <locale>
#include <new>
#include <sstream>

namespace Tavrin {

PSineFitEnum::PSineFitEnum(ICalcEnumClass2* calcClass, ULONG context)
    : InterEventDataEnumBase(calcClass, context)
{
}

HRESULT PSineFitEnum::LoadSettings(IVSKString* text, ULONG* kind)
{
    const HRESULT hr = InterEventDataEnumBase::LoadSettings(text, kind);
    std::wistringstream in(std::wstring(SettingsText().CStr(), SettingsText().Length()));
    in.imbue(std::locale::classic());
    std::int32_t type = 4;
    outputType_ = in >> type ? type : 4;
    return hr;
}

HRESULT PSineFitEnum::Clone(IUnknown*, IUnknown** copy)
{
    if (copy == nullptr)
        return E_POINTER;
    auto* twin = new (std::nothrow) PSineFitEnum(*this);
    *copy = static_cast<ICalcEnum*>(twin);
    return twin != nullptr ? S_OK : E_OUTOFMEMORY;
}

void PSineFitEnum::TransformInterval(const std::vector<float>& samples, std::vector<float>& output)
{
    double tickPeriod = 0.0;
    GetTickInfo(&tickPeriod, nullptr);
    ComputePSineFitBeat(samples, outputType_, tickPeriod, output);
}

}  // namespace Tavrin
