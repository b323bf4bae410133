#pragma once

#include "kymora/hostobjects/registration_journal.h"
#include "platform/com/unknown.h"

namespace kymora::calc {
class CalcRegistry;
}

namespace kymora::framework {

// What a class object handed to a registry says of itself: its kind by the interfaces it
// answers, the name, GUID and id the journal records, and the message id to keep it under.
struct ClassObjectReport {
    hostobjects::RegistrationEntry entry;
    bool named = false;  // it answered a message id
    ULONG key = 0;
};

ClassObjectReport report_class_object(const calc::CalcRegistry& registry, IUnknown* object);

}  // namespace kymora::framework
