#pragma once

// The API of a platform stand-in library: C functions named as the platform names them.
#define PLATFORM_API extern "C" __attribute__((visibility("default")))

// What tests and the host stand-in use to preset and read a stand-in's state (a dialog's
// answer, a module's string table): C++ in namespace `standin`.
#define STANDIN_API __attribute__((visibility("default")))
