#pragma once

// What the views' tests stand a graph view on: a host document whose loop records are given
// per record (the loop data's event host) and whose channels have units, a module document over
// it with the pressure on channel 0 and the volume on channel 1, and the view made by its view
// class on kymora's view site, sized and painted as the host would.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tavrin_event.h"
#include "document/loopdata/tests/event_host.h"
#include "host/data_document_interfaces.h"
#include "host/document_interfaces.h"
#include "host/tavrin_document.h"
#include "kymora/hostobjects/view_site.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/standin_image.h"
#include "host/module_object.h"
#include "host/view_class.h"
#include "views/dpdt_max_edv_graph_view.h"

namespace views_tests {

// What a channel's units object answers to the host's units query: the raw unit and its prefix
// index, the converted unit (none: no conversion) and its prefix index.
struct UnitsAnswer {
    std::wstring raw;
    std::uint32_t rawPrefix = 1;
    std::wstring converted;
    std::uint32_t convertedPrefix = 1;
};

// A recorded channel as the host describes it: its calculation allows a volume calibration.
class RecordedChannelItem final : public IChannelItem {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetFlags(ULONG* flags) override
    {
        *flags = 0x40000000u;
        return S_OK;
    }
    HRESULT SetFlags(ULONG, ULONG) override { return S_OK; }
};

// The loop data's event host, with units for its channels (the channel objects of every record
// give them); its window service lets a table view connect to its data.
class ViewHost final : public IDataDocument, public IMOXWindowService {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT GetChannelCount(LONG* count) override;
    // Its channels as recorded channels.
    HRESULT GetItem(LONG index, ULONG kind, IUnknown** item) override;
    HRESULT GetRecordCount(LONG* count) override;
    HRESULT GetCount(ULONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetRangeObject(ULONG code, LONG record, LONG channel, IUnknown** range) override;
    HRESULT GetRecord(LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetRangeObject2(ULONG, LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT TestRange(ULONG, LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetTickCount(IUnknown*, LONG, ULONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetChannelDependencies(ULONG, LONG, ULONG, ULONG, IChannelIndexList**,
                                   IChannelIndexList**) override
    {
        return E_NOTIMPL;
    }
    HRESULT SetChildData(ULONG, IUnknown*) override { return S_OK; }
    HRESULT RemoveChildData(ULONG, IUnknown*) override { return S_OK; }
    HRESULT UpdateViews(ULONG) override { return S_OK; }
    HRESULT SetChannelUnits(ULONG, ULONG, LONG, ULONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetChannelTitle(LONG, ULONG, IVSKString**) override { return E_NOTIMPL; }
    HRESULT GetWindowHandle(HWND* window) override
    {
        *window = nullptr;
        return S_OK;
    }
    HRESULT GetApplicationObject(IUnknown** application) override
    {
        *application = nullptr;
        return E_NOTIMPL;
    }
    // The host document behind the window service, when a test gives one (its Davo Raz).
    HRESULT GetHostDocument(IHostDocumentObject** document) override
    {
        *document = hostDocument.Get();
        if (*document == nullptr) return E_NOTIMPL;
        (*document)->AddRef();
        return S_OK;
    }

    loopdata_tests::EventHost events;
    // Units by channel; a channel without one has no channel object.
    std::map<LONG, std::wstring> units;
    // The units queries the channels' objects answer; the unit alone for a channel without one.
    std::map<LONG, UnitsAnswer> unitsAnswers;
    LONG records = 1;
    ComPtr<IHostDocumentObject> hostDocument;
    // The records whose channel objects were asked for.
    std::vector<LONG> recordsAsked;

private:
    RecordedChannelItem channelItem_;
};

// What `draw` leaves on a white bitmap of the screen's kind, width × height.
standin::Image DrawnInMemory(int width, int height, const std::function<void(HDC)>& draw);
// Writes what a view shows as `name` when VIEWS_PNG_DIR names a folder, to be looked at.
void Keep(const standin::Image& image, const std::string& name);
// Where a window lies in the client area of `parent`.
RECT ChildRect(HWND child, HWND parent);
// Any pixel within `radius` of `p` of this colour (or, for a colour of -1, not white).
bool InkNear(const standin::Image& image, POINT p, int radius, long colour = -1);

// A loop record whose end-diastolic volume and dP/dt max are given.
Tavrin::TavrinEvent Loop(std::int32_t tick, double ved, double dpdtMax, std::int32_t state = Tavrin::LoopIncluded);

// The dP/dt view with hooks: redraw bits its hook raises again, and a clock that runs while a
// series beyond the first is asked for its loops.
class ProbeView final : public Tavrin::TavrindPdTMaxEDVGraphView {
public:
    using TavrindPdTMaxEDVGraphView::TavrindPdTMaxEDVGraphView;

    void OnRedrawFlag(ULONG bit) override;
    void GetSeriesLoopRange(LONG series, LONG* first, LONG* count) override;
    void OnLoopClicked(LONG loop) override { clicked.push_back(loop); }
    bool GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax) override
    {
        if (!bounds) return TavrindPdTMaxEDVGraphView::GetDataBounds(xMin, xMax, yMin, yMax);
        *xMin = (*bounds)[0];
        *xMax = (*bounds)[1];
        *yMin = (*bounds)[2];
        *yMax = (*bounds)[3];
        return true;
    }
    VSK::String GetPrintCommandText() override
    {
        return printText.IsEmpty() ? TavrindPdTMaxEDVGraphView::GetPrintCommandText() : printText;
    }

    // Raised again by its hook each time it is taken.
    ULONG raisedBit = 0;
    int hookRounds = 0;
    // Milliseconds the clock runs each time a series past the first gives its loops.
    DWORD slowness = 0;
    std::vector<LONG> clicked;
    VSK::String printText;
    // The data bounds (x min, x max, y min, y max) in place of the loop data's.
    std::optional<std::array<double, 4>> bounds;
};

class GraphView : public testing::Test {
public:
    // The graph's pixel of a data point.
    POINT PixelOf(double x, double y) const;

protected:
    GraphView();
    ~GraphView() override;

    // The loops of a record read as the analysis reads them (a terminal record follows them).
    void Analyse(LONG record, std::vector<Tavrin::TavrinEvent> loops);
    // A view made by its class on a view site, its client area `width` × `height`, at `dpi`.
    template <class View>
    View& MakeViewOf(int width = 600, int height = 400, unsigned dpi = 96)
    {
        if (!viewClass) viewClass = ComPtr<IDocViewClass>(new MOXOwlDocViewClass<View>(Tavrin::Module()));
        auto* made = dynamic_cast<View*>(OWL::TWindow::FromHandle(CreateView(width, height, dpi)));
        EXPECT_NE(made, nullptr);
        view = made;
        Paint();
        return *made;
    }
    // The dP/dt view so.
    Tavrin::TavrindPdTMaxEDVGraphView& MakeView(int width = 600, int height = 400, unsigned dpi = 96)
    {
        return MakeViewOf<Tavrin::TavrindPdTMaxEDVGraphView>(width, height, dpi);
    }
    // The probe made on a view site as the view class would, 600 × 400 at 96 dpi.
    ProbeView& MakeProbe();
    // The window of a view of the view class, sized and shown.
    HWND CreateView(int width, int height, unsigned dpi);
    // The document's change notification of `flags`, as the host hands it to the view.
    void NotifyChanged(ULONG flags = 8);
    // Pending messages handled and every window painted.
    void Paint();
    // The view's window and the graph's, as the host sees them.
    HWND ViewWindow() const;
    HWND GraphWindow() const;
    // The view printed through its Print command on a printer of `dpi`: the texts drawn on the
    // page, none turned (the upright axis title left out).
    std::vector<standin::DrawnText> PrintedTexts(int dpi);
    // Fails for each two texts whose boxes overlap (but a text drawn again at its place), and for
    // fewer texts than `least`.
    static void ExpectApart(const std::vector<standin::DrawnText>& texts, std::size_t least);
    // A mouse move or click at a point of the graph window's client area.
    void MoveMouse(POINT point);
    void Click(POINT point);

    ViewHost host;
    ComPtr<Tavrin::TavrinDocument> document;
    ComPtr<kymora::hostobjects::ViewSite> site;
    ComPtr<IDocViewClass> viewClass;
    ComPtr<IDocView2> docView;
    Tavrin::TavrinGraphViewBase* view = nullptr;
    std::unique_ptr<OWL::TWindow> siteWindow;
    std::unique_ptr<ProbeView> probe;
};

}  // namespace views_tests
