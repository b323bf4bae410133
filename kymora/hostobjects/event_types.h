#pragma once

// The event types the host knows, by key: the colour of their markers (0x00BBGGRR), their size
// in millimetres (0: the drawer's own) and the name their comments show. The class registry
// answers a known key with an object that gives the colour and the size.

#include <optional>
#include <string>

#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

namespace kymora::hostobjects {

// Adds or replaces a type; key 0 (no type) is refused with std::invalid_argument.
KYMORA_HOSTOBJECTS_API void set_event_type(ULONG key, ULONG colour, std::wstring name,
                                           double millimetres = 0.0);
KYMORA_HOSTOBJECTS_API std::optional<std::wstring> event_type_name(ULONG key);
// The type's object (IEventTypeColour), one per key for the process, or null for an
// unknown key.
KYMORA_HOSTOBJECTS_API IUnknown* event_type_object(ULONG key);

}  // namespace kymora::hostobjects
