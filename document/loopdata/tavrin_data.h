#pragma once

// The analysed data of one module document: the loops the analysis read from the host, their
// inclusion, running bounds for the graph axes, the parameter summaries, the two sets of
// virtual channels behind them. The host keeps it among the document's child data.

#include <atomic>
#include <cfloat>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/loopdata/parameter_summary.h"
#include "document/loopdata/vchan_data.h"
#include "document/models/setting_values.h"
#include "host/vazor_interfaces.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {

class TavrinDocument;
struct PVAEvent;

// Largest and smallest of one value over the loops read.
struct RunningBound {
    float maximum = -FLT_MAX;
    float minimum = FLT_MAX;

    void Add(double value);
};

struct DataBounds {
    RunningBound pressure;  // maximum pressures up, minimum pressures down
    RunningBound volume;
    RunningBound strokeWork;
    RunningBound endDiastolicVolume;
    RunningBound dpdtMax;
    RunningBound endSystolicVolume;
    // The largest end-systolic volume of the loops included.
    float includedEndSystolicVolumeMax = -FLT_MAX;
    RunningBound endSystolicPressure;
    RunningBound pressureVolumeArea;
};

class TavrinData final : public IVazorDataChildData, public ITavrinLoopData {
public:
    explicit TavrinData(TavrinDocument* document);
    // Everything but the count; the channel sets as VChanData copies.
    TavrinData(const TavrinData& other);
    TavrinData& operator=(const TavrinData&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeId(ULONG* typeId) override;
    HRESULT Clone(IUnknown* hostDocument, IVazorDataChildData** copy) override;
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }

    LONG FindLoopIndexByPosition(LONG position, LONG record) override;
    LONG EventToLoopIndex(LONG index) override;
    HRESULT FindLoopEventAt(LONG loop, TavrinEvent* event, LONG* record) override;
    HRESULT GetScaledParameter(LONG loop, LONG id, double* value) override;
    HRESULT GetParameterTitle(LONG id, IVSKString** title) override;
    HRESULT GetParameterName(LONG id, LONG shortForm, IVSKString** name) override;
    HRESULT GetEventParameter(const TavrinEvent* event, LONG id, double* value) override;
    HRESULT GetParameterSummary(LONG id, double* minimum, double* maximum, double* average,
                                LONG* count) override;

    // The main set, which every loop access reads, and the echo set fed alongside it.
    VChanData& MainChannels() { return m_channels[0]; }
    VChanData& EchoChannels() { return m_channels[1]; }

    // Bounds to their start values, summaries emptied.
    void Reset();
    // Both channel sets' caches and the bounds and summaries.
    void ClearLoops();
    // Fit caches and area summaries dropped, the area expression rebuilt and installed, the
    // area bounds read again.
    void RefreshPVAData();
    // The bounds to their start values and the summaries emptied, as a run begins.
    void ResetBounds();
    void ClearSummaries() { m_summaries.clear(); }

    // Forwarders to both channel sets (SetupChannel: the echo set or the main one).
    void SetupChannels(IUnknown* hostObject, LONG channel);
    void SetupChannel(const VSK::String& analysis, const VSK::String& volume, const VSK::String& event,
                      bool echo);
    void UpdateChannels(IUnknown* hostDocument, LONG newChannel, LONG oldChannel, bool show);

    // Opens the host's event enumerator of the source over the record from `start`; false when
    // the host gives none or its events are smaller than a loop record.
    bool OpenRecord(LONG record, LONG start, const CalcChannelRef& source, ULONG flags);
    // Reads the open record's events before `endTick`; the number read.
    LONG ReadLoops(LONG endTick);
    // Lets go of the record's enumerator.
    void CloseRecord();
    bool IsRecordOpen() const { return m_enumeratorOpen; }

    // The event count, and the loops among the events.
    LONG GetLoopCount();
    LONG CountedLoops();
    // (tick, record) of loop i; (0x7FFFFFFF, 0x7FFFFFFF) past the events.
    std::pair<LONG, LONG> GetLoopRange(LONG loop);
    // The loop's state, 3 when it cannot be read.
    std::int32_t GetLoopState(LONG loop);
    // Stores a loop's new state and marks the settings changed; nothing for the state it has.
    void SetLoopState(LONG loop, std::int32_t state);
    // Each loop's state from the set: 1 for a loop index in it, 0 for the others.
    void ApplyExclusionSet(const IdSet& excluded);
    IdSet GetExcludedLoops();
    // The loop index of the (n+1)-th loop neither excluded nor terminal; -1 when there are fewer.
    LONG FindNextIncludedLoop(LONG n);

    bool IsOnlineAnalysisActive();
    // The tangent ESPVR: not built yet.
    bool IsTangentESPVRActive() { return false; }
    bool UsesTangentESPoints() { return IsTangentESPVRActive(); }

    // Summaries (min, max, average, count); false with NaNs and count 0 when there is none.
    bool ComputeParameterStats(std::int32_t id, double* minimum, double* maximum, double* average,
                               std::int32_t* count);
    bool ComputePVAStats(std::int32_t id, double* minimum, double* maximum, double* average,
                         std::int32_t* count);
    bool GetParameterSummaryOf(std::int32_t id, double* minimum, double* maximum, double* average,
                               std::int32_t* count);

    // The Hemodynamics Table's columns (index 0: the row number) and cells.
    LONG GetTableParameterIds();
    VSK::String GetTableColumnTitle(LONG column);
    double GetTableCellValue(LONG column, LONG row);

    // The parameter's short name with its unit: "Ved (µL)".
    VSK::String ParameterTitle(std::int32_t id);
    // The pressure and volume channels' factors from their raw to their shown units.
    std::pair<double, double> UnitFactors();
    const DataBounds& Bounds() const { return m_bounds; }
    std::pair<LONG, LONG> DisplayRange() const { return m_displayRange; }
    void SetDisplayRange(LONG start, LONG end) { m_displayRange = {start, end}; }
    TavrinDocument* Document() const { return m_document; }
    // The document is gone; the host may still hold the data.
    void ForgetDocument();

private:
    ~TavrinData();

    // Updates the summaries already computed with a loop just read.
    void AddToSummaries(const TavrinEvent& event);
    bool ReadSummary(std::unordered_map<std::int32_t, ParameterSummary>& map, std::int32_t id, double* minimum,
                     double* maximum, double* average, std::int32_t* count);

    std::atomic<ULONG> m_references{0};
    TavrinDocument* m_document;
    ComPtr<IEnumEventEx> m_events;
    LONG m_record = 0;
    bool m_enumeratorOpen = false;
    ULONG m_eventSize = 0;
    std::vector<std::int32_t> m_tableColumnIds;
    DataBounds m_bounds;
    std::pair<LONG, LONG> m_displayRange{0x7FFFFFFF, 0x7FFFFFFF};
    std::vector<VChanData> m_channels;
    std::unordered_map<std::int32_t, ParameterSummary> m_summaries;
    std::unordered_map<std::int32_t, ParameterSummary> m_pvaSummaries;
};

}  // namespace Tavrin
