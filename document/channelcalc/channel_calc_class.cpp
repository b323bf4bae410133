/*
 * Gives the host a static class object through which it identifies, configures and creates the
 * channel calculation, and a nested one that creates and loads the settings. Construction links
 * the outer object into the class list, and its QueryInterface leads to the nested one. Configure
 * edits a copy of the settings in the dialog and, with auto scale on, measures the value range
 * afterwards. Create builds the calculation with this class and the host's context. Neither class
 * object counts references, as both live as long as the module.
 */
#include "document/channelcalc/channel_calc_class.h"

#include <new>

#include "document/channelcalc/channel_calculation_dialog.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/module_globals.h"
#include "host/host_view_interfaces.h"
#include "host/vazor_interfaces.h"
#include "host/view_interfaces.h"

namespace Tavrin {
namespace {

using CalcSettings = TavrinChannelCalculationSettings;

// Constructed during static initialisation, which is also when it enters the class list.
CalcClass<TavrinChannelCalculation> channelCalculationClass;

// Shared end of both GetMessageId methods. They look the id up into a local first, so a null `id`
// is refused only here.
HRESULT AnswerMessageId(ULONG* id, ULONG found)
{
    if (id == nullptr) return E_POINTER;
    *id = found;
    return S_OK;
}

// The value range of the expression over the host's selection (the whole data without one).
void ReadRange(IChannelCalcContext& context, IUnknown* hostDocument, const std::wstring& expression, CalcSettings& edited)
{
    // These ends cover the whole data and stay in force unless the host reports a complete
    // selection: from record 0, tick 0 to 0x7FFFFFFF, the largest signed 32-bit number, in both.
    HostPosition start{0, 0};
    HostPosition end{0x7FFFFFFF, 0x7FFFFFFF};
    ComPtr<IUnknown> part;
    if (const auto vazor = MOX::Query<IVazorDocument>(hostDocument, IID_IVazorDocument))
        vazor->GetPart65(0, part.ReleaseAndGetAddressOf());
    if (const auto selection = MOX::Query<IHostSelection>(part.Get(), IID_IHostSelection)) {
        HostPosition from{NoPosition, NoPosition}, to{NoPosition, NoPosition};
        // Presetting NoPosition shows up a call that succeeds without filling in the ends. Both
        // records must be set, so half a region never mixes with the defaults.
        if (SUCCEEDED(selection->GetRegion(0, &from, &to)) && from.record != NoPosition && to.record != NoPosition) {
            start = from;
            end = to;
        }
    }
    float bottom = 0.0f, top = 0.0f;
    // When this fails, the settings keep the range they came with.
    if (SUCCEEDED(context.GetValueRange(expression.c_str(), start.record, start.tick, end.record, end.tick, &bottom,
                                        &top))) {
        edited.rangeBottom = bottom;
        edited.rangeTop = top;
    }
}

}  // namespace

CalcClass<TavrinChannelCalculation>& ChannelCalculationClass() { return channelCalculationClass; }

CalcClass<TavrinChannelCalculation>::CalcClass()
    : m_node{&HostMsgGUID_C9C5B31B, static_cast<ICalculationClass*>(this), StaticClassRank::ChannelCalculation}
{
    // The list refers to a member of this object, so the object must not be copied or moved; the
    // class deletes its copy operations.
    LinkStaticClassObject(m_node);
}

HRESULT CalcClass<TavrinChannelCalculation>::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // No AddRef is needed on the way out, because the counts of these static objects are fixed at
    // 1.
    if (iid == IID_IUnknown || iid == IID_IMOXClassObject || iid == IID_ICalculationClass)
        *object = static_cast<ICalculationClass*>(this);
    else if (iid == IID_IPersistClassObject)
        *object = static_cast<IPersistClassObject*>(&m_settings);
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT CalcClass<TavrinChannelCalculation>::GetMessageId(ULONG* id)
{
    ULONG found = 0;
    MsgIdClass<&HostMsgGUID_C9C5B31B, 0>::GetMsgId(&found);
    return AnswerMessageId(id, found);
}

HRESULT CalcClass<TavrinChannelCalculation>::GetKindGuid(const GUID** kind)
{
    if (kind == nullptr) return E_POINTER;
    *kind = &ChannelCalcCategoryGUID;
    return S_OK;
}

HRESULT CalcClass<TavrinChannelCalculation>::GetNameBstr(BSTR* name)
{
    if (name == nullptr) return E_POINTER;
    MOX::ReplaceBSTR(name, Globals::ChannelCalculationName);
    return S_OK;
}

HRESULT CalcClass<TavrinChannelCalculation>::IsKind(const GUID* kind)
{
    return MOX::IsKind(&ChannelCalcCategoryGUID, kind);
}

HRESULT CalcClass<TavrinChannelCalculation>::GetName(IVSKString** name)
{
    if (name == nullptr) return E_POINTER;
    *name = Globals::ChannelCalculationName.GetInterface();
    return S_OK;
}

HRESULT CalcClass<TavrinChannelCalculation>::GetDescription(IVSKString** description)
{
    if (description == nullptr) return E_POINTER;
    *description = Globals::ChannelCalculationDescription.GetInterface();
    return S_OK;
}

HRESULT CalcClass<TavrinChannelCalculation>::GetReserved(void** word)
{
    if (word != nullptr) *word = nullptr;
    return S_OK;
}

// Leaves the given settings untouched and returns a new object in `edited`. Cancel gives S_FALSE,
// which SUCCEEDED accepts, with `edited` null, so a caller has to check for more than failure.
HRESULT CalcClass<TavrinChannelCalculation>::Configure(HWND parent, IUnknown* hostObjects, IPersistObject* settings,
                                                       IUnknown* context, IPersistObject** edited)
{
    if (edited == nullptr) return E_POINTER;
    *edited = nullptr;
    // The cast gives null both for no settings and for an object of another class; either way
    // editing starts from the defaults, with owner -1.
    auto* given = dynamic_cast<CalcSettings*>(settings);
    ComPtr<CalcSettings> made;
    made.Attach(given != nullptr ? new (std::nothrow) CalcSettings(*given) : new (std::nothrow) CalcSettings(-1));
    if (!made) return E_OUTOFMEMORY;
    // The dialog works on the document of the channel being configured.
    const auto calcContext = MOX::Query<IChannelCalcContext>(context, IID_IChannelCalcContext);
    ComPtr<IUnknown> hostDocument;
    if (calcContext) calcContext->GetHostDocument(hostDocument.ReleaseAndGetAddressOf());
    // Without a document from the context the dialog gets the host objects passed in. The answer 2
    // is Cancel, and the working copy is released on return.
    if (RunChannelCalculationDialog(parent, hostDocument ? hostDocument.Get() : hostObjects, *made.Get()) == 2)
        return S_FALSE;
    // Has to follow the dialog, since the auto scale choice and the expression both come from the
    // settings as edited. Without a context the range stays as the dialog left it.
    if (made->autoScale && calcContext) {
        const auto [pressureFactor, volumeFactor] = TavrinChannelCalculation::PrefixFactors(context);
        ReadRange(*calcContext.Get(), hostDocument.Get(),
                  TavrinChannelCalculation::Expression(*made.Get(), pressureFactor, volumeFactor), *made.Get());
    }
    *edited = made.Detach();
    return S_OK;
}

HRESULT CalcClass<TavrinChannelCalculation>::Create(ULONG word1, ULONG word2, IUnknown* context,
                                                    IUnknown** calculation)
{
    if (calculation == nullptr) return E_POINTER;
    *calculation = nullptr;
    if (context == nullptr) return E_FAIL;
    auto* made = new (std::nothrow) TavrinChannelCalculation(static_cast<ICalculationClass*>(this), context, word1,
                                                              word2);
    if (made == nullptr) return E_OUTOFMEMORY;
    const HRESULT answer = made->QueryInterface(IID_IHostCalculation, reinterpret_cast<void**>(calculation));
    // Drops the reference held by this function. After a successful query the caller's own
    // reference keeps the calculation alive; after a failed one nothing holds it any longer.
    made->Release();
    return answer;
}

HRESULT CalcClass<TavrinChannelCalculation>::SettingsClass::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IMOXClassObject || iid == IID_IPersistClassObject)
        *object = static_cast<IPersistClassObject*>(this);
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT CalcClass<TavrinChannelCalculation>::SettingsClass::GetMessageId(ULONG* id)
{
    ULONG found = 0;
    // The same GUID as the calculation's id but with index 1, matching
    // TavrinChannelCalculationSettings::GetTypeId, so settings objects and their class report one
    // id.
    MsgIdClass<&HostMsgGUID_C9C5B31B, 1>::GetMsgId(&found);
    return AnswerMessageId(id, found);
}

