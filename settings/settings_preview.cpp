#include "settings/settings_preview.h"

#include <algorithm>
#include <limits>

#include "document/calculation_expressions.h"
#include "document/models/setting_reads.h"
#include "host/com_helpers.h"
#include "host/host_calls.h"
#include "kymora/services/vazor_data.h"
#include "settings/vazordraw/data_win.h"
#include "settings/vazordraw/event_drawer.h"
#include "settings/vazordraw/graticule_drawer.h"
#include "settings/vazordraw/poly_line_trace_drawer.h"
#include "views/trace_palette.h"

namespace Tavrin {
namespace {

constexpr std::int32_t PressureChannelSetting = 1;
constexpr std::int32_t DetectionSourceSetting = 28;
constexpr std::int32_t EcgDetection = 1;
constexpr COLORREF GridColour = RGB(200, 200, 200);
// The window keeps a strip above the data for its sampling bar.
constexpr ULONG SamplingStrip = 0x40000000;
// The share of the data's range left free above and below it.
constexpr double RangeMargin = 0.05;

}  // namespace

std::unique_ptr<IDataPreview> CreateSettingsPreview() { return std::make_unique<SettingsPreview>(); }

SettingsPreview::SettingsPreview() = default;

SettingsPreview::~SettingsPreview()
{
    if (m_window) m_window->SetSampler(nullptr);
}

void SettingsPreview::SetModel(std::shared_ptr<Model> setup, TavrinDocument* document)
{
    m_setup = std::move(setup);
    m_document = document;
}

void SettingsPreview::Attach(IUnknown* hostDocument, IUnknown* hostData, OWL::TWindow* parent)
{
    m_hostDocument = hostDocument;
    m_hostData = hostData;
    m_parent = parent;
    ComPtr<IUnknown> context;
    if (const auto provider = MOX::Query<IVazorDataProvider>(hostDocument, IID_IVazorDataProvider))
        provider->CreateVazorData(0, context.ReleaseAndGetAddressOf());
    m_window = std::make_unique<VazorDraw::PreviewDataWinWButtons>(parent, context.Get(), SamplingStrip);
    m_window->Attr.Id = WindowId;
    m_window->SetChannelPaneCount(1);
    if (const auto controls = MOX::Query<IHostSamplingControls>(hostDocument, IID_IHostSamplingControls)) {
        ComPtr<IHostSampler> sampler;
        if (SUCCEEDED(controls->GetSampler(sampler.ReleaseAndGetAddressOf())) && sampler)
            m_window->SetSampler(sampler.Get());
    }
}

void SettingsPreview::Place(OWL::TWindow* parent, int controlId)
{
    if (!m_window || parent == nullptr) return;
    RECT place{};
    if (const HWND control = parent->GetDlgItem(controlId); control != nullptr) {
        ::GetWindowRect(control, &place);
        const POINT origin = parent->ClientToScreen({0, 0});
        OffsetRect(&place, -origin.x, -origin.y);
    }
    m_window->Attr.X = place.left;
    m_window->Attr.Y = place.top;
    m_window->Attr.W = place.right - place.left;
    m_window->Attr.H = place.bottom - place.top;
    if (!m_window->IsWindow()) m_window->Create();
    m_window->OWL::TWindow::MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top, true);
    // The whole recording in the data width; without data the view keeps its compression.
    LONGLONG ticks = 0;
    m_window->SetCompressionOnly(VSK::Rational(1, 1));
    if (IVazorRecordTimeline* timeline = m_window->Timeline()) timeline->GetNewestColumn(&ticks);
    const LONG width = std::max<LONG>(m_window->DataWidth(), 1);
    const VSK::Rational whole = VSK::Rational::FromDouble(static_cast<double>(ticks) / width);
    m_window->SetCompressionOnly(whole.Numerator() > 0 ? whole : VSK::Rational(10, 1));
    m_window->ShowPoint(0, 0, 2);
    Update();
}

