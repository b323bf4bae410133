#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "calibration/tests/calibrator_fixture.h"
#include "foundation/boot_log.h"
#include "calibration/volume_calibrator.h"
#include "host/tavrin_document.h"

namespace calibration_tests {
namespace {

constexpr HRESULT NewerVersion = static_cast<HRESULT>(0xA0048205);
constexpr HRESULT BadBlock = static_cast<HRESULT>(0xA004820A);

// Two records; record 1 of channel 0 carries a conversion into kPa already.
class UncalibratedUnits : public CalibratorDocument {
protected:
    UncalibratedUnits() : CalibratorDocument({L"mmHg", L"mS"}, 2, {1.0f, 2.0f})
    {
        kymora::RecordChannel& part = data->record(1).channel(0);
        part.calibrated_unit = L"kPa";
        part.conversion = {0.1333, 0.0, 9, {}};
    }

    // The region of the set-up: mode 1 is the whole channel.
    void SetRegion(std::int32_t mode, WordPair start, WordPair end)
    {
        ModelBaseNoTpl& setup = ModelOf(1);
        setup.SetEnumSetting(27, mode);
        setup.SetWordPairSetting(59, start);
        setup.SetWordPairSetting(60, end);
    }

    CalibratorBase& pressure() { return *document->GetPressureCalibrator(); }
};

TEST_F(UncalibratedUnits, ComeFromTheRegionsFirstRecordOrTheLast)
{
    struct Case {
        std::int32_t mode;
        WordPair start, end;
        bool fromRecord1;
    };
    const Case cases[] = {
        {0, {5, 1}, {10, 1}, true},
        {0, {5, 0}, {10, 1}, false},
        {0, {0, 0}, {0, 0}, true},               // no region: the last record
        {0, {3, 0x7FFFFFFF}, {4, 1}, true},      // no start record: the last
        {1, {0, 0}, {0, 0}, false},              // the whole channel: from record 0
        {1, {5, 1}, {10, 1}, true},
    };
    for (const Case& c : cases) {
        SetRegion(c.mode, c.start, c.end);
        pressure().PrepareChannel(0);
        const ComPtr<IUnknown> units = pressure().FindChannelUnits(0);
        ASSERT_TRUE(units);
        const UnitsView view = ViewOf(units.Get());
        EXPECT_EQ(view.convertedUnit, c.fromRecord1 ? L"Pa" : L"mmHg")
            << c.mode << " " << c.start.second;
        EXPECT_EQ(view.conversion.prefixIndex, c.fromRecord1 ? 9u : 1u);
        EXPECT_EQ(static_cast<bool>(pressure().GetChannelObject(0)), c.fromRecord1);
    }
    EXPECT_FALSE(pressure().FindChannelUnits(1));
    pressure().EraseChannel(0);
    EXPECT_FALSE(pressure().FindChannelUnits(0));
}

class NoRecords : public CalibratorDocument {
protected:
    NoRecords() : CalibratorDocument({L"mmHg"}, 0, {}) {}
};

TEST_F(NoRecords, TakeTheUncalibratedUnitsFromTheChannelAsTheViewShowsIt)
{
    CalibratorBase& pressure = *document->GetPressureCalibrator();
    pressure.PrepareChannel(0);
    const ComPtr<IUnknown> units = pressure.FindChannelUnits(0);
    ASSERT_TRUE(units);
    EXPECT_EQ(ViewOf(units.Get()).rawUnit, L"mmHg");
    EXPECT_EQ(ViewOf(units.Get()).kind, UnitsNoConversion);
    pressure.PrepareChannel(7);
    EXPECT_TRUE(pressure.FindChannelUnits(7)) << "a channel the host lacks gets empty units";
    EXPECT_EQ(ViewOf(pressure.FindChannelUnits(7).Get()).rawUnit, L"");
}

TEST_F(UncalibratedUnits, TellWhetherEveryRecordCarriesTheCalibration)
{
    EXPECT_FALSE(pressure().IsAppliedToAllRecords(1)) << "nothing cached";
    Set(2, {{3, 0.5}, {4, 0}, {5, 10.5}, {6, 100}, {7, 1}});
    ComPtr<IUnknown> units;
    ASSERT_TRUE(pressure().Calibrate(1, units.ReleaseAndGetAddressOf()));
    EXPECT_FALSE(pressure().IsAppliedToAllRecords(1)) << "the records have no conversion yet";
    ApplyUnits(1, units.Get());
    EXPECT_TRUE(pressure().IsAppliedToAllRecords(1));

    // Point texts that differ only in trailing white space count as equal.
    std::vector<std::wstring>& points = data->record(1).channel(1).conversion.points;
    points[2] += L" \t";
    EXPECT_TRUE(pressure().IsAppliedToAllRecords(1));
    points[3] = L"100.5";
    EXPECT_FALSE(pressure().IsAppliedToAllRecords(1));
    points[3] = L"100";
    data->record(0).channel(1).calibrated_unit = L"mmHg ";
    EXPECT_FALSE(pressure().IsAppliedToAllRecords(1)) << "another unit";
    data->record(0).channel(1).calibrated_unit = L"mmHg";

    // While the channel is sampled, the record being recorded counts: it has no conversion.
    data->channel(1).set_flags(0x80000000u, 0);
    EXPECT_FALSE(pressure().IsAppliedToAllRecords(1));
}

// The bytes of a cache block, as the document stores it.
std::string Saved(const CalibratorBase& calibrator)
{
    std::stringbuf buffer;
    VSK::BinOStream stream(&buffer);
    EXPECT_EQ(calibrator.Save(stream), S_OK);
    return buffer.str();
}

HRESULT LoadBlock(CalibratorBase& calibrator, const std::string& bytes)
{
    std::stringbuf buffer(bytes);
    VSK::BinIStream stream(&buffer);
    return calibrator.Load(stream);
}

// Units of a base unit with no prefix and no conversion, in the host's stream form.
Bytes PlainUnitsBytes(const std::wstring& unit)
{
    return Bytes().i32(1).text(unit).i32(1).text(unit).i32(1).f64(1.0).f64(0.0).i32(0).i32(0);
}

TEST_F(UncalibratedUnits, AreStoredAsABlockOfEntries)
{
    pressure().PrepareChannel(1);
    const Bytes block = Bytes().i32(1).i32(1).i32(1).append(PlainUnitsBytes(L"mS")).i32(1);
    EXPECT_EQ(Saved(pressure()), block.str());

    CalibratorBase& other = *document->GetVolumeCalibrator();
    EXPECT_EQ(LoadBlock(other, block.str()), S_OK);
    EXPECT_EQ(Saved(other), block.str());
}

TEST_F(UncalibratedUnits, AreLoadedWithEveryEntry)
{
    const ComPtr<IUnknown> twoPoint =
        TwoPointUnits(L"V", 7, {L"0.5mV", L"10.5mV", L"0", L"100"}, L"mmHg", 1);
    Cache(pressure(), 5, twoPoint.Get());
    const std::string five = Saved(pressure());
    for (const LONG channel : {0, 1}) pressure().PrepareChannel(channel);
    SetRegion(0, {5, 1}, {10, 1});
    pressure().PrepareChannel(0);
    const std::string block = Saved(pressure());
    EXPECT_GT(block.size(), five.size());

    CalibratorBase& other = *document->GetVolumeCalibrator();
    ASSERT_EQ(LoadBlock(other, block), S_OK);
    for (const LONG channel : {0, 1, 5}) {
        const UnitsView loaded = ViewOf(other.FindChannelUnits(channel).Get());
        const UnitsView saved = ViewOf(pressure().FindChannelUnits(channel).Get());
        EXPECT_EQ(loaded.rawUnit, saved.rawUnit) << channel;
        EXPECT_EQ(loaded.convertedUnit, saved.convertedUnit) << channel;
        EXPECT_EQ(loaded.conversion.scale, saved.conversion.scale) << channel;
        EXPECT_EQ(loaded.conversion.offset, saved.conversion.offset) << channel;
        EXPECT_EQ(loaded.points, saved.points) << channel;
    }
    EXPECT_EQ(ViewOf(other.FindChannelUnits(5).Get()).points[0], L"0.5mV");
}

TEST_F(UncalibratedUnits, AreLeftAsTheyWereByABlockThatCannotBeRead)
{
    const VSK::BootLogSink previous = VSK::SetBootLogSink([](std::string_view) {});
    pressure().PrepareChannel(1);
    const ComPtr<IUnknown> kept = pressure().FindChannelUnits(1);
    const Bytes entry = Bytes().i32(0).append(PlainUnitsBytes(L"mmHg"));
    const struct {
        const char* what;
        std::string bytes;
        HRESULT result;
    } cases[] = {
        {"version 2", Bytes().i32(2).i32(1).append(entry).i32(2).str(), NewerVersion},
        {"end marker 0", Bytes().i32(1).i32(1).append(entry).i32(0).str(), BadBlock},
        {"a count beyond the data", Bytes().i32(1).i32(-1).append(entry).i32(1).str(), BadBlock},
        {"units of another form", Bytes().i32(1).i32(1).i32(0).i32(2).text(L"mmHg").i32(1).str(),
         BadBlock},
        {"a string whose lengths disagree",
         Bytes()
             .i32(1)
             .i32(1)
             .i32(0)
             .i32(1)
             .i32(static_cast<std::int32_t>(0x80000001))
             .i32(5)
             .i32(-4)
             .str(),
         BadBlock},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadBlock(pressure(), c.bytes), c.result) << c.what;
        EXPECT_EQ(pressure().FindChannelUnits(1), kept) << c.what;
        EXPECT_FALSE(pressure().FindChannelUnits(0)) << c.what;
    }
    const std::string whole = Bytes().i32(1).i32(1).append(entry).i32(1).str();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        EXPECT_EQ(LoadBlock(pressure(), whole.substr(0, length)), BadBlock) << length;
        EXPECT_EQ(pressure().FindChannelUnits(1), kept) << length;
    }
    EXPECT_EQ(LoadBlock(pressure(), whole), S_OK);
    EXPECT_FALSE(pressure().FindChannelUnits(1)) << "a whole block replaces the cache";
    VSK::SetBootLogSink(previous);
}

// A stream buffer that takes only so many bytes.
class FullAfter : public std::streambuf {
public:
    explicit FullAfter(std::size_t capacity) : m_left(capacity) {}

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        const auto taken = std::min<std::streamsize>(count, static_cast<std::streamsize>(m_left));
        m_left -= static_cast<std::size_t>(taken);
        return taken;
    }
    int_type overflow(int_type) override { return traits_type::eof(); }

private:
    std::size_t m_left;
};

TEST_F(UncalibratedUnits, AreSavedWithTheResultOfTheLastWrite)
{
    pressure().PrepareChannel(0);
    const std::size_t size = Saved(pressure()).size();
    for (const std::size_t capacity : {size - 4, size - 1, std::size_t{5}}) {
        FullAfter buffer(capacity);
        VSK::BinOStream stream(&buffer);
        EXPECT_NE(pressure().Save(stream), S_OK) << capacity;
    }
    FullAfter roomy(size);
    VSK::BinOStream stream(&roomy);
    EXPECT_EQ(pressure().Save(stream), S_OK);
}

}  // namespace
}  // namespace calibration_tests
