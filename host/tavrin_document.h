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
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "foundation/si_prefix.h"
#include "foundation/wide_string.h"
#include "host/event_handler_base.h"
#include "host/event_table.h"
#include "host/host_view_interfaces.h"
#include "host/vazor_child_document.h"
#include "host/view_interfaces.h"

struct IDocumentCalc;

namespace Tavrin {

class CalibratorBase;
class Model;
class TavrinData;
class VolumeCalibrator;
class WorkflowNames;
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
                             public ITavrinDocInterface {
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

    // The document's own interfaces, ITavrinDocInterface, then ITavrinSettings.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return MOXEventTableOwner::AddRef(); }
    ULONG Release() override { return MOXEventTableOwner::Release(); }
    HRESULT Reserved9(ULONG, ULONG, IUnknown**, IUnknown**) override { return S_OK; }
    // The host lets go of the loop data, whose code goes with the module, then of the document.
    HRESULT Detach() override;

    // 1.0 of the channel's values, converted to the unit it shows.
    HRESULT GetPressureUnitScale(double* scale) override;
    HRESULT GetVolumeUnitScale(double* scale) override;

    // The vazor attached (0x80000000), the views bound (0x80000004), the pending updates
    // flushed and a model's settings changed.
    static MOX::MOXEventTable& GetEventTable();

    // Adds the module's menu tree to the command binding the host made for the document type.
    static void BuildMenuCommands(IUnknown*) {}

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
    bool IsChannelAvailable(LONG index, ULONG kind);
    // The host document's channel count; 0 when it cannot tell.
    LONG GetChannelCount();

    TavrinData& LoopData() const { return *m_loopData; }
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

    // Change marking and pending updates.
    void MarkSettingsChanged();
    void RegisterPersistence();
    void FlushPendingUpdates();
    void RequestUpdate();
    bool IsPersistenceInUse(LONG index) const;
    bool HasPersistedState() const;
    HRESULT GetPersistObject(LONG index, LONG kind, ULONG* word, IUnknown** object);
    bool AreSettingsModified() const;
    // Set while the persisted settings are loaded; models then ignore each other's changes.
    bool IsRestoring() const { return m_restoring; }
    void SetRestoring(bool restoring) { m_restoring = restoring; }

    // Reactions to the models.
    void OnModelChanged(const ModelChangedData& change);
    void OnModelKindChanged(std::int32_t kind);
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
    bool ApplyVolumeCalibration();
    bool ApplyPhaseCalibration();
    bool ApplyMagnitudeCalibration();

    // Loop selection and display.
    void SelectLoopByOrdinal(ULONG n);
    void SetLoopRange(LONG start, LONG end);
    void ClearLoopRange();
    void FinishAndRefresh();
    void SelectLoopAt(LONG position, LONG record);
    void SelectLoop(LONG loop);
    void SelectLoopIndex(LONG loop);
    void OnHostSelection();
    // Shows the comment of the first event at (tick, record) on the vazor, once a host
    // selection was seen and loop markers are on.
    void ShowLoopComment(std::pair<LONG, LONG> position);

    // The analysis manager and the host's channel marks: the document registers with no
    // manager (false) and marks no channels yet.
    bool Register() { return false; }
    void RefreshChannelMarks() {}

    // Host state.
    // The host's busy flag (non-zero while it recalculates the document itself).
    bool IsHostBusy() const;
    // Whether the host samples into the document.
    bool IsSampling() const;
    // Every host view of the document, and its window, drawn again.
    void RefreshHostViews();
    // The window message boxes are owned by.
    HWND MainWindow() const;
    // Sends document message 33 with the word to the host side of the document.
    void NotifyDocumentChanged(std::uint32_t word);

    // Null without the calibration library.
    VolumeCalibrator* GetVolumeCalibrator() const { return m_calibrators.volume.get(); }
    CalibratorBase* GetPressureCalibrator() const { return m_calibrators.pressure.get(); }
    CalibratorBase* GetPhaseCalibrator() const { return m_calibrators.phase.get(); }
    CalibratorBase* GetMagnitudeCalibrator() const { return m_calibrators.magnitude.get(); }

private:
    // FNV-1a over the kind's four bytes.
    struct KindHash {
        std::size_t operator()(std::int32_t kind) const;
    };

    std::unordered_set<std::int32_t> ExcludedLoops();
    void ApplyExclusions(const std::unordered_set<std::int32_t>& excluded);
    // The block walk of ProcessRegion, inside its progress display.
    // False when it ended early: cancelled, or a record could not be read.
    bool WalkRecords(LONG pressureChannel, const CalcChannelRef& source, std::pair<LONG, LONG> start,
                     std::pair<LONG, LONG> end, IDocumentCalc* calc, IUnknown* progress);

    ComPtr<PersistSettings> m_persist[2];
    bool m_persistRegistered = false;
    LONG m_lastChannel = static_cast<LONG>(0x80000000);
    TavrinData* m_loopData = nullptr;
    std::unique_ptr<WorkflowNames> m_workflowNames;
    bool m_setupPending = false;
    bool m_active = false;
    std::uint32_t m_pendingFlags = 24;
    std::int16_t m_ecgSourceLost = 0;
    bool m_busy = false;
    bool m_restoring = false;
    std::unordered_map<std::int32_t, std::shared_ptr<Model>, KindHash> m_models;
    Calibrators m_calibrators;
    bool m_hostSelectionSeen = false;
};

}  // namespace Tavrin
