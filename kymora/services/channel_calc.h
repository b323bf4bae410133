#pragma once

// Channel calculations: a module's class that makes channels whose data it computes, the
// settings objects the host keeps for such a channel, the calculation the class makes, and the
// host's side of it: the calculated channel the calculation aggregates and the context it is
// made in.

#include "foundation/ibin_stream.h"
#include "kymora/calc/calc_interfaces.h"

// {5388E470-F2ED-11D2-809C-00A0C9E26433}: the category of channel-calculation classes.
inline constexpr GUID ChannelCalcCategoryGUID = {0x5388E470, 0xF2ED, 0x11D2,
                                                 {0x80, 0x9C, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {E058F3B0-DCE3-11D3-80E8-00A0C9E26433}: the category of their settings classes.
inline constexpr GUID ChannelCalcSettingsCategoryGUID = {0xE058F3B0, 0xDCE3, 0x11D3,
                                                         {0x80, 0xE8, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {88736FEF-F85F-4B09-862A-B4E59B348DE4}: index 0 is the key of the host's class that evaluates
// the expression of a calculated channel.
inline constexpr GUID ChannelCalcMessageGUID = {0x88736FEF, 0xF85F, 0x4B09,
                                                {0x86, 0x2A, 0xB4, 0xE5, 0x9B, 0x34, 0x8D, 0xE4}};
// {8FC37F01-9357-11D4-8112-00A0C9E26433}
inline constexpr IID IID_IChannelCalc = {0x8FC37F01, 0x9357, 0x11D4,
                                         {0x81, 0x12, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {2CA4E021-3F50-11D1-9980-00C0DF492697}: a calculated channel as the host holds it.
inline constexpr IID IID_IHostCalculation = {0x2CA4E021, 0x3F50, 0x11D1,
                                             {0x99, 0x80, 0x00, 0xC0, 0xDF, 0x49, 0x26, 0x97}};
// {4021A447-7899-11D4-8110-00A0C9E26433}: the calculated channel as its calculation sets it up.
inline constexpr IID IID_IHostCalcChannel = {0x4021A447, 0x7899, 0x11D4,
                                             {0x81, 0x10, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {4021A446-7899-11D4-8110-00A0C9E26433}: what the channel holds, for the context to update it.
inline constexpr IID IID_IHostCalcChannelState = {0x4021A446, 0x7899, 0x11D4,
                                                  {0x81, 0x10, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// The host's own.
// {5A7C3E50-2D41-4B8E-A3F6-7C9D1E2B4F60}
inline constexpr IID IID_ICalculationClass = {0x5A7C3E50, 0x2D41, 0x4B8E,
                                              {0xA3, 0xF6, 0x7C, 0x9D, 0x1E, 0x2B, 0x4F, 0x60}};
// {5A7C3E51-2D41-4B8E-A3F6-7C9D1E2B4F60}
inline constexpr IID IID_IPersistClassObject = {0x5A7C3E51, 0x2D41, 0x4B8E,
                                                {0xA3, 0xF6, 0x7C, 0x9D, 0x1E, 0x2B, 0x4F, 0x60}};
// {5A7C3E52-2D41-4B8E-A3F6-7C9D1E2B4F60}
inline constexpr IID IID_IPersistObject = {0x5A7C3E52, 0x2D41, 0x4B8E,
                                           {0xA3, 0xF6, 0x7C, 0x9D, 0x1E, 0x2B, 0x4F, 0x60}};
// {5A7C3E53-2D41-4B8E-A3F6-7C9D1E2B4F60}
inline constexpr IID IID_IChannelCalcContext = {0x5A7C3E53, 0x2D41, 0x4B8E,
                                                {0xA3, 0xF6, 0x7C, 0x9D, 0x1E, 0x2B, 0x4F, 0x60}};
// {5A7C3E54-2D41-4B8E-A3F6-7C9D1E2B4F60}
inline constexpr IID IID_IHostObjectsByType = {0x5A7C3E54, 0x2D41, 0x4B8E,
                                               {0xA3, 0xF6, 0x7C, 0x9D, 0x1E, 0x2B, 0x4F, 0x60}};
// {5A7C3E55-2D41-4B8E-A3F6-7C9D1E2B4F60}
inline constexpr IID IID_IExpressionCheck = {0x5A7C3E55, 0x2D41, 0x4B8E,
                                             {0xA3, 0xF6, 0x7C, 0x9D, 0x1E, 0x2B, 0x4F, 0x60}};

// The kind word a calculated channel's events are given with.
inline constexpr ULONG CalcChannelEventKind = 0x40000000;

// Settings the host keeps with its document.
struct IPersistObject : IUnknown {
    virtual HRESULT Load(IBinInStream* stream) = 0;
    virtual HRESULT Save(IBinOutStream* stream) = 0;
    virtual HRESULT GetTypeId(ULONG* typeId) = 0;

protected:
    ~IPersistObject() = default;
};

// The class of a calculation's settings.
struct IPersistClassObject : IMOXClassObject {
    // New settings of their default values, queried for `iid`.
    virtual HRESULT CreateSettings(REFIID iid, void** settings) = 0;
    // New settings read from the stream, with the read's result.
    virtual HRESULT LoadSettings(IBinInStream* stream, IPersistObject** settings) = 0;

protected:
    ~IPersistClassObject() = default;
};

// A channel-calculation class.
struct ICalculationClass : IMOXClassObject {
    virtual HRESULT GetName(IVSKString** name) = 0;
    virtual HRESULT GetDescription(IVSKString** description) = 0;
    // Null.
    virtual HRESULT GetReserved(void** word) = 0;
    // Lets the user edit a copy of the settings; S_OK with *edited the new settings, S_FALSE
    // and null when cancelled.
    virtual HRESULT Configure(HWND parent, IUnknown* hostObjects, IPersistObject* settings, IUnknown* context,
                              IPersistObject** edited) = 0;
    // A new calculation for the channel the two words name, answered as IID_IHostCalculation;
    // E_FAIL without a context.
    virtual HRESULT Create(ULONG word1, ULONG word2, IUnknown* context, IUnknown** calculation) = 0;

protected:
    ~ICalculationClass() = default;
};

// A calculation behind a host channel.
struct IChannelCalc : IUnknown {
    // The units object of the channel's values and its time base; the host document describes
    // the data.
    virtual HRESULT DescribeData(ULONG word, IUnknown** converter, CalcStreamInfo* info, ULONG flags,
                                 ULONG* answer) = 0;
    // S_FALSE, nothing changed, when the settings are those in force and `force` is 0.
    virtual HRESULT ApplySettings(IPersistObject* settings, LONG force) = 0;
    virtual HRESULT SetSettings(IPersistObject* settings) = 0;
    // A copy of the settings in force, for the caller.
    virtual HRESULT GetSettings(IPersistObject** settings) = 0;
    virtual HRESULT GetFlags(ULONG* flags) = 0;
    virtual HRESULT Reserved8(ULONG* value) = 0;
    virtual HRESULT GetName(IVSKString** name) = 0;
    virtual HRESULT Reserved10() = 0;

protected:
    ~IChannelCalc() = default;
};

// What the host's window service of a calculation context also answers: the documents it keeps
// by type id (a module's document by the id of its document type, index 0).
struct IHostObjectsByType : IUnknown {
    // One reference for the caller; S_FALSE and null for a type it keeps none of.
    virtual HRESULT GetObjectByType(ULONG typeId, IUnknown** object) = 0;

protected:
    ~IHostObjectsByType() = default;
};

// What the host's channel-calculation class also answers: whether an expression would do for a
// virtual channel of a host document, installing nothing.
struct IExpressionCheck : IUnknown {
    // S_OK with the unit of its values (base unit and SI prefix index, 1 none), those of the
    // recorded channel it stands on; S_FALSE, nothing written, when they have no unit (an empty
    // expression); E_INVALIDARG when the document refuses it or is no document of this host.
    virtual HRESULT CheckExpression(IUnknown* document, CalcChannelRef channel, const wchar_t* expression,
                                    BSTR* baseUnit, LONG* prefixIndex) = 0;

protected:
    ~IExpressionCheck() = default;
};

// The host's calculated channel, as its calculation sets it up. A value v of its expression is
// stored as the 16-bit count round((v + shift) · countsPerUnit) and read back as
// count / countsPerUnit - shift.
struct IHostCalcChannel : IUnknown {
    // The class, creation words and context of the calculation, and the host's evaluator of
    // its expression.
    virtual HRESULT Bind(IUnknown* calcClass, ULONG word1, ULONG word2, IUnknown* context, IUnknown* evaluator) = 0;
    // The event source the expression reads (hasSource 0: none) and the scaling pair.
    virtual HRESULT SetSource(LONG hasSource, const CalcChannelRef* source, double countsPerUnit, double shift) = 0;
    virtual HRESULT SetExpression(const wchar_t* text, ULONG kind) = 0;

protected:
    ~IHostCalcChannel() = default;
};

// One value of a calculated channel: the position of its event and the stored count.
struct CalcChannelValue {
    LONG tick;
    float fraction;
    SHORT count;
};

// What a calculated channel holds, for the context that fills it and the host that reads it.
struct IHostCalcChannelState : IUnknown {
    // A new BSTR for the caller.
    virtual HRESULT GetExpression(BSTR* text) = 0;
    // S_FALSE when no source is bound.
    virtual HRESULT GetSource(CalcChannelRef* source, double* countsPerUnit, double* shift) = 0;
    // The stored values of a record, replacing those it had.
    virtual HRESULT SetValues(LONG record, const CalcChannelValue* values, ULONG count) = 0;
    virtual HRESULT GetValueCount(LONG record, ULONG* count) = 0;
    // E_INVALIDARG past the record's values.
    virtual HRESULT GetValue(LONG record, ULONG index, CalcChannelValue* value) = 0;

protected:
    ~IHostCalcChannelState() = default;
};

// A calculated channel as the host holds it; it asks it for its other interfaces.
struct IHostCalculation : IUnknown {
    // The creation words of the channel.
    virtual HRESULT GetWords(ULONG* word1, ULONG* word2) = 0;

protected:
    ~IHostCalculation() = default;
};

// The context a channel calculation is made in: the host document and its services.
// It also answers IID_IMOXWindowService with an object that answers IHostObjectsByType.
struct IChannelCalcContext : IUnknown {
    // One reference for the caller.
    virtual HRESULT GetHostDocument(IUnknown** document) = 0;
    // A units object of the unit text whose values are scale · (count + offset).
    virtual HRESULT MakeConverter(const wchar_t* unitText, double scale, double offset, IUnknown** converter) = 0;
    // Fills the channel the words name from what the calculated channel holds.
    virtual HRESULT UpdateChannel(ULONG word1, ULONG word2, ULONG kind, IUnknown* channelState) = 0;
    // The smallest and largest value of an expression's events between two positions.
    virtual HRESULT GetValueRange(const wchar_t* expression, LONG startRecord, LONG startTick, LONG endRecord,
                                  LONG endTick, float* bottom, float* top) = 0;

protected:
    ~IChannelCalcContext() = default;
};
