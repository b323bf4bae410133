/*
 * Checks the message sender and the pixel map that a plot series keeps for finding points again. A
 * map gets its size from BeginPass, takes cells by column and row, and answers GetCell,
 * FindNearest and HitTest from them. Each BeginPass that succeeds has to be closed by EndPass
 * before another can open, and the cells outlast the pass as long as the size stays the same.
 */
#include "graph/plot_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/message_system.h"

namespace {

using MGraph1::GraphHint;
using MGraph1::PointCell;
using MGraph1::XYCPlotDataBase;

TEST(MessageSender, DeliversInOrderOfRegistrationAndSkipsOneRemovedMeanwhile)
{
    struct Named : MessSys::MessageReceiver {
        Named(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
        bool Receive(MessSys::Message&) override
        {
            log.push_back(name);
            // Removes another receiver from inside the delivery, while Send is still going through
            // its receivers.
            if (drop != nullptr) sender->RemoveReceiver(drop);
            return true;
        }
        std::vector<std::string>& log;
        std::string name;
        MessSys::MessageSender* sender = nullptr;
        MessSys::MessageReceiver* drop = nullptr;
    };
    std::vector<std::string> log;
    MessSys::MessageSender sender;
    Named first(log, "first"), second(log, "second"), third(log, "third");
    sender.AddReceiver(&first);
    // A null receiver is not kept: three deliveries follow, and two receivers are left once one
    // has been removed.
    sender.AddReceiver(nullptr);
    sender.AddReceiver(&second);
    sender.AddReceiver(&third);
    MessSys::Message message;
    sender.Send(message);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));

    log.clear();
    first.sender = &sender;
    first.drop = &second;
    // The first receiver drops the second before its turn, so the second misses this very message
    // while the third still gets it.
    sender.Send(message);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    sender.RemoveReceiver(&second);  // absent: nothing happens
    EXPECT_EQ(sender.Receivers().size(), 2u);
}

TEST(PlotDataBase, ANewSeriesHasNoHighlightNoNameAndNoMap)
{
    const XYCPlotDataBase data;
    // The largest 32-bit integer stands for no highlight, and the lowest double below for a range
    // without a lower limit.
    EXPECT_EQ(data.HighlightX, 2147483647.0);
    EXPECT_EQ(data.HighlightY, 2147483647.0);
    EXPECT_TRUE(data.Name.empty());
    // Before any pass the width is -1, not 0.
    EXPECT_EQ(data.MapWidth(), -1);
    EXPECT_EQ(data.XRange.Min, -1.7976931348623157e308);
    EXPECT_EQ(data.Legend.Row, -1);
}

TEST(PlotDataBase, APassOpensOnlyForASizeAndNotTwice)
{
    XYCPlotDataBase data;
    LONG out = 9;
    EXPECT_FALSE(data.BeginPass(0, 10, &out));
    EXPECT_EQ(out, 9) << "nothing changed";
    ASSERT_TRUE(data.BeginPass(10, 10, &out));
    EXPECT_EQ(out, 0);
    data.SetCell(3, 4, 1.0, 2.0, 7, 1, RGB(1, 2, 3));
    // The refused call must not resize the map either: the cell at (3, 4) survives the next pass
    // at 10 by 10, which a change of size would have emptied.
    EXPECT_FALSE(data.BeginPass(20, 20, &out)) << "a pass is open";
    data.EndPass();
    ASSERT_TRUE(data.BeginPass(10, 10, &out));
    data.EndPass();
    EXPECT_TRUE(data.GetCell(3, 4, nullptr)) << "the same size keeps the map";
    // Cell (3, 4) would still fit in 11 columns; the map is emptied for any change of size, not
    // just for a smaller one.
    ASSERT_TRUE(data.BeginPass(11, 10, &out));
    data.EndPass();
    EXPECT_FALSE(data.GetCell(3, 4, nullptr)) << "another size empties it";
}

TEST(PlotDataBase, CellsLiveInsideTheMapOnly)
{
    XYCPlotDataBase data;
    LONG out = 0;
    data.BeginPass(10, 5, &out);
    data.SetCell(-1, 0, 1.0, 1.0, 1, 0, 0);
    // Columns run from 0 to 9, so 10 is one past the end; such a cell is dropped without an error.
    data.SetCell(10, 0, 1.0, 1.0, 1, 0, 0);
    EXPECT_FALSE(data.GetCell(-1, 0, nullptr));
    EXPECT_FALSE(data.GetCell(10, 0, nullptr));
    data.InsertCell(2, 2, {-1, 1.0, 1.0, 1, 0, 0});
    data.InsertCell(2, 2, {-1, 5.0, 5.0, 5, 0, 0});
    PointCell cell;
    ASSERT_TRUE(data.GetCell(2, 2, &cell));
    EXPECT_EQ(cell.Index, 1) << "an insert fills only an empty cell";
    // Unlike InsertCell, PutCell replaces what the cell holds, so the index goes from 1 to 5.
    data.PutCell(2, 2, {-1, 5.0, 5.0, 5, 0, 0});
    data.GetCell(2, 2, &cell);
    EXPECT_EQ(cell.Index, 5);
}

TEST(PlotDataBase, TheNearestCellWithinTwentyPixelsUpperRowThenLeftColumnOnATie)
{
    XYCPlotDataBase data;
    LONG out = 0;
    data.BeginPass(100, 100, &out);
    // Both 5 pixels from (50, 50): the one in the upper row wins.
    data.SetCell(50, 55, 1.0, 1.0, 1, 0, 0);
    // Set after the lower cell and still the winner, so a tie is settled by position and not by
    // the order of setting. The cell at (45, 50) is 5 pixels away too, but in a lower row.
    data.SetCell(50, 45, 2.0, 2.0, 2, 0, 0);
    data.SetCell(45, 50, 3.0, 3.0, 3, 0, 0);
    data.SetCell(80, 80, 4.0, 4.0, 4, 0, 0);
    PointCell cell;
    ASSERT_TRUE(data.FindNearest(50, 50, 20, &cell));
    EXPECT_EQ(cell.Index, 2);
    EXPECT_FALSE(data.FindNearest(10, 10, 20, &cell)) << "nothing within the radius";

    GraphHint hint;
    // One column and two rows from (80, 80), about 2.2 pixels, so the hit reports that cell's
    // index and data values.
    hint.PlotX = 79;
    hint.PlotY = 78;
    ASSERT_TRUE(data.HitTest(0, &hint));
    EXPECT_TRUE(hint.Valid);
    EXPECT_EQ(hint.PointIndex, 4);
    EXPECT_EQ(hint.FoundX, 4.0);
    EXPECT_FALSE(data.HitTest(0, nullptr));
    // The same hint is used again after a hit: a miss has to reset Valid, or the caller would go
    // on showing the old point.
    hint.PlotX = hint.PlotY = 0;
    EXPECT_FALSE(data.HitTest(0, &hint));
    EXPECT_FALSE(hint.Valid);
}

TEST(PlotDataBase, MarkingModifiedAlsoMarksTheReload)
{
    XYCPlotDataBase data;
    EXPECT_FALSE(data.SetModified(false));
    EXPECT_FALSE(data.NeedsReload());
    // The return value is the state just set, not the earlier one, which was false here.
    EXPECT_TRUE(data.SetModified(true));
    EXPECT_TRUE(data.IsModified());
    EXPECT_TRUE(data.NeedsReload());
    data.ClearModified();
    EXPECT_FALSE(data.IsModified());
}

}  // namespace
