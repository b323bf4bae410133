#include "framework_fixture.h"

#include "foundation/bin_stream.h"
#include "foundation/boot_log.h"
#include "host/channel_settings.h"
#include "host/framework_interfaces.h"
#include "host/message_class_guids.h"
#include "host/units_interfaces.h"
#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_registry.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <locale>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kymora::framework::testing {
namespace {

std::wstring take(BSTR text)
{
    std::wstring taken = text != nullptr ? text : L"";
    SysFreeString(text);
    return taken;
}

// What a units object answers.
struct UnitsView {
    std::wstring raw_unit;
    std::uint32_t raw_prefix = 0;
    std::wstring converted_unit;
    UnitsConversionRecord conversion{};
    ULONG kind = 0;
    std::vector<std::wstring> points;
};

UnitsView view_of(IUnknown* units)
{
    UnitsView view;
    IHostUnits* host = nullptr;
    EXPECT_EQ(units->QueryInterface(IID_IHostUnits, reinterpret_cast<void**>(&host)), S_OK);
    BSTR raw = nullptr, converted = nullptr;
    UnitsRawRecord first{};
    host->GetUnits(&raw, &first, &converted, &view.conversion);
    view.raw_unit = take(raw);
    view.raw_prefix = first.prefixIndex;
    view.converted_unit = take(converted);
    LONG count = 0;
    BSTR texts[4] = {};
    host->GetPointTexts(&view.kind, 4, texts, &count);
    for (LONG i = 0; i < count; ++i) view.points.push_back(take(texts[i]));
    ULONG kind = 0;
    host->GetConversionKind(&kind);
    EXPECT_EQ(kind, view.kind);
    host->Release();
    return view;
}

class UnitsFactory : public Framework {
protected:
    UnitsFactory()
    {
        auto* registry = service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
        const ULONG key = ULONG{calc::CalcRegistry::instance().class_id(ObjectFactoryKeyGUID)} << 16;
        registry->GetClassObject(key, IID_IHostUnitsFactory, reinterpret_cast<void**>(&factory));
    }

    // The two-point units of the texts, from a raw unit of `raw_prefix` to mmHg; the result of
    // the call with them.
    HRESULT two_point(const std::wstring& raw_unit, std::uint32_t raw_prefix,
                      const std::vector<std::wstring>& texts, ComPtr<IUnknown>& units,
                      std::uint32_t converted_prefix = 1)
    {
        std::vector<BSTR> strings;
        for (const std::wstring& text : texts) strings.push_back(SysAllocString(text.c_str()));
        BSTR raw = SysAllocString(raw_unit.c_str());
        BSTR converted = SysAllocString(L"mmHg");
        const UnitsRawRecord record{raw_prefix};
        BSTR text1 = nullptr, text2 = nullptr;
        ULONG value = 7;
        const HRESULT result = factory->CreateTwoPointUnits(
            0, &record, raw, strings[0], strings[1], strings[2], strings[3], converted,
            converted_prefix, 1, 0, units.ReleaseAndGetAddressOf(), &text1, &text2, &value);
        EXPECT_EQ(text1, nullptr);
        EXPECT_EQ(value, 0u);
        for (const BSTR string : strings) SysFreeString(string);
        SysFreeString(raw);
        SysFreeString(converted);
        return result;
    }

    std::string written(IUnknown* units)
    {
        std::stringbuf buffer;
        VSK::BinOStream stream(&buffer);
        EXPECT_EQ(factory->WriteUnits(units, &stream), S_OK);
        return buffer.str();
    }

    HRESULT read(const std::string& bytes, ComPtr<IUnknown>& units)
    {
        std::stringbuf buffer(bytes);
        VSK::BinIStream stream(&buffer);
        return factory->ReadUnits(&stream, units.ReleaseAndGetAddressOf());
    }

