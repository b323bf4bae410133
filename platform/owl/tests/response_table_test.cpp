/*
 * Checks how messages, commands and notifications find their handlers through the response tables
 * of window classes. A lookup goes through the most derived table and then those of the bases; a
 * command or enabling request that a child does not answer goes on to its parent. Some tests call
 * Find and look at the entry itself, others send real messages and compare the list of calls that
 * the handlers leave. That list is shared by all the classes here and emptied before each test.
 */
#include "platform/owl/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/owl/button.h"
#include "platform/owl/command_enabler.h"
#include "platform/win32/input.h"

namespace {

std::vector<std::string> calls;

// A window with a table of its own, and one derived from it with another.
class TBaseWindow : public OWL::TWindow {
public:
    explicit TBaseWindow(OWL::TWindow* parent = nullptr) : OWL::TWindow(parent, L"base") {}

protected:
    // The EV_WM_ entries in the table name no function, so the handlers for such messages have to
    // keep the names and parameters that the macros expect.
    void EvLButtonDown(UINT, const POINT& point)
    {
        calls.push_back("base click " + std::to_string(point.x));
    }
    void EvTimer(UINT id) { calls.push_back("base timer " + std::to_string(id)); }
    void CmSave() { calls.push_back("base save"); }
    // Answering is enough to mark the enabler as handled, even though the answer is no.
    void CeSave(OWL::TCommandEnabler& enabler) { enabler.Enable(false); }
    void BnOk() { calls.push_back("base ok"); }

    // The tests reach into this table by index, so the order of its entries counts: 0 is the
    // click, 2 the command and 3 its enabling.
    DECLARE_RESPONSE_TABLE(TBaseWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TBaseWindow, OWL::TWindow)
EV_WM_LBUTTONDOWN,
EV_WM_TIMER,
EV_COMMAND(40001, CmSave),
EV_COMMAND_ENABLE(40001, CeSave),
EV_BN_CLICKED(7, BnOk),
END_RESPONSE_TABLE;
// clang-format on

class TDerivedWindow : public TBaseWindow {
public:
    using TBaseWindow::TBaseWindow;

protected:
    // Reached through this class's own entry, which is found before the base's, so the base's
    // timer handler does not run as well.
    void EvTimer(UINT id) { calls.push_back("derived timer " + std::to_string(id)); }

    DECLARE_RESPONSE_TABLE(TDerivedWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TDerivedWindow, TBaseWindow)
EV_WM_TIMER,
END_RESPONSE_TABLE;
// clang-format on

// A button that answers its own click.
class TSelfishButton : public OWL::TButton {
public:
    TSelfishButton(OWL::TWindow* parent, int id) : OWL::TButton(parent, id, L"me", 0, 0, 40, 20) {}

protected:
    // The entry for it is matched at the button itself, so the click is answered here and does not
    // show up in the parent's handlers.
    void BnClicked() { calls.push_back("button's own click"); }

