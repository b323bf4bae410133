/*
 * Writes a units description to a binary stream as a versioned run of fields and reads it back.
 * Both directions go through the same fields in the same order, so a change to one needs the same
 * change to the other. The reader checks the form of the fields first, then whether the texts and
 * the conversion could be kept, and gives units only when both hold.
 */
#include "kymora/framework/units_stream.h"

#include "kymora/calc/calc_class_object.h"
#include "kymora/kept_conversion.h"
#include "kymora/kept_text.h"
#include "kymora/record.h"

#include <utility>

namespace kymora::framework {
namespace {

// read_units takes no other number, so a change to the order or kind of the fields needs a new
// one.
constexpr ULONG Version = 1;
constexpr ULONG TwoPointCount = 4;

HRESULT write_text(IBinOutStream& stream, const std::wstring& text)
{
    IVSKString* string = calc::make_string(text.c_str());
    const HRESULT result = stream.WriteString(string);
    string->Release();
    return result;
}

// The whole text, a NUL in it included, for the check of what is kept to see it.
bool read_text(IBinInStream& stream, std::wstring& text)
{
    IVSKString* string = nullptr;
    const HRESULT result = stream.ReadString(&string);
    // The string is released whatever the result was, so a failed read that still gave one does
    // not leak it.
    if (string != nullptr) {
        const wchar_t* characters = string->GetText();
        text = characters != nullptr ? std::wstring(characters, string->Length()) : L"";
        string->Release();
    }
    return SUCCEEDED(result) && string != nullptr;
}

// Why one of the texts is not kept, naming it; none when all are.
std::optional<std::string> why_texts_not_kept(const calc::UnitsDescription& units)
{
    for (const auto& [name, unit] : {std::pair{"raw unit", &units.raw_unit}, {"converted unit", &units.converted_unit}})
        if (const std::optional<std::string> why = why_channel_text_not_kept(*unit))
            return "the " + std::string(name) + " " + *why;
    // The reason counts from 1: for points in the order of two_point_units, index 2 is
    // "calibration point 3", the first converted text.
    for (std::size_t i = 0; i < units.points.size(); ++i)
        if (const std::optional<std::string> why = why_text_not_kept(units.points[i]))
            return "calibration point " + std::to_string(i + 1) + " " + *why;
    return std::nullopt;
}

// Why a record given the units could not keep them, as the host state keeps a record's unit and
// conversion; none when it could.
std::optional<std::string> why_conversion_not_kept(const calc::UnitsDescription& units)
{
    if (!units.conversion_set) return std::nullopt;
    // A trial record in the raw unit is given the units, so that the checks see the prefixed unit
    // and the conversion as a record would hold them.
    RecordChannel record;
    record.base_unit = units.raw_unit;
    calc::apply_units(units, record);
    if (const std::optional<std::string> why = why_channel_text_not_kept(record.calibrated_unit))
        return "the converted unit with its prefix " + *why;
    if (const std::optional<std::string> why =
            kymora::why_conversion_not_kept(record.calibrated_unit, record.conversion, record.samples))
        return "a record given them " + *why;
    return std::nullopt;
}

bool read_word(IBinInStream& stream, ULONG& word) { return SUCCEEDED(stream.ReadULong(&word)); }

}  // namespace

HRESULT write_units(const calc::UnitsDescription& units, IBinOutStream& stream)
{
    // The results of the single writes are dropped; the stream's status after the last one is the
    // answer.
    stream.WriteULong(Version);
    write_text(stream, units.raw_unit);
    // A negative prefix survives the unsigned form: -3 travels as 4294967293 and read_units casts
    // it back.
    stream.WriteULong(static_cast<ULONG>(units.raw_prefix));
    write_text(stream, units.converted_unit);
    stream.WriteULong(static_cast<ULONG>(units.converted_prefix));
    stream.WriteDouble(units.scale);
    stream.WriteDouble(units.offset);
    stream.WriteULong(units.conversion_set ? 1 : 0);
    stream.WriteULong(static_cast<ULONG>(units.points.size()));
    for (const std::wstring& point : units.points) write_text(stream, point);
    return stream.GetStatus();
}

std::optional<calc::UnitsDescription> read_units(IBinInStream& stream, std::string& why)
{
    calc::UnitsDescription units;
    ULONG version = 0, rawPrefix = 0, convertedPrefix = 0, set = 0, count = 0;
    if (!read_word(stream, version) || version != Version) return std::nullopt;
    // Reading stops at the first field that fails. The count has to be 0, or 4 with a conversion
    // set, before it sizes the points, so a damaged count cannot ask for a huge allocation.
    if (!read_text(stream, units.raw_unit) || !read_word(stream, rawPrefix) ||
        !read_text(stream, units.converted_unit) || !read_word(stream, convertedPrefix) ||
        FAILED(stream.ReadDouble(&units.scale)) || FAILED(stream.ReadDouble(&units.offset)) ||
        !read_word(stream, set) || set > 1 || !read_word(stream, count) ||
        (count != 0 && (count != TwoPointCount || set == 0)))
        return std::nullopt;
    units.points.resize(count);
    for (std::wstring& point : units.points)
        if (!read_text(stream, point)) return std::nullopt;
    units.raw_prefix = static_cast<LONG>(rawPrefix);
    units.converted_prefix = static_cast<LONG>(convertedPrefix);
    units.conversion_set = set == 1;
    // `why` is written only for units refused here; when the stream fails or has another form it
    // stays as the caller left it.
    std::optional<std::string> not_kept = why_texts_not_kept(units);
    if (!not_kept) not_kept = why_conversion_not_kept(units);
    if (not_kept) {
        why = std::move(*not_kept);
        return std::nullopt;
    }
    return units;
}

}  // namespace kymora::framework
