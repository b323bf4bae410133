/*
 * Shows recorded data in a window inside a dialog, with traces drawn from expressions that the
 * host evaluates on virtual channels. Attach comes first: it keeps the host objects, asks for the
 * channel service and makes the window object. Place then creates the window over a control, fits
 * the recording to its width and calls Update, which passes the current expressions and traces to
 * SetTraces. An expression can be bound only once ReserveVirtualChannels has obtained channels.
 * FillPreviewData stands apart from this path and reads thinned samples into a caller's list.
 */
#include "views/data_preview_base.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "foundation/si_prefix.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_calls.h"
#include "host/host_getters.h"
#include "host/message_ids.h"
#include "host/view_context_interfaces.h"
#include "kymora/services/channel_calc.h"
#include "kymora/services/document_calc.h"
#include "kymora/services/vazor_data.h"
#include "settings/vazordraw/data_win.h"
#include "settings/vazordraw/drawing_settings.h"
#include "views/preview_step.h"
#include "views/trace_appearance.h"
#include "views/view_base.h"

namespace Tavrin {
namespace {

// The window keeps a strip above the data for its sampling bar.
constexpr ULONG SamplingStrip = 0x40000000;
// The share of the data's range left free above and below it.
constexpr double RangeMargin = 0.05;
// The values a sample stream is read in.
constexpr ULONG ReadChunk = 4096;
// The view's compression while there is no data to fit.
const VSK::Rational EmptyCompression(10, 1);

// The samples a preview read covers, counted over the records end to end.
class PreviewSpan final : public PreviewDataSource {
public:
    // The part to read runs from first up to, but not including, end; whole is the length of all
    // the records together.
    PreviewSpan(LONGLONG first, LONGLONG end, LONGLONG whole) : m_first(first), m_end(end), m_whole(whole) {}

