#pragma once

// The stream form of the host's units objects (docs/units-objects.md).

#include <optional>
#include <string>

#include "kymora/calc/units_object.h"

namespace kymora::framework {

HRESULT write_units(const calc::UnitsDescription& units, IBinOutStream& stream);
// None when the stream fails or holds no units of this form; it never reads more strings than
// the form has, and the stream reads each string only as far as its bytes reach. None too for
// units with a text that a document file does not keep (kymora/kept_text.h), or a conversion
// that a record given them could not keep (kymora/kept_conversion.h), as the host state keeps
// them: `why` then says which and why ("the raw unit holds a line feed").
std::optional<calc::UnitsDescription> read_units(IBinInStream& stream, std::string& why);

}  // namespace kymora::framework
