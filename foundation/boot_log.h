#pragma once

#include <functional>
#include <string_view>
#include <utility>

namespace VSK {

// The boot and error log: one line per call, "VSKBOOTLOG: " and the text, written as UTF-8 to
// standard error unless a sink is installed.
void WriteBootLog(const wchar_t* text);

using BootLogSink = std::function<void(std::string_view utf8Line)>;
// Installs a sink (an empty one restores standard error); answers the previous one.
BootLogSink SetBootLogSink(BootLogSink sink);

// The log kept quiet while this lives, for callers that answer each failure themselves; the
// sink before it is put back.
class BootLogSilenced {
public:
    BootLogSilenced() : m_previous(SetBootLogSink([](std::string_view) {})) {}
    BootLogSilenced(const BootLogSilenced&) = delete;
    BootLogSilenced& operator=(const BootLogSilenced&) = delete;
    ~BootLogSilenced() { SetBootLogSink(std::move(m_previous)); }

private:
    BootLogSink m_previous;
};

} // namespace VSK