    IHostUnitsFactory* factory = nullptr;
};

class CommaPoint : public std::numpunct<wchar_t> {
protected:
    wchar_t do_decimal_point() const override { return L','; }
};

TEST_F(UnitsFactory, MakesTheLineThroughTwoPointsBetweenBaseUnits)
{
    ASSERT_NE(factory, nullptr);
    ComPtr<IUnknown> units;
    // 0.5 mV is 0 mmHg, 10.5 mV is 100 mmHg: 100 / 0.01 V = 10000 mmHg per V, offset -5 mmHg.
    ASSERT_EQ(two_point(L"V", 7, {L"0.5mV", L"10.5mV", L"0", L"100"}, units), S_OK);
    const UnitsView view = view_of(units.Get());
    EXPECT_EQ(view.raw_unit, L"V");
    EXPECT_EQ(view.raw_prefix, 7u);
    EXPECT_EQ(view.converted_unit, L"mmHg");
    EXPECT_EQ(view.conversion.prefixIndex, 1u);
    EXPECT_EQ(view.conversion.conversionSet, 1u);
    EXPECT_EQ(view.kind, UnitsTwoPointConversion);
    EXPECT_EQ(view.points, (std::vector<std::wstring>{L"0.5mV", L"10.5mV", L"0", L"100"}));
    // The decimal texts become doubles and are scaled by 1e-3: a few roundings of 1.1e-16.
    EXPECT_NEAR(view.conversion.scale, 10000.0, 10000.0 * 1e-14);
    EXPECT_NEAR(view.conversion.offset, -5.0, 5.0 * 1e-14);

    // The converted prefix scales the converted values into the base unit: 1 to 3 kmmHg per V.
    ASSERT_EQ(two_point(L"V", 1, {L"0V", L"1V", L"1", L"3"}, units, 9), S_OK);
    EXPECT_EQ(view_of(units.Get()).conversion.scale, 2000.0);
    EXPECT_EQ(view_of(units.Get()).conversion.offset, 1000.0);

    // The user's notation, and texts kept as they were given.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    const HRESULT comma = two_point(L"V", 7, {L"0,5mV", L"10,5mV", L"0 ", L"1e2"}, units);
    std::locale::global(previous);
    ASSERT_EQ(comma, S_OK);
    EXPECT_NEAR(view_of(units.Get()).conversion.scale, 10000.0, 10000.0 * 1e-14);
    EXPECT_EQ(view_of(units.Get()).points[2], L"0 ");
}

TEST_F(UnitsFactory, RefusesWhatGivesNoLine)
{
    const std::vector<std::wstring> refused[] = {
        {L"1mV", L"1mV", L"0", L"100"},                // equal raw points
        {L"0.000000000000000mV", L"0mV", L"0", L"1"},  // equal once read
        {L"0.5", L"10.5mV", L"0", L"100"},             // no raw unit
        {L"0.5V", L"10.5mV", L"0", L"100"},            // another raw unit
        {L"0.5mV", L"10.5mV", L"zero", L"100"},
        {L"0.5mV", L"10.5mV", L"0", L"100 mmHg"},
        {L"infmV", L"10.5mV", L"0", L"100"},
        {L"0.5mV", L"10.5mV", L"inf", L"100"},
        {L"0.5mV", L"10.5mV", L"nan", L"100"},
        {L"0.5mV", L"10.5mV", L"0", L"1e999"},
        {L"0.5mV", L"10.5mV", L"", L"100"},
        {L"-1e-320mV", L"1e-320mV", L"0", L"1e300"},   // a slope beyond a double
        {L"0.5mV", L"10.5mV", L"40", L"40"},           // equal converted points: every sample one value
    };
    for (const auto& texts : refused) {
        ComPtr<IUnknown> units;
        EXPECT_EQ(two_point(L"V", 7, texts, units), E_INVALIDARG) << std::string(texts[0].begin(), texts[0].end());
        EXPECT_FALSE(units);
    }
}

TEST_F(UnitsFactory, WritesAndReadsUnitsWhole)
{
    ComPtr<IUnknown> units;
    ASSERT_EQ(two_point(L"V", 7, {L"0.5mV", L"10.5mV", L"0", L"100"}, units), S_OK);
    ComPtr<IUnknown> empty;
    ASSERT_EQ(factory->CreateEmptyUnits(empty.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(view_of(empty.Get()).kind, UnitsNoConversion);
    EXPECT_EQ(view_of(empty.Get()).raw_unit, L"");

    for (IUnknown* original : {units.Get(), empty.Get()}) {
        const std::string bytes = written(original);
        ComPtr<IUnknown> copy;
        ASSERT_EQ(read(bytes, copy), S_OK);
        const UnitsView a = view_of(original);
        const UnitsView b = view_of(copy.Get());
        EXPECT_EQ(b.raw_unit, a.raw_unit);
        EXPECT_EQ(b.raw_prefix, a.raw_prefix);
        EXPECT_EQ(b.converted_unit, a.converted_unit);
        EXPECT_EQ(std::memcmp(&b.conversion, &a.conversion, sizeof a.conversion), 0);
        EXPECT_EQ(b.points, a.points);
        EXPECT_EQ(written(copy.Get()), bytes);

        // Cut anywhere, the bytes give no units.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            ComPtr<IUnknown> cut;
            EXPECT_EQ(read(bytes.substr(0, length), cut), E_FAIL) << length;
            EXPECT_FALSE(cut);
        }
    }

    // Changed bytes give units of the form or none, never a crash or a large allocation.
    const VSK::BootLogSink previous = VSK::SetBootLogSink([](std::string_view) {});
    const std::string bytes = written(units.Get());
    std::mt19937 random(21);
    for (int round = 0; round < 2000; ++round) {
        std::string changed = bytes;
        changed[random() % changed.size()] = static_cast<char>(random() % 256);
        ComPtr<IUnknown> copy;
        const HRESULT result = read(changed, copy);
        EXPECT_EQ(SUCCEEDED(result), static_cast<bool>(copy));
        if (copy) {
            EXPECT_LE(view_of(copy.Get()).points.size(), 4u);
        }
    }
    VSK::SetBootLogSink(previous);

    std::stringbuf buffer;
    VSK::BinOStream stream(&buffer);
    Counted<IUnknown>* foreign = new Counted<IUnknown>(IID_IUnknown);
    EXPECT_EQ(factory->WriteUnits(foreign, &stream), E_INVALIDARG) << "not this host's units";
    foreign->Release();
}

// A conversion as the stream form holds it: the converted unit's prefix index, then the scale and
// the offset between base units.
struct StoredLine {
    std::uint32_t prefix = 1;
    double scale = 100.0;
    double offset = -5.0;
};

// Units of the stream form with these texts, written field by field: the factory's own writer
// takes a text only up to a NUL. The conversion is set where a line or points are given.
std::string units_bytes(const std::wstring& raw, const std::wstring& converted, const std::vector<std::wstring>& points,
                        const std::optional<StoredLine>& line = std::nullopt)
{
    const StoredLine written = line.value_or(StoredLine{});
    std::stringbuf buffer;
    VSK::BinOStream stream(&buffer);
    const auto text = [&](const std::wstring& value) {
        IVSKString* string = VSK::String(value).GetInterface();
        stream.WriteString(string);
        string->Release();
    };
    stream.WriteULong(1);
    text(raw);
    stream.WriteULong(1);
    text(converted);
    stream.WriteULong(written.prefix);
    stream.WriteDouble(written.scale);
    stream.WriteDouble(written.offset);
    stream.WriteULong(points.empty() && !line ? 0 : 1);
    stream.WriteULong(static_cast<ULONG>(points.size()));
    for (const std::wstring& point : points) text(point);
    return buffer.str();
}

// What the factory's error object says of its last failed call.
std::wstring factory_error(IHostUnitsFactory* factory)
{
    ISupportErrorInfo* support = nullptr;
    if (factory->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)) != S_OK) return L"(none)";
    const HRESULT supported = support->InterfaceSupportsErrorInfo(IID_IHostUnitsFactory);
    support->Release();
    ComPtr<IErrorInfo> error;
    if (supported != S_OK || GetErrorInfo(0, error.ReleaseAndGetAddressOf()) != S_OK) return L"(none)";
    BSTR description = nullptr;
    error->GetDescription(&description);
    return take(description);
}

