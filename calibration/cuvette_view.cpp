// The cuvette calibration view's window: its controls, its host events, the refresh after each
// change of the models it follows, and its graph: the wells' points and the fitted line.

#include "calibration/cuvette_view.h"

#include <algorithm>
#include <cmath>

#include "calibration/cuvette_calib_data.h"
#include "calibration/volume_calibrator.h"
#include "controls/error_provider.h"
#include "document/models/model_messages.h"
#include "document/models/setting_reads.h"
#include "foundation/number_format.h"
#include "foundation/numeric_utilities.h"
#include "foundation/string_streams.h"
#include "foundation/window_text.h"
#include "graph/graph2d_window.h"
#include "graph/xyc_plotter.h"
#include "host/event_entry.h"
#include "host/host_calls.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "platform/owl/button.h"
#include "platform/owl/edit.h"
#include "platform/owl/static.h"
#include "platform/win32/controls.h"
#include "tableview/tvf_table_view_mgr.h"
#include "views/make_controls.h"
#include "views/module_text.h"

namespace Tavrin {

// The points a plotter reads during a pass, kept as 32-bit floats.
class CuvetteSeries final : public MGraph1::XYCPlotData {
public:
    // The flags and the colour stay fixed for the object's life; the series is empty until the
    // first Set.
    CuvetteSeries(ULONG flags, COLORREF colour) : m_flags(flags), m_colour(colour) {}

