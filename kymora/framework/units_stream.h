#pragma once

// The stream form of the host's units objects (docs/units-objects.md).

#include <optional>

#include "kymora/calc/units_object.h"

namespace kymora::framework {

HRESULT write_units(const calc::UnitsDescription& units, IBinOutStream& stream);
// None when the stream fails or holds no units of this form; it never reads more strings than
// the form has, and the stream reads each string only as far as its bytes reach.
std::optional<calc::UnitsDescription> read_units(IBinInStream& stream);

}  // namespace kymora::framework
