/*
 * Turns KIND.ID=VALUE words into setting changes, and the settings models into the text that shows
 * them. Parsing checks only the form of the word and its encoding; whether the kind, the setting
 * and the value exist or fit is found out when store_setting passes the change to the module. The
 * listing asks the module for its model kinds, then walks each kind's bitmap of setting ids and
 * appends line after line to one string. Along the way it collects the flags that read false,
 * which explain a status that comes without words.
 */
#include "app/settings_listing.h"

#include "app/setting_names.h"
#include "app/usage_error.h"
#include "host/tavrin_settings_interface.h"
#include "kymora/message_text.h"
#include "kymora/utf8.h"
#include "platform/com/memory_stream.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace app {

namespace {

// The text left-aligned in at least `width` characters, as printf's %-Ns pads it.
std::string padded(std::string text, std::size_t width)
{
    // A longer text is left whole, so a long name pushes the later columns to the right instead of
    // losing its end.
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// The number must fill the text: "12x" stops at the x and gives none, as do an empty text, a
// leading plus or space, and a value too large for LONG. A minus sign is accepted, so the range is
// not judged here.
std::optional<LONG> whole_number(std::string_view text)
{
    LONG value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

// Splits at the first dot and the first equals sign, so the value may hold both: "1.1=0.5" gives
// kind 1, setting 1 and the value "0.5".
SettingChange parse_setting_change(const std::string& word)
{
    const std::size_t dot = word.find('.');
    const std::size_t equals = word.find('=');
    const auto kind = whole_number(std::string_view(word).substr(0, std::min(dot, word.size())));
    // The dot must come before the equals sign: in "1=2.5" the only dot belongs to the value, so
    // there is no id and the word is refused. A missing dot fails the same comparison.
    const auto id = dot < equals
                        ? whole_number(std::string_view(word).substr(dot + 1, equals - dot - 1))
                        : std::nullopt;
    // The test for the equals sign has to stand before the value is cut out: npos + 1 wraps to 0,
    // and the whole word would be taken as the value.
    if (equals == std::string::npos || !kind || !id)
        throw UsageError("--set needs KIND.ID=VALUE, not '" + kymora::escaped(word) + "'");
    const auto value = kymora::decode_utf8(std::string_view(word).substr(equals + 1));
    if (!value) throw UsageError("--set " + kymora::escaped(word) + ": the value is not UTF-8 text");
    // The option's name goes in front because the errors of store_setting and commit_settings
    // begin with this word.
    return {"--set " + word, *kind, *id, *value};
}

namespace {

// Has the module write the record into a memory stream, then reads it back: the bytes 01 and ff
// become "01 ff", and a record without bytes "(empty)".
std::string record_hex(ITavrinSettings& settings, LONG kind, LONG which)
{
    ComPtr<IStream> stream;
    // TRUE makes the stream free its memory block when its last reference is released.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf())) ||
        FAILED(settings.GetRecord(kind, which, stream.Get())))
        throw std::runtime_error("the record of kind " + std::to_string(kind) +
                                 " could not be written");
    // Writing moved the stream's position, so without this the reading would begin after the
    // record.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    std::string hex;
    unsigned char byte = 0;
    ULONG read = 0;
    // The end of the stream is not a failure code, so the count of bytes read is what ends the
    // loop.
    while (SUCCEEDED(stream->Read(&byte, 1, &read)) && read == 1) {
        // Room for a space, two digits and the terminating NUL.
        char pair[4];
        std::snprintf(pair, sizeof pair, hex.empty() ? "%02x" : " %02x", byte);
        hex += pair;
    }
    return hex.empty() ? "(empty)" : hex;
}

bool ends_with(std::string_view text, std::string_view end)
{
    // The lengths are compared first, since the subtraction would wrap around for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// What a model lacks that says only that its step is not complete (a status 1 without title or
// text): its applied or done flag that is false, the set-up's choices, or that in general.
std::string not_complete(LONG kind, const std::vector<std::string>& false_flags)
{
    // The flags arrive in ascending order of id, so the one named is the model's lowest that is
    // false.
    if (!false_flags.empty()) return "not complete: " + false_flags.front() + " is false";
    if (kind == 1)
        return "not complete: a workflow type (1.0) and the pressure and volume channels (1.1, 1.2) are to be chosen";
    return "not complete: the step is not done or its calibration not applied";
}

void list_kind(ITavrinSettings& settings, LONG kind, bool records, std::string& out)
{
    ULONGLONG words[2] = {};
    if (FAILED(settings.GetSettingIds(kind, &words[0], &words[1])))
        throw std::runtime_error("kind " + std::to_string(kind) + " has no model");
    out += "kind " + std::to_string(kind) + "\n";
    std::vector<std::string> false_flags;
    for (LONG id = 0; id < 95; ++id) {
        // The ids are bits in two 64-bit words: setting 70 is bit 6 of the second word, as 70 / 64
        // is 1 and 70 % 64 is 6.
        if ((words[id / 64] >> (id % 64) & 1) == 0) continue;
        LONG type = 0;
        BSTR text = nullptr;
        settings.GetSettingType(id, &type);
        settings.GetSettingText(kind, id, &text);
        const std::string key = std::to_string(kind) + "." + std::to_string(id);
        const std::string name(setting_name(id));
        // take frees the BSTR, and escaping keeps a control character in the value from breaking
        // the line layout.
        const std::string value = kymora::escaped(take(text));
        // The space in each ending makes it match a whole last word, so a name ending in
        // "unapplied" would not count as a flag.
        if ((ends_with(name, " applied") || ends_with(name, " done")) && value == "false")
            false_flags.push_back(key + " (" + name + ")");
        out += "  " + padded(key, 6) + " " + padded(name, 36) + " " +
               padded(std::string(TavrinSettingTypeNames[static_cast<std::size_t>(type)]), 10) + "  " + value + "\n";
    }
    const ModelStatus status = status_of(settings, kind);
    // The module's own words come first; the substitute is used only for a status other than 0
    // that has none.
    const std::string why = status.code != 0 && status.why.empty() ? not_complete(kind, false_flags) : status.why;
    out += "  status " + std::to_string(status.code) + (why.empty() ? "" : ": ") + why + "\n";
    if (!records) return;
    out += "  primary record    " + record_hex(settings, kind, PrimaryRecord) + "\n";
    out += "  secondary record  " + record_hex(settings, kind, SecondaryRecord) + "\n";
}

}  // namespace

std::string settings_listing(ITavrinSettings& settings, bool records)
{
    LONG count = 0;
    // Asked twice: the first call, without a buffer, tells how many kinds there are, and the
    // second fills a vector of that size.
    settings.GetModelKinds(0, nullptr, &count);
    std::vector<LONG> kinds(static_cast<std::size_t>(count));
    settings.GetModelKinds(count, kinds.data(), &count);
    std::string out;
    for (const LONG kind : kinds) list_kind(settings, kind, records, out);
    return out;
}


}  // namespace app
