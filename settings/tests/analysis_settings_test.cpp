/*
 * Pins down the rules behind the analysis settings: how typed numbers are converted and checked,
 * how the limits are worded, and how edits reach the set-up model. The range tests need only plain
 * values. The SetupEdits tests use a new document and address its settings by number, and message
 * recorders show when a model publishes a change. The last two tests cover working copies, which
 * have to stay separate from the document until they are written back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calibration/setup_ranges.h"
#include "document/models/tests/message_recorder.h"
#include "host/tavrin_document.h"
#include "platform/com/com_ptr.h"
#include "settings/analysis_settings.h"

namespace {

using namespace Tavrin;
using namespace Tavrin::AnalysisSettings;
using namespace Tavrin::SetupRanges;

TEST(AnalysisSettingRanges, AreCheckedOnTheStoredValue)
{
    struct Case {
        double typed;
        std::int32_t periodUnit;
        double stored;
        bool inRange;
    };
    // The unit decides whether a typed number passes: 20000 is refused in seconds but accepted in
    // milliseconds, where it is stored as 20. The limits themselves, 0 and 10000 s, are valid.
    const Case periods[] = {
        {250, PeriodInMilliseconds, 0.25, true},  {250, PeriodInSeconds, 250.0, true},
        {20000, PeriodInSeconds, 20000.0, false}, {20000, PeriodInMilliseconds, 20.0, true},
        {-1, PeriodInSeconds, -1.0, false},       {-1, PeriodInMilliseconds, -0.001, false},
        {0, PeriodInSeconds, 0.0, true},          {10000, PeriodInSeconds, 10000.0, true},
    };
    for (const Case& c : periods) {
        const double stored = StoredMinimumPeriod(c.typed, c.periodUnit);
        EXPECT_DOUBLE_EQ(stored, c.stored) << c.typed;
        EXPECT_EQ(IsMinimumPeriodInRange(stored), c.inRange) << c.typed;
    }

    struct Height {
        double typed;
        wchar_t prefix;
        double stored;
        bool inRange;
    };
    // Unlike the period, a height of zero is refused. The prefix scales before the check, so 2
    // with k becomes 2000 and fails, while 0.5 with k becomes 500 and passes.
    const Height heights[] = {
        {0, 0, 0.0, false},       {1e-9, 0, 1e-9, true},    {1000, 0, 1000.0, true},
        {2, L'k', 2000.0, false}, {0.5, L'k', 500.0, true}, {2, L'M', 2e6, false},
        {2, L'm', 0.002, true},
    };
    for (const Height& h : heights) {
        const double stored = StoredPeakHeight(h.typed, h.prefix);
        EXPECT_DOUBLE_EQ(stored, h.stored) << h.typed;
        EXPECT_EQ(IsPeakHeightInRange(stored), h.inRange) << h.typed;
    }
    // NaN compares false with everything, so a check that only looks for values below or above the
    // limits would let it through.
    EXPECT_FALSE(IsPeakHeightInRange(std::nan("")));
    EXPECT_FALSE(IsMinimumPeriodInRange(std::nan("")));
}

TEST(AnalysisSettingRanges, AreToldInTheUsersUnit)
{
    EXPECT_EQ(std::wstring(PeakHeightOutOfRange(VSK::PrefixedUnit(L"mmHg")).message.CStr()),
              L"The minimum peak height must be between 1e-9 and 1000 mmHg.");
    // The limits are converted to the unit shown: 1000 in the base unit reads as 1 kPa, and 1e-9
    // as 1e-12.
    EXPECT_EQ(std::wstring(PeakHeightOutOfRange(VSK::PrefixedUnit(L"Pa", 9)).message.CStr()),
              L"The minimum peak height must be between 1e-12 and 1 kPa.");
    const IdStringPair period = MinimumPeriodOutOfRange();
    EXPECT_EQ(std::wstring(period.title.CStr()), L"Out of Range");
    EXPECT_EQ(std::wstring(period.message.CStr()),
              L"The minimum period must be between 0 ms and 10000 s.");
}

class SetupEdits : public testing::Test {
protected:
    // Must be declared before `setup`, which is initialised from it and refers to a model the
    // document holds.
    ComPtr<TavrinDocument> document{new TavrinDocument(nullptr, nullptr, nullptr)};
    ModelBaseNoTpl& setup = dynamic_cast<ModelBaseNoTpl&>(*document->FindSetupModel());

    std::int32_t Channel(std::int32_t id)
    {
        // The getter hands out a pointer to the value, which is read unchecked; the id must
        // therefore name an existing integer setting.
        std::int32_t* value = nullptr;
        setup.GetIntSetting(id, &value);
        return *value;
    }
    WordPair Position(std::int32_t id)
    {
        WordPair* value = nullptr;
        setup.GetWordPairSetting(id, &value);
        return *value;
    }
    bool Flag(std::int32_t id)
    {
        bool* value = nullptr;
        setup.GetBoolSetting(id, &value);
        return *value;
    }
};

TEST_F(SetupEdits, ReadingTheChannelPairFillsUnsetChannels)
{
    // Reading also writes: the unset channels are stored as 0 and 1, which the checks on the model
    // itself confirm. A channel that has been set is returned as it is.
    const ChannelPair fresh = ReadChannelPair(setup);
    EXPECT_EQ(fresh.pressure, 0);
    EXPECT_EQ(fresh.volume, 1);
    EXPECT_EQ(Channel(1), 0);
    EXPECT_EQ(Channel(2), 1);
    setup.SetIntSetting(1, 2);
    EXPECT_EQ(ReadChannelPair(setup).pressure, 2);
}

TEST_F(SetupEdits, TheSelectionTurnsOnlineAnalysisOffTheWholeChannelLeavesIt)
{
    // Set beforehand so that the two choices can be told apart: the whole channel leaves the flag
    // on, the selection clears it.
    setup.SetBoolSetting(35, true);
    ChooseWholeChannel(setup);
    EXPECT_TRUE(Flag(35));
    EXPECT_EQ(Position(59), (WordPair{0, 0}));
    // The end is the largest signed 32-bit value in both halves, so the region has no practical
    // upper limit.
    EXPECT_EQ(Position(60), (WordPair{0x7FFFFFFF, 0x7FFFFFFF}));

    ChooseSelection(setup, {120, 1}, {480, 2});
    EXPECT_FALSE(Flag(35));
    EXPECT_EQ(Position(59), (WordPair{120, 1}));
    EXPECT_EQ(Position(60), (WordPair{480, 2}));
    std::int32_t* region = nullptr;
    setup.GetEnumSetting(27, &region);
    EXPECT_EQ(*region, 0);
}

TEST_F(SetupEdits, AWorkingCopyPublishesNothingUntilItIsWrittenBack)
{
    // Attached before the copy is made, so that any message the edits leak to the document's model
    // is caught.
    models_tests::MessageRecorder recorder(setup);
    const std::shared_ptr<Model> copy = MakeWorkingCopy(*document.Get(), 1);
    ASSERT_TRUE(copy);
    auto& edited = dynamic_cast<ModelBaseNoTpl&>(*copy);
    models_tests::MessageRecorder copyRecorder(edited);
    edited.SetIntSetting(1, 2);
    edited.SetDoubleSetting(31, 0.25);
    // Setting the value already held must not count as a change, which is why 30 is missing from
    // the expected set below.
    edited.SetDoubleSetting(30, 20.0);  // unchanged
    EXPECT_FALSE(edited.Commit());
    EXPECT_TRUE(copyRecorder.messages.empty());
    EXPECT_EQ(Channel(1), NoChannel) << "the document's model is untouched";
    EXPECT_TRUE(recorder.messages.empty());

    ASSERT_TRUE(WriteBack(*document.Get(), edited));
    EXPECT_EQ(Channel(1), 2);
    // Two changed settings arrive in one message, whose set names both 1 and 31.
    ASSERT_EQ(recorder.Indices(), (std::vector<unsigned>{34}));
    SettingIdSet changed;
    changed.set(1).set(31);
    EXPECT_EQ(recorder.messages[0].changed, changed);
    EXPECT_FALSE(setup.HasPendingChanges());
}

TEST(WorkingCopies, NeedAModelClassOfTheKind)
{
    const ComPtr<TavrinDocument> document(new TavrinDocument(nullptr, nullptr, nullptr));
    // A kind without a model class gives null, so callers have to test the result.
    EXPECT_EQ(MakeWorkingCopy(*document.Get(), 0), nullptr);
    const std::shared_ptr<Model> tau = MakeWorkingCopy(*document.Get(), 13);
    ASSERT_TRUE(tau);
    EXPECT_EQ(tau->GetModelNumber(), 13);
    // Compares the pointers: the copy must be an object of its own, not the document's model
    // handed out again.
    EXPECT_NE(tau, document->GetModel(13));
}

}  // namespace