    // Takes over both vectors. They must be of equal length, point i being (x[i], y[i]), because
    // Fill gives the length of x as the count for both.
    void Set(std::vector<float> x, std::vector<float> y)
    {
        m_x = std::move(x);
        m_y = std::move(y);
        SetModified(true);
    }
    // Hands out pointers into the vectors instead of copies, so a filled record is good only until
    // the next Set. With no points the record is still filled in, but the answer is false.
    bool Fill(Series& series) const
    {
        series.Count = static_cast<LONG>(m_x.size());
        series.X = m_x.data();
        series.Y = m_y.data();
        // No colour per point: the whole series has the one colour.
        series.Colours = nullptr;
        series.SingleColour = m_colour;
        series.Flags = m_flags;
        series.FirstIndex = 0;
        return series.Count > 0;
    }
    bool GetSeries(LONG, Series& series) override { return Fill(series); }
    bool Bounds(double* xMin, double* xMax, double* yMin, double* yMax) const
    {
        // On an empty range minmax_element returns the end iterator, which must not be
        // dereferenced. The four outputs are then left as they were.
        if (m_x.empty()) return false;
        const auto [xLow, xHigh] = std::minmax_element(m_x.begin(), m_x.end());
        const auto [yLow, yHigh] = std::minmax_element(m_y.begin(), m_y.end());
        *xMin = *xLow;
        *xMax = *xHigh;
        *yMin = *yLow;
        *yMax = *yHigh;
        return true;
    }

private:
    ULONG m_flags;
    COLORREF m_colour;
    std::vector<float> m_x;
    std::vector<float> m_y;
};

namespace {

using V = CuvetteView;

constexpr ULONG ViewFlags = 4;
// The kinds of the two other models the view follows, then the ids of their settings that matter
// here. OnModelChanged pairs each id with its kind, since an id means something only within one
// model.
constexpr std::int32_t SetupKind = 1;
constexpr std::int32_t ConductanceKind = 3;
constexpr std::int32_t WorkflowTypeId = 0;
constexpr std::int32_t VolumeChannelId = 2;
constexpr std::int32_t WorkflowOnId = 34;
constexpr std::int32_t ConductanceAppliedId = 12;
constexpr std::int32_t ConductanceUnitId = 13;
constexpr UINT ViewName = 141;
constexpr UINT XTitle = 157;
constexpr UINT YTitle = 156;
constexpr UINT Readout = 158;
constexpr UINT HelpCaption = 173;
constexpr UINT SquaredText = 251;
constexpr UINT NoFitText = 183;
// A COLORREF holds blue in its high byte and red in its low one: 0xA03000 is blue A0 (160), green
// 30 (48), red 00.
constexpr COLORREF WellColour = 0xA03000;  // RGB 0, 48, 160
constexpr COLORREF LineColour = 0x2020C0;  // RGB 192, 32, 32

// Message ids are asked for at run time, so these are functions and not numbers: each writes the
// id of message N of its class through the pointer it is given, as SetupWindow does for
// m_viewTypeId.
template <unsigned N>
constexpr MOX::IdGetter Doc = MsgIdClass<&TavrinDocumentGUID, N>::GetMsgId;
template <unsigned N>
constexpr MOX::IdGetter Host4EC14960 = MsgIdClass<&HostMsgGUID_4EC14960, N>::GetMsgId;
template <unsigned N>
constexpr MOX::IdGetter Host3A7D80F0 = MsgIdClass<&HostMsgGUID_3A7D80F0, N>::GetMsgId;

// A model message whose payload is the record the handler takes.
template <class Record>
MOX::EventEntry OnModelMessage(MOX::IdGetter id, void (V::*handler)(const Record&))
{
    // The payload arrives untyped and is cast without a check, so Record must be the type that the
    // message really carries. The handler takes a reference, which is why a null payload is
    // answered with E_POINTER before the call.
    return MOX::EventEntry{MOX::EventKind::ObserverEvent, 0, id, nullptr,
                           [handler](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
                               if (call.payload == nullptr) return E_POINTER;
                               (MOX::detail::OwnerOf<V>(object).*handler)(*static_cast<const Record*>(call.payload));
                               return S_OK;
                           }};
}

std::unique_ptr<OWL::TStatic> MakeLabel(OWL::TWindow* parent, int id, UINT text)
{
    // Made with an empty rectangle; the label has no visible area until it is given a place.
    return std::make_unique<OWL::TStatic>(parent, id, ModuleText(text).CStr(), 0, 0, 0, 0);
}

std::unique_ptr<OWL::TEdit> MakeSunkenEdit(OWL::TWindow* parent, int id)
{
    // The styles are changed in Attr, which is read when the control's window is created, so this
    // has to happen before then. The client edge draws a frame of its own, and keeping WS_BORDER
    // would give the edit two.
    std::unique_ptr<OWL::TEdit> edit = MakeEdit(parent, id);
    edit->Attr.Style &= ~static_cast<DWORD>(WS_BORDER);
    edit->Attr.ExStyle |= WS_EX_CLIENTEDGE;
    return edit;
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(CuvetteView, TavrinGraphViewBase)
EV_WM_SIZE,
EV_WM_ERASEBKGND,
EV_WM_CTLCOLORBTN,
EV_WM_CTLCOLORSTATIC,
EV_BN_CLICKED(CuvetteView::SetFromSelectionId, SetFromSelectionClicked),
EV_BN_CLICKED(CuvetteView::DeleteRowId, DeleteRowClicked),
EV_BN_CLICKED(CuvetteView::ApplyId, ApplyClicked),
EV_BN_CLICKED(CuvetteView::EnableId, EnableClicked),
EV_EN_CHANGE(CuvetteView::SlopeId, SlopeChanged),
EV_EN_CHANGE(CuvetteView::InterceptId, InterceptChanged),
END_RESPONSE_TABLE;
// clang-format on

MOX::MOXEventTable& CuvetteView::GetEventTable()
{
    // Built at the first call and shared by all views of this class, so entries hold member
    // pointers and are handed the object at each event. Both sampling messages lead to one
    // handler, and so do the applicable and not-applicable ones, as either outcome ends an earlier
    // check error.
    static MOX::MOXEventTable table{
        MOX::OnObserverEvent(Host4EC14960<15>, &V::OnSamplingChanged),
        MOX::OnObserverEvent(Host4EC14960<16>, &V::OnSamplingChanged),
        MOX::OnObserverEvent(Host3A7D80F0<0>, &V::UpdateTableButtons),
        OnModelMessage<ModelChangedData>(Doc<MessageIndex::ModelChanged>, &V::OnModelChanged),
        OnModelMessage<ModelCheckFailedData>(Doc<MessageIndex::ModelCheckFailed>, &V::ShowValidationError),
        OnModelMessage<ModelApplyData>(Doc<MessageIndex::ModelApplicable>, &V::ClearValidationError),
        OnModelMessage<ModelApplyData>(Doc<MessageIndex::ModelNotApplicable>, &V::ClearValidationError),
        MOX::OnCommandEnable(MOX::FixedId<SelectAllEnabler>, &V::EnableSelectAll),
        MOX::OnCommand(MOX::FixedId<SelectAllCommand>, &V::OnSelectAll),
    };
    return table;
}

CuvetteView::CuvetteView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView, IUnknown* viewContext,
                         OWL::TModule* module, IDocView2*)
    : MOXEventTableOwner(parent, viewClass, docView, viewContext, module, ModuleText(ViewName), ViewFlags,
                         CuvetteKind),
      m_setFromSelection(MakeButton(this, SetFromSelectionId, 22940)),
      m_deleteRow(MakeButton(this, DeleteRowId, 22922)),
      m_enable(MakeCheckBox(this, EnableId, 22937)),
      m_slopeLabel(MakeLabel(this, SlopeLabelId, 22936)),
      m_slope(MakeSunkenEdit(this, SlopeId)),
      m_interceptLabel(MakeLabel(this, InterceptLabelId, 22938)),
      m_intercept(MakeSunkenEdit(this, InterceptId)),
      m_apply(MakeButton(this, ApplyId, 22939)),
      m_fitText(MakeLabel(this, FitTextId, NoFitText)),
      m_validationIcon(std::make_unique<VSKControls::ErrorProvider>(
          this, ValidationIconId, 0, 0, 0, 0, VSKControls::ErrorProvider::ShowOnMove | VSKControls::ErrorProvider::ErrorIcon)),
      m_resultBox(MakeButton(this, ResultBoxId, 182)),
      m_wells(std::make_unique<CuvetteSeries>(MGraph1::XYCStyle::Glyphs | MGraph1::XYCStyle::FilledSquare, WellColour)),
      m_line(std::make_unique<CuvetteSeries>(MGraph1::XYCStyle::Lines | MGraph1::XYCStyle::Unmapped, LineColour))
{
    // The low four bits of a button's style are one number, its type, and not separate flags. They
    // are cleared first because OR alone would mix two types: 9 (auto radio button) with 7 (group
    // box) would give 15.
    m_resultBox->Attr.Style = (m_resultBox->Attr.Style & ~static_cast<DWORD>(0xF)) | BS_GROUPBOX;
}

CuvetteView::~CuvetteView()
{
    // The host deletes a view without destroying its window first.
    DetachFromHost();
    // The manager refers to the data without a reference of its own: it goes first.
    if (m_tableManager != nullptr) m_tableManager->Release();
    if (m_tableData != nullptr) m_tableData->Release();
}

HRESULT CuvetteView::QueryInterface(REFIID iid, void** object)
{
    // Answers for two interfaces only, and clears the output when it refuses, as COM asks.
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_ITableUserActionHandler) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<ITableUserActionHandler*>(this);
    // No reference is added, since AddRef and Release return constants and count nothing; whoever
    // keeps this pointer must let go of it before the view is deleted.
    return S_OK;
}

TVF_TableViewMgr* CuvetteView::GetTableManager()
{
    // The reference added here is the view's own and is given back in the destructor.
    if (m_tableManager == nullptr) {
        m_tableManager = new TVF_TableViewMgr;
        m_tableManager->AddRef();
    }
    return m_tableManager;
}

CuvetteCalibData* CuvetteView::GetTableData()
{
    // Without a document nothing is made and null is returned, so callers have to test for it; a
    // later call tries again. The data receives the conductance unit as it is now, and later
    // changes reach it only through Refresh.
    if (m_tableData == nullptr && GetDocument() != nullptr) {
        m_tableData = new CuvetteCalibData(*GetDocument(), GetConductanceUnit());
        m_tableData->AddRef();
    }
    return m_tableData;
}

const VSK::PrefixedUnit& CuvetteView::GetConductanceUnit()
{
    // An empty text means the unit is not known yet. Once found it is kept until Refresh resets
    // it; while there is no document or no calibrator it stays empty, and each call tries again.
    if (m_conductanceUnit.GetText().empty() && GetDocument() != nullptr)
        if (VolumeCalibrator* calibrator = GetDocument()->GetVolumeCalibrator())
            m_conductanceUnit = calibrator->GetConductanceUnit(GetDocument()->GetVolumeChannel());
    return m_conductanceUnit;
}

bool CuvetteView::GetLastFit(double* intercept, double* slope) const
{
    // The outputs are written only when there is a fit, so a caller must not read them after
    // false.
    if (m_fitValid) {
        *intercept = m_fitIntercept;
        *slope = m_fitSlope;
    }
    return m_fitValid;
}

void CuvetteView::SetupWindow()
{
    // The table is created on this window's handle, with one data object filling three of the
    // arguments and the view itself receiving the user's actions. Both pointers must outlive the
    // table's view, which is why DetachFromHost destroys it before the destructor releases them.
    TavrinDocument* document = GetDocument();
    CuvetteCalibData* data = GetTableData();
    if (document != nullptr && data != nullptr)
        GetTableManager()->CreateView(0x121, GetHandle(), static_cast<IVazorDocument*>(document->HostDocument()),
                                      static_cast<IMessageHandler*>(Proxy()), data, data, this, data);
    TavrinGraphViewBase::SetupWindow();
    // The font goes to the controls' windows, which exist only after the base class's SetupWindow
    // has created them.
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{
             m_setFromSelection.get(), m_deleteRow.get(), m_enable.get(), m_slopeLabel.get(), m_slope.get(),
             m_interceptLabel.get(), m_intercept.get(), m_apply.get(), m_fitText.get(), m_resultBox.get()})
        control->SetWindowFont(*ViewFont(), false);
    // The group box lies under the fit's text and Apply.
    m_resultBox->SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (document != nullptr) {
        // These models are followed besides the cuvette model, whose kind the constructor passed
        // to the base class: their settings decide the unit in which conductances are shown.
        for (std::int32_t kind : {SetupKind, ConductanceKind}) AddEventSource(document->GetModel(kind).get());
        // The id is kept in a member so that DetachFromHost unregisters the view under the same
        // id.
        Doc<MessageIndex::CuvetteCalibrationView>(&m_viewTypeId);
        document->RegisterView(m_viewTypeId, this);
    }
    MOX::AddMessageFilter(&m_keyFilter);
    // Until this is set OnModelChanged drops what it receives; the full refresh that follows makes
    // up for anything dropped.
    m_setUp = true;
    Refresh(true);
}

