// The static texts of every dialog template and step pane the module ships fit their controls at
// 96, 144 and 192 dpi: each text measured in its control's own font, wrapped as the control
// wraps it, within the control's client area. The dialogs are made from their templates as they
// stand; the panes are opened in the Workflow view, with the fonts, texts and sizes they take
// there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "controls/accordion.h"
#include "foundation/module_instance.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/window.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

constexpr unsigned Resolutions[] = {96, 144, 192};

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (const wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// The DrawText format a static draws its text with; 0 for a static that shows no text.
UINT TextFormat(DWORD style)
{
    const UINT prefix = (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
    switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT: return prefix | ((style & SS_CENTERIMAGE) != 0 ? DT_SINGLELINE : DT_WORDBREAK);
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return prefix | DT_SINGLELINE;
    default: return 0;
    }
}

// Each static text under `window` that its control cannot show whole, described.
std::vector<std::string> UnfitTexts(HWND window)
{
    std::vector<std::string> unfit;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        const std::wstring text = VSK::GetWindowTextString(child);
        const UINT format = TextFormat(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)));
        if (std::wstring(name) != L"Static" || text.empty() || format == 0) continue;
        RECT client{};
        GetClientRect(child, &client);
        const HDC dc = GetDC(child);
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0)));
        RECT needed{0, 0, client.right, 0};
        DrawTextW(dc, text.c_str(), -1, &needed, format | DT_CALCRECT);
        SelectObject(dc, previous);
        ReleaseDC(child, dc);
        if (needed.right > client.right || needed.bottom > client.bottom)
            unfit.push_back("control " + std::to_string(GetDlgCtrlID(child)) + " \"" + Narrow(text) + "\" needs " +
                            std::to_string(needed.right) + " x " + std::to_string(needed.bottom) + " in " +
                            std::to_string(client.right) + " x " + std::to_string(client.bottom));
    }
    return unfit;
}

// The module's dialog templates that are not step panes, as the resource list names them.
std::vector<std::wstring> DialogNames()
{
    const std::filesystem::path source = TAVRIN_SOURCE_DIR;
    std::ifstream list(source / "resources" / "module_resources.txt");
    EXPECT_TRUE(list);
    const std::regex entry(R"(DIALOG (\S+) (\S+\.dlg))");
    std::vector<std::wstring> names;
    for (std::string line; std::getline(list, line);) {
        std::smatch parts;
        if (!std::regex_match(line, parts, entry)) continue;
        std::ifstream script(source / "resources" / parts[2].str());
        const std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
        const std::string name = parts[1];
        if (text.find("WS_CHILD") == std::string::npos) names.emplace_back(name.begin(), name.end());
    }
    return names;
}

INT_PTR Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

class LabelFit : public WorkflowHost {};

TEST_F(LabelFit, EveryStaticTextOfTheDialogsFitsItsControl)
{
    const std::vector<std::wstring> names = DialogNames();
    ASSERT_GE(names.size(), 8u);
    for (const unsigned dpi : Resolutions) {
        standin::set_monitor_dpi(dpi);
        for (const std::wstring& name : names) {
            const bool numbered = std::iswdigit(name[0]) != 0;
            const LPCWSTR id = numbered ? MAKEINTRESOURCEW(std::stoi(name)) : name.c_str();
            const HWND dialog = CreateDialogParamW(VSK::ModuleInstance(), id, nullptr, Quiet, 0);
            ASSERT_NE(dialog, nullptr) << Narrow(name);
            for (const std::string& unfit : UnfitTexts(dialog))
                ADD_FAILURE() << "dialog " << Narrow(name) << " at " << dpi << " dpi: " << unfit;
            DestroyWindow(dialog);
        }
    }
}

TEST_F(LabelFit, EveryStaticTextOfEveryStepPaneFitsItsControl)
{
    // Each step of each workflow type made current, so that the view opens its pane: together
    // every step pane the module has, in each workflow that shows it.
    constexpr std::int32_t Steps = 13;
    int panes = 0;
    for (const unsigned dpi : Resolutions) {
        for (std::int32_t type = 1; type <= 6; ++type) {
            SetWorkflowType(type);
            for (std::int32_t step = 1; step <= Steps; ++step) {
                ViewModel().SetEnumSetting(Tavrin::WorkflowView::CurrentStepId, step);
                ViewModel().Commit();
                OpenView(340 * static_cast<int>(dpi) / 96, 700 * static_cast<int>(dpi) / 96, dpi);
                for (int index = 0; index < view->GetPaneCount(); ++index) {
                    const HWND pane = Content(index);
                    if (!view->GetPane(index).IsExpanded() || pane == nullptr) continue;
                    ++panes;
                    for (const std::string& unfit : UnfitTexts(pane))
                        ADD_FAILURE() << "type " << type << " step " << step << " at " << dpi << " dpi: " << unfit;
                }
                CloseView();
            }
        }
    }
    // The steps the six types show, at each resolution.
    EXPECT_EQ(panes, 3 * (8 + 7 + 5 + 4 + 7 + 7));
}

}  // namespace
}  // namespace workflow_tests
