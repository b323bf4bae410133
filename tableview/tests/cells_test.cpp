/*
 * Checks the values that grid cells hold and the cursor that turns row numbers into pixel bands.
 * The cell tests set a value and read it back as text or number; the cursor test steps one object
 * along, so its expectations depend on their order.
 */
#include <gtest/gtest.h>

#include "tableview/cell_data.h"
#include "tableview/row_cursor.h"

namespace {

using namespace TVF_Grid;

TEST(CellData, ANumberShowsItsSignedTextAndKeepsItsValue)
{
    // From 0x80000000 up the text turns negative while GetValue stays unsigned: 4294967295 shows
    // as -1.
    const struct {
        std::uint32_t value;
        const wchar_t* text;
    } cases[] = {{0, L"0"}, {42, L"42"}, {0x7FFFFFFFu, L"2147483647"},
                 {0x80000000u, L"-2147483648"}, {4294967295u, L"-1"}};
    for (const auto& c : cases) {
        TVF_CellUint32Data cell;
        cell.SetValue(c.value);
        EXPECT_EQ(cell.GetValue(), c.value);
        EXPECT_STREQ(cell.GetText().CStr(), c.text);
    }
}

TEST(CellData, ATextCellGivesWhatItWasSet)
{
    TVF_CellStringData cell(VSK::String(L"before"));
    EXPECT_STREQ(cell.GetText().CStr(), L"before");
    cell.SetText(VSK::String(L"after"));
    EXPECT_STREQ(cell.GetText().CStr(), L"after");
}

TEST(RowCursor, StepsThroughBandsBelowThePanesFirstVisibleRow)
{
    // Rows 13..15 in 1-based numbering, the pane showing zero-based row 10 at its top.
    UniformRowPosCursor rows(13, 1, 16, 1, 10, 16);
    // Row 13 is zero-based 12, two rows below the pane's top row 10, so its band is 2 * 16 = 32 to
    // 48.
    EXPECT_EQ(rows.Top(), 32);
    EXPECT_EQ(rows.Bottom(), 48);
    EXPECT_TRUE(rows.HasMore());
    EXPECT_EQ(rows.Next(), 64);
    EXPECT_EQ(rows.Row(), 14);
    EXPECT_EQ(rows.Advance(0), 0);
    EXPECT_EQ(rows.Top(), 48);
    EXPECT_EQ(rows.Advance(2), 32);
    EXPECT_EQ(rows.Row(), 16);
    EXPECT_FALSE(rows.HasMore());

    UniformRowPosCursor none(5, 1, 5, 1, 0, 16);
    EXPECT_FALSE(none.HasMore());
}

}  // namespace
