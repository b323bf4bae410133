#pragma once

// The source names the routines' failure reports give.

#include "platform/win32/windows_types.h"

namespace stdtests {

// The bounce, online/offline, find and set-sources routines.
inline constexpr const char* StandardRoutinesSource = "UnitTestHelperLib/TestStandardRoutinescpp";
// The next routines and the test document's operations.
inline constexpr const char* TestStandardRoutines = "TestStandardRoutines";

// kRecordEndOffset: the next unexamined tick of an enumerator that will deliver no more events.
inline constexpr LONG kRecordEndOffset = 2147483647;

}  // namespace stdtests
