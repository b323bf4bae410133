#pragma once

// The next tests: the contract between Next's answer, the records it returns and the next
// unexamined tick, read offline from a finished record and online while it is being added.
// Every channel is generated at 1000 samples per second.

#include "platform/win32/windows_types.h"
#include "selftest/event_enum_test_config.h"

namespace stdtests {

void EventEnumTestNextOffline(const EventEnumTestConfig& config, LONG recordSize);
void EventEnumTestNextOnline(const EventEnumTestConfig& config, LONG recordSize);

}  // namespace stdtests
