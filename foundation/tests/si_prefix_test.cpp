/*
 * Checks the two directions of SI prefix scaling, the PrefixedUnit class built on prefix letters
 * and host indices, and the hand-over of a unit to the host's object factory. SIPrefixScale gives
 * the factor from the base unit to the prefixed one, and PrefixMultiplier the inverse. Results are
 * compared exactly, without a tolerance.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/host_seams.h"
#include "foundation/si_prefix.h"

namespace {

TEST(SIPrefixScaleTest, FactorsFromTheBaseUnit)
{
    // For k the scale is 1e-3, as 2500 Pa are 2.5 kPa. No prefix (0 or a no-break space) scales by
    // 1, while an unknown letter gives 0 as its failure mark. The values above 0xFFFF need a
    // wchar_t wider than 16 bits: cut short, 0x1006B would become 0x6B, the letter k.
    const struct {
        wchar_t prefix;
        double scale;
    } cases[] = {
        {L'a', 1e18}, {L'f', 1e15}, {L'p', 1e12}, {L'n', 1e9}, {L'u', 1e6}, {L'\u00B5', 1e6},
        {L'm', 1e3},  {L'k', 1e-3}, {L'M', 1e-6}, {L'G', 1e-9}, {L'T', 1e-12}, {L'P', 1e-15},
        {L'E', 1e-18}, {0, 1},      {L'\u00A0', 1}, {L'K', 0},  {L'x', 0},    {L'5', 0},
        // Mended: units past 255 are no prefix, even where their low byte is a prefix letter.
        {static_cast<wchar_t>(0x16B), 0}, {static_cast<wchar_t>(0x1006B), 0},
        {static_cast<wchar_t>(0x1F600), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VSK::SIPrefixScale(c.prefix), c.scale) << static_cast<unsigned>(c.prefix);
}

TEST(PrefixMultiplierTest, PowersOfTen)
{
    EXPECT_EQ(VSK::PrefixMultiplier(L'k'), 1000.0);
    // Written as a quotient because the comparison is exact and the literal 1e-18 may round to
    // another double.
    EXPECT_EQ(VSK::PrefixMultiplier(L'a'), 1.0 / 1e18);
    EXPECT_EQ(VSK::PrefixMultiplier(L'E'), 1e18);
    EXPECT_EQ(VSK::PrefixMultiplier(L'u'), 1.0 / 1e6);
    EXPECT_EQ(VSK::PrefixMultiplier(L'\u00B5'), 1.0 / 1e6);
    EXPECT_EQ(VSK::PrefixMultiplier(L'G'), 1e9);
    // An unknown letter multiplies by 1 here, unlike the 0 that SIPrefixScale returns for it.
    EXPECT_EQ(VSK::PrefixMultiplier(L'x'), 1.0);
    EXPECT_EQ(VSK::PrefixMultiplier(0), 1.0);
}

TEST(PrefixedUnitTest, LettersAndHostIndices)
{
    // The letter for an index stands at index - 1: 2 gives a, 6 the micro sign, 9 gives k and 11
    // gives G. Index 8 falls on the inner null and means no prefix.
    const wchar_t* const letters = L"\0afpn\u00B5m\0kMG";
    for (int index = 0; index <= 12; ++index) {
        const VSK::PrefixedUnit unit(L"V", index);
        const wchar_t expected = index >= 2 && index <= 11 ? letters[index - 1] : 0;
        EXPECT_EQ(unit.GetPrefix(), expected) << index;
        // Indices without a letter (0, 1, 8 and 12) read back as 1.
        EXPECT_EQ(unit.GetPrefixIndex(), expected ? index : 1) << index;
    }
    EXPECT_EQ(VSK::PrefixedUnit(L"mmHg").GetPrefixIndex(), 1);

    VSK::PrefixedUnit unit(L"V");
    // E and T do scale in SIPrefixScale but have no host index, so they give 0, not the 1 of a
    // plain unit.
    const struct {
        wchar_t letter;
        int index;
    } letterCases[] = {{L'u', 6}, {L'\u00B5', 6}, {L'k', 9}, {L'E', 0}, {L'T', 0}, {L'K', 0}};
    for (const auto& c : letterCases) {
        unit.SetPrefix(c.letter);
        EXPECT_EQ(unit.GetPrefixIndex(), c.index) << static_cast<unsigned>(c.letter);
    }
}

TEST(PrefixedUnitTest, TextAndValues)
{
    EXPECT_EQ(VSK::PrefixedUnit().GetText(), L"");
    EXPECT_EQ(VSK::PrefixedUnit(L"mmHg").GetText(), L"mmHg");
    EXPECT_EQ(VSK::PrefixedUnit(L"L", 6).GetText(), L"\u00B5L");
    EXPECT_EQ(VSK::PrefixedUnit(L"Pa", 9).GetText(), L"kPa");
    EXPECT_EQ(VSK::PrefixedUnit(L"V", 8).GetText(), L"V");

    EXPECT_EQ(VSK::PrefixedUnit(L"Pa", 9).FromBaseValue(2500), 2.5);
    EXPECT_EQ(VSK::PrefixedUnit(L"L", 7).FromBaseValue(0.25), 0.25 / (1.0 / 1e3));
    EXPECT_EQ(VSK::PrefixedUnit(L"L").FromBaseValue(0.25), 0.25);
}

// Records what CreateUnits was given. It lives on the test's stack, so the reference count is a
// constant and Release destroys nothing.
class FakeFactory : public IPrefixedUnitFactory {
public:
    std::wstring baseUnit;
    LONG prefixIndex = -1;
    // An address to compare only; nothing may call through it.
    IUnitName* answer = reinterpret_cast<IUnitName*>(0x1234);

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateUnits(const wchar_t* unit, LONG index, IUnitName** units) override
    {
        baseUnit = unit;
        prefixIndex = index;
        *units = answer;
        return S_OK;
    }
};

FakeFactory* factory = nullptr;

TEST(PrefixedUnitTest, HostUnitsComeFromTheObjectFactory)
{
    // Starts non-null, so the null found afterwards shows that CreateHostUnits cleared it.
    IUnitName* units = reinterpret_cast<IUnitName*>(0x1);
    VSK::PrefixedUnit(L"Pa", 9).CreateHostUnits(&units);
    EXPECT_EQ(units, nullptr);  // no factory yet

    FakeFactory fake;
    factory = &fake;
    VSK::HostSeams::SetObjectFactoryGetter([]() -> IPrefixedUnitFactory* { return factory; });
    VSK::PrefixedUnit(L"Pa", 9).CreateHostUnits(&units);
    VSK::HostSeams::SetObjectFactoryGetter(nullptr);
    EXPECT_EQ(units, fake.answer);
    EXPECT_EQ(fake.baseUnit, L"Pa");
    EXPECT_EQ(fake.prefixIndex, 9);
}

} // namespace
