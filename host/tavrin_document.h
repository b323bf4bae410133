#pragma once

// The module's document: a child document of a host vazor document that owns one settings
// model per kind, the loop data, and the state of the analysis run; it turns the settings into
// the analysis expressions, installs them as virtual channels and walks the analysed region
// record by record and block by block, collecting the loops.
//
// The class is declared here for the module's registration; the analysis document is built in
// document/ (its message map, the run, the commands, change marking and ITavrinSettings), the
// models in document/models/ and the loop data in document/loopdata/. The settings store hands
// the document its way of making a model, and the calibration library its way of making the
// calibrators, when they are linked in; without them the document makes no model or
// calibrator.

#include <cstdint>
#include <memory>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/si_prefix.h"
#include "foundation/wide_string.h"
#include "host/analysis_manager_interfaces.h"
#include "host/command_interfaces.h"
#include "host/event_handler_base.h"
#include "host/event_table.h"
#include "host/host_view_interfaces.h"
#include "host/selection_target.h"
#include "host/vazor_child_document.h"
#include "host/view_interfaces.h"
#include "kymora/services/online_data.h"

struct IDocumentCalc;
struct ITableViewManager;
namespace MOX {
struct CommandBuildContext;
}
struct HMENU__;
using HMENU = HMENU__*;

namespace VSK {
class BinIStream;
class BinOStream;
}  // namespace VSK

