/*
 * Builds the table that leads host events, commands and macros to the members of TavrinDocument.
 * Entries pair an id getter with a handler, and the kind of entry tells whether it answers a
 * notification, runs a command, sets a command's enabled state or runs a macro. Five commands take
 * two passes through the table: the command entry calls a sender, the sender posts a macro
 * message, and the macro entry calls the member that does the work. Handlers whose event carries a
 * record go through OnRecord, which unpacks it first.
 */
#include "document/models/model_messages.h"
#include "host/event_entry.h"
#include "host/macro_entry.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "host/vazor_interfaces.h"

namespace Tavrin {
namespace {

using D = TavrinDocument;

using MOX::FixedId;

// These constants hold the address of a getter and not an id. The class part of a message id is
// known only at run time, so the table can be built from getters while the lookup waits until one
// is called. FixedId serves the events whose full id is a constant, such as 0x80000002.
template <unsigned N>
constexpr MOX::IdGetter Doc = MsgIdClass<&TavrinDocumentGUID, N>::GetMsgId;
// The same index means different messages under different classes, so an index is meaningful only
// together with its template.
template <unsigned N>
constexpr MOX::IdGetter Host3A7D80F0 = MsgIdClass<&HostMsgGUID_3A7D80F0, N>::GetMsgId;
template <unsigned N>
constexpr MOX::IdGetter HostDE2564A4 = MsgIdClass<&HostMsgGUID_DE2564A4, N>::GetMsgId;
template <unsigned N>
constexpr MOX::IdGetter Host659C39BA = MsgIdClass<&HostMsgGUID_659C39BA, N>::GetMsgId;

// An observer event whose record the member takes whole.
template <class Record>
MOX::EventEntry OnRecord(MOX::IdGetter id, void (*call)(D& document, const Record& record))
{
    // The lambda captures nothing but the function pointer, so an entry belongs to no particular
    // document; the object arrives with each call. Record is named explicitly at the call, which
    // lets the captureless lambdas in the table convert to the plain function pointer expected
    // here.
    return MOX::EventEntry{MOX::EventKind::ObserverEvent, 0, id, nullptr,
                           [call](MOXEventHandlerBase& object, const MOX::EventCall& event) -> HRESULT {
                               // The record is passed on by reference, so a missing payload has to
                               // be turned away before it is dereferenced.
                               if (event.payload == nullptr) return E_POINTER;
                               // Neither cast is checked at run time. The entry must therefore
                               // name the record type its event really carries, and the table may
                               // serve only TavrinDocument objects; a wrong Record would still
                               // compile.
                               call(static_cast<D&>(object), *static_cast<const Record*>(event.payload));
                               // The handler returns nothing, so the event is answered with S_OK
                               // once it has run.
                               return S_OK;
                           }};
}

}  // namespace

// The host's notifications, the menu and toolbar commands with their enablers, the macro
// commands and the plots drop-down; the views-bound event (0x80000004) stands after the
// vazor's first event.
MOX::MOXEventTable& TavrinDocument::GetEventTable()
{
    // Built once, on the first call, and shared by all documents. Show Loop Markers goes through
    // macro 261, Online Mode 260, Analyze 257, Clear 258 and Reselect 259; these numbers must
    // match the ones the senders use, or the command posts a message that finds no entry or the
    // wrong one. Macros here take 256 to 274, 276 and 280 to 289, not in numeric order.
    // ModelApplicable leads to OnModelValuesEdited and ModelNotApplicable to OnModelValuesApplied.
    // The AlwaysEnabledCommand index has three entries: one enables the plots drop-down, one
    // builds it and one answers the choice.
    static MOX::MOXEventTable table{
        MOX::OnObserverEvent(FixedId<VazorAttachedEvent>, &D::OnVazorAttached),
        MOX::OnObserverEvent(FixedId<ViewsBoundEvent>, &D::OnHostViewsBound),
        MOX::OnObserverEvent(FixedId<0x80000002>, &D::OnVazorStateChanged),
        MOX::OnObserverEvent(FixedId<0x80000006>, &D::OnVazorChannelsChanged),
        MOX::OnObserverEvent(Host3A7D80F0<4>, &D::FlushPendingUpdates),
        MOX::OnObserverEvent(Host3A7D80F0<16>, &D::OnAnalysisSetupChanged),
        MOX::OnObserverEvent(Host3A7D80F0<14>, &D::OnAnalysisSetupChanged),
        MOX::OnObserverEvent(Host3A7D80F0<20>, &D::OnChannelSettingsChanged),
        MOX::OnObserverEvent(Host3A7D80F0<22>, &D::OnChannelSettingsChanged),
        MOX::OnObserverEvent(MsgIdClass<&HostMsgGUID_4EC14960, 16>::GetMsgId, &D::FinishAndRefresh),
        OnRecord<ModelApplyData>(Doc<MessageIndex::ModelApplicable>,
                                 [](D& d, const ModelApplyData& data) { d.OnModelValuesEdited(data.model); }),
        OnRecord<ModelApplyData>(Doc<MessageIndex::ModelNotApplicable>,
                                 [](D& d, const ModelApplyData& data) { d.OnModelValuesApplied(data.model); }),
        OnRecord<ModelChangedData>(Doc<MessageIndex::ModelChanged>, [](D& d, const ModelChangedData& data) { d.OnModelChanged(data); }),
        MOX::OnCommand(Doc<MessageIndex::OpenWorkflow>, &D::ShowWorkflowView),
        MOX::OnCommandEnable(Doc<MessageIndex::OpenWorkflow>, &D::EnableWorkflow),
        MOX::OnCommand(Doc<MessageIndex::OpenSettings>, &D::OpenSettings),
        MOX::OnCommandEnable(Doc<MessageIndex::OpenSettings>, &D::EnableSettings),
        MOX::OnCommand(Doc<MessageIndex::WorkflowMode>, &D::OpenWorkflowMode),
        MOX::OnCommandEnable(Doc<MessageIndex::WorkflowMode>, &D::EnableWhenNotBusy),
        MOX::OnCommand(Doc<MessageIndex::OpenLoopView>, &D::ShowLoopView),
        MOX::OnCommand(Doc<MessageIndex::OpenHemodynamicsTable>, &D::ShowHemodynamicsTable),
        MOX::OnCommand(Doc<MessageIndex::OpenPRSWPlot>, &D::ShowPRSWPlot),
        MOX::OnCommand(Doc<MessageIndex::OpenDpDtMaxEDVPlot>, &D::ShowDpDtMaxEDVPlot),
        MOX::OnCommand(Doc<MessageIndex::OpenSalineCalibration>, &D::ShowSalineCalibrationView),
        MOX::OnCommand(Doc<MessageIndex::OpenPVAEDVPlot>, &D::ShowPVAEDVPlot),
        MOX::OnCommand(Doc<MessageIndex::OpenPVAESPPlot>, &D::ShowPVAESPPlot),
        MOX::OnCommand(Doc<MessageIndex::OpenCuvetteCalibration>, &D::ShowCuvetteView),
        MOX::OnCommandEnable(Doc<MessageIndex::AlwaysEnabledCommand>, &D::EnableAlways),
        MOX::OnCommand(Doc<MessageIndex::ShowLoopMarkers>, &D::SendLoopMarkersMacro),
        MOX::OnCommandEnable(Doc<MessageIndex::ShowLoopMarkers>, &D::EnableLoopMarkers),
        MOX::OnMacro(Doc<261>, &D::ToggleTavrinEventMarkers),
        MOX::OnCommand(Doc<MessageIndex::OnlineMode>, &D::SendOnlineModeMacro),
        MOX::OnCommandEnable(Doc<MessageIndex::OnlineMode>, &D::EnableOnlineMode),
        MOX::OnMacro(Doc<260>, &D::ToggleTavrinOnlineMode),
        MOX::OnCommand(Doc<MessageIndex::Analyze>, &D::SendAnalyzeMacro),
        MOX::OnCommandEnable(Doc<MessageIndex::Analyze>, &D::EnableAnalyze),
        MOX::OnMacro(Doc<257>, &D::AnalyzeTavrinNow),
        MOX::OnCommand(Doc<MessageIndex::ClearAnalysis>, &D::SendClearMacro),
        MOX::OnCommandEnable(Doc<MessageIndex::ClearAnalysis>, &D::EnableClearOrReselect),
        MOX::OnMacro(Doc<258>, &D::ClearTavrinAnalysis),
        MOX::OnCommand(Doc<MessageIndex::Reselect>, &D::SendReselectMacro),
        MOX::OnCommandEnable(Doc<MessageIndex::Reselect>, &D::EnableClearOrReselect),
        MOX::OnMacro(Doc<259>, &D::ReselectTavrinAnalyzedRegion),
        MOX::OnMacro(Doc<262>, &D::ApplyTavrinSalineCalibration),
        MOX::OnMacro(Doc<263>, &D::DisableTavrinSalineCalibration),
        MOX::OnMacro(Doc<270>, &D::ApplyTavrinCuvetteCalibration),
        MOX::OnMacro(Doc<271>, &D::DisableTavrinCuvetteCalibration),
        MOX::OnMacro(Doc<264>, &D::ShowESPVRegression),
        MOX::OnMacro(Doc<265>, &D::ShowEDPVRegression),
        MOX::OnMacro(Doc<266>, &D::SetESPVRegressionType),
        MOX::OnMacro(Doc<267>, &D::SetEDPVRegressionType),
        MOX::OnMacro(Doc<256>, &D::TakeCuvetteSelection),
        MOX::OnMacro(Doc<268>, &D::SelectLoopIndex),
        MOX::OnMacro(Doc<269>, &D::SelectLoopByOrdinal),
        MOX::OnMacro(Doc<272>, &D::ShowTableView),
        MOX::OnMacro(Doc<273>, &D::CapturePressurePoint),
        MOX::OnMacro(Doc<274>, &D::CaptureVolumePoint),
        MOX::OnMacro(Doc<276>, &D::OpenTavrinSettings),
        MOX::OnMacro(Doc<280>, &D::ArrangeWorkflowViews),
        MOX::OnMacro(Doc<281>, &D::AddCalibrationRecord),
        MOX::OnMacro(Doc<282>, &D::RemoveCalibrationRecord),
        MOX::OnMacro(Doc<285>, &D::SetCalibrationRecord),
        MOX::OnMacro(Doc<283>, &D::CaptureSalinePoint),
        MOX::OnMacro(Doc<288>, &D::CapturePhasePoint),
        MOX::OnMacro(Doc<289>, &D::CaptureMagnitudePoint),
        MOX::OnMacro(Doc<284>, &D::OpenControlSoftware),
        MOX::OnMacro(Doc<286>, &D::CaptureVolumeFromLoops),
        MOX::OnMacro(Doc<287>, &D::SetShowESPointsType),
        MOX::OnObserverEvent(Host3A7D80F0<44>, &D::OnHostSelection),
        MOX::OnObserverEvent(HostDE2564A4<12>, &D::SetLoopRange),
        MOX::OnObserverEvent(HostDE2564A4<13>, &D::ClearLoopRange),
        OnRecord<ChannelListChange>(Host3A7D80F0<51>,
                                    [](D& d, const ChannelListChange& change) { d.OnChannelListChanged(change); }),
        MOX::OnObserverEvent(Host3A7D80F0<34>, &D::OnChannelCalibrationChanged),
        MOX::OnMenuEvent(Doc<MessageIndex::AlwaysEnabledCommand>, &D::BuildPlotsMenu),
        MOX::OnCommandEvent(Doc<MessageIndex::AlwaysEnabledCommand>, &D::OnPlotsMenu),
        MOX::OnObserverEvent(Host659C39BA<7>, &D::ReportRegion),
        MOX::OnObserverEvent(Host659C39BA<5>, &D::OnManagerQuery),
        MOX::OnObserverEvent(Host659C39BA<6>, &D::OnManagerDataChanged),
    };
    // The reference is to the static table itself, so a change made through it would show in every
    // document.
    return table;
}

}  // namespace Tavrin
