#pragma once

#include "host/channel_settings.h"
#include "host/framework_interfaces.h"
#include "host/units_interfaces.h"
#include "kymora/hostobjects/process_object.h"
#include "platform/com/error_info.h"

namespace kymora::framework {

// The host object factory the module fetches under the key MsgIdClass<&ObjectFactoryKeyGUID,0>:
// it answers IID_IMOXObjectFactory with itself, makes, writes and reads units objects
// (IHostUnitsFactory), makes the settings of channels about to be sampled
// (IHostChannelSettingsFactory: on the real host its slot 3, which the units operations hold
// here), and hands out the engine's prefixed-unit factory. A units read it refuses for a text
// leaves an error object saying why (ISupportErrorInfo for IHostUnitsFactory).
class HostObjectFactory final : public IHostUnitsFactory,
                                public IHostChannelSettingsFactory,
                                public ISupportErrorInfo {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT CreateEmptyUnits(IUnknown** units) override;
    HRESULT CreateTwoPointUnits(ULONG reserved, const UnitsRawRecord* raw, BSTR rawUnit,
                                BSTR rawText1, BSTR rawText2, BSTR convertedText1,
                                BSTR convertedText2, BSTR convertedUnit,
                                ULONG convertedPrefixIndex, ULONG conversionPrefixIndex,
                                WORD reserved2, IUnknown** units, BSTR* text1, BSTR* text2,
                                ULONG* value) override;
    // E_INVALIDARG for an object that is not this host's units.
    HRESULT WriteUnits(IUnknown* units, IBinOutStream* stream) override;
    // E_FAIL, no object, when the stream holds no units, or units with a text a document file
    // does not keep: the error object then names the text and why.
    HRESULT ReadUnits(IBinInStream* stream, IUnknown** units) override;
    // This host's units keep the object and answer UnitsConversionRecordSize.
    HRESULT BindUnits(IUnknown** units, ULONG* recordSize) override;

    HRESULT CreateChannelSettings(ULONG reserved, const ChannelSettingsRecord* record, IVSKString* unit,
                                  ULONG reserved2, ULONG reserved3, IUnknown** settings) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
};

}  // namespace kymora::framework
