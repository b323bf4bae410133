#pragma once

// The host's vazor: its document interface, the event-draw classes it asks for the colours and
// tooltips of event marks, the child data it keeps per host document, and its progress object.

#include "analysis/tavrin_event.h"
#include "foundation/ivsk_string.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {864B2DE1-3F7F-11D1-9981-00C0DF492697}
inline constexpr IID IID_IVazorDocument = {0x864B2DE1, 0x3F7F, 0x11D1,
                                           {0x99, 0x81, 0x00, 0xC0, 0xDF, 0x49, 0x26, 0x97}};
// {30720619-2F9C-4A61-AB1F-EBE679C9321F}: of the vazor document's slot-8 object.
inline constexpr IID IID_IVazorDocumentPart8 = {0x30720619, 0x2F9C, 0x4A61,
                                                {0xAB, 0x1F, 0xEB, 0xE6, 0x79, 0xC9, 0x32, 0x1F}};
// {8C9C3423-CD9C-11D1-B2EA-00600894D72A}: of the vazor document's slot-21 object.
inline constexpr IID IID_IVazorDocumentPart21 = {0x8C9C3423, 0xCD9C, 0x11D1,
                                                 {0xB2, 0xEA, 0x00, 0x60, 0x08, 0x94, 0xD7, 0x2A}};
// {F04E8C1E-7F06-460D-BE82-88E1298CE7B9}
inline constexpr IID IID_IEventDrawClass = {0xF04E8C1E, 0x7F06, 0x460D,
                                            {0xBE, 0x82, 0x88, 0xE1, 0x29, 0x8C, 0xE7, 0xB9}};
// {1AE7D29B-39EE-4235-8998-EA0B09824510}
inline constexpr IID IID_IPODEventDrawClass = {0x1AE7D29B, 0x39EE, 0x4235,
                                               {0x89, 0x98, 0xEA, 0x0B, 0x09, 0x82, 0x45, 0x10}};
// {4F7F8EE0-1EEE-4146-8E41-23B169F07D44}: the module's loop data as the vazor finds it among
// a host document's child data.
inline constexpr IID IID_ITavrinLoopData = {0x4F7F8EE0, 0x1EEE, 0x4146,
                                            {0x8E, 0x41, 0x23, 0xB1, 0x69, 0xF0, 0x7D, 0x44}};
// {4F7F8EE1-1EEE-4146-8E41-23B169F07D44}: data a module keeps among a host document's child
// data.
inline constexpr IID IID_IVazorDataChildData = {0x4F7F8EE1, 0x1EEE, 0x4146,
                                                {0x8E, 0x41, 0x23, 0xB1, 0x69, 0xF0, 0x7D, 0x44}};
// {D9CF6C35-C00C-4792-A17D-9D8311972BF2}: a running progress display.
inline constexpr IID IID_IHostProgressIndicator = {0xD9CF6C35, 0xC00C, 0x4792,
                                                   {0xA1, 0x7D, 0x9D, 0x83, 0x11, 0x97, 0x2B, 0xF2}};
// {D9CF6C34-C00C-4792-A17D-9D8311972BF2}
inline constexpr IID IID_IHostProgress = {0xD9CF6C34, 0xC00C, 0x4792,
                                          {0xA1, 0x7D, 0x9D, 0x83, 0x11, 0x97, 0x2B, 0xF2}};

// Observer events the host sends a module's document by fixed id: its vazor of the document
// attached, with the vazor's index (0 for the document's own) and a word of the host's; and its
// views of the document bound, without a record.
inline constexpr ULONG VazorAttachedEvent = 0x80000000;
inline constexpr ULONG ViewsBoundEvent = 0x80000004;
struct VazorAttachedRecord {
    ULONG vazor;
    ULONG reserved;
};

// A host vazor document. The module keeps the objects it hands out; their meanings are the
// host's.
struct IVazorDocument : IUnknown {
    virtual HRESULT GetPart8(IUnknown** object) = 0;
    virtual HRESULT GetItem16(IUnknown** item) = 0;
    virtual HRESULT GetPart21(IUnknown** object) = 0;
    virtual HRESULT GetPart50(IUnknown** object) = 0;
    virtual HRESULT GetPart51(IUnknown** object) = 0;
    virtual HRESULT GetPart52(IUnknown** object) = 0;
    virtual HRESULT GetPart65(ULONG argument, IUnknown** object) = 0;

protected:
    ~IVazorDocument() = default;
};

// The child data a host document keeps, by type id.
struct IChildDataContainer : IUnknown {
    // One reference for the caller; S_FALSE (null) when there is none of the type.
    virtual HRESULT GetChildData(ULONG reserved, ULONG typeId, IUnknown** data) = 0;

protected:
    ~IChildDataContainer() = default;
};

// Child data of a host document: the host asks for its type and may copy it.
struct IVazorDataChildData : IUnknown {
    virtual HRESULT GetTypeId(ULONG* typeId) = 0;
    // A copy, one reference for the caller; `hostDocument` is the document it is for.
    virtual HRESULT Clone(IUnknown* hostDocument, IVazorDataChildData** copy) = 0;
    // E_NOTIMPL.
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;

protected:
    ~IVazorDataChildData() = default;
};

