/*
 * Checks resource lookup, menus, message boxes and accelerator tables against the program's own
 * resources and a logging window. Menus and message boxes run modal loops that nobody can click,
 * so a test installs a handler or presets an answer beforehand, and the loop returns that as the
 * user's choice. Messages sent during a loop are in the log when the call returns, while a posted
 * command appears only after pumping. Handlers and presets outlive a single call, so tests clear
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/win32/accelerators.h"
#include "platform/win32/input.h"
#include "platform/win32/last_error.h"
#include "platform/win32/menus.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/resource.h"
#include "platform/win32/tests/message_log.h"

namespace {

using test_support::MessageLog;

std::wstring item_text(HMENU menu, UINT position)
{
    // Zeroed so that the result is an empty string if nothing is copied.
    wchar_t text[64] = {};
    GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return text;
}

TEST(Resources, EveryTypeOfTheListIsFoundByNumberOrName)
{
    const HRSRC png = FindResourceW(nullptr, MAKEINTRESOURCEW(6020), L"PNG");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(FindResourceW(nullptr, L"logo", L"png"), FindResourceW(nullptr, L"LOGO", L"PNG"))
        << "names and types compare without case";
    // The resource must match the file in the source tree byte for byte.
    std::ifstream file(SOURCE_FOLDER "/resources/swatch.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // The sizes must agree before memcmp runs, or it could read past the shorter block. A file
    // that did not open gives size 0 and stops the test here.
    ASSERT_EQ(SizeofResource(nullptr, png), bytes.size());
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(nullptr, png)), bytes.data(), bytes.size()), 0);

    const HRSRC bitmap = FindResourceW(nullptr, MAKEINTRESOURCEW(126), RT_BITMAP);
    ASSERT_NE(bitmap, nullptr);
    const auto* header = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, bitmap)));
    // 40 is the size of BITMAPINFOHEADER. The file header that precedes it in a .bmp file is not
    // part of the resource.
    EXPECT_EQ(header[0], 40) << "a bitmap resource starts at its info header";

    // The Ex form takes the type before the name, the reverse of FindResourceW.
    EXPECT_EQ(FindResourceExW(nullptr, L"PNG", MAKEINTRESOURCEW(6020), 0x409), png);
    // Cleared so that the code checked next must come from the failing call. A missing language,
    // name and type each give a different error.
    SetLastError(0);
    EXPECT_EQ(FindResourceExW(nullptr, L"PNG", MAKEINTRESOURCEW(6020), 0x0C0A), nullptr)
        << "the list's resources are in English only";
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(6021), L"PNG"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(1), L"GIF"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST(Menus, AMenuTemplateLoadsWithItsItemsAndStates)
{
    const HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(127));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    const HMENU grid = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(grid), 4);
    EXPECT_EQ(item_text(grid, 0), L"&Copy");
    EXPECT_EQ(GetMenuItemID(grid, 0), 40007u);
    EXPECT_EQ(GetMenuState(grid, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(grid, 40008, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuItemID(grid, 3), static_cast<UINT>(-1)) << "a submenu has no command";
    // The item sits in a nested menu, yet searching by command from the bar reaches it. A search
    // by position looks at one menu only.
    EXPECT_EQ(GetMenuState(bar, 40010, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED)
        << "found through submenus";
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfoW(grid, 2, TRUE, &info));
    EXPECT_EQ(info.wID, 40008u);
    // The size field is checked: 48 is refused where sizeof info was accepted.
    info.cbSize = 48;
    EXPECT_FALSE(GetMenuItemInfoW(grid, 2, TRUE, &info));
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(grid)) << "submenus go with their menu";
}

// The menu holds a normal item, a greyed one and another normal one with commands 1 to 3. Recorded
// menus and preset answers are shared state, so they are cleared before each test, and the answers
// again afterwards.
class MenuTracking : public testing::Test {
protected:
    void SetUp() override
    {
        owner = log.create(L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, 1, L"First");
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 2, L"Greyed");
        AppendMenuW(menu, MF_STRING, 3, L"Third");
        standin::clear_tracked_menus();
        standin::clear_modal_answers();
        log.clear();
    }
    void TearDown() override
    {
        DestroyMenu(menu);
        standin::clear_modal_answers();
    }

    MessageLog log;
    HWND owner = nullptr;
    HMENU menu = nullptr;
};

TEST_F(MenuTracking, ReturnCmdAnswersTheChoiceAndPostsNothing)
{
    // Runs inside the menu's loop in place of a user. The 3 it returns is the command of the third
    // item, not the item count.
    standin::set_modal_handler([this](const standin::ModalLoop& loop) -> INT_PTR {
        EXPECT_EQ(loop.kind, standin::ModalKind::menu);
        EXPECT_EQ(loop.menu, menu);
        EXPECT_EQ(GetMenuItemCount(loop.menu), 3);
        return 3;
    });
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, 40, 50, owner,
                               nullptr),
              3);
    standin::pump_messages();
    // TPM_NONOTIFY suppresses the popup's opening and closing messages, but the owner is still
    // told that the menu loop begins and ends.
    EXPECT_TRUE(log.messages(owner, {WM_COMMAND, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP}).empty());
    EXPECT_EQ(log.messages(owner, {WM_ENTERMENULOOP, WM_EXITMENULOOP}),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP}));
    const auto tracked = standin::tracked_menus();
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].position.x, 40);
    EXPECT_EQ(tracked[0].items[1].text, L"Greyed");
    EXPECT_EQ(tracked[0].chosen, 3u);
}

TEST_F(MenuTracking, WithoutReturnCmdTheChoiceIsPostedToTheOwner)
{
    standin::preset_modal_answer(standin::ModalKind::menu, 1);
    // Without TPM_RETURNCMD the result only reports success; the choice travels in WM_COMMAND.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 0, 0, 0, owner, nullptr), TRUE);
    // The filter includes WM_COMMAND to show that it is not there yet: it waits in the queue until
    // the pump below.
    EXPECT_EQ(log.messages(owner, {WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_COMMAND}),
              (std::vector<UINT>{WM_INITMENUPOPUP, WM_UNINITMENUPOPUP}));
    standin::pump_messages();
    ASSERT_EQ(log.messages(owner, {WM_COMMAND}), std::vector<UINT>{WM_COMMAND});
    EXPECT_EQ(LOWORD(log.all().back().wParam), 1);

    log.clear();
    standin::preset_modal_answer(standin::ModalKind::menu, 2);
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, owner, nullptr), 0)
        << "a greyed item is no choice";
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, owner, nullptr), 0)
        << "nothing preset: dismissed";
}

TEST_F(MenuTracking, TheExclusionRectangleIsKeptAndItsSizeChecked)
{
    TPMPARAMS params{sizeof params, {10, 20, 30, 40}};
    // Four bytes for the size field and sixteen for the rectangle.
    EXPECT_EQ(sizeof params, 20u);
    // No answer is preset, so nothing is chosen, and the call still reports success.
    EXPECT_TRUE(TrackPopupMenuEx(menu, TPM_VERTICAL, 10, 40, owner, &params));
    ASSERT_EQ(standin::tracked_menus().size(), 1u);
    EXPECT_TRUE(standin::tracked_menus()[0].has_exclusion);
    EXPECT_EQ(standin::tracked_menus()[0].exclusion.bottom, 40);
    params.cbSize = 16;
    EXPECT_FALSE(TrackPopupMenuEx(menu, TPM_VERTICAL, 10, 40, owner, &params));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Tracking a menu without an owner window fails.
    EXPECT_FALSE(TrackPopupMenuEx(menu, 0, 0, 0, nullptr, nullptr));
}

TEST(ModalLoops, AMessageBoxIsAnsweredInsideItsNestedPump)
{
    MessageLog log;
    const HWND owner = log.create(L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    standin::clear_message_boxes();
    // Posted before the box opens and not pumped by the test, so only the loop inside MessageBoxW
    // can deliver it.
    PostMessageW(owner, WM_USER + 5, 0, 0);
    bool owner_disabled = false;
    standin::set_modal_handler([&](const standin::ModalLoop& loop) -> INT_PTR {
        EXPECT_EQ(loop.kind, standin::ModalKind::message_box);
        EXPECT_EQ(loop.text, L"Save the loops?");
        // Recorded while the box is open. The owner is disabled for that time and must be enabled
        // again once the call returns.
        owner_disabled = IsWindowEnabled(owner) == FALSE;
        EXPECT_EQ(log.messages(owner, {WM_USER + 5}).size(), 1u) << "the nested pump ran";
        return IDNO;
    });
    EXPECT_EQ(MessageBoxW(owner, L"Save the loops?", L"Tavrin", MB_YESNO), IDNO);
    EXPECT_TRUE(owner_disabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    standin::clear_message_boxes();
    // In a yes/no box the second button is No, so MB_DEFBUTTON2 makes IDNO the answer.
    EXPECT_EQ(MessageBoxW(owner, L"Again?", L"Tavrin", MB_YESNO | MB_DEFBUTTON2), IDNO)
        << "the default button";
    standin::clear_message_boxes();
}

TEST(Accelerators, KeysBecomeCommandsWhenTranslated)
{
    MessageLog log;
    const HWND window = log.create(L"keys", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    SetFocus(window);
    const HACCEL table = LoadAcceleratorsW(nullptr, L"main");
    ASSERT_NE(table, nullptr);
    // With no destination the call returns the number of entries in the table.
    EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 3);
    log.clear();
    standin::key_down(VK_LCONTROL);
    standin::press_key('C');
    standin::key_up(VK_LCONTROL);
    standin::press_key('C');
    standin::press_key(VK_F5);
    standin::type_text(L"a");
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A non-zero result means that the key was already turned into a command. Dispatching it
        // as well would deliver it to the window a second time as an ordinary key.
        if (TranslateAcceleratorW(window, table, &message) != 0) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    std::vector<WORD> commands;
    for (const auto& logged : log.all())
        if (logged.message == WM_COMMAND) commands.push_back(LOWORD(logged.wParam));
    // Ctrl+C gives 40007, F5 gives 40009 and the typed a gives 40011. The first is also the
    // command of the Copy menu item.
    EXPECT_EQ(commands, (std::vector<WORD>{40007, 40009, 40011}))
        << "C without Ctrl is no accelerator";
    EXPECT_TRUE(DestroyAcceleratorTable(table));
}

}  // namespace
