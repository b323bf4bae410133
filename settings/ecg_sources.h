#pragma once

// The ECG (QRS) event sources among which the settings dialog's user chooses where
// end-diastole is found: each source's display title, as the combo box lists it, with the name
// that setting 29 stores.

#include <map>

#include "foundation/wide_string.h"

namespace Tavrin {

class TavrinDocument;

// Texts in the order of their UTF-16 code units, case-sensitive.
struct Utf16Less {
    bool operator()(const VSK::String& a, const VSK::String& b) const;
};

using EcgSourceList = std::map<VSK::String, VSK::String, Utf16Less>;

// The host document's event sources: every item of all channels that the host says is an
// event source, by its display title. Titles equal to "Tavrin" in any case (the module's own
// events) are left out; of two sources with one title the first listed is kept. Empty when the
// host document lacks its data interfaces.
EcgSourceList BuildEcgSourceList(TavrinDocument& document);

// The display title of the item the host lists under that name; empty for none.
VSK::String EcgSourceTitle(TavrinDocument& document, const VSK::String& name);

}  // namespace Tavrin
