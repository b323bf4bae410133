#pragma once

// The field-by-field records that documents of earlier versions hold in the two settings
// streams, read from the stream's current position into the document's models. A field that
// a short stream leaves unread is absent: nothing is stored for it. A count read from the
// stream is held to the bytes left before anything loops on it: one they could not hold is
// refused (0xA004820A), naming the field.

#include "host/tavrin_document.h"
#include "platform/com/stream.h"

namespace Tavrin {

// Both throw SettingsRefusal (document/settings_refusal.h) for a record they do not take; what
// was stored before stays.

// Stream 0, versions 1 to 16: the set-up, loop view, table, cuvette and saline settings, then
// the virtual channels made and the five models committed. Refused: E_FAIL for a record whose
// check word is wrong; 0xA004820A for a count the bytes left could not hold; 0xA0048205 for a
// sub-format it does not know; 0xA0048203 for a text whose length fields disagree.
void ReadLegacyStateRecord(TavrinDocument& document, IStream* stream);

// Stream 1, versions 1 to 9: the loop inclusion set, the cuvette wells and line, the region and
// the volume calibrator's cache; no model is committed. Refused: 0xA004820A for a count whose
// check disagrees or that the bytes left could not hold; E_FAIL for a wrong check word; a
// calibrator's failure as it came; 0xA0048205 for a sub-format it does not know; 0xA0048203 for
// a damaged text.
void ReadLegacySetupRecord(TavrinDocument& document, IStream* stream);

}  // namespace Tavrin