// The relations a host reads of the loop data, and the terms of their fits.
enum class LoopRelationKind : LONG {
    EspvrLinear,
    EspvrQuadratic,
    EspvrPerpendicular,
    EspvrTangent,
    EdpvrLinear,
    EdpvrExponential,
    Prsw,
    DpdtMaxEdv,
    PvaEdv,
    PvaEsp,
    Saline,
    Intersection,
};
inline constexpr LONG LoopRelationKinds = 12;

enum class LoopRelationTerm : LONG {
    Slope,
    Intercept,
    // Where a line meets the volume axis: V0 of the ESPVR, Vw of the PRSW.
    VolumeIntercept,
    C0,
    C1,
    C2,
    Amplitude,
    Exponent,
    // The signed correlation coefficient of the perpendicular ESPVR.
    R,
    Volume,
    Pressure,
};

// One term of a fitted relation; NaN where there is no standard error or limit.
struct LoopRelationValue {
    LoopRelationTerm term;
    double value;
    double standardError;
    double lower;
    double upper;
};

// A fitted relation: its terms, r² (NaN where the fit has none), the points it used (0
// where it used none of its own) and the smallest, largest and mean of their x values (for the
// intersection: of the volumes the included loops pass through, the mean NaN).
struct LoopRelation {
    LONG termCount;
    LoopRelationValue terms[4];
    double rSquared;
    LONG points;
    double xLow;
    double xHigh;
    double xMean;
};

// The module's loop data as the event marks and a host's tables read it.
struct ITavrinLoopData : IUnknown {
    // The index of the event that lies at `position` in `record`; negative for none.
    virtual LONG FindLoopIndexByPosition(LONG position, LONG record) = 0;
    // That index as a loop index over all records.
    virtual LONG EventToLoopIndex(LONG index) = 0;
    // The record of loop `loop` (from 0, over all records) and the record it lies in; S_FALSE
    // past the last loop.
    virtual HRESULT FindLoopEventAt(LONG loop, Tavrin::TavrinEvent* event, LONG* record) = 0;
    // Parameter `id` of the loop in the channels' calibrated units; S_FALSE past the last loop.
    virtual HRESULT GetScaledParameter(LONG loop, LONG id, double* value) = 0;
    // The parameter's short name and its unit, "Ved (µL)"; a new string for the caller.
    virtual HRESULT GetParameterTitle(LONG id, IVSKString** title) = 0;
    // Its short name ("Ved") or long one; a new string for the caller.
    virtual HRESULT GetParameterName(LONG id, LONG shortForm, IVSKString** name) = 0;
    // Parameter `id` of a loop record as the record holds it, in the channels' raw units;
    // E_INVALIDARG for an id the record does not hold (26 to 28, or outside 1 to 31).
    virtual HRESULT GetEventParameter(const Tavrin::TavrinEvent* event, LONG id, double* value) = 0;
    // Minimum, maximum, average and count of the parameter over the loops not excluded; S_FALSE
    // with NaNs and count 0 when there is no summary.
    virtual HRESULT GetParameterSummary(LONG id, double* minimum, double* maximum, double* average,
                                        LONG* count) = 0;
    // A relation fitted to the loops not excluded (LoopRelationKind); S_FALSE when it does not
    // fit, E_INVALIDARG for an unknown relation.
    virtual HRESULT GetRelation(LONG relation, LoopRelation* fit) = 0;
    // The tangent end-systolic point of the loop that starts at `startTick` in `record`, and its
    // tick; S_FALSE when the loop has none.
    virtual HRESULT GetTangentEndSystole(LONG record, LONG startTick, LONG* tick, double* volume,
                                         double* pressure) = 0;

protected:
    ~ITavrinLoopData() = default;
};

// How the marks of one event type are drawn. `event` is the event's record.
struct IEventDrawClass : IUnknown {
    // E_FAIL for a null event; the colour is a COLORREF (0x00BBGGRR).
    virtual HRESULT GetColour(ULONG reserved, const void* event, DWORD* colour) = 0;
    // E_FAIL for a null event; else a new string, one reference for the caller.
    virtual HRESULT GetTooltip(ULONG reserved, IUnknown* hostDocument, LONG record,
                               const void* event, ULONG reserved2, ULONG reserved3,
                               IVSKString** tooltip) = 0;

protected:
    ~IEventDrawClass() = default;
};

// The part of an event-draw class that the host registers and looks up by type id.
struct IPODEventDrawClass : IUnknown {
    virtual HRESULT GetTypeId(ULONG* typeId) = 0;
    // Writes 0.
    virtual HRESULT Reserved4(ULONG* value) = 0;
    // Frees the BSTR already in *name.
    virtual HRESULT GetName(BSTR* name) = 0;
    // S_FALSE.
    virtual HRESULT Reserved6(ULONG argument) = 0;

protected:
    ~IPODEventDrawClass() = default;
};

// A running progress display.
struct IHostProgressIndicator : IUnknown {
    virtual HRESULT SetText(IVSKString* text) = 0;
    // Shows how far the work is (0 to 100); non-zero when the user asked to stop.
    virtual LONG ReportPercentage(LONG percent) = 0;

protected:
    ~IHostProgressIndicator() = default;
};

// A host progress display.
struct IHostProgress : IUnknown {
    // Shows the display; *progress receives the running progress object.
    virtual HRESULT Initialise(ULONG flag, IVSKString* title, IVSKString* text,
                               IVSKString* caption, ULONG flag2, IUnknown** progress) = 0;

protected:
    ~IHostProgress() = default;
};