HRESULT CalcClass<TavrinChannelCalculation>::SettingsClass::GetKindGuid(const GUID** kind)
{
    if (kind == nullptr) return E_POINTER;
    *kind = &ChannelCalcSettingsCategoryGUID;
    return S_OK;
}

HRESULT CalcClass<TavrinChannelCalculation>::SettingsClass::GetNameBstr(BSTR* name)
{
    if (name == nullptr) return E_POINTER;
    MOX::ReplaceBSTR(name, VSK::String(std::wstring(Globals::ChannelCalculationName.CStr()) + L"Settings"));
    return S_OK;
}

HRESULT CalcClass<TavrinChannelCalculation>::SettingsClass::IsKind(const GUID* kind)
{
    return MOX::IsKind(&ChannelCalcSettingsCategoryGUID, kind);
}

HRESULT CalcClass<TavrinChannelCalculation>::SettingsClass::CreateSettings(REFIID iid, void** settings)
{
    if (settings == nullptr) return E_POINTER;
    *settings = nullptr;
    ComPtr<CalcSettings> made;
    made.Attach(new (std::nothrow) CalcSettings(-1));
    // The query takes the caller's reference; the one in `made` goes when the function returns. An
    // unsupported interface therefore leaves no settings object behind.
    return made ? made->QueryInterface(iid, settings) : E_OUTOFMEMORY;
}

HRESULT CalcClass<TavrinChannelCalculation>::SettingsClass::LoadSettings(IBinInStream* stream,
                                                                         IPersistObject** settings)
{
    if (settings == nullptr) return E_POINTER;
    auto* made = new (std::nothrow) CalcSettings(-1);
    *settings = made;
    // Load changes no field unless the whole record is read, so after a failure the object still
    // has its defaults. A null stream is refused by Load itself.
    return made != nullptr ? made->Load(stream) : E_OUTOFMEMORY;
}

}  // namespace Tavrin