void CuvetteView::CleanupWindow()
{
    // Runs while the window and its children still exist, since the table's view lives on this
    // window.
    DetachFromHost();
    TavrinGraphViewBase::CleanupWindow();
}

void CuvetteView::DetachFromHost()
{
    // Reached from CleanupWindow and again from the destructor; the flag lets only the first call
    // through. It is cleared before the rest, so model changes that arrive during the teardown are
    // ignored.
    if (!m_setUp) return;
    m_setUp = false;
    if (m_tableManager != nullptr) m_tableManager->DestroyView(0);
    MOX::RemoveMessageFilter(&m_keyFilter);
    if (GetDocument() != nullptr) GetDocument()->UnregisterView(m_viewTypeId, this);
}

// The graph ------------------------------------------------------------------------------------

VSK::String CuvetteView::GetViewName()
{
    static const VSK::String name = ModuleText(ViewName);
    return name;
}

bool CuvetteView::GetRegression(double* intercept, double* slope, double* rSquared)
{
    CuvetteCalibData* data = GetTableData();
    if (data == nullptr) return false;
    // The points are already in the shown units, so the line is too: volume = b × conductance + a.
    // Conductances 1, 2, 3 with volumes 15, 25, 35 give b = 10, a = 5 and r² = 1.
    const CuvetteCalibData::Points points = data->GetPoints();
    double a = 0.0, b = 0.0, r2 = 0.0;
    // A practically flat line counts as no fit. The outputs are written only after this test, so
    // on false they keep their old values; a caller may pass null for those it does not need.
    if (!VSK::LinearRegression(points.conductances, points.volumes, &a, &b, &r2) || std::fabs(b) < 1e-32)
        return false;
    if (intercept != nullptr) *intercept = a;
    if (slope != nullptr) *slope = b;
    if (rSquared != nullptr) *rSquared = r2;
    return true;
}

