/*
 * Gives the graph view tests a host to run against: it answers for channels, records and units,
 * feeds loops to a real document, makes a view on that document and drives it with mouse, paint
 * and print calls. The fixture's constructor builds the document over `host`, and GetRangeObject
 * answers later unit queries from the host's `records`, `units` and `unitsAnswers`. A test
 * normally calls Analyse, makes a view, and calls NotifyChanged when loops arrive after that. The
 * mouse, paint, print and pixel helpers go through `view`, so they need a view first.
 */
#include "views/tests/view_host.h"

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <unistd.h>

#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "graph/graph2d_window.h"
#include "host/host_view_interfaces.h"
#include "host/units_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/module_object.h"
#include "host/simple_unknown.h"
#include "host/tavrin_message_indices.h"
#include "host/view_class.h"
#include "host/view_interfaces.h"
#include "kymora/graphservices/graph_services.h"
#include "kymora/hostobjects/print_service.h"
#include "platform/com/bstr.h"
#include "platform/win32/messages.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "platform/win32/monitors.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

// Stands ahead of ChannelObject because a specialisation has to be declared before the first use
// that would instantiate the primary template.
template <>
struct InterfaceId<IHostChannelObject> {
    static constexpr const IID& iid = IID_IHostChannelObject;
};

namespace views_tests {
namespace {

constexpr LONG End = 0x7FFFFFFF;

// A channel object that gives its unit and delivers its values in it; its units object also
// answers the host's units query.
class ChannelObject final : public SimpleUnknownImp1<IHostChannelObject, 1>, public IHostUnits {
public:
    ChannelObject(std::wstring unit, UnitsAnswer answer)
        : m_unit(std::move(unit)), m_answer(std::move(answer))
    {
    }

    // Both bases bring in the IUnknown methods. These three overrides send calls through either
    // base to the one implementation, and so to one reference count.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return SimpleUnknownImp1<IHostChannelObject, 1>::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return SimpleUnknownImp1<IHostChannelObject, 1>::AddRef(); }
    ULONG Release() override { return SimpleUnknownImp1<IHostChannelObject, 1>::Release(); }
    HRESULT InternalQueryInterface(REFIID iid, void** object) override
    {
        // The base class is instantiated for IHostChannelObject alone, so the second interface has
        // to be answered here.
        if (iid == IID_IHostUnits) {
            *object = static_cast<IHostUnits*>(this);
            return S_OK;
        }
        return SimpleUnknownImp1<IHostChannelObject, 1>::InternalQueryInterface(iid, object);
    }

    // Both texts are newly allocated and become the caller's to free. The last conversion field is
    // 0 when there is no converted unit: for channel 0 without an answer of its own, the raw text
    // is "kPa" with prefix 1, the converted text is empty and that field is 0.
    HRESULT GetUnits(BSTR* rawUnit, UnitsRawRecord* raw, BSTR* convertedUnit,
                     UnitsConversionRecord* conversion) override
    {
        *rawUnit = SysAllocString(m_answer.raw.c_str());
        raw->prefixIndex = m_answer.rawPrefix;
        *convertedUnit = SysAllocString(m_answer.converted.c_str());
        *conversion = {1.0, 0.0, m_answer.convertedPrefix, m_answer.converted.empty() ? 0u : 1u};
        return S_OK;
    }
    HRESULT GetConversionKind(ULONG* kind) override
    {
        *kind = 0;
        return S_OK;
    }
    HRESULT GetPointTexts(ULONG*, LONG, BSTR*, LONG* count) override
    {
        *count = 0;
        return S_OK;
    }