    bool GetSelection(LONGLONG* first, LONGLONG* end) override
    {
        *first = m_first;
        *end = m_end;
        // There is a selection in every case, even when it covers the whole recording.
        return true;
    }
    void GetWholeRange(LONGLONG* first, LONGLONG* end) override
    {
        *first = 0;
        *end = m_whole;
    }
    // False tells the caller that no step is given; the argument is left untouched.
    bool GetStep(double*) override { return false; }

private:
    LONGLONG m_first;
    LONGLONG m_end;
    LONGLONG m_whole;
};

// The host's check of an expression for a virtual channel: valid or not, and the unit of its
// values as "prefix letter + base unit", empty without one.
struct ExpressionCheck {
    bool valid = false;
    VSK::String unit;
};

ExpressionCheck CheckExpression(IUnknown* document, const CalcChannelRef& channel, const VSK::String& expression)
{
    ULONG calculations = 0;
    // The id obtained for this GUID is also the key under which the registry is asked for the
    // calculations' class object.
    MsgIdClass<&ChannelCalcMessageGUID, 0>::GetMsgId(&calculations);
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    ComPtr<IExpressionCheck> check;
    // No registry, a failed lookup and a lookup that yields nothing all end as an invalid check,
    // which SetTraces treats like a refused expression.
    if (registry == nullptr ||
        FAILED(registry->GetClassObject(calculations, IID_IExpressionCheck,
                                        reinterpret_cast<void**>(check.ReleaseAndGetAddressOf()))) ||
        !check)
        return {};
    BSTR base = nullptr;
    LONG prefix = 0;
    const HRESULT checked = check->CheckExpression(document, channel, expression.CStr(), &base, &prefix);
    // Any success code makes the expression valid, but the unit is taken only with S_OK and a base
    // text, so a valid expression may come back without one.
    ExpressionCheck result{SUCCEEDED(checked), {}};
    if (checked == S_OK && base != nullptr)
        result.unit = VSK::String(VSK::PrefixedUnit(base, static_cast<int>(prefix)).GetText().c_str());
    // Freed on every path after the call; SysFreeString accepts null, so no test is needed.
    SysFreeString(base);
    return result;
}

}  // namespace

DataPreviewBase::DataPreviewBase() = default;

DataPreviewBase::~DataPreviewBase()
{
    // The window gives up the host's sampler before it is destroyed, and the channel service is
    // released only after the window has gone.
    if (m_window) m_window->SetSampler(nullptr);
    m_window.reset();
    m_channels.Reset();
}

void DataPreviewBase::Attach(IUnknown* hostDocument, IUnknown* hostData, OWL::TWindow* parent)
{
    m_hostDocument = hostDocument;
    m_hostData = hostData;
    m_parent = parent;
    // A host document without this interface leaves m_channels empty; the window is still made,
    // but ReserveVirtualChannels then answers false.
    if (const auto source = MOX::Query<IPreviewChannelSource>(hostDocument, IID_IPreviewChannelSource))
        source->CreatePreviewChannels(ChannelKind, m_channels.ReleaseAndGetAddressOf());
    // The window object must exist before the sampler is looked up, because the sampler is handed
    // straight to it.
    CreateWindow(WindowId);
    if (const auto controls = MOX::Query<IHostSamplingControls>(hostDocument, IID_IHostSamplingControls)) {
        ComPtr<IHostSampler> sampler;
        if (SUCCEEDED(controls->GetSampler(sampler.ReleaseAndGetAddressOf())) && sampler)
            m_window->SetSampler(sampler.Get());
    }
}

void DataPreviewBase::CreateWindow(int id)
{
    ComPtr<IUnknown> context;
    // Without a provider the context stays null, and the window is made with that.
    if (const auto provider = MOX::Query<IVazorDataProvider>(m_hostDocument, IID_IVazorDataProvider))
        provider->CreateVazorData(0, context.ReleaseAndGetAddressOf());
    m_window = std::make_unique<VazorDraw::PreviewDataWinWButtons>(m_parent, context.Get(), SamplingStrip);
    m_window->Attr.Id = id;
    // One pane, the one SetRange reaches as Lane(0).
    m_window->SetChannelPaneCount(1);
}

void DataPreviewBase::Place(OWL::TWindow* parent, int controlId)
{
    if (!m_window || parent == nullptr) return;
    // Stays all zero when the control is not found, which leaves the window without a size.
    RECT place{};
    if (const HWND control = parent->GetDlgItem(controlId); control != nullptr) {
        ::GetWindowRect(control, &place);
        // GetWindowRect answers in screen coordinates, while a child is placed in its parent's
        // client area. A control at screen (300, 240) in a client area that starts at (100, 200)
        // belongs at (200, 40).
        const POINT origin = parent->ClientToScreen({0, 0});
        OffsetRect(&place, -origin.x, -origin.y);
    }
    m_window->Attr.X = place.left;
    m_window->Attr.Y = place.top;
    m_window->Attr.W = place.right - place.left;
    m_window->Attr.H = place.bottom - place.top;
    // Attr serves the first creation and the move below serves a window that already exists, so
    // Place may be called again.
    if (!m_window->IsWindow()) m_window->Create();
    m_window->OWL::TWindow::MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top, true);
    // The whole recording in the data width: its ticks are its columns at one tick a column.
    LONGLONG ticks = 0;
    m_window->SetCompressionOnly(VSK::Rational(1, 1));
    if (IVazorRecordTimeline* timeline = m_window->Timeline()) timeline->GetNewestColumn(&ticks);
    // At least 1, so that the division below has no zero divisor.
    const LONG width = std::max<LONG>(m_window->DataWidth(), 1);
    // 600000 ticks in 400 columns give 1500 ticks a column.
    const VSK::Rational whole = VSK::Rational::FromDouble(static_cast<double>(ticks) / width);
    // With no timeline or no ticks the ratio is 0, which cannot serve as a compression, so
    // EmptyCompression takes its place.
    m_window->SetCompressionOnly(whole.Numerator() > 0 ? whole : EmptyCompression);
    m_window->ShowPoint(0, 0, 2);
    Update();
}

void DataPreviewBase::Update()
{
    const std::vector<PreviewTrace> traces = GetTraces();
    const std::vector<VSK::String> expressions = GetExpressions();
    SetTraces(expressions, traces);
}

bool DataPreviewBase::ReserveVirtualChannels()
{
    // Both channels or none count as reserved. After a failure part way the size is not 2, so the
    // next call starts again from empty lists.
    if (m_virtualChannels.size() == 2) return true;
    if (!m_channels) return false;
    m_virtualChannels.clear();
    m_names.clear();
    for (int k = 0; k < 2; ++k) {
        CalcChannelRef made;
        BSTR name = nullptr;
        const HRESULT reserved = m_channels->ReserveChannel(&name, &made);
        const VSK::String kept(name != nullptr ? name : L"");
        // Freed before the result is tested, so that a failed call leaves no string behind either.
        SysFreeString(name);
        if (FAILED(reserved)) return false;
        m_virtualChannels.push_back(made);
        m_names.push_back(kept);
    }
    return true;
}

