#pragma once

// The class object of the channel calculation "Tavrin" and of its settings: static objects, the
// calculation's in the module's registration list from load on. The settings' class is handed
// out by the calculation's class as its IPersistClassObject.

#include "analysis/static_class_objects.h"
#include "document/channelcalc/tavrin_channel_calculation.h"
#include "kymora/services/channel_calc.h"

namespace Tavrin {

template <class X>
class CalcClass;

template <>
class CalcClass<TavrinChannelCalculation> final : public ICalculationClass {
public:
    class SettingsClass final : public IPersistClassObject {
    public:
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        // The calculation's type id with index 1.
        HRESULT GetMessageId(ULONG* id) override;
        HRESULT GetKindGuid(const GUID** kind) override;
        // "TavrinSettings".
        HRESULT GetNameBstr(BSTR* name) override;
        HRESULT IsKind(const GUID* kind) override;
        HRESULT CreateSettings(REFIID iid, void** settings) override;
        HRESULT LoadSettings(IBinInStream* stream, IPersistObject** settings) override;
    };

    CalcClass();
    CalcClass(const CalcClass&) = delete;
    CalcClass& operator=(const CalcClass&) = delete;

    // IPersistClassObject is the settings' class.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetMessageId(ULONG* id) override;
    HRESULT GetKindGuid(const GUID** kind) override;
    HRESULT GetNameBstr(BSTR* name) override;
    HRESULT IsKind(const GUID* kind) override;
    HRESULT GetName(IVSKString** name) override;
    HRESULT GetDescription(IVSKString** description) override;
    HRESULT GetReserved(void** word) override;
    HRESULT Configure(HWND parent, IUnknown* hostObjects, IPersistObject* settings, IUnknown* context,
                      IPersistObject** edited) override;
    HRESULT Create(ULONG word1, ULONG word2, IUnknown* context, IUnknown** calculation) override;

private:
    SettingsClass m_settings;
    StaticClassObjectNode m_node;
};

CalcClass<TavrinChannelCalculation>& ChannelCalculationClass();

}  // namespace Tavrin