bool CuvetteView::GetRegressionText(VSK::String& text)
{
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    if (!GetRegression(&intercept, &slope, &rSquared)) return false;
    VSK::OStringStream out;
    // The intercept's sign is written as the operator and its magnitude after it, so -12.1 reads
    // "- 12.1" and not "+ -12.1".
    out << GetYAxisTitle().CStr() << L" = " << FormatDouble(slope).CStr() << L" \u00D7 " << GetXAxisTitle().CStr()
        << L" " << (intercept >= 0.0 ? L"+ " : L"- ") << FormatDouble(std::fabs(intercept)).CStr() << L", r"
        << ModuleText(SquaredText).CStr() << L" = " << FormatDouble(rSquared).CStr();
    text = out.Str();
    return true;
}

LONG CuvetteView::GetXUnitSource()
{
    // Without a document there is no channel to name, and the smallest LONG is returned in its
    // place.
    return GetDocument() != nullptr ? GetDocument()->GetVolumeChannel() : static_cast<LONG>(0x80000000);
}

VSK::String CuvetteView::GetXAxisTitle() { return ModuleText(XTitle); }

VSK::String CuvetteView::GetXAxisShortName() { return ModuleText(XTitle); }

VSK::String CuvetteView::GetXUnitText() { return VSK::String(GetConductanceUnit().GetText().c_str()); }

