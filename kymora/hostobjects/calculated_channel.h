#pragma once

// A channel whose data a module's channel calculation computes: the host's channel object the
// calculation aggregates (it keeps the calculation's expression, its event source and how its
// values are stored as 16-bit counts), its factory under the host document's message class
// index 17, and the context the host makes calculations in for a document.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kymora/hostobjects/aggregated_partner.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/hostobjects/process_object.h"
#include "kymora/services/channel_calc.h"
#include "host/document_interfaces.h"
#include "host/framework_interfaces.h"
#include "platform/com/com_ptr.h"

namespace kymora::hostobjects {

class HostDocument;

class KYMORA_HOSTOBJECTS_API CalculatedChannel final
    : public AggregatedPartner<IHostCalcChannel, IHostCalcChannelState, IHostCalculation> {
public:
    explicit CalculatedChannel(IUnknown* outer) : AggregatedPartner(outer) {}

    HRESULT Bind(IUnknown* calcClass, ULONG word1, ULONG word2, IUnknown* context, IUnknown* evaluator) override;
    HRESULT SetSource(LONG hasSource, const CalcChannelRef* source, double countsPerUnit, double shift) override;
    HRESULT SetExpression(const wchar_t* text, ULONG kind) override;

    HRESULT GetExpression(BSTR* text) override;
    HRESULT GetSource(CalcChannelRef* source, double* countsPerUnit, double* shift) override;
    HRESULT SetValues(LONG record, const CalcChannelValue* values, ULONG count) override;
    HRESULT GetValueCount(LONG record, ULONG* count) override;
    HRESULT GetValue(LONG record, ULONG index, CalcChannelValue* value) override;

    HRESULT GetWords(ULONG* word1, ULONG* word2) override;

private:
    IUnknown* own_interface(REFIID iid) override;

    ULONG word1_ = 0;
    ULONG word2_ = 0;
    ComPtr<IUnknown> evaluator_;
    bool has_source_ = false;
    CalcChannelRef source_;
    double counts_per_unit_ = 1.0;
    double shift_ = 0.0;
    std::wstring expression_;
    std::map<LONG, std::vector<CalcChannelValue>> values_;
};

// Makes calculated channels aggregated by the calculation that asks.
class KYMORA_HOSTOBJECTS_API CalculatedChannelFactory final
    : public ProcessObject<IMOXClassObjectFactory, IID_IMOXClassObjectFactory> {
public:
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    // `iid` must be IID_IUnknown when `outer` is given (the rule of aggregation).
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
};

KYMORA_HOSTOBJECTS_API CalculatedChannelFactory& calculated_channel_factory();

// The host's channel-calculation class (its message class, index 0): its calculations evaluate
// the expression their settings give (channel_formula.h), as the self-tests' data adders and
// data getters use them; without settings, as a calculated channel binds one, the constant 0.
// It also checks expressions for virtual channels (IExpressionCheck).
class KYMORA_HOSTOBJECTS_API CalculatedChannelClass final
    : public ProcessObject<ICalcEnumClass2, IID_ICalcEnumClass2>, public IExpressionCheck {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetMessageId(ULONG* id) override;
    HRESULT GetKindGuid(const GUID** kind) override;
    HRESULT GetNameBstr(BSTR* name) override;
    HRESULT IsKind(const GUID* kind) override;
    HRESULT GetName(IVSKString** name) override;
    HRESULT GetDescription(IVSKString** description) override;
    HRESULT GetFlags(ULONG* flags) override;
    HRESULT Reserved(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, void** out) override;
    HRESULT CreateEnum(ULONG context, ICalcEnum** calculation) override;
    // CLASS_E_NOAGGREGATION with an outer object.
    HRESULT CreateAggregatedEnum(IUnknown* outer, ULONG context, IUnknown** out) override;

    HRESULT CheckExpression(IUnknown* document, CalcChannelRef channel, const wchar_t* expression,
                            BSTR* baseUnit, LONG* prefixIndex) override;
};

KYMORA_HOSTOBJECTS_API CalculatedChannelClass& calculated_channel_class();

// The context of a document's channel calculations: the document, units objects for the stored
// counts, the evaluation of a calculated channel's expression over every record, and the range
// of an expression's values. Its window service (IID_IMOXWindowService) is the document's, and
// finds the documents the host keeps by type.
class KYMORA_HOSTOBJECTS_API ChannelCalcContext final : public IChannelCalcContext {
public:
    // One reference for the caller.
    static ComPtr<ChannelCalcContext> create(HostDocument& document);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetHostDocument(IUnknown** document) override;
    HRESULT MakeConverter(const wchar_t* unitText, double scale, double offset, IUnknown** converter) override;
    // The values of the channel's expression (its events' values), each stored as the count
    // nearest to it within the 16 bits; a value that is not finite is not stored. E_INVALIDARG
    // when the engine refuses the expression.
    HRESULT UpdateChannel(ULONG word1, ULONG word2, ULONG kind, IUnknown* channelState) override;
    // E_FAIL when the expression has no finite value there.
    HRESULT GetValueRange(const wchar_t* expression, LONG startRecord, LONG startTick, LONG endRecord,
                          LONG endTick, float* bottom, float* top) override;

private:
    class WindowService;

    explicit ChannelCalcContext(HostDocument& document);
    ~ChannelCalcContext();

    ComPtr<HostDocument> document_;
    std::unique_ptr<WindowService> window_service_;
    std::atomic<ULONG> references_{0};
};

}  // namespace kymora::hostobjects