// Replaces what the window draws, unless the expressions and traces equal those in place. The
// remembered lists are emptied before the first check and filled after the last one passes, so a
// refused set is not remembered and the same text is checked afresh at the next call.
void DataPreviewBase::SetTraces(const std::vector<VSK::String>& expressions, const std::vector<PreviewTrace>& traces)
{
    const auto same = [](const VSK::String& a, const VSK::String& b) { return std::wcscmp(a.CStr(), b.CStr()) == 0; };
    // The sizes are compared first because std::equal reads as many entries of m_expressions as
    // there are new expressions.
    if (expressions.size() == m_expressions.size() &&
        std::equal(expressions.begin(), expressions.end(), m_expressions.begin(), same) && traces == m_traces)
        return;
    if (!m_window) return;
    // Only sampling that is running gets paused for the change, so a window that was not sampling
    // is not started at the end.
    const bool sampling = m_window->GetSamplingState() == VazorDraw::SamplingRunState;
    if (sampling) m_window->SetSamplingState(VazorDraw::SamplingPausedState);
    m_window->ClearTraceDrawers();
    m_expressions.clear();
    m_traces.clear();
    // Each expression needs a reserved channel of its own; with too few, nothing is bound and the
    // window is left without drawers.
    if (expressions.size() > m_virtualChannels.size()) return;
    // Each channel is checked and bound in turn: an expression may read the channel before it.
    for (std::size_t k = 0; k < expressions.size(); ++k) {
        const CalcChannelRef& channel = m_virtualChannels[k];
        const ExpressionCheck check = CheckExpression(m_hostDocument, channel, expressions[k]);
        // The binding message goes out only for an expression the check accepted, and carries the
        // unit the check found.
        if (!check.valid ||
            !MOX::SendStringPairMessage(m_hostDocument, expressions[k], check.unit, static_cast<LONG>(channel.index),
                                        channel.kind)) {
            ReportError(VSK::String(L"Invalid Equation"), VSK::String(L"The equation you entered is not valid"),
                        VSK::String());
            return;
        }
    }
    m_expressions = expressions;
    m_traces = traces;
    InstallDrawers();
    m_window->OWL::TWindow::Invalidate(true);
    if (sampling) m_window->SetSamplingState(VazorDraw::SamplingRunState);
}

void DataPreviewBase::SetRange(double minimum, double maximum)
{
    // Written as !(minimum <= maximum) because a NaN fails every comparison, so this refuses it
    // together with a reversed range.
    if (!m_window || !(minimum <= maximum) || !std::isfinite(minimum) || !std::isfinite(maximum)) return;
    VazorDraw::ChannelPane* lane = m_window->Lane(0);
    if (lane == nullptr) return;
    // A margin, so that no row of the trace meets the lane's edge.
    const double margin = maximum > minimum ? (maximum - minimum) * RangeMargin : 1.0;
    // A range of 0 to 200 is shown as -10 to 210. A flat trace at 5 has no height to take a share
    // of, so it gets a margin of 1 and is shown from 4 to 6.
    lane->PushRange(1, minimum - margin, maximum + margin);
}

void DataPreviewBase::ApplyColours()
{
    if (!m_window) return;
    // The host's display values: the grid's switch (0x800C0009), its palette colour
    // (0x800C000A) and its style (0x800C000E, 0 plain).
    const TraceAppearance appearance(m_hostDocument, ApplicationColourScheme().Get());
    const ComPtr<VazorDraw::VazorDrawingSettings> settings(new VazorDraw::VazorDrawingSettings);
    settings->showGrid = appearance.IsVisible();
    settings->gridColour = appearance.TraceColour();
    // Every style other than 0 becomes mode 1.
    settings->gridMode = appearance.LineStyle() == 0 ? 0 : 1;
    settings->traceColour = GetTraceColour(nullptr, 0);
    m_window->ApplySettings(settings.Get(), m_hostDocument, -1);
}

// Drops the three texts, so this body shows the user nothing when SetTraces refuses an expression.
void DataPreviewBase::ReportError(const VSK::String&, const VSK::String&, const VSK::String&) {}