// Units are read with the texts a document file keeps of a channel's unit and of a calibration
// point, as its host state keeps them: a unit or point that is no Unicode text or holds a NUL,
// a line feed or a carriage return, and a unit longer than a channel's may be, give no units,
// and the factory's error object names the text and why. Other control characters and a unit
// of 1,000 characters are kept.
TEST_F(UnitsFactory, ReadsOnlyTextsADocumentFileKeeps)
{
    const std::vector<std::wstring> points = {L"0.5mV", L"10.5mV", L"0", L"100"};
    const std::wstring longest(1000, L'V');
    const std::wstring beyond = L" characters long, more than the 1000 characters a channel's title or unit may have";
    const struct {
        const char* what;
        std::wstring raw;
        std::wstring converted;
        std::vector<std::wstring> points;
        std::wstring said;  // empty: read
    } cases[] = {
        {"a line feed in the raw unit", L"V\n", L"mmHg", {}, L"the raw unit holds a line feed"},
        {"a carriage return in the converted unit", L"V", L"mmHg\r", points,
         L"the converted unit holds a carriage return"},
        {"a NUL in the raw unit", std::wstring(L"V\0x", 3), L"mmHg", {}, L"the raw unit holds a NUL character"},
        {"a lone surrogate in the converted unit", L"V", L"mm\xD800Hg", {}, L"the converted unit is not Unicode text"},
        {"a raw unit of 1,001 characters", longest + L"V", L"mmHg", {}, L"the raw unit is 1001" + beyond},
        {"a converted unit of 1,001 characters", L"V", longest + L"g", {}, L"the converted unit is 1001" + beyond},
        {"a line feed in a point", L"V", L"mmHg", {L"0.5mV", L"10.5mV", L"0\n", L"100"},
         L"calibration point 3 holds a line feed"},
        {"a NUL in a point", L"V", L"mmHg", {L"0.5mV", std::wstring(L"1\0mV", 4), L"0", L"100"},
         L"calibration point 2 holds a NUL character"},
        {"an escape in the raw unit", L"V\x1B", L"mmHg", points, L""},
        {"units of 1,000 characters", longest, longest, {}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetErrorInfo(0, nullptr);
        ComPtr<IUnknown> units;
        ASSERT_EQ(read(units_bytes(c.raw, c.converted, c.points), units), c.said.empty() ? S_OK : E_FAIL);
        EXPECT_EQ(static_cast<bool>(units), c.said.empty());
        if (c.said.empty()) {
            EXPECT_EQ(view_of(units.Get()).raw_unit, c.raw);
            EXPECT_EQ(view_of(units.Get()).converted_unit, c.converted);
            EXPECT_EQ(view_of(units.Get()).points, c.points);
        } else {
            EXPECT_EQ(factory_error(factory), c.said);
        }
    }
}

// Units are read with a conversion a document file's host state keeps, as a record given them
// would carry it (into the converted unit with its prefix, scale and offset divided by the
// prefix's factor): a scale that is not a normal double or an offset that is not finite give no
// units, also where only the prefix takes them there, and the factory's error object says how
// the record would convert.
TEST_F(UnitsFactory, ReadsOnlyConversionsARecordKeeps)
{
    const std::wstring longest(1000, L'L');
    const auto refused = [](const std::string& scale, const std::string& offset) {
        return "a record given them converts with a scale of " + scale + " and an offset of " + offset +
               ": a conversion takes a finite scale other than 0, not subnormal, and a finite offset";
    };
    const struct {
        const char* what;
        std::wstring converted;
        StoredLine line;
        std::string said;  // empty: read
    } cases[] = {
        {"microlitres in litres", L"L", {6, 1e-6, 2e-6}, ""},
        {"a scale of 0", L"L", {1, 0.0, -5.0}, refused("0", "-5")},
        {"a subnormal scale", L"L", {1, 1e-320, 0.0}, refused("1e-320", "0")},
        {"an infinite scale", L"L", {1, HUGE_VAL, 0.0}, refused("inf", "0")},
        {"an offset that is no number", L"L", {1, 2.0, std::nan("")}, refused("2", "nan")},
        // Divided by 1e-6, the offset leaves the doubles.
        {"an offset infinite in microlitres", L"L", {6, 1e-6, -1e308}, refused("1", "-inf")},
        // Divided by 1e9, the scale falls below the least normal double.
        {"a scale subnormal in gigalitres", L"L", {11, 1e-300, 0.0}, refused("1e-309", "0")},
        {"a unit of 1,001 characters with its prefix", longest, {6, 1e-6, 0.0},
         "the converted unit with its prefix is 1001 characters long, more than the 1000 characters a channel's title "
         "or unit may have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetErrorInfo(0, nullptr);
        ComPtr<IUnknown> units;
        ASSERT_EQ(read(units_bytes(L"V", c.converted, {}, c.line), units), c.said.empty() ? S_OK : E_FAIL);
        EXPECT_EQ(static_cast<bool>(units), c.said.empty());
        if (c.said.empty()) {
            const UnitsView view = view_of(units.Get());
            EXPECT_EQ(view.conversion.prefixIndex, c.line.prefix);
            EXPECT_EQ(view.conversion.scale, c.line.scale);
            EXPECT_EQ(view.conversion.offset, c.line.offset);
        } else {
            EXPECT_EQ(factory_error(factory), std::wstring(c.said.begin(), c.said.end()));
        }
    }
}

}  // namespace
}  // namespace kymora::framework::testing