LONG CuvetteView::GetYUnitSource() { return GetXUnitSource(); }

VSK::String CuvetteView::GetYAxisTitle() { return ModuleText(YTitle); }

VSK::String CuvetteView::GetYAxisShortName() { return ModuleText(YTitle); }

VSK::String CuvetteView::GetYUnitText()
{
    CuvetteCalibData* data = GetTableData();
    return data != nullptr ? VSK::String(data->GetVolumeUnit().GetText().c_str()) : VSK::String();
}

bool CuvetteView::GetDataBounds(double* xMin, double* xMax, double* yMin, double* yMax)
{
    // The bounds of the wells as the last RebuildSeries left them, not of the table as it is now;
    // the fitted line is not counted. False while there are no points.
    return m_wells->Bounds(xMin, xMax, yMin, yMax);
}

VSK::String CuvetteView::GetReadoutFormat() { return ModuleText(Readout); }

VSK::String CuvetteView::GetHelpCaption() { return ModuleText(HelpCaption); }

VSK::String CuvetteView::GetHelpTopic() { return VSK::String(L"pv_cuvette_calibration"); }

bool CuvetteView::FillSeries(LONG series, MGraph1::XYCPlotData::Series& points)
{
    // Only the wells are handed out here; the line has a plotter of its own, added in
    // RebuildSeries.
    return series == WellsKey && m_wells->Fill(points);
}

