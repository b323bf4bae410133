#pragma once

// The class library's dialog: a window made from a dialog template, of a resource or in
// memory, run modal (Execute) or modeless (Create). Its messages reach its response table like
// any window's; what no entry takes is left to the dialog manager's defaults. OK asks CanClose
// (every control's, so an invalid edit keeps the dialog open), takes the controls' data into the
// transfer buffer and ends the dialog with IDOK; Cancel ends it with IDCANCEL.

#include "platform/owl/window.h"
#include <string>

#include "platform/win32/dialogs.h"
#include "platform/win32/language_id.h"

namespace OWL {

// A dialog template resource, found in a language (the module's own when that one has none).
class TDialogRes {
public:
    TDialogRes(HINSTANCE instance, TResId id);
    TDialogRes(HINSTANCE instance, TResId id, LANGID language);

    bool IsOK() const { return m_template != nullptr; }
    // Valid while the module holding the resource is loaded.
    const DLGTEMPLATE* GetTemplate() const { return m_template; }

private:
    const DLGTEMPLATE* m_template = nullptr;
};

class TDialog : public TWindow {
public:
    TDialog(TWindow* parent, TResId resourceId, TModule* module = nullptr);
    // From a template in memory, which must outlive the dialog's creation; without one the
    // dialog cannot be made.
    TDialog(TWindow* parent, const DLGTEMPLATE* dialogTemplate, TModule* module = nullptr);

    // Runs the dialog modally: IDOK or IDCANCEL (what EndDialog was given), -1 when it cannot
    // be made.
    virtual int Execute();
    // Makes the dialog modeless.
    bool Create() override;
    // Ends the dialog with `result` (a modal one) or destroys it (a modeless one).
    void Destroy(int result = 0) override;
    // OK's and Cancel's ending: with IDOK only when CanClose holds, after the data transfer.
    virtual void CloseWindow(int result);
    // The keyboard interface of a modeless dialog.
    bool PreProcessMsg(MSG& message) override;
    bool IsModal() const { return m_modal; }

protected:
    void SetupWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Leaves the message to the dialog manager.
    LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void CmOk();
    virtual void CmCancel();
    void EvClose();

private:
    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    HINSTANCE Instance() const;

    const DLGTEMPLATE* m_template = nullptr;
    LPCWSTR m_resource = nullptr;
    std::wstring m_resourceName;
    bool m_modal = false;
    bool m_unhandled = false;

    DECLARE_RESPONSE_TABLE(TDialog);
};

}  // namespace OWL
