/*
 * Checks that the unit factory makes a unit object from a base unit and a prefix index, and that
 * text, multiplier and index read back from it agree.
 */
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/prefixed_units.h"

#include <gtest/gtest.h>

namespace kymora::calc {
namespace {

TEST(PrefixedUnits, MakeUnitsObjectsFromBaseUnitAndPrefixIndex)
{
    // Where a prefix applies, the factor is 1000 to the power of index - 8: 6 gives 1e-6 and 11
    // gives 1e9. Indexes 0, 1 and 12 give the bare unit with factor 1.
    const struct {
        LONG index;
        const wchar_t* text;
        double factor;
    } cases[] = {
        {1, L"Pa", 1.0},        {8, L"Pa", 1.0},       {0, L"Pa", 1.0},   {12, L"Pa", 1.0},
        {2, L"aPa", 1e-18},     {6, L"\u00B5Pa", 1e-6}, {7, L"mPa", 1e-3}, {9, L"kPa", 1e3},
        {11, L"GPa", 1e9},
    };
    for (const auto& c : cases) {
        IUnitName* units = nullptr;
        ASSERT_EQ(prefixed_unit_factory()->CreateUnits(L"Pa", c.index, &units), S_OK);
        IVSKString* text = nullptr;
        units->GetText(&text);
        EXPECT_EQ(string_text(text), c.text) << c.index;
        text->Release();
        double factor = 0;
        units->GetMultiplier(&factor);
        EXPECT_DOUBLE_EQ(factor, c.factor) << c.index;
        LONG index = -1;
        units->GetPrefixIndex(&index);
        // The index comes back as it was passed, even where it adds no prefix.
        EXPECT_EQ(index, c.index);
        // A count of 0 shows that the caller held the only reference.
        EXPECT_EQ(units->Release(), 0u);
    }
}

TEST(PrefixedUnits, AnswersTheUnknownUnitOfACalculation)
{
    IUnitName* units = nullptr;
    ASSERT_EQ(prefixed_unit_factory()->CreateUnits(L"?", 1, &units), S_OK);
    IVSKString* base = nullptr;
    units->GetBaseUnit(&base);
    EXPECT_EQ(string_text(base), L"?");
    base->Release();
    units->Release();
    EXPECT_EQ(prefixed_unit_factory()->CreateUnits(L"?", 1, nullptr), E_POINTER);
}

}  // namespace
}  // namespace kymora::calc
