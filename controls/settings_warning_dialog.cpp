#include "controls/settings_warning_dialog.h"

#include "foundation/module_instance.h"
#include "foundation/window_placement.h"
#include "platform/win32/icons.h"

namespace VSKControls {

DialogSettingsWarningDlg::DialogSettingsWarningDlg(OWL::TWindow* parent)
    : VSK::DialogBase(parent, L"INVALIDSETTINGSDLG"),
      m_icon(std::make_unique<OWL::TStatic>(this, IconId)),
      m_marker(std::make_unique<BitmapWindow>(
          this, new OWL::TBitmap(VSK::ModuleInstance(), MAKEINTRESOURCEW(ErrorMarkerBitmap))))
{
    SetCaption(L"Kymora");
}

void DialogSettingsWarningDlg::SetupWindow()
{
    VSK::DialogBase::SetupWindow();
    m_icon->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_HAND)));
    VSK::WindowPlacement().Apply(GetHandle());
}

}  // namespace VSKControls