void CuvetteView::RebuildSeries(MGraph1::Graph2DDrawer& drawer)
{
    // Both series are computed afresh from the table's data and stored before the base class is
    // called, so that FillSeries already returns the new points. Starting from empty vectors also
    // means that a lost fit or an emptied table clears what was drawn before.
    std::vector<float> x, y;
    if (CuvetteCalibData* data = GetTableData()) {
        const CuvetteCalibData::Points points = data->GetPoints();
        x.assign(points.conductances.begin(), points.conductances.end());
        y.assign(points.volumes.begin(), points.volumes.end());
    }
    double intercept = 0.0, slope = 0.0;
    std::vector<float> lineX, lineY;
    // The test for points comes first because the ends below are dereferenced.
    if (!x.empty() && GetRegression(&intercept, &slope, nullptr)) {
        const auto [low, high] = std::minmax_element(x.begin(), x.end());
        // Two points are enough for a straight line, drawn from the lowest to the highest
        // conductance and no further. With slope 10, intercept 5 and conductances from 1 to 3 they
        // are (1, 15) and (3, 35). The sum is done in double and narrowed last.
        for (const double end : {static_cast<double>(*low), static_cast<double>(*high)}) {
            lineX.push_back(static_cast<float>(end));
            lineY.push_back(static_cast<float>(slope * end + intercept));
        }
    }
    // The vectors are moved away only now, after the line's ends have been read from x.
    m_wells->Set(std::move(x), std::move(y));
    m_line->Set(std::move(lineX), std::move(lineY));
    TavrinGraphViewBase::RebuildSeries(drawer);
    auto* plotter = new MGraph1::XYCPlotter;
    // The plotter is new at each rebuild, but the data it reads remains the view's, held by
    // m_line.
    plotter->SetData(static_cast<MGraph1::XYCPlotData*>(m_line.get()), LineKey, false);
    drawer.AddPlotter(plotter, true);
}

// Model and host events ---------------------------------------------------------------------

bool CuvetteView::IsSampling() const { return GetDocument() != nullptr && GetDocument()->IsSampling(); }

bool CuvetteView::IsWorkflowOn() const { return BoolSetting(GetWorkflowSetup().get(), WorkflowOnId); }

void CuvetteView::OnSamplingChanged()
{
    // Sampling changes neither the table nor the fit, so only the controls are updated and no full
    // Refresh is run.
    UpdateCalibrationControls();
    UpdateTableButtons();
}

void CuvetteView::OnModelChanged(const ModelChangedData& change)
{
    if (!m_setUp || change.model == nullptr) return;
    const std::int32_t kind = change.model->GetModelNumber();
    const auto changed = [&](std::int32_t id) { return change.changed.test(static_cast<std::size_t>(id)); };
    // What the conductances are shown in follows the volume channel and its base step.
    const bool unitChanged = (kind == SetupKind && (changed(VolumeChannelId) || changed(WorkflowOnId) ||
                                                     changed(WorkflowTypeId))) ||
                             (kind == ConductanceKind && (changed(ConductanceAppliedId) || changed(ConductanceUnitId)));
    if (kind == CuvetteKind || unitChanged || (kind == SetupKind && changed(WorkflowOnId))) Refresh(unitChanged);
}

