/*
 * Shows the preset figures and check box, and copies the user's entries back into the members on
 * OK. The getters therefore keep answering the presets until CmOk has run.
 */
#include "tableview/sig_fig_dialog.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace TableView {

namespace {

constexpr int SpinLowest = 1;
constexpr int SpinHighest = 10;
// The characters of the edit's text that OK reads, its terminator included.
constexpr int TextBufferLength = 30;

}  // namespace

int ReadSignificantFigures(const wchar_t* text)
{
    // wcstoll saturates where a plain conversion would overflow.
    const long long value = std::wcstoll(text, nullptr, 10);
    // Clamping happens in 64 bits, before the cast, so a huge number cannot wrap: "25" gives 17
    // and "-3" gives 0.
    return static_cast<int>(std::clamp<long long>(value, 0, SigFigDialog::MostFigures));
}

// clang-format off
DEFINE_RESPONSE_TABLE1(SigFigDialog, VSK::DialogBase)
EV_COMMAND(IDOK, CmOk),
END_RESPONSE_TABLE;
// clang-format on

SigFigDialog::SigFigDialog(OWL::TWindow* parent)
    : VSK::DialogBase(parent, ResourceId),
      m_figures(std::make_unique<IntEdit>(this)),
      m_applyToAllBox(std::make_unique<OWL::TCheckBox>(this, ApplyToAllBox)),
      m_spin(std::make_unique<OWL::TUpDown>(this, FiguresSpin))
{
}

SigFigDialog::~SigFigDialog() = default;

void SigFigDialog::SetupWindow()
{
    // The base class goes first because the controls need their windows before they take a range,
    // text or check state.
    VSK::DialogBase::SetupWindow();
    m_spin->SetRange(SpinLowest, SpinHighest);
    m_figures->SetText(std::to_wstring(m_significantFigures).c_str());
    m_applyToAllBox->SetCheck(m_applyToAll ? BST_CHECKED : BST_UNCHECKED);
}

void SigFigDialog::CmOk()
{
    // Zero-filled, so a failed read counts as empty text and gives 0.
    wchar_t text[TextBufferLength] = {};
    GetWindowTextW(m_figures->GetHandle(), text, TextBufferLength);
    m_significantFigures = ReadSignificantFigures(text);
    m_applyToAll = m_applyToAllBox->GetCheck() == BST_CHECKED;
    Destroy(IDOK);
}

}  // namespace TableView
