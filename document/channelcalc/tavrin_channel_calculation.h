#pragma once

// The channel calculation "Tavrin": a host channel that shows one loop parameter beat by beat.
// It writes an expression of the parameter selectors over the loop data's virtual channels,
// hands it to the host channel it aggregates, and tells the host how to store the values as
// 16-bit counts.

#include <string>
#include <utility>

#include "analysis/simple_unknown.h"
#include "document/channelcalc/channel_calculation_settings.h"
#include "document/channelcalc/sample_scaling.h"
#include "kymora/services/channel_calc.h"
#include "platform/com/com_ptr.h"

template <>
struct InterfaceId<IChannelCalc> {
    static constexpr const IID& iid = IID_IChannelCalc;
};

namespace Tavrin {

class TavrinData;

// What every channel calculation shares: the host channel it aggregates, the context and the
// class it was made with, and how its values are stored.
class ChannelCalcBase : public SimpleUnknownImp1<IChannelCalc, 1> {
public:
    // Makes the host's channel object aggregated under this one; without the context's host
    // document or the host's channel objects there is none, and nothing is stored.
    ChannelCalcBase(IUnknown* calcClass, IUnknown* context, ULONG word1, ULONG word2);

    // IUnknown and IChannelCalc are this object's; every other interface the host channel's.
    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT DescribeData(ULONG word, IUnknown** converter, CalcStreamInfo* info, ULONG flags, ULONG* answer) override;
    HRESULT GetFlags(ULONG* flags) override;
    HRESULT Reserved8(ULONG* value) override;
    HRESULT GetName(IVSKString** name) override;
    HRESULT Reserved10() override { return S_OK; }

protected:
    ~ChannelCalcBase() override;

    // The host channel object's interfaces; null without one.
    IHostCalcChannel* HostChannel() const { return m_channel; }
    ComPtr<IHostCalcChannelState> HostChannelState() const;
    IChannelCalcContext* Context() const { return m_context.Get(); }
    IUnknown* HostDocument() const { return m_hostDocument.Get(); }

    // Binds the host channel to the host's calculation of calculated channels; its answer.
    HRESULT BindHostChannel();
    // The scale of the stored counts and its units object, from the context.
    void SetScaling(const SampleScaling& scaling, LONG decimals, const VSK::PrefixedUnit& unit);
    const SampleScaling& Scaling() const { return m_scaling; }
    ULONG Word1() const { return m_word1; }
    ULONG Word2() const { return m_word2; }

private:
    ComPtr<IUnknown> m_inner;
    // Held through the inner object: no reference of its own.
    IHostCalcChannel* m_channel = nullptr;
    ComPtr<IChannelCalcContext> m_context;
    ComPtr<IUnknown> m_hostDocument;
    IUnknown* m_calcClass;
    ULONG m_word1;
    ULONG m_word2;
    SampleScaling m_scaling{1.0, 0.0};
    float m_valueMaximum;
    float m_valueMinimum;
    LONG m_decimals = 2;
    LONG m_prefixIndex = 1;
    WORD m_word = 0;
    ComPtr<IUnknown> m_converter;
    ULONG m_boundMessageId = 0;
};

class TavrinChannelCalculation final : public ChannelCalcBase {
public:
    using Settings = TavrinChannelCalculationSettings;

    TavrinChannelCalculation(IUnknown* calcClass, IUnknown* context, ULONG word1, ULONG word2);

    HRESULT ApplySettings(IPersistObject* settings, LONG force) override;
    HRESULT SetSettings(IPersistObject* settings) override;
    HRESULT GetSettings(IPersistObject** settings) override;

    // "TavrinParamSelector(tavrin, 1, 1, 1)": the selector of the settings' parameter over
    // the loop data's channel "tavrin" ("pva" for 26 to 28), with the prefix factors.
    static std::wstring Expression(const Settings& settings, double pressureFactor, double volumeFactor);
    // What 1.0 of the pressure and volume channels is in the units they show, as the module's
    // document tells the context's host; 1 each for what it cannot tell.
    static std::pair<double, double> PrefixFactors(IUnknown* context);

private:
    ~TavrinChannelCalculation() override = default;

    std::wstring m_text;
    ComPtr<Settings> m_settings;
    // Found at creation, held as long as the calculation.
    ComPtr<TavrinData> m_loopData;
};

}  // namespace Tavrin
