#include <gtest/gtest.h>

#include "platform/win32/language_id.h"
#include "platform/win32/last_error.h"
#include "platform/win32/message_box.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { standin::clear_message_boxes(); }
    void TearDown() override { standin::clear_message_boxes(); }
};

TEST_F(MessageBoxTest, RecordsEachBox)
{
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    MessageBoxExW(owner, L"Text", L"Caption", MB_YESNO | MB_ICONQUESTION, LANG_ENGLISH);
    MessageBoxW(nullptr, nullptr, nullptr, MB_OK);

    const auto boxes = standin::message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].text, L"Text");
    EXPECT_EQ(boxes[0].caption, L"Caption");
    EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes[0].language, LANG_ENGLISH);
    EXPECT_EQ(boxes[1].owner, nullptr);
    EXPECT_EQ(boxes[1].text, L"");
    EXPECT_EQ(boxes[1].caption, L"Error");
    EXPECT_EQ(boxes[1].language, LANG_NEUTRAL);
}

TEST_F(MessageBoxTest, AnswersTheDefaultButtonWithoutAPreset)
{
    const struct {
        UINT type;
        int expected;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // no third button: the first
        {MB_RETRYCANCEL | MB_TASKMODAL, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONERROR, IDIGNORE},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDTRYAGAIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", c.type), c.expected) << std::hex << c.type;
    }
}

TEST_F(MessageBoxTest, PresetAnswersAreUsedInOrderThenDropped)
{
    standin::preset_message_box_answer(IDCANCEL);
    standin::preset_message_box_answer(IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"1", L"c", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, L"2", L"c", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"3", L"c", MB_YESNO), IDYES);

    standin::preset_message_box_answer(IDNO);
    standin::clear_message_boxes();
    EXPECT_TRUE(standin::message_boxes().empty());
    EXPECT_EQ(MessageBoxW(nullptr, L"4", L"c", MB_YESNO), IDYES);
}

TEST_F(MessageBoxTest, AnUnknownButtonCodeFailsUnshown)
{
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", 0x7), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(standin::message_boxes().empty());
}

}  // namespace
