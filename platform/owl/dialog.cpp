#include "platform/owl/dialog.h"

#include "platform/win32/resource.h"

namespace OWL {
namespace {

// The dialog whose window is being made: its procedure takes it at the first message.
thread_local TDialog* creating = nullptr;

const DLGTEMPLATE* locked(HINSTANCE instance, HRSRC resource)
{
    if (resource == nullptr) return nullptr;
    return static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(instance, resource)));
}

}  // namespace

TDialogRes::TDialogRes(HINSTANCE instance, TResId id)
    : m_template(locked(instance, FindResourceW(instance, id, RT_DIALOG)))
{
}

TDialogRes::TDialogRes(HINSTANCE instance, TResId id, LANGID language)
{
    HRSRC resource = FindResourceExW(instance, RT_DIALOG, id, language);
    if (resource == nullptr) resource = FindResourceW(instance, id, RT_DIALOG);
    m_template = locked(instance, resource);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
EV_COMMAND(IDOK, CmOk),
EV_COMMAND(IDCANCEL, CmCancel),
EV_WM_CLOSE,
END_RESPONSE_TABLE;
// clang-format on

TDialog::TDialog(TWindow* parent, TResId resourceId, TModule* module)
    : TWindow(parent, nullptr, module)
{
    if (resourceId.IsInt()) {
        m_resource = resourceId;
    } else {
        m_resourceName = static_cast<LPCWSTR>(resourceId);
        m_resource = m_resourceName.c_str();
    }
}

TDialog::TDialog(TWindow* parent, const DLGTEMPLATE* dialogTemplate, TModule* module)
    : TWindow(parent, nullptr, module), m_template(dialogTemplate)
{
}

HINSTANCE TDialog::Instance() const
{
    return GetModule() != nullptr ? GetModule()->GetInstance() : nullptr;
}

int TDialog::Execute()
{
    if (GetHandle() != nullptr) return -1;
    const HWND parent = GetParent() != nullptr ? GetParent()->GetHandle() : nullptr;
    m_modal = true;
    creating = this;
    const INT_PTR result =
        m_template != nullptr
            ? DialogBoxIndirectParamW(Instance(), m_template, parent, &TDialog::DialogProc, 0)
            : DialogBoxParamW(Instance(), m_resource, parent, &TDialog::DialogProc, 0);
    creating = nullptr;
    m_modal = false;
    return static_cast<int>(result);
}

bool TDialog::Create()
{
    if (GetHandle() != nullptr) return true;
    const HWND parent = GetParent() != nullptr ? GetParent()->GetHandle() : nullptr;
    creating = this;
    const HWND made =
        m_template != nullptr
            ? CreateDialogIndirectParamW(Instance(), m_template, parent, &TDialog::DialogProc, 0)
            : CreateDialogParamW(Instance(), m_resource, parent, &TDialog::DialogProc, 0);
    creating = nullptr;
    return made != nullptr && GetHandle() == made;
}

void TDialog::Destroy(int result)
{
    if (GetHandle() == nullptr) return;
    if (m_modal)
        EndDialog(GetHandle(), result);
    else
        DestroyWindow(GetHandle());
}

void TDialog::CloseWindow(int result)
{
    if (result == IDCANCEL) {
        Destroy(IDCANCEL);
        return;
    }
    if (!CanClose()) return;
    TransferData(tdGetData);
    Destroy(result);
}

bool TDialog::PreProcessMsg(MSG& message)
{
    return GetHandle() != nullptr && IsDialogMessageW(GetHandle(), &message) != FALSE;
}

void TDialog::SetupWindow()
{
    TWindow::SetupWindow();
    TransferData(tdSetData);
}

LRESULT TDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetupWindow();
        return TRUE;
    }
    return TWindow::WindowProc(message, wParam, lParam);
}

LRESULT TDialog::DefaultProcessing(UINT, WPARAM, LPARAM)
{
    m_unhandled = true;
    return 0;
}

void TDialog::CmOk() { CloseWindow(IDOK); }

void TDialog::CmCancel() { CloseWindow(IDCANCEL); }

void TDialog::EvClose() { CmCancel(); }

INT_PTR TDialog::DialogProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* dialog = dynamic_cast<TDialog*>(FromHandle(handle));
    if (dialog == nullptr) {
        if (creating == nullptr) return FALSE;
        dialog = creating;
        creating = nullptr;
        dialog->Bind(handle);
    }
    const bool outer = dialog->m_unhandled;
    dialog->m_unhandled = false;
    const LRESULT result = dialog->HandleMessage(message, wParam, lParam);
    const bool handled = !dialog->m_unhandled;
    dialog->m_unhandled = outer;
    if (message == WM_NCDESTROY) dialog->Unbind();
    if (!handled) return FALSE;
    if (standin::dialog_answers_directly(message)) return result;
    SetWindowLongPtrW(handle, DWLP_MSGRESULT, result);
    return TRUE;
}

}  // namespace OWL
