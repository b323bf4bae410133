#include "document/unit_conv_handle.h"

#include "calibration/calibrator_host.h"
#include "foundation/wide_string.h"
#include "foundation/xvsk.h"
#include "host/units_interfaces.h"

namespace Tavrin {

void UnitConvHandle::Bind(IUnknown* units)
{
    if (units == nullptr) return;
    // The service takes the object with a reference and hands back the one it binds.
    ComPtr<IUnknown> bound(units);
    ULONG size = 0;
    if (const ComPtr<IHostUnitsFactory> service = GetUnitsFactory()) {
        IUnknown* object = bound.Detach();
        if (FAILED(service->BindUnits(&object, &size))) size = 0;
        bound.Attach(object);
    }
    if (size != UnitsConversionRecordSize)
        throw XVSK(VSK::String(L"Units size mismatch in UnitConvHandle::Bind()"), hresult_from_bits(0xA0048210));
    m_units = bound;
}

}  // namespace Tavrin
