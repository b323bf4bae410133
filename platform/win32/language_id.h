#pragma once

#include "platform/win32/windows_types.h"

// Language identifiers: a primary language in the low 10 bits, a sublanguage above it.
constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_SYS_DEFAULT = 0x02;
constexpr WORD SUBLANG_ENGLISH_US = 0x01;

constexpr LANGID MAKELANGID(WORD primary, WORD sublanguage)
{
    return static_cast<LANGID>((sublanguage << 10) | primary);
}
constexpr WORD PRIMARYLANGID(LANGID language) { return language & 0x3FF; }
constexpr WORD SUBLANGID(LANGID language) { return language >> 10; }

constexpr LANGID LANG_USER_DEFAULT = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
constexpr LANGID LANG_SYSTEM_DEFAULT = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);
