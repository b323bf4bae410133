#pragma once

// The window base of every module view. ViewBase is a class-library window that is at the
// same time a host event handler (its static event table answers the copy, print and extra
// commands' enablers and forwards the host's command 0x8001000D), a host message sender and a
// COM-style object root; it draws the size grip in its bottom-right corner and answers its hit
// test. Tavrin::TavrinViewBase adds what the module's own views share: the module document, an
// optional workflow model, the view title and flags, and the document-change notification.

#include <cstdint>
#include <memory>

#include "foundation/wide_string.h"
#include "host/com_object_root.h"
#include "host/event_table.h"
#include "host/proxy_event_handler.h"
#include "platform/com/com_ptr.h"
#include "platform/owl/window.h"

struct IDocView2;
struct IDocViewClass;
struct IMOXCommandEnabler;

namespace Tavrin {
class Model;
class PreviewDataSource;
class TavrinDocument;
}  // namespace Tavrin

// The eight bytes a view's host messages are addressed with; all zero without a view object.
struct ViewMessageAddress {
    ULONG viewId = 0;
    WORD low = 0;
    WORD high = 0;
};

class ViewBase : public OWL::TWindow,
                 public MOX::MOXEventTableOwner<ViewBase, MOXCppEventHandler>,
                 public VSK::CComObjectRoot {
public:
    // The view object names the view (its id and title), the address object gives the second
    // half of the message address, the view context the command target and the window context.
    // None of them is owned.
    ViewBase(OWL::TWindow* parent, IDocViewClass* viewObject, IDocView2* addressObject,
             IUnknown* viewContext, const wchar_t* title, OWL::TModule* module);
    ~ViewBase() override;

    virtual VSK::String GetCopyCommandText() = 0;
    virtual VSK::String GetPrintCommandText() = 0;
    // The current command target's answer; false without one.
    virtual bool IsPrintEnabled();
    virtual bool CanCopy() { return true; }
    virtual bool IsExtraCommandEnabled() { return false; }

    ViewMessageAddress GetMessageAddress() const;
    // The view's name as the view object gives it; empty without one.
    const VSK::String& GetHostTitle() const { return m_hostTitle; }
    IUnknown* GetViewContext() const { return m_viewContext; }
    // The window context the view context gave at construction; null without one.
    IUnknown* GetWindowContext() const { return m_windowContext.Get(); }
    // The view's current host command target, a fresh reference; null without one.
    ComPtr<IUnknown> GetCommandTarget() const;

    void SetDrawSizeGrip(bool draw) { m_drawSizeGrip = draw; }
    void SetSizeGripHitTest(bool answer) { m_sizeGripHitTest = answer; }
    // The corner square of the size grip in client coordinates.
    RECT GetSizeGripRect() const;

    static MOX::MOXEventTable& GetEventTable();
    // Sets the trace palette up for the screen's colour depth: once, and again when `wide`
    // changes.
    static void InitTraceColourPalette(bool wide);
    static bool IsApplicationVisible();
    // The decimation step of the settings preview over `source`.
    static void GetPreviewStep(Tavrin::PreviewDataSource& source, double* step);

protected:
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    UINT EvNCHitTest(const POINT& screenPoint);

    void EnableCopy(IMOXCommandEnabler& enabler);
    void EnablePrint(IMOXCommandEnabler& enabler);
    void EnableExtraCommand(IMOXCommandEnabler& enabler);
    void ForwardViewCommand();

private:
    // Whether the document frame, two levels up, is maximised.
    bool IsFrameMaximised() const;

    IUnknown* m_viewContext;
    IDocViewClass* m_viewObject;
    IDocView2* m_addressObject;
    ComPtr<IUnknown> m_windowContext;
    bool m_drawSizeGrip = true;
    bool m_sizeGripHitTest = true;
    VSK::String m_hostTitle;

    DECLARE_RESPONSE_TABLE(ViewBase);
};

namespace Tavrin {

class TavrinViewBase : public MOX::MOXEventTableOwner<TavrinViewBase, ViewBase> {
public:
    // The ViewBase arguments (the window title is the view title), the view title and flags.
    TavrinViewBase(OWL::TWindow* parent, IDocViewClass* viewObject, IDocView2* addressObject,
                   IUnknown* viewContext, OWL::TModule* module, const VSK::String& viewTitle,
                   ULONG flags);
    // The same with the document's workflow model of `modelKind`.
    TavrinViewBase(OWL::TWindow* parent, IDocViewClass* viewObject, IDocView2* addressObject,
                   IUnknown* viewContext, OWL::TModule* module, const VSK::String& viewTitle,
                   ULONG flags, std::int32_t modelKind);
    ~TavrinViewBase() override;

    bool IsExtraCommandEnabled() override { return true; }
    // The document's change notification (TavrinDocumentGUID, 33) with its flags.
    virtual void OnDocumentChanged(ULONG flags) = 0;

    // The module document; null when the view context gave none.
    TavrinDocument* GetDocument() const { return m_document; }
    const std::shared_ptr<Model>& GetWorkflowModel() const { return m_workflowModel; }
    // The document's set-up model (kind 1); null without one.
    std::shared_ptr<Model> GetWorkflowSetup() const;
    const VSK::String& GetViewTitle() const { return m_viewTitle; }
    ULONG GetViewFlags() const { return m_viewFlags; }
    // The text of child control `id`; empty when there is none.
    VSK::String GetDlgItemString(int id) const;

    static MOX::MOXEventTable& GetEventTable();

protected:
    void SetupWindow() override;
    void EvDestroy();

private:
    void ReceiveDocumentChanged(ULONG flags) { OnDocumentChanged(flags); }

    std::shared_ptr<Model> m_workflowModel;
    TavrinDocument* m_document = nullptr;
    VSK::String m_viewTitle;
    ULONG m_viewFlags;

    DECLARE_RESPONSE_TABLE(TavrinViewBase);
};

}  // namespace Tavrin
