#include "workflow/tests/workflow_host.h"

#include "controls/accordion.h"
#include "document/models/model_factory.h"
#include "document/models/setting_reads.h"
#include "host/module_object.h"
#include "host/view_class.h"
#include "kymora/hostobjects/application_object.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"
#include "workflow/step_dlg_class_obj.h"

namespace workflow_tests {
namespace {

std::set<std::int32_t>& LockableKinds()
{
    // Made at first use and shared by the whole process, which is why TearDown empties it again.
    static std::set<std::int32_t> kinds;
    return kinds;
}

Tavrin::Model* NewModel(std::int32_t kind, Tavrin::TavrinDocument& owner)
{
    if (LockableKinds().count(kind) == 0) return Tavrin::CreateModel(kind, &owner);
    // The last branch takes every remaining kind, so the set may hold only 2, 4 and 9.
    Tavrin::Model* made = kind == 2   ? static_cast<Tavrin::Model*>(new LockableModel<2>(&owner))
                          : kind == 4 ? static_cast<Tavrin::Model*>(new LockableModel<4>(&owner))
                                      : static_cast<Tavrin::Model*>(new LockableModel<9>(&owner));
    made->AddRef();
    return made;
}

// As the document makes its models: made, shared and observed by the document.
std::shared_ptr<Tavrin::Model> MakeModel(std::int32_t kind, Tavrin::TavrinDocument& owner)
{
    std::shared_ptr<Tavrin::Model> model = Tavrin::AdoptModel(NewModel(kind, owner));
    if (model) model->Attach(static_cast<IObserver*>(&owner));
    return model;
}

}  // namespace

void MakeLockableModels(std::set<std::int32_t> kinds) { LockableKinds() = std::move(kinds); }

void WorkflowHost::SetUp()
{
    DialogHost::SetUp();
    // Set before Open, so that the document's models are made by MakeModel.
    Tavrin::TavrinDocument::SetModelMaker(MakeModel);
    Tavrin::RegisterStepPaneFactories();
    Open({{L"Pressure", L"mmHg"}, {L"Volume", L"V", L"\u00B5L", 6}});
    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetIntSetting(1, 0);
    setup.SetIntSetting(2, 1);
    setup.Commit();
}

void WorkflowHost::TearDown()
{
    // The view goes first, while the document and the models it observes still exist.
    CloseView();
    MakeLockableModels({});
    DialogHost::TearDown();
}

void WorkflowHost::SetWorkflowType(std::int32_t type)
{
    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetBoolSetting(34, true);
    setup.SetEnumSetting(0, type);
    setup.Commit();
    // A view that is open handles the change before the caller looks at it.
    Run();
}

Tavrin::WorkflowView& WorkflowHost::OpenView(int width, int height, unsigned dpi)
{
    // Set before the window exists, because its sizes are worked out while it is created and
    // sized.
    standin::set_monitor_dpi(dpi);
    viewClass = ComPtr<IDocViewClass>(new MOXOwlDocViewClass<Tavrin::WorkflowView>(Tavrin::Module()));
    site = kymora::hostobjects::ViewSite::create(static_cast<Tavrin::ITavrinDocInterface*>(document.Get()),
                                                 L"Rat 3");
    IDocView2* made = nullptr;
    EXPECT_EQ(viewClass->CreateView(nullptr, static_cast<IViewSite*>(site.Get()), &made), S_OK);
    // Attach takes over the reference CreateView handed out and adds none.
    docView.Attach(made);
    const auto client = MOX::Query<IClientWindow>(docView.Get(), IID_IClientWindow);
    HWND window = nullptr;
    EXPECT_EQ(client->Create(static_cast<IMOXWindowService*>(site.Get()), &window), S_OK);
    // Creation sets the frame's width from the font, so both windows get their size afterwards,
    // the frame with room to spare.
    SetWindowPos(site->window(), nullptr, 0, 0, width + 40, height + 60, SWP_NOZORDER);
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER);
    ShowWindow(site->window(), SW_SHOW);
    view = dynamic_cast<Tavrin::WorkflowView*>(OWL::TWindow::FromHandle(window));
    EXPECT_NE(view, nullptr);
    Run();
    return *view;
}

void WorkflowHost::CloseView()
{
    // Does nothing without a view, so TearDown may follow a test's own CloseView.
    if (docView) docView->Close();
    docView = nullptr;
    site = nullptr;
    viewClass = nullptr;
    view = nullptr;
    Run();
    standin::set_monitor_dpi(96);
}

void WorkflowHost::Run()
{
    kymora::hostobjects::ApplicationObject& application = *kymora::hostobjects::application_object();
    application.pump();
    // The first pump handles waiting input, which may start an animation; with the clock past its
    // end, the later pumps handle the timers that came due and what they post.
    standin::advance_clock(VSKControls::AccordionAnimationMilliseconds + 80);
    application.pump();
    application.pump();
}

void WorkflowHost::Press(HWND window, POINT down, POINT up)
{
    ClientToScreen(window, &down);
    ClientToScreen(window, &up);
    standin::mouse_move(down.x, down.y);
    standin::mouse_down(standin::MouseButton::left, down.x, down.y);
    // The window handles the press, and can take the capture, before the pointer moves on.
    kymora::hostobjects::application_object()->pump();
    standin::mouse_move(up.x, up.y);
    standin::mouse_up(standin::MouseButton::left, up.x, up.y);
    Run();
}

void WorkflowHost::ClickHeader(int index)
{
    const VSKControls::Accordion& pane = view->GetPane(index);
    RECT client{};
    GetClientRect(pane.m_hWnd, &client);
    const POINT header{client.right / 2, pane.GetHeaderHeight() / 2};
    Press(pane.m_hWnd, header, header);
}

HWND WorkflowHost::Content(int index) const { return view->GetPane(index).GetContent(); }

Tavrin::ModelBaseNoTpl& WorkflowHost::ViewModel() { return ModelOf(Tavrin::WorkflowView::ViewModelKind); }

std::int32_t WorkflowHost::CurrentStep()
{
    return Tavrin::EnumSetting(&ViewModel(), Tavrin::WorkflowView::CurrentStepId, -1);
}

}  // namespace workflow_tests