// Appends to values one sample in every few from the given stretch, without clearing what is
// already there. UnsetPosition opens a bound to the edge of the recording or record, and other
// positions are clamped into it. False means that a service or the records were missing, or that
// no sample stream could be opened.
bool DataPreviewBase::FillPreviewData(CalcChannelRef channel, LONG firstRecord, LONG firstTick, LONG lastRecord,
                                      LONG lastTick, std::vector<float>& values) const
{
    const auto data = MOX::Query<IDocumentData>(m_hostDocument, IID_IDocumentData);
    const auto calc = MOX::Query<IDocumentCalc>(m_hostDocument, IID_IDocumentCalc);
    const auto document = MOX::Query<IDataDocument>(m_hostDocument, IID_IDataDocument);
    LONG records = 0;
    if (!data || !calc || !document || FAILED(document->GetRecordCount(&records)) || records <= 0) return false;
    std::vector<LONGLONG> lengths(static_cast<std::size_t>(records));
    for (LONG r = 0; r < records; ++r) {
        LONG ticks = 0;
        // A record whose length cannot be read keeps the length 0 and is passed over below.
        if (SUCCEEDED(calc->GetRecordLength(r, &ticks))) lengths[static_cast<std::size_t>(r)] = std::max<LONG>(ticks, 0);
    }
    const LONG first = firstRecord == UnsetPosition ? 0 : std::clamp<LONG>(firstRecord, 0, records - 1);
    // Clamped from first upwards, so a last record before the first shrinks the request to one
    // record.
    const LONG last = lastRecord == UnsetPosition ? records - 1 : std::clamp<LONG>(lastRecord, first, records - 1);
    const auto tickIn = [&](LONG record, LONG tick, LONGLONG unset) {
        return tick == UnsetPosition ? unset : std::clamp<LONGLONG>(tick, 0, lengths[static_cast<std::size_t>(record)]);
    };
    const LONGLONG start = tickIn(first, firstTick, 0);
    const LONGLONG end = tickIn(last, lastTick, lengths[static_cast<std::size_t>(last)]);
    const auto before = [&](LONG record) {
        return std::accumulate(lengths.begin(), lengths.begin() + record, LONGLONG{0});
    };
    // Positions are turned into offsets over all the records: with lengths of 1000, 500 and 800,
    // tick 200 of record 1, counting from 0, lies at 1200, and the whole is 2300.
    PreviewSpan span(before(first) + start, before(last) + end, before(records));
    double step = 1.0;
    ViewBase::GetPreviewStep(span, &step);
    // The fraction is dropped and the result is at least 1, so a step of 3.7 keeps every third
    // sample and the remainder below never divides by zero.
    const auto every = static_cast<LONGLONG>(std::max(1.0, step));

    bool read = false;
    // Runs on across records to keep the spacing even. With every third sample kept, a first
    // record of 4 gives samples 0 and 3, and the next record's first kept sample is its third,
    // counted as 6.
    LONGLONG counted = 0;
    std::vector<float> chunk(ReadChunk);
    for (LONG r = first; r <= last; ++r) {
        // Only the first record begins at start and only the last stops at end; within a single
        // record both bounds apply.
        const LONGLONG from = r == first ? start : 0;
        const LONGLONG to = r == last ? end : lengths[static_cast<std::size_t>(r)];
        ComPtr<IUnknown> opened;
        // An empty stretch is not opened at all, and a record that fails to open is skipped
        // without giving up the rest.
        if (from >= to || FAILED(data->OpenChannel(0, static_cast<LONG>(channel.index), CalcKindSampleSource, r,
                                                   static_cast<LONG>(from), static_cast<LONG>(to),
                                                   opened.ReleaseAndGetAddressOf())))
            continue;
        const auto samples = MOX::Query<IEnumFloatEx>(opened.Get(), IID_IEnumFloatEx);
        if (!samples) continue;
        read = true;
        for (LONGLONG left = to - from; left > 0;) {
            ULONG fetched = 0;
            const auto wanted = static_cast<ULONG>(std::min<LONGLONG>(left, ReadChunk));
            // A read that succeeds with no samples must end the record too: left would not shrink,
            // and the loop would not finish.
            if (FAILED(samples->Next(wanted, chunk.data(), &fetched)) || fetched == 0) break;
            for (ULONG i = 0; i < fetched; ++i, ++counted)
                if (counted % every == 0) values.push_back(chunk[i]);
            left -= fetched;
        }
    }
    return read;
}

}  // namespace Tavrin
