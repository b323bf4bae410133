#pragma once

#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/hostobjects/registration_journal.h"

#include <string>

namespace kymora::hostobjects {

// One journal entry as a line: receiver, kind, then what the object reported and the answer,
// e.g. `class registry: view class "Loop View" id 0x00010004 -> S_OK`.
KYMORA_HOSTOBJECTS_API std::wstring entry_text(const RegistrationEntry& entry);

}  // namespace kymora::hostobjects
