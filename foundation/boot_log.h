#pragma once

#include <functional>
#include <string_view>

namespace VSK {

// The boot and error log: one line per call, "VSKBOOTLOG: " and the text, written as UTF-8 to
// standard error unless a sink is installed.
void WriteBootLog(const wchar_t* text);

using BootLogSink = std::function<void(std::string_view utf8Line)>;
// Installs a sink (an empty one restores standard error); answers the previous one.
BootLogSink SetBootLogSink(BootLogSink sink);

} // namespace VSK