void CuvetteView::Refresh(bool unitChanged)
{
    // The steps below write to controls, the table and the graph, and what they set off may lead
    // back here; a nested call returns at once and leaves the work to the running one.
    if (m_refreshing) return;
    m_refreshing = true;
    m_enable->SetCheck(BoolSetting(Cuvette(), CuvetteAppliedSetting) ? BST_CHECKED : BST_UNCHECKED);
    UpdateCalibrationControls();
    // While an edit is storing its own value its text is left alone, as rewriting it would disturb
    // what the user is typing.
    if (!m_editing) ShowModelLine();
    CuvetteCalibData* data = GetTableData();
    if (unitChanged && data != nullptr) {
        // Emptying the cached unit makes GetConductanceUnit ask the calibrator again. The data
        // must have the result before the table, the fit and the graph are brought up to date
        // below, since all three divide by it.
        m_conductanceUnit = VSK::PrefixedUnit();
        data->SetConductanceUnit(GetConductanceUnit());
    }
    if (m_tableManager != nullptr) m_tableManager->Refresh(0);
    // With an empty client area, as in a minimised window, there is no room to divide, so the
    // table keeps its place.
    if (const RECT client = GetClientRect(); client.right > 0 && client.bottom > 0) LayoutTable();
    // When there is no fit the two numbers keep their earlier values; m_fitValid is what stops
    // GetLastFit from handing them out.
    m_fitValid = GetRegression(&m_fitIntercept, &m_fitSlope, nullptr);
    VSK::String fit;
    // The text is set before the layout calls because the room it needs depends on how it wraps.
    m_fitText->SetText((GetRegressionText(fit) ? fit : ModuleText(NoFitText)).CStr());
    LayoutResultBlock();
    LayoutCalibrationRow();
    UpdateCalibrationControls();
    UpdateTableButtons();
    m_resultBox->Invalidate(true);
    // The flags say what the redraw pass has to renew, so they are set before it is run.
    SetRedrawFlag(RebuildSeriesBit);
    SetRedrawFlag(AxisTextsBit);
    RunRedrawPass();
    m_refreshing = false;
}

void CuvetteView::ShowModelLine()
{
    CuvetteCalibData* data = GetTableData();
    if (data == nullptr) return;
    const auto shown = [](double stored, double toBase) { return std::isnan(stored) ? stored : stored / toBase; };
    // Setting an edit's text makes it send EN_CHANGE, just as typing does, and the response table
    // takes that to SlopeChanged or InterceptChanged. Refresh has m_refreshing set during this
    // call, which tells the two cases apart.
    SetWindowTextDouble(m_slope->GetHandle(), shown(DoubleSetting(Cuvette(), CuvetteSlopeSetting), SlopeToBase()));
    SetWindowTextDouble(m_intercept->GetHandle(), shown(DoubleSetting(Cuvette(), CuvetteInterceptSetting), InterceptToBase()));
}

double CuvetteView::SlopeToBase()
{
    CuvetteCalibData* data = GetTableData();
    // A shown volume is base / Dv and a shown conductance base / Dg, so a shown slope times Dv /
    // Dg is the base slope. With Dv = 1e-9 and Dg = 1e-6 the factor is 1e-3, and a shown 25.3 is
    // stored as 0.0253. ShowModelLine divides by the same factor. Without data it is 1, so that
    // division stays valid.
    return data != nullptr ? data->VolumeDivisor() / data->ConductanceDivisor() : 1.0;
}

double CuvetteView::InterceptToBase()
{
    CuvetteCalibData* data = GetTableData();
    // The intercept is a volume, so the conductance unit plays no part: with a divisor of 1e-9 a
    // shown 12.1 is 1.21e-8 in base units.
    return data != nullptr ? data->VolumeDivisor() : 1.0;
}

void CuvetteView::ShowValidationError(const ModelCheckFailedData& problem)
{
    // The message may concern any model the view hears from; only the cuvette model's problems
    // belong beside these controls.
    if (problem.model == Cuvette()) m_validationIcon->SetError(true, problem.title, problem.message);
}

void CuvetteView::ClearValidationError(const ModelApplyData& published)
{
    // Sent for a model found applicable and for one found not applicable; for the cuvette model
    // both take the icon away.
    if (published.model == Cuvette()) m_validationIcon->SetError(false, VSK::String(), VSK::String());
}

void CuvetteView::EnableSelectAll(IMOXCommandEnabler& enabler)
{
    // The table always has rows: at least the header and the row for a new well.
    enabler.Enable(1);
}

}  // namespace Tavrin