namespace kymora::framework::testing {
namespace {

// The settings of a channel about to be sampled: what the object factory was given.
TEST_F(UnitsFactory, MakesTheSettingsOfAChannelToBeSampled)
{
    IHostChannelSettingsFactory* channels = nullptr;
    ASSERT_EQ(factory->QueryInterface(IID_IHostChannelSettingsFactory, reinterpret_cast<void**>(&channels)), S_OK);
    const ChannelSettingsRecord record{1.0, 0.0, 10.0f, -10.0f, 2, 1, 0};
    ComPtr<IVSKString> unit;
    unit.Attach(calc::make_string(L"mmHg"));
    ComPtr<IUnknown> settings;
    ASSERT_EQ(channels->CreateChannelSettings(0, &record, unit.Get(), 0, 0, settings.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IHostChannelSettings> made;
    ASSERT_EQ(settings->QueryInterface(IID_IHostChannelSettings, reinterpret_cast<void**>(made.ReleaseAndGetAddressOf())),
              S_OK);
    ChannelSettingsRecord back{};
    ASSERT_EQ(made->GetRecord(&back), S_OK);
    EXPECT_EQ(std::memcmp(&back, &record, offsetof(ChannelSettingsRecord, reserved3) + sizeof record.reserved3), 0);
    BSTR text = nullptr;
    ASSERT_EQ(made->GetUnit(&text), S_OK);
    EXPECT_EQ(take(text), L"mmHg");
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(channels->CreateChannelSettings(0, nullptr, unit.Get(), 0, 0, &none), E_POINTER);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace kymora::framework::testing
