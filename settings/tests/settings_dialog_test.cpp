#include <gtest/gtest.h>

#include "settings/recorded_preview.h"
#include "settings/settings_dialog.h"
#include "settings/setup_dialogs.h"
#include "settings/tests/dialog_host.h"
#include "platform/win32/standin_image.h"

namespace settings_tests {
namespace {

class SettingsDialog : public DialogHost {};

TEST_F(SettingsDialog, Smoke)
{
    Open({{L"Pressure", L"mmHg"}, {L"Volume", L"\u00B5L"}, {L"ECG", L"mV"}});
    Tavrin::InstallSettingsDialogs();
    Drive([&] { document->OpenSettings(); },
          [&](HWND dialog) {
              EXPECT_EQ(Text(dialog, 1012), L"mmHg");
              standin::save_png(standin::window_image(dialog), "/tmp/i44/smoke.png");
              return IDCANCEL;
          });
}

}  // namespace
}  // namespace settings_tests