    // The object serves as its own units object. The cast picks one of its two IUnknown bases,
    // since a direct conversion would be ambiguous, and the AddRef gives the caller a reference to
    // release.
    HRESULT GetUnits(IUnknown** units) override
    {
        *units = static_cast<IHostChannelObject*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT GetUnitText(IUnknown*, LONG, BSTR* text) override
    {
        *text = SysAllocString(m_unit.c_str());
        return S_OK;
    }
    HRESULT GetScaleOffset(double* scale, double* offset) override
    {
        *scale = 1.0;
        *offset = 0.0;
        return S_OK;
    }

private:
    std::wstring m_unit;
    UnitsAnswer m_answer;
};

}  // namespace

// Only the two window and data interfaces come from the host itself; each other request goes on to
// `events`. No reference is added here, because the fixture holds the host as a member and decides
// its lifetime.
HRESULT ViewHost::QueryInterface(REFIID iid, void** object)
{
    if (iid == IID_IDataDocument) {
        *object = static_cast<IDataDocument*>(this);
        return S_OK;
    }
    if (iid == IID_IMOXWindowService) {
        *object = static_cast<IMOXWindowService*>(this);
        return S_OK;
    }
    return events.QueryInterface(iid, object);
}

HRESULT ViewHost::GetChannelCount(LONG* count)
{
    *count = 2;
    return S_OK;
}

HRESULT RecordedChannelItem::QueryInterface(REFIID iid, void** object)
{
    if (iid != IID_IUnknown && iid != IID_IChannelItem) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IChannelItem*>(this);
    return S_OK;
}

// One shared item stands for both channels. With a channel count of 2, indices 0 and 1 succeed,
// while -1 or 2 gives E_INVALIDARG and a null item.
HRESULT ViewHost::GetItem(LONG index, ULONG kind, IUnknown** item)
{
    LONG channels = 0;
    GetChannelCount(&channels);
    *item = nullptr;
    if (kind != ChannelItemKind || index < 0 || index >= channels) return E_INVALIDARG;
    *item = &channelItem_;
    return S_OK;
}

HRESULT ViewHost::GetRecordCount(LONG* count)
{
    *count = records;
    return S_OK;
}

HRESULT ViewHost::GetRangeObject(ULONG code, LONG record, LONG channel, IUnknown** range)
{
    *range = nullptr;
    if (code != ChannelObjectCode || record < 0 || record >= records) return E_INVALIDARG;
    // Logged after the code and record checks but before the unit lookup, so a request for a
    // channel without a unit is still recorded and one for an unknown record is not.
    recordsAsked.push_back(record);
    const auto unit = units.find(channel);
    if (unit == units.end()) return E_INVALIDARG;
    // Without an answer of its own the units are the unit alone, as a host keeps one it does not
    // split into a prefix and a unit.
    const auto answer = unitsAnswers.find(channel);
    *range = static_cast<IHostChannelObject*>(
        new ChannelObject(unit->second, answer != unitsAnswers.end() ? answer->second : UnitsAnswer{unit->second, 1, L"", 1}));
    return S_OK;
}

standin::Image DrawnInMemory(int width, int height, const std::function<void(HDC)>& draw)
{
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the memory context: a new memory context holds a
    // monochrome bitmap, and the result would lose its colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    RECT all{0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(memory);
    // The bitmap must be out of the context before it is read and deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
    standin::Image image = standin::bitmap_image(bitmap);
    DeleteObject(bitmap);
    return image;
}

// Writes nothing unless VIEWS_PNG_DIR is set, so ordinary runs leave no images behind.
void Keep(const standin::Image& image, const std::string& name)
{
    if (const char* folder = std::getenv("VIEWS_PNG_DIR")) standin::save_png(image, std::string(folder) + "/" + name);
}

// Only the top-left corner is converted to the parent's client coordinates; the size comes from
// the screen rectangle. A child at (110, 70)-(210, 120) in a parent whose client origin is (100,
// 50) gives (10, 20)-(110, 70).
RECT ChildRect(HWND child, HWND parent)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(parent, &corner);
    return {corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
}

// Searches a square of 2 * radius + 1 pixels a side, so radius 2 covers 25 pixels. A negative
// colour accepts any pixel that is not white. Positions outside the image are skipped, and a
// square wholly outside finds nothing.
bool InkNear(const standin::Image& image, POINT p, int radius, long colour)
{
    for (int y = p.y - radius; y <= p.y + radius; ++y)
        for (int x = p.x - radius; x <= p.x + radius; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const COLORREF c = image.color(x, y);
            if (colour < 0 ? c != RGB(255, 255, 255) : c == static_cast<COLORREF>(colour)) return true;
        }
    return false;
}

Tavrin::TavrinEvent Loop(std::int32_t tick, double ved, double dpdtMax, std::int32_t state)
{
    Tavrin::TavrinEvent event = loopdata_tests::Loop(tick, state, 0.0);
    event.ved = ved;
    event.dpdtMax = dpdtMax;
    return event;
}

GraphView::GraphView()
{
    kymora::graphservices::register_graph_services();
    // GetRangeObject refuses a channel without an entry here, so the units are in place before the
    // document is made.
    host.units = {{0, L"kPa"}, {1, L"\u00B5L"}};
    document = ComPtr<Tavrin::TavrinDocument>(
        new Tavrin::TavrinDocument(nullptr, nullptr, static_cast<IDataDocument*>(&host)));
    document->OnHostViewsBound();
    auto& setup = dynamic_cast<Tavrin::ModelBaseNoTpl&>(*document->GetModel(1));
    setup.SetIntSetting(1, 0);
    setup.SetIntSetting(2, 1);
    setup.Commit();
}

// Raising the same bit again from inside its own hook gives the running pass new work each round;
// `hookRounds` shows where the pass stopped.
void ProbeView::OnRedrawFlag(ULONG bit)
{
    if (bit != raisedBit) return;
    ++hookRounds;
    SetRedrawFlag(bit);
}

void ProbeView::GetSeriesLoopRange(LONG series, LONG* first, LONG* count)
{
    if (series > GetPlotKind() && slowness > 0) standin::advance_clock(slowness);
    TavrindPdTMaxEDVGraphView::GetSeriesLoopRange(series, first, count);
}

// The probe goes before the window that is its parent, and the document view is closed while its
// site still exists. The monitor's resolution is shared by the tests, so it goes back to 96 for
// the next one.
GraphView::~GraphView()
{
    probe.reset();
    siteWindow.reset();
    if (docView) docView->Close();
    docView = nullptr;
    site = nullptr;
    standin::set_monitor_dpi(96);
}

// Appends a terminal loop 100 ticks after the last one: loops ending at 400 get it at 500, an
// empty list at 100. The record count only grows. If the record can't be opened, the assertion
// leaves this function alone and the calling test runs on.
void GraphView::Analyse(LONG record, std::vector<Tavrin::TavrinEvent> loops)
{
    const std::int32_t last = loops.empty() ? 0 : loops.back().tick;
    loops.push_back(Loop(last + 100, 0.0, 0.0, Tavrin::LoopTerminal));
    host.records = std::max(host.records, record + 1);
    host.events.SetLoops(L"tavrin", record, loops);
    Tavrin::TavrinData& data = document->LoopData();
    ASSERT_TRUE(data.OpenRecord(record, 0, host.events.Channel(L"tavrin"), 0));
    data.ReadLoops(End);
    data.CloseRecord();
}

HWND GraphView::CreateView(int width, int height, unsigned dpi)
{
    standin::set_monitor_dpi(dpi);
    site = kymora::hostobjects::ViewSite::create(static_cast<Tavrin::ITavrinDocInterface*>(document.Get()),
                                                 L"Rat 3");
    IDocView2* made = nullptr;
    EXPECT_EQ(viewClass->CreateView(nullptr, static_cast<IViewSite*>(site.Get()), &made), S_OK);
    // Attach takes over the reference that CreateView returned, without adding another.
    docView.Attach(made);
    const auto client = MOX::Query<IClientWindow>(docView.Get(), IID_IClientWindow);
    HWND window = nullptr;
    EXPECT_EQ(client->Create(static_cast<IMOXWindowService*>(site.Get()), &window), S_OK);
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER);
    ShowWindow(site->window(), SW_SHOW);
    return window;
}

ProbeView& GraphView::MakeProbe()
{
    site = kymora::hostobjects::ViewSite::create(static_cast<Tavrin::ITavrinDocInterface*>(document.Get()),
                                                 L"Rat 3");
    siteWindow = std::make_unique<OWL::TWindow>(site->window(), nullptr);
    probe = std::make_unique<ProbeView>(siteWindow.get(), nullptr, nullptr, static_cast<IViewSite*>(site.Get()),
                                        nullptr, nullptr);
    // The unique_ptr owns the probe, so the window must not delete itself as well.
    probe->SetAutoDelete(false);
    EXPECT_TRUE(probe->Create());
    view = probe.get();
    SetWindowPos(probe->GetHandle(), nullptr, 0, 0, 600, 400, SWP_NOZORDER);
    ShowWindow(site->window(), SW_SHOW);
    Paint();
    return *probe;
}

void GraphView::NotifyChanged(ULONG flags)
{
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, Tavrin::MessageIndex::DocumentChanged>::GetMsgId(&id);
    // Goes straight to the view's observer entry. The address of `flags` is good only during this
    // call.
    view->DispatchObserverEvent(id, &flags);
}

void GraphView::Paint()
{
    standin::pump_messages();
    UpdateWindow(ViewWindow());
    UpdateWindow(GraphWindow());
    // Handles what the painting itself posted.
    standin::pump_messages();
}

HWND GraphView::ViewWindow() const { return view->GetHandle(); }

HWND GraphView::GraphWindow() const { return view->GetGraph().GetHandle(); }

std::vector<standin::DrawnText> GraphView::PrintedTexts(int dpi)
{
    const auto folder = std::filesystem::temp_directory_path() / ("views_texts_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto& service = kymora::hostobjects::print_service();
    service.set_output((folder / "page.pdf").wstring(), "", dpi);
    std::vector<standin::DrawnText> texts;
    standin::set_text_watcher([&](const standin::DrawnText& text) {
        // Rotated texts are left out, which keeps the boxes that ExpectApart compares upright.
        if (text.escapement == 0) texts.push_back(text);
    });
    EXPECT_EQ(view->FireCommand(0x8001000B), S_OK);
    // The watcher refers to the local `texts`, so it must be removed before the function returns.
    standin::set_text_watcher({});
    service.set_output(L"", "", 600);
    std::filesystem::remove_all(folder);
    return texts;
}

// The minimum count keeps an empty or short list from passing unnoticed. Boxes that only touch
// count as apart: a right edge at 50 against a left edge at 50 passes.
void GraphView::ExpectApart(const std::vector<standin::DrawnText>& texts, std::size_t least)
{
    EXPECT_GE(texts.size(), least);
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const RECT& a = texts[i].box;
            const RECT& b = texts[j].box;
            // The axes are drawn again over the scene: a text again at its place is the same.
            if (texts[i].text == texts[j].text && EqualRect(&a, &b)) continue;
            const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << std::string(texts[i].text.begin(), texts[i].text.end()) << " and "
                               << std::string(texts[j].text.begin(), texts[j].text.end());
        }
}

void GraphView::MoveMouse(POINT point)
{
    SendMessageW(GraphWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
}

void GraphView::Click(POINT point)
{
    SendMessageW(GraphWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageW(GraphWindow(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

// The offset is in data units and is added before scaling: x = 36.5 with offset -20, scale 10 and
// plot left 50 gives 215. Fractions are cut off. The result holds only until the axes or the
// window size change, so ask again after either.
POINT GraphView::PixelOf(double x, double y) const
{
    const MGraph1::Graph2DDrawer& drawer = view->GetGraph();
    const RECT plot = drawer.GetPlotRect(drawer.GetFrame());
    const auto& tx = drawer.XPixelTransform();
    const auto& ty = drawer.YPixelTransform();
    return {static_cast<LONG>((x + tx.offset) * tx.scale + plot.left), static_cast<LONG>((y + ty.offset) * ty.scale + plot.top)};
}

}  // namespace views_tests
