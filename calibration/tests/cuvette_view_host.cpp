#include "calibration/tests/cuvette_view_host.h"

#include <cstdlib>

#include "foundation/window_text.h"
#include "host/module_object.h"
#include "host/view_class.h"
#include "kymora/graphservices/graph_services.h"
#include "kymora/hostobjects/application_object.h"
#include "platform/win32/controls.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/monitors.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

namespace calibration_tests {
namespace {

std::vector<float> StretchSamples()
{
    std::vector<float> samples;
    for (const float value : Stretches) samples.insert(samples.end(), StretchLength, value);
    return samples;
}

}  // namespace

CuvetteViewTest::CuvetteViewTest(const std::wstring& conductanceUnit, std::size_t records)
    : CalibratorDocument({L"mmHg", conductanceUnit}, records, StretchSamples()),
      m_hostObjects(std::make_unique<kymora::hostobjects::HostObjectsRegistration>())
{
    kymora::graphservices::register_graph_services();
    standin::clear_message_boxes();
    Set(1, {{1, 0}, {2, ConductanceChannel}, {34, 0}});
}

CuvetteViewTest::~CuvetteViewTest()
{
    CloseView();
    standin::clear_modal_answers();
    standin::clear_message_boxes();
    standin::set_monitor_dpi(96);
}

void CuvetteViewTest::CloseView()
{
    if (m_docView) m_docView->Close();
    m_docView = nullptr;
    m_site = nullptr;
    m_viewClass = nullptr;
    view = nullptr;
    table = nullptr;
    Run();
}

CuvetteView& CuvetteViewTest::OpenView(int width, int height, unsigned dpi)
{
    CloseView();
    standin::set_monitor_dpi(dpi);
    m_viewClass = ComPtr<IDocViewClass>(new MOXOwlDocViewClass<CuvetteView>(Tavrin::Module()));
    m_site = kymora::hostobjects::ViewSite::create(static_cast<ITavrinDocInterface*>(document.Get()), L"Rat 3");
    IDocView2* made = nullptr;
    EXPECT_EQ(m_viewClass->CreateView(nullptr, static_cast<IViewSite*>(m_site.Get()), &made), S_OK);
    m_docView.Attach(made);
    const auto client = MOX::Query<IClientWindow>(m_docView.Get(), IID_IClientWindow);
    HWND window = nullptr;
    EXPECT_EQ(client->Create(static_cast<IMOXWindowService*>(m_site.Get()), &window), S_OK);
    SetWindowPos(m_site->window(), nullptr, 0, 0, width + 40, height + 60, SWP_NOZORDER);
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER);
    ShowWindow(m_site->window(), SW_SHOW);
    view = dynamic_cast<CuvetteView*>(OWL::TWindow::FromHandle(window));
    EXPECT_NE(view, nullptr);
    table = view->GetTableData();
    Run();
    return *view;
}

void CuvetteViewTest::Run()
{
    kymora::hostobjects::application_object()->pump();
    standin::pump_messages();
}

void CuvetteViewTest::SelectStretch(std::size_t index, LONG record)
{
    const ComPtr<IHostSelection> selection = document->HostSelection();
    ASSERT_TRUE(selection);
    const LONG start = static_cast<LONG>(index) * StretchLength;
    selection->SelectRange(0, {record, start}, {record, start + StretchLength});
    selection->SelectChannel(ConductanceChannel, 0, 0);
}

void CuvetteViewTest::ClickCell(LONG row, LONG column) { view->OnCellCommand(MainSection, row, column); }

void CuvetteViewTest::TypeCell(LONG row, LONG column, const std::wstring& text)
{
    view->OnCellValue(MainSection, row, column, VSK::String(text.c_str()).GetInterface());
    Run();
}

void CuvetteViewTest::Click(int id)
{
    SendMessageW(view->GetDlgItem(id), BM_CLICK, 0, 0);
    Run();
}

void CuvetteViewTest::TypeEdit(int id, const std::wstring& text)
{
    SetWindowTextW(view->GetDlgItem(id), text.c_str());
    Run();
}

std::wstring CuvetteViewTest::Text(int id) const { return VSK::GetWindowTextString(view->GetDlgItem(id)); }

bool CuvetteViewTest::Enabled(int id) const { return IsWindowEnabled(view->GetDlgItem(id)) != FALSE; }

bool CuvetteViewTest::Visible(int id) const { return IsWindowVisible(view->GetDlgItem(id)) != FALSE; }

std::wstring CuvetteViewTest::Cell(LONG row, LONG column)
{
    VSK::String text;
    EXPECT_EQ(table->GetCellText(MainSection, row, column, VSK::StringOutParam(text)), S_OK) << row << ", " << column;
    return text.CStr();
}

RECT CuvetteViewTest::Place(int id) const
{
    RECT rect{};
    GetWindowRect(view->GetDlgItem(id), &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(view->GetHandle(), &corner);
    return {corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
}

void CuvetteViewTest::SetWells(const std::vector<double>& volumes, const DoubleGrid& measurements)
{
    ModelBaseNoTpl& cuvette = ModelOf(5);
    cuvette.SetDoubleVectorSetting(37, volumes);
    cuvette.SetRecord20Setting(38, measurements);
    cuvette.Commit();
    Run();
}

std::vector<std::wstring> CuvetteViewTest::Messages()
{
    std::vector<std::wstring> texts;
    for (const standin::MessageBoxRecord& box : standin::message_boxes()) texts.push_back(box.text);
    standin::clear_message_boxes();
    return texts;
}

void CuvetteViewTest::Keep(const standin::Image& image, const std::string& name)
{
    if (const char* folder = std::getenv("CALIBRATION_PNG_DIR")) standin::save_png(image, std::string(folder) + "/" + name);
}

}  // namespace calibration_tests