namespace Tavrin {

class CalibratorBase;
class MeasuredSteps;
class Model;
class TavrinData;
class TavrinHemodynamicsTableViewData;
class VolumeCalibrator;
class WorkflowNames;
struct ViewPlacement;
struct ModelChangedData;
struct WordPair;

// The channels a host's channel-list change names (at most four): each with its status, negative
// for a channel removed.
struct ChannelListChange {
    static constexpr LONG MostEntries = 4;
    LONG count;
    std::pair<LONG, LONG> entries[MostEntries];
};

class TavrinDocument final : public MOX::MOXEventTableOwner<TavrinDocument, VazorChildDocument>,
                             public ITavrinDocInterface,
                             public IOnlineDataSink {
public:
    // One of the two persistence objects the host saves with its document.
    class PersistSettings;

    // Makes a model of the kind with this document as owner and attaches the document as its
    // observer; empty for a kind without a model class.
    using ModelMaker = std::shared_ptr<Model> (*)(std::int32_t kind, TavrinDocument& owner);

    // The document's four calibrators.
    struct Calibrators {
        std::shared_ptr<VolumeCalibrator> volume;
        std::shared_ptr<CalibratorBase> pressure;
        std::shared_ptr<CalibratorBase> phase;
        std::shared_ptr<CalibratorBase> magnitude;
    };
    // Makes them, in that order, for the document.
    using CalibratorMaker = Calibrators (*)(TavrinDocument& owner);

    static void SetModelMaker(ModelMaker maker);
    static void SetCalibratorMaker(CalibratorMaker maker);

    // Makes the set-up model (kind 1), the workflow name map, the loop data and the
    // calibrators, and hands the loop data to the host document as its child data.
    TavrinDocument(IUnknown* outer, IUnknown* classObject, IUnknown* hostDocument);
    ~TavrinDocument() override;

    // The document's own interfaces, ITavrinDocInterface, IOnlineDataSink, then
    // ITavrinSettings.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return MOXEventTableOwner::AddRef(); }
    ULONG Release() override { return MOXEventTableOwner::Release(); }
    HRESULT Reserved9(ULONG, ULONG, IUnknown**, IUnknown**) override { return S_OK; }
    // The host lets go of the loop data, whose code goes with the module, then of the document.
    HRESULT Detach() override;

    // 1.0 of the channel's values, converted to the unit it shows.
    HRESULT GetPressureUnitScale(double* scale) override;
    HRESULT GetVolumeUnitScale(double* scale) override;

    // Online analysis: while online mode is on, the record being sampled is read as it grows.
    // The host calls, in order: sampling started (an analysis installed when none was), per
    // record its start (the record opened), its new data (its loops read), its end (the last
    // loops read, the record let go), then sampling stopped.
    HRESULT GetSinkInfo(ULONG* word, WORD* flag) override;
    HRESULT SamplingStarted(ULONG argument) override;
    // E_FAIL when the host cannot tell which record it samples.
    HRESULT BlockStarted(LONG record, LONG value, LONGLONG time1, LONGLONG time2, LONGLONG time3, LONG value2,
                         LONG value3, LONG value4, WORD newRecord) override;
    HRESULT NewData(ULONG argument) override;
    HRESULT BlockEnded(LONG record, LONG position) override;
    HRESULT SamplingStopped(WORD) override { return S_OK; }
    HRESULT Reserved9(ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved10(ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved11(ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved12(ULONG) override { return S_OK; }
    // 200.
    HRESULT GetValue(ULONG* value) override;
    // No channel (0x80000000).
    HRESULT GetPosition(LONG argument1, LONG argument2, LONG argument3, LONG argument4, LONG* position) override;
    // The sink is added to the host's online-data service while online mode is on, removed
    // otherwise.
    void UpdateOnlineRegistration();
    // Set-up setting 35.
    bool IsOnlineMode() const;

    // The vazor attached (0x80000000), the views bound (0x80000004), the pending updates
    // flushed and a model's settings changed.
    static MOX::MOXEventTable& GetEventTable();

    // Adds the module's menu tree, its items bound to the document's messages, to the host's
    // command table for the document type.
    static void BuildCommandMenu(MOX::CommandBuildContext& context);

    // Models.
    // The model of the kind, made on first request; empty for a kind without a model class.
    std::shared_ptr<Model> GetModel(std::int32_t kind);
    // The set-up model (kind 1), never made here.
    std::shared_ptr<Model> FindSetupModel() const;
    // Every model takes the values of a fresh one of its kind and commits them.
    bool ResetModelsToDefaults();
    // Set-up channels (settings 1, 2, 76, 82); 0x80000000 for none or without a set-up model.
    LONG GetPressureChannel() const;
    LONG GetVolumeChannel() const;
    LONG GetPhaseChannel() const;
    LONG GetMagnitudeChannel() const;
    // The region (set-up settings 59, 60) and whether it is the whole channel (27 == 1); the
    // answer is set-up setting 39 (the analysis is set up). Each output may be null.
    bool GetAnalysisRegion(WordPair* start, WordPair* end, bool* wholeChannel) const;

    // Units.
    // The host's channel object of the analysed record (the region's start record while the
    // analysis is set up, else record 0); null for a record or channel the host lacks.
    ComPtr<IHostChannelObject> GetChannelUnits(LONG channel);
    // value := (value + offset) × scale of the channel's object (1 and 0 without one).
    void ToCalibratedValue(LONG channel, double& value);
    // value := value / scale − offset; 0 when the scale is 0 or not a number.
    void FromCalibratedValue(LONG channel, double& value);
    // The unit the channel shows; empty without one.
    VSK::PrefixedUnit GetChannelUnit(LONG channel);

    // Whether a channel depends on the module's own analysis, and so would make a circular
    // source. No channel (unless the kind is 4) does not; without the host document's
    // channel-dependency interface any channel does; while the loop data has no source channel
    // none does.
    bool DependsOnAnalysis(LONG index, ULONG kind);
    // The host document's channel count; 0 when it cannot tell.
    LONG GetChannelCount();

    TavrinData& LoopData() const { return *m_loopData; }
    // The Hemodynamics Table's cells and figures, made on first request, one reference for the
    // caller.
    ComPtr<TavrinHemodynamicsTableViewData> GetHemodynamicsTableViewData();
    // The manager of the Hemodynamics Table's window, made on first request; null without a
    // host document.
    ComPtr<ITableViewManager> GetTableViewManager();
    WorkflowNames& GetWorkflowNames() const { return *m_workflowNames; }

    // The analysis run.
    // Runs the analysis over the region when the document is attached and not busy, the set-up
    // is complete and both channels are set; `markChanged` also marks the settings changed.
    void Analyze(bool markChanged);
    // Installs the analysis expressions: over the current selection in the echo set (workflow
    // type 3 with `useSelection`), else over the settings' region in the main set.
    void InstallCalculations(bool useSelection);
    // Reads the loops of the region, record by record and block by block, with progress.
    void ProcessRegion(LONG pressureChannel);
    void ReportOutOfMemory();
    // The host's events that start or prepare a run.
    void OnVazorAttached(ULONG vazor, ULONG argument);
    void OnHostViewsBound();
    void OnHostViewsUnbound();
    // The first entry naming the pressure, volume or ECG source channel decides: a removed ECG
    // source falls back to the pressure; then a run.
    void OnChannelListChanged(const ChannelListChange& change);
    void OnChannelSettingsChanged(LONG channel);
    void OnAnalysisSetupChanged();
    void RecalibrateAndAnalyze();
    // The vazor's state changed (the document's own vazor only): the calibrations marked as
    // bound to their channels are bound again through their calibrators, where a record does
    // not carry them yet; the online registration follows online mode
    // and the pending updates flush.
    void OnVazorStateChanged(ULONG vazor, ULONG argument);
    // The vazor's channels changed (its own vazor only): the channel marks are set again.
    void OnVazorChannelsChanged(ULONG vazor);
    // After a model's publication: its step can be applied (edited) or not (applied). Its kind
    // is routed, and the cuvette and saline calibrations' macros are recorded with the host.
    void OnModelValuesEdited(Model* model);
    void OnModelValuesApplied(Model* model);
    // A channel's calibration changed in the host: a calibrator whose units its records no
    // longer carry, on its own channel, starts again from the host's units with its
    // calibrations marked not applied; a source channel is analysed again.
    void OnChannelCalibrationChanged(LONG channel);

    // Commands of the menu, the toolbar and the macros. The macro handlers answer S_OK (handled),
    // also when the host is busy and they do nothing.
    // Analyses the selection (or the whole channel), open-ended while online.
    HRESULT AnalyzeTavrinNow();
    // Drops the analysis; online mode, when on, restarts from the next record.
    HRESULT ClearTavrinAnalysis();
    // Selects the analysed region on the pressure and volume channels.
    HRESULT ReselectTavrinAnalyzedRegion();
    HRESULT ToggleTavrinEventMarkers();
    HRESULT ToggleTavrinOnlineMode();
    // Online mode switched; when switching on would leave a gap after the analysed region, the
    // user is asked to clear the analysis first, unless quiet (then nothing changes).
    void SetOnlineMode(bool quiet);
    // The loop view's regression lines and end-systolic points; a keyword is matched without
    // regard to case over its whole length, and a text that is none of them is refused
    // (E_INVALIDARG, with an error object naming the keywords).
    HRESULT ShowESPVRegression(bool show);
    HRESULT ShowEDPVRegression(bool show);
    HRESULT SetESPVRegressionType(VSK::String type);
    HRESULT SetEDPVRegressionType(VSK::String type);
    HRESULT SetShowESPointsType(VSK::String type);
    // The saline and cuvette calibrations switched on (with their values, µL for the cuvette)
    // or off. A value the model would not take for its setting is refused (DISP_E_OVERFLOW),
    // with an error object naming the setting and why, and nothing is stored; so is one that
    // would leave the calibration applied over values it cannot apply (E_FAIL). A setting the
    // document does not keep once the change is published (an applied flag taken back while
    // the step before it is not complete) is refused afterwards (E_FAIL), saying which and why.
    HRESULT ApplyTavrinSalineCalibration(double parallelConductance);
    HRESULT DisableTavrinSalineCalibration();
    HRESULT ApplyTavrinCuvetteCalibration(double slope, double intercept);
    HRESULT DisableTavrinCuvetteCalibration();
    // The settings dialog over copies of the set-up and tau models; OK takes the copies and
    // analyses.
    void OpenSettings();
    HRESULT OpenTavrinSettings();
    // The workflow-mode dialog: the workflow switched on or off.
    void OpenWorkflowMode();

    // Enablers of the menu and toolbar commands.
    void EnableWorkflow(IMOXCommandEnabler& enabler);
    void EnableSettings(IMOXCommandEnabler& enabler);
    void EnableWhenNotBusy(IMOXCommandEnabler& enabler);
    void EnableAlways(IMOXCommandEnabler& enabler);
    void EnableLoopMarkers(IMOXCommandEnabler& enabler);
    void EnableOnlineMode(IMOXCommandEnabler& enabler);
    void EnableAnalyze(IMOXCommandEnabler& enabler);
    void EnableClearOrReselect(IMOXCommandEnabler& enabler);
    // Menu commands that send their macro to the document, so that menu, toolbar and recorded
    // macros take one road.
    void SendLoopMarkersMacro();
    void SendOnlineModeMacro();
    void SendAnalyzeMacro();
    void SendClearMacro();
    void SendReselectMacro();

    // Views: the host is asked to open or show a view of the type.
    void ShowLoopView();
    void ShowHemodynamicsTable();
    void ShowPRSWPlot();
    void ShowDpDtMaxEDVPlot();
    void ShowPVAEDVPlot();
    void ShowPVAESPPlot();
    // A floating view of 450 × 450 pixels first, when the host has none of the type.
    void ShowSalineCalibrationView();
    void ShowCuvetteView();
    void ShowWorkflowView();
    // The plots drop-down: filled with its six views, and a choice among them (1 to 6).
    void BuildPlotsMenu(HMENU menu);
    void OnPlotsMenu(LONG choice, LONG);
    // The current workflow step's views placed in the host's main window; 1.
    HRESULT ArrangeWorkflowViews();
    // The host shows the region's middle (or its start, across records).
    void ScrollToRegion(WordPair start, WordPair end);
    // The Hemodynamics Table's rows added to the host's Davo Raz through the table view
    // manager; refused when nothing was copied (the manager's failure when there is no table
    // window to copy, E_FAIL without a Davo Raz), with an error object saying why.
    HRESULT ShowTableView();
    // The control software the module does not launch yet: fails cleanly (nothing happens).
    HRESULT OpenControlSoftware();
    // The open cuvette view takes the host's selection into its well table; refused without one,
    // with an error object saying so.
    HRESULT TakeCuvetteSelection();
    // The open views that the document calls back, by view type id: a view registers while its
    // window exists.
    void RegisterView(ULONG typeId, SelectionTarget* view);
    void UnregisterView(ULONG typeId, const SelectionTarget* view);
    SelectionTarget* FindView(ULONG typeId) const;

    // Calibration points from the selection, when it lies in one block: the mean of the
    // channel's selected samples as point 0 or 1 of the kind's model. Another point index, or
    // no selection in one block of the channel, is refused with an error object saying so.
    HRESULT CapturePressurePoint(LONG point);
    HRESULT CaptureVolumePoint(LONG point);
    HRESULT CaptureSalinePoint(LONG point);
    HRESULT CapturePhasePoint(LONG point);
    HRESULT CaptureMagnitudePoint(LONG point);
    // The known-volume calibration's points from the loops of the volume channel's selection.
    HRESULT CaptureVolumeFromLoops(LONG point);
    // The saline calibration's record list: a record from the analysed region added, record n
    // (from 1) removed, or its value set (in the volume channel's unit). A record whose value
    // the saline model would not take is refused as the calibration macros refuse a value; a
    // position that names no record is refused (E_INVALIDARG, with an error object naming the
    // rows there are).
    HRESULT AddCalibrationRecord();
    HRESULT RemoveCalibrationRecord(LONG record);
    HRESULT SetCalibrationRecord(LONG record, double value);
    // The saline record's region selected and analysed, its loop inclusion taken.
    void ApplySalineRecord(LONG index, bool scroll);

    // The host's view tree: every workflow view closed, or every view a layout does not place
    // (the workflow view kept).
    void CloseWorkflowViews(IHostViewNode* node);
    void CloseViewsOutsideLayout(IHostViewNode* node, const std::vector<ViewPlacement>& layout);

    // Change marking and pending updates.
    void MarkSettingsChanged();
    void RegisterPersistence();
    void FlushPendingUpdates();
    void RequestUpdate();
    bool IsPersistenceInUse(LONG index) const;
    bool HasPersistedState() const;
    HRESULT GetPersistObject(LONG index, LONG kind, ULONG* word, IUnknown** object) override;
    // Persistence stream 0 after its models: the volume and pressure calibrators' caches, then
    // the bound channel. Throws SettingsRefusal (document/settings_refusal.h) with the first
    // calibrator's failure as it came, or 0xA004820A when a read fell short.
    void ReadCalibrationState(VSK::BinIStream& reader);
    bool AreSettingsModified() const;
    // A persistence stream's record was read. Once the whole document is (both streams, or a
    // stream while the document works already, or whatever was read when its vazor is
    // attached), the calibrations that cannot stand are withdrawn: a stream may bring what
    // another's calibration rests on.
    void OnSettingsStreamRead(LONG index);
    // Each calibration marked applied that cannot stand (AppliedCalibrationThatCannotStand,
    // document/calibration_standing.h), or that stands behind a step not applied, has its flag
    // withdrawn, and the user is told which and why in a message box. Where a calibrator cannot
    // bind what its flags make, the step goes whose withdrawal alone lets it bind, the latest
    // first, else the latest, until it binds. The steps that stand behind a withdrawn one go
    // with it, each told, as the same clearing at a door takes them back.
    void WithdrawCalibrationsThatCannotStand();
    // Set while the persisted settings are loaded; models then ignore each other's changes,
    // but for a withdrawal's, which they take as they take the same clearing at a door.
    bool IsRestoring() const { return m_restoring; }
    bool ModelsTakeChanges() const { return !m_restoring || m_withdrawing; }
    void SetRestoring(bool restoring) { m_restoring = restoring; }

    // Reactions to the models.
    void OnModelChanged(const ModelChangedData& change);
    void OnModelKindChanged(std::int32_t kind);
    // Held by a model while it publishes a change: the reactions of the models that observe it
    // run inside. When the outermost ends, the models stand as the change leaves them, and the
    // volume channel is bound to that state (OnModelChangesSettled).
    class ModelChangeScope {
    public:
        explicit ModelChangeScope(TavrinDocument* document);
        ~ModelChangeScope();
        ModelChangeScope(const ModelChangeScope&) = delete;
        ModelChangeScope& operator=(const ModelChangeScope&) = delete;

    private:
        TavrinDocument* m_document;
        // A publication an exception ends settles nothing: the unwinding goes on untouched.
        int m_exceptions;
    };
    // Runs a model setter unless the host is busy, keeping the loop exclusions across it; a
    // setter that answers true is announced with document message 33 and the word 8.
    template <class Object, class... Values>
    void ApplyModelSetter(bool (Object::*setter)(Values...), Object* object, Values... values)
    {
        if (IsHostBusy()) return;
        const std::unordered_set<std::int32_t> excluded = ExcludedLoops();
        const bool changed = (object->*setter)(values...);
        ApplyExclusions(excluded);
        if (changed) NotifyDocumentChanged(8);
    }
    // The channel's units handed to the host for every record: the calibrator's, or empty
    // units without one. False for no channel, a calibrator already applied to every record,
    // or units that cannot be had.
    bool BindChannelUnits(IUnknown* hostDocument, LONG channel, CalibratorBase* calibrator);
    // The calibrations bound to their channels.
    bool ApplyPressureCalibration();
    // The volume channel given the units that the volume calibrations make as the models now
    // stand, where its records carry others: after every change the models take and when a
    // document opens, so that the volumes are what the calibrations name. True when it bound;
    // a state the channel cannot carry is left unbound, for the doors to refuse as they refuse
    // it on any channel.
    bool BindVolumeChannelToState();
    // What the step of the model kind takes in as the state now stands (the unit its values are
    // measured on): through the calibrator that reads the model, on its channel; none where the
    // state does not apply the step or no channel is chosen.
    std::optional<VSK::PrefixedUnit> GetStepInputUnit(std::int32_t kind);
    // The units the steps' values were measured in, kept with the state record.
    MeasuredSteps& GetMeasuredSteps() const { return *m_measuredSteps; }
    // After a change of the pressure or volume channel, the volume channel bound to the state
    // and the loops there are analysed again on the new channels.
    bool AnalyseOnNewChannels();
    // Once after a change of the volume channel: the volume channel bound to the state, the
    // loops left for the caller to analyse.
    void BindChangedVolumeChannel();
    // The volume channel bound to the state, the loops left for the caller to analyse.
    void BindVolumeChannelBeforeAnalysis();
    // As a document opens: the volume and pressure channels bound to the state, where their
    // records carry other units (a line other than the calibration's points make, its scale or
    // offset changed), the loops left for the caller to analyse.
    void BindChannelsBeforeAnalysis();
    // The channel given the units its calibrator makes as the models now stand, where its
    // records carry others; false where they carry them, or the calibrator cannot bind them.
    bool BindChannelToState(CalibratorBase* calibrator, LONG channel);
    bool ApplyPhaseCalibration();
    bool ApplyMagnitudeCalibration();

    // Loop selection and display. Row n of the Hemodynamics Table (the n-th loop that closes)
    // selected through the macro that selects a loop; a row past them is refused (E_INVALIDARG,
    // with an error object naming the rows there are).
    HRESULT SelectLoopByOrdinal(ULONG n);
    void SetLoopRange(LONG start, LONG end);
    void ClearLoopRange();
    void FinishAndRefresh();
    void SelectLoopAt(LONG position, LONG record);
    // The selected loop stored and published; refused as StoreAndCommit refuses a value not kept.
    HRESULT SelectLoop(LONG loop);
    // Selects loop index `loop`, or none for -1; any other index outside the loops is refused
    // (E_INVALIDARG, with an error object naming the loops there are).
    HRESULT SelectLoopIndex(LONG loop);
    void OnHostSelection();
    // Shows the comment of the first event at (tick, record) on the vazor, once a host
    // selection was seen and loop markers are on.
    void ShowLoopComment(std::pair<LONG, LONG> position);

    // The host's analysis manager: the document registers as its client "Tavrin" and hands it
    // persistence object 0; false without a manager or when it refuses. The other operations act
    // only once registered and while the settings persist (HasPersistedState).
    bool Register();
    // The analysed region, reported to the manager.
    void ReportRegion(ULONG argument);
    // The manager asks: when it answers for this client, the analysis is cleared.
    void OnManagerQuery(ULONG argument);
    // The manager's data changed: when it answers for this client, recalibrated and analysed.
    void OnManagerDataChanged(ULONG argument);
    // Display flag 8 on the set-up's channels (pressure, volume, phase, magnitude) while the
    // workflow is on, and off every other channel; the host is then told.
    void RefreshChannelMarks();

    // Host state.
    // The host's busy flag (non-zero while it recalculates the document itself).
    bool IsHostBusy() const;
    // Whether the host samples into the document.
    bool IsSampling() const;
    // Every host view of the document, and its window, drawn again.
    void RefreshHostViews();
    // The window message boxes are owned by.
    HWND MainWindow() const;
    // Whether the host has the channel and its selection lies in one record.
    bool HasSelectionInOneBlock(LONG channel);
    // The mean of the channel's samples (in the unit it shows) over the host's selection, and
    // the record it lies in; none unless the selection lies in one record and the host gives
    // samples there.
    struct SelectionMean {
        double mean;
        LONG record;
    };
    std::optional<SelectionMean> MeanOfSelection(LONG channel);
    // Whether the host's selection spans samples, from start to end in one record.
    bool HasRangeSelectionInOneBlock();
    // The host's selection of the document's vazor; null without one.
    ComPtr<IHostSelection> HostSelection() const;
    // The position after the last recorded sample, {0, 0} when there is no data.
    WordPair DataEnd() const;
    // Sends document message 33 with the word to the host side of the document.
    void NotifyDocumentChanged(std::uint32_t word);

    // Null without the calibration library.
    VolumeCalibrator* GetVolumeCalibrator() const { return m_calibrators.volume.get(); }
    CalibratorBase* GetPressureCalibrator() const { return m_calibrators.pressure.get(); }
    CalibratorBase* GetPhaseCalibrator() const { return m_calibrators.phase.get(); }
    CalibratorBase* GetMagnitudeCalibrator() const { return m_calibrators.magnitude.get(); }

private:
    // The models stand as a change and its reactions left them: the volume channel is bound to
    // them, and loops analysed on a channel the change replaced are analysed again.
    void OnModelChangesSettled();
    void ShowView(ULONG typeId);
    // The host's item of a view type; null without one.
    ComPtr<IUnknown> HostViewItem(ULONG typeId);
    bool HasHostView(ULONG typeId);
    HRESULT CapturePoint(LONG channel, const wchar_t* channelName, std::int32_t kind, std::int32_t firstId,
                         std::int32_t secondId, LONG point);
    // The calibrations switched, their channel's units bound again; the binding's answer. The
    // cuvette's line in litres.
    bool SetSalineCalibration(bool apply, double parallelConductance);
    bool SetCuvetteCalibration(bool apply, double slope, double intercept);
    // The analysis manager answers that it has business with this client.
    bool IsManagerPending();
    // Persistence object 0 or 1, made when absent.
    PersistSettings& PersistObject(LONG index);
    void WriteCalibrationState(VSK::BinOStream& writer);
    std::unordered_set<std::int32_t> ExcludedLoops();
    void ApplyExclusions(const std::unordered_set<std::int32_t>& excluded);
    // The block walk of ProcessRegion, inside its progress display.
    // False when it ended early: cancelled, or a record could not be read.
    bool WalkRecords(LONG pressureChannel, const CalcChannelRef& source, std::pair<LONG, LONG> start,
                     std::pair<LONG, LONG> end, IDocumentCalc* calc, IUnknown* progress);

    ComPtr<IAnalysisManager> m_analysisManager;
    LONG m_clientCookie = -1;
    ComPtr<PersistSettings> m_persist[2];
    bool m_persistRegistered = false;
    LONG m_lastChannel = static_cast<LONG>(0x80000000);
    TavrinData* m_loopData = nullptr;
    ComPtr<TavrinHemodynamicsTableViewData> m_tableData;
    ComPtr<ITableViewManager> m_tableViewManager;
    std::unique_ptr<WorkflowNames> m_workflowNames;
    bool m_setupPending = false;
    bool m_active = false;
    std::uint32_t m_pendingFlags = 24;
    std::int16_t m_ecgSourceLost = 0;
    bool m_busy = false;
    bool m_restoring = false;
    // Calibrations that cannot stand are being withdrawn from the settings just read.
    bool m_withdrawing = false;
    // The persistence streams read (bit per index) while the withdrawal is pending.
    std::uint32_t m_streamsRead = 0;
    bool m_withdrawalPending = false;
    // The volume channel changed, and the models are still taking the change.
    bool m_volumeChannelChanged = false;
    std::unique_ptr<MeasuredSteps> m_measuredSteps;
    // The steps that a change left standing where they cannot (behind a step not applied, or
    // on another quantity than their values were measured on) taken back, each as a door clears
    // a flag; true when one was, and its own publication settled the models.
    bool TakeBackStepsThatCannotStand();
    // How many model publications are running, one inside another's reactions.
    int m_modelChangeDepth = 0;
    // The pressure channel changed since the loops were analysed.
    bool m_pressureChannelChanged = false;
    // By kind, in order: the persisted records list them so.
    std::map<std::int32_t, std::shared_ptr<Model>> m_models;
    Calibrators m_calibrators;
    bool m_hostSelectionSeen = false;
    std::map<ULONG, SelectionTarget*> m_views;
};

}  // namespace Tavrin
