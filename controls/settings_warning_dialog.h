#pragma once

// The modal warning shown when settings are invalid: an error icon, three lines of text and the
// error marker that marks the invalid settings, centred in the work area of its monitor.

#include <memory>

#include "controls/bitmap_window.h"
#include "controls/dialog_base.h"
#include "platform/owl/static.h"

namespace VSKControls {

class DialogSettingsWarningDlg : public VSK::DialogBase {
public:
    static constexpr int IconId = 1001;
    static constexpr int ErrorMarkerBitmap = 201;

    explicit DialogSettingsWarningDlg(OWL::TWindow* parent);

protected:
    void SetupWindow() override;

private:
    std::unique_ptr<OWL::TStatic> m_icon;
    std::unique_ptr<BitmapWindow> m_marker;
};

}  // namespace VSKControls
