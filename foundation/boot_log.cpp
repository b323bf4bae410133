/*
 * Turns a wide text into one prefixed UTF-8 line and hands it to the installed sink, or to stderr
 * when the sink is empty.
 */
#include "foundation/boot_log.h"

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/win32/code_page.h"

namespace VSK {
namespace {

BootLogSink& Sink()
{
    // Built on first use, so logging also works while other static objects are still being
    // constructed.
    static BootLogSink sink;
    return sink;
}

std::string ToUtf8(const wchar_t* text)
{
    const int length = static_cast<int>(std::wcslen(text));
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    if (length == 0)
        return {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

} // namespace

void WriteBootLog(const wchar_t* text)
{
    const std::string line = "VSKBOOTLOG: " + ToUtf8(text) + "\n";
    if (Sink())
        Sink()(line);
    else
        std::fwrite(line.data(), 1, line.size(), stderr);
}

BootLogSink SetBootLogSink(BootLogSink sink)
{
    BootLogSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

} // namespace VSK
