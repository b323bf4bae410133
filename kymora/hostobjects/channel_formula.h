#pragma once

#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/calc_plan.h"
#include "platform/com/com_ptr.h"

#include <atomic>
#include <memory>
#include <string>

namespace kymora::hostobjects {

class HostDocument;

// The calculation of the host's channel-calculation class: the expression LoadSettings gives,
// in the calculation language, evaluated by the engine of the document its context stands for.
// A formula of samples (IEnumFloatEx) is generated at the tick period Start gives, from tick 0
// and without end, as the host generates a channel while it is recorded; a formula of events
// (IEnumEventEx) reads the record Start names, as the engine reads it, online while the record
// grows. Without a text it is the constant 0, at any context. Start takes no sources: the
// formula names its own channels. Made with one reference.
class ChannelFormula final : public ICalcEnum, public IEnumFloatEx, public IEnumEventEx {
public:
    ChannelFormula(ICalcEnumClass2* calcClass, ULONG context) : class_(calcClass), context_(context) {}
    ChannelFormula(const ChannelFormula&) = delete;
    ChannelFormula& operator=(const ChannelFormula&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetClassId(ULONG* id) override;
    HRESULT GetClass(ICalcEnumClass2** calcClass) override;
    // E_INVALIDARG, keeping the text it had, for a text the engine refuses; E_FAIL for a text
    // without a document behind the context.
    HRESULT LoadSettings(IVSKString* text, ULONG* kind) override;
    HRESULT SaveSettings(IVSKString** text) override;
    HRESULT Clone(IUnknown* outer, IUnknown** copy) override;
    // E_FAIL when the formula cannot be opened there.
    HRESULT Start(LONG record, ULONG sourceCount, IUnknown* const* sources, IUnknown* extra, double tickPeriod,
                  ULONG flags) override;
    HRESULT SetPosition(LONG tick) override;
    HRESULT DetachSources() override;
    HRESULT GetInputKindMask(ULONG sourceIndex, ULONG flags, ULONG* kind) override;
    HRESULT Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved2(ULONG, ULONG, ULONG) override { return 0; }
    HRESULT GetTickInfo(double* tickPeriod, IUnitName** units) override;
    HRESULT GetBlockLimit(ULONG* ticks) override;
    HRESULT GetDataKind(ULONG* kind) override;
    // The events' time base.
    HRESULT GetTimeBase(CalcStreamInfo* info) override;

    HRESULT Clone(IEnumFloatEx** copy) override;
    HRESULT Skip(LONG count, LONG* skipped) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT GetStatus(WORD* status) override;
    HRESULT GetStreamInfo(CalcStreamInfo* info) override;
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override;

    HRESULT Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position) override;
    HRESULT Find(ULONG backward, LONG from, LONG start, LONG end) override;
    HRESULT Reserved1(ULONG, void** out) override;
    HRESULT Clone(IEnumEventEx** copy) override;
    HRESULT GetRecordSize(ULONG* bytes) override;
    HRESULT GetEventTypeId(ULONG* typeId) override;
    HRESULT Reserved2(void** out) override;

private:
    ~ChannelFormula() = default;

    bool gives_events() const { return plan_ && plan_->output_kind == CalcKindEventSource; }
    HRESULT open(LONG record, double tickPeriod);

    std::atomic<ULONG> references_{1};
    ComPtr<ICalcEnumClass2> class_;
    ULONG context_;
    std::wstring text_;
    std::shared_ptr<const calc::CalcPlan> plan_;
    // While started: the formula's stream, with its samples or events.
    ComPtr<IUnknown> stream_;
    ComPtr<IEnumFloatEx> samples_;
    ComPtr<IEnumEventEx> events_;
};

}  // namespace kymora::hostobjects