std::vector<VSK::String> SettingsPreview::GetExpressions()
{
    std::vector<VSK::String> expressions;
    if (!m_setup) return expressions;
    expressions.push_back(BuildEdpDetExpressionUnlimited(*m_setup));
    if (!ReserveVirtualChannels()) return expressions;
    if (EnumSetting(m_setup.get(), DetectionSourceSetting) == EcgDetection) {
        expressions.emplace_back();
    } else {
        expressions.push_back(BuildMaxDetExpression(m_names[0]));
    }
    return expressions;
}

bool SettingsPreview::ReserveVirtualChannels()
{
    if (m_virtualChannels.size() == 2) return true;
    const auto data = MOX::Query<IDocumentData>(m_hostDocument, IID_IDocumentData);
    if (!data) return false;
    m_virtualChannels.clear();
    m_names.clear();
    for (int k = 0; k < 2; ++k) {
        CalcChannelRef made;
        BSTR name = nullptr;
        const HRESULT created = data->CreateChannel(0, 0, nullptr, &name, &made);
        m_names.emplace_back(name != nullptr ? name : L"");
        SysFreeString(name);
        if (FAILED(created)) return false;
        m_virtualChannels.push_back(made);
    }
    return true;
}

void SettingsPreview::Update()
{
    if (!m_window) return;
    SetTraces(GetExpressions());
}

void SettingsPreview::SetTraces(const std::vector<VSK::String>& expressions)
{
    const auto same = [](const VSK::String& a, const VSK::String& b) { return std::wcscmp(a.CStr(), b.CStr()) == 0; };
    if (expressions.size() == m_expressions.size() &&
        std::equal(expressions.begin(), expressions.end(), m_expressions.begin(), same))
        return;
    m_window->ClearTraceDrawers();
    m_expressions.clear();
    if (expressions.size() < 2 || m_virtualChannels.size() < 2) return;
    for (std::size_t k = 0; k < expressions.size(); ++k) {
        const CalcChannelRef& channel = m_virtualChannels[k];
        if (!MOX::SendStringPairMessage(m_hostDocument, expressions[k], VSK::String(),
                                        static_cast<LONG>(channel.index), channel.kind))
            return;
    }
    m_expressions = expressions;
    InstallDrawers();
}

void SettingsPreview::InstallDrawers()
{
    const auto pressure = static_cast<LONG>(ChannelSetting(m_setup.get(), PressureChannelSetting, 0));
    const COLORREF trace = DataPreviewBase::GetTraceColour(nullptr, 0);
    using VazorDraw::HostChannelKind;
    std::vector<ComPtr<IVazorRecordDrawer>> drawers{
        ComPtr<IVazorRecordDrawer>(new VazorDraw::GraticuleDrawer({pressure, HostChannelKind}, m_channelSet, GridColour)),
        ComPtr<IVazorRecordDrawer>(new VazorDraw::PolyLineTraceDrawer({pressure, HostChannelKind}, m_channelSet, trace))};
    for (const CalcChannelRef& events : m_virtualChannels)
        drawers.emplace_back(new VazorDraw::EventDrawer({static_cast<LONG>(events.index), events.kind}));
    for (const auto& drawer : drawers) m_window->AddTraceDrawer(drawer.Get());
    // The pressure lane scaled to its data with a margin, so that no row of the trace meets the
    // lane's edge; without data the lane keeps its range.
    double minimum = std::numeric_limits<double>::max();
    double maximum = std::numeric_limits<double>::lowest();
    VazorDraw::ChannelPane& lane = *m_window->Lane(0);
    if (lane.ValueRange(-1, -1, &minimum, &maximum, nullptr) == S_OK && minimum <= maximum) {
        const double margin = maximum > minimum ? (maximum - minimum) * RangeMargin : 1.0;
        lane.PushRange(1, minimum - margin, maximum + margin);
    }
    m_window->OWL::TWindow::Invalidate(true);
}

}  // namespace Tavrin