    DECLARE_RESPONSE_TABLE(TSelfishButton);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TSelfishButton, OWL::TButton)
EV_NOTIFY_AT_CHILD(BN_CLICKED, BnClicked),
END_RESPONSE_TABLE;
// clang-format on

class Enabler final : public OWL::TCommandEnabler {
public:
    using OWL::TCommandEnabler::TCommandEnabler;
    // This enabler has no menu item or button to change; the tests read only its handled and
    // enabled flags.
    void SetText(const wchar_t*) override {}
    void SetCheck(int) override {}
};

class ResponseTables : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
};

TEST_F(ResponseTables, AClassSearchesItsOwnTableThenItsBasesAndEndsWithZeros)
{
    TDerivedWindow window;
    OWL::TEventHandler::TEventInfo timer(WM_TIMER);
    ASSERT_TRUE(window.Find(timer));
    // Compares addresses: Find leaves a pointer into the class's static table, not a copy of the
    // entry.
    EXPECT_EQ(timer.Entry, &TDerivedWindow::ResponseTable[0]) << "its own entry first";
    OWL::TEventHandler::TEventInfo click(WM_LBUTTONDOWN);
    ASSERT_TRUE(window.Find(click));
    EXPECT_EQ(click.Entry, &TBaseWindow::ResponseTable[0]) << "then the base's";
    OWL::TEventHandler::TEventInfo paint(WM_PAINT);
    EXPECT_TRUE(window.Find(paint)) << "and the class library's window's";
    OWL::TEventHandler::TEventInfo key(WM_KEYDOWN);
    EXPECT_FALSE(window.Find(key));
    // The derived table has a single entry, so index 1 is its end. A message of 0 alone does not
    // mark the end, because commands have it too; the id and the dispatcher have to be zero as
    // well.
    const OWL::TResponseTableEntry& end = TDerivedWindow::ResponseTable[1];
    EXPECT_EQ(end.Msg, 0u);
    EXPECT_EQ(end.Id, 0u);
    EXPECT_EQ(end.Dispatcher, nullptr);
    const OWL::TResponseTableEntry& command = TBaseWindow::ResponseTable[2];
    EXPECT_EQ(command.Msg, 0u) << "a command is code 0 with its id";
    EXPECT_EQ(command.Id, 40001u);
    EXPECT_EQ(TBaseWindow::ResponseTable[3].Msg, OWL::WM_COMMAND_ENABLE);
}

TEST_F(ResponseTables, MessagesReachTheHandlerOfTheMostDerivedTable)
{
    TDerivedWindow window;
    ASSERT_TRUE(window.Create());
    SendMessageW(window.GetHandle(), WM_TIMER, 3, 0);
    // The low word of lParam is x and the high word y, so the handler records 12.
    SendMessageW(window.GetHandle(), WM_LBUTTONDOWN, 0, MAKELPARAM(12, 4));
    // The id is in the low word of wParam; the zero high word and zero lParam make it a plain
    // command, not a control's notification.
    SendMessageW(window.GetHandle(), WM_COMMAND, 40001, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"derived timer 3", "base click 12", "base save"}));
    // The title "base" has four characters, and the default procedure counts them.
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_GETTEXTLENGTH, 0, 0), 4)
        << "what no table takes goes to the default procedure";
}

TEST_F(ResponseTables, AChildNotificationReachesTheParentUnlessTheChildAnswersItItself)
{
    TBaseWindow parent;
    ASSERT_TRUE(parent.Create());
    // Id 7 has an entry in the parent's table, and this button has none of its own for the click.
    OWL::TButton plain(&parent, 7, L"OK", 0, 0, 40, 20);
    TSelfishButton selfish(&parent, 8);
    ASSERT_TRUE(plain.Create());
    ASSERT_TRUE(selfish.Create());
    plain.Click();
    selfish.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"base ok", "button's own click"}));
}

TEST_F(ResponseTables, UnansweredCommandsAndEnablingGoUpToTheParent)
{
    TBaseWindow parent;
    ASSERT_TRUE(parent.Create());
    // A plain window without an entry for 40001, so the command can only be answered further up.
    OWL::TWindow child(&parent, L"child");
    ASSERT_TRUE(child.Create());
    SendMessageW(child.GetHandle(), WM_COMMAND, 40001, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"base save"});

    Enabler save(40001);
    // The enabler is passed by address from the stack, which works because SendMessage returns
    // only after the message has been handled.
    child.SendMessage(OWL::WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&save));
    EXPECT_TRUE(save.GetHandled());
    EXPECT_FALSE(save.GetEnabled());
    Enabler other(40002);
    child.SendMessage(OWL::WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_FALSE(other.GetHandled());
    // An enabler starts out enabled, so a command that nobody answers for stays that way.
    EXPECT_TRUE(other.GetEnabled());
}

TEST_F(ResponseTables, AStandardControlIsSubclassedAndTheObjectOfItsHandleIsFound)
{
    TBaseWindow parent;
    ASSERT_TRUE(parent.Create());
    auto* button = new OWL::TButton(&parent, 7, L"OK", 0, 0, 40, 20);
    ASSERT_TRUE(button->Create());
    // Kept apart, since the button object is gone when the handle is checked after the delete.
    const HWND handle = button->GetHandle();
    wchar_t name[16] = {};
    GetClassNameW(handle, name, 16);
    // The window keeps the system's class; the object only steps in front of its procedure.
    EXPECT_STREQ(name, L"Button");
    EXPECT_EQ(OWL::TWindow::FromHandle(handle), button);
    EXPECT_EQ(parent.ChildWithId(7), button);
    // Deleting the object destroys its window and takes it off the parent's list of children, so
    // the parent does not meet it again when it goes.
    delete button;
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(parent.ChildWithId(7), nullptr);
}

}  // namespace
