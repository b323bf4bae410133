#pragma once

// What the host's macro engine sees of a macro command (IMsgIdMessageClassObject, in the
// host's slot order), and the host objects through which a command writes its macro text and
// its help: the text writer, its builders and the help sink. Their interface ids, and the
// names of the slots the module never calls, are this binding's.

#include "foundation/ivsk_string.h"
#include "host/message_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// {B08F5EBD-A5F1-428D-8EF6-1543888F973F}
inline constexpr IID IID_IMsgIdMessageClassObject = {
    0xB08F5EBD, 0xA5F1, 0x428D, {0x8E, 0xF6, 0x15, 0x43, 0x88, 0x8F, 0x97, 0x3F}};
// {2F50FB68-4823-40B9-B85F-45B7A0C2DA7D}
inline constexpr IID IID_IMsgTextWriter = {0x2F50FB68, 0x4823, 0x40B9,
                                           {0xB8, 0x5F, 0x45, 0xB7, 0xA0, 0xC2, 0xDA, 0x7D}};
// {CBF77C14-2300-49E7-BCA4-74E8FD14C956}
inline constexpr IID IID_IMsgTextBuilder = {0xCBF77C14, 0x2300, 0x49E7,
                                            {0xBC, 0xA4, 0x74, 0xE8, 0xFD, 0x14, 0xC9, 0x56}};
// {FEACD1E7-E640-4958-8180-6083F6E81A0A}
inline constexpr IID IID_IMsgArrayBuilder = {0xFEACD1E7, 0xE640, 0x4958,
                                             {0x81, 0x80, 0x60, 0x83, 0xF6, 0xE8, 0x1A, 0x0A}};
// {22D9011E-4856-4A86-9CF8-4F5005CC087E}
inline constexpr IID IID_IMsgHelpSink = {0x22D9011E, 0x4856, 0x4A86,
                                         {0x9C, 0xF8, 0x4F, 0x50, 0x05, 0xCC, 0x08, 0x7E}};

// Flags of the text operations: the writer's own, passed on unchanged, except these two.
// Set by the caller: no "' Begin" and "' End" comment lines around a call with arrays.
inline constexpr ULONG MacroTextNoBeginEnd = 0x10000000;
// Set on the "' Begin" line.
inline constexpr ULONG MacroTextBeginLine = 0x20000000;

// The type codes a call builder's AddParameter receives: how the value text is to be written.
inline constexpr ULONG MacroValuePlain = 0;      // numbers, and host identifiers already quoted
inline constexpr ULONG MacroValueVariable = 1;   // the name of a variable set by an earlier line
inline constexpr ULONG MacroValueString = 2;
inline constexpr ULONG MacroValueSafeArray = 3;
inline constexpr ULONG MacroValueRect = 4;
inline constexpr ULONG MacroValueBool = 5;       // "1" or "0"

// Builds one line: a call (Begin, then its parameters) or an assignment (SetName, then its
// one value).
struct IMsgTextBuilder : IUnknown {
    virtual HRESULT SetName(IVSKString* name) = 0;
    virtual HRESULT Begin(IVSKString* target, IVSKString* command) = 0;
    virtual HRESULT AddParameter(IVSKString* name, IVSKString* value, ULONG typeCode) = 0;
    // The line, one reference for the caller.
    virtual HRESULT GetText(IVSKString** text) = 0;

protected:
    ~IMsgTextBuilder() = default;
};

// Builds the line that sets an array variable: SetName, then its elements.
struct IMsgArrayBuilder : IUnknown {
    virtual HRESULT SetName(IVSKString* name) = 0;
    virtual HRESULT AddElement(IVSKString* element) = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT GetText(IVSKString** text) = 0;

protected:
    ~IMsgArrayBuilder() = default;
};

// Where a recorded command's macro text goes.
struct IMsgTextWriter : IUnknown {
    virtual HRESULT WriteLine(IVSKString* text, ULONG flags) = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT Reserved11() = 0;
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT Reserved13() = 0;
    virtual HRESULT Reserved14() = 0;
    virtual HRESULT Reserved15() = 0;
    virtual HRESULT Reserved16() = 0;
    virtual HRESULT Reserved17() = 0;
    virtual HRESULT Reserved18() = 0;
    virtual HRESULT Reserved19() = 0;
    // Each a new builder, one reference for the caller.
    virtual HRESULT NewCallBuilder(ULONG reserved, IMsgTextBuilder** builder) = 0;
    virtual HRESULT NewArrayBuilder(ULONG reserved, IMsgArrayBuilder** builder) = 0;
    virtual HRESULT NewAssignmentBuilder(ULONG reserved, IMsgTextBuilder** builder) = 0;
    // The name of the object the calls are made on, one reference for the caller.
    virtual HRESULT GetTargetName(ULONG reserved, IVSKString** name) = 0;

protected:
    ~IMsgTextWriter() = default;
};

// A writer's slots that no command calls, answered E_NOTIMPL, for the writers to derive from.
class MsgTextWriterBase : public IMsgTextWriter {
public:
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT Reserved18() override { return E_NOTIMPL; }
    HRESULT Reserved19() override { return E_NOTIMPL; }

protected:
    ~MsgTextWriterBase() = default;
};

// Where a command's help lines go.
struct IMsgHelpSink : IUnknown {
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT AddLine(IVSKString* text, ULONG flags) = 0;

protected:
    ~IMsgHelpSink() = default;
};

// A macro command: a message class object of the host's message factory.
struct IMsgIdMessageClassObject : IUnknown {
    virtual HRESULT GetMsgId(ULONG* id) = 0;
    // Each frees a BSTR already in the out place, then stores a copy (null for an empty text).
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetCategory(BSTR* category) = 0;
    // One reference for the caller.
    virtual HRESULT GetDescription(IVSKString** description) = 0;
    virtual HRESULT GetAttributeA(VARIANT_BOOL* value) = 0;
    virtual HRESULT GetAttributeB(VARIANT_BOOL* value) = 0;
    // The command's message from Automation arguments (in reverse order), one reference for the
    // caller; DISP_E_BADPARAMCOUNT for named arguments or a count the command does not take.
    virtual HRESULT CreateMessage(DISPPARAMS* arguments, IMessage** message) = 0;
    // Writes the macro call that makes `message` again.
    virtual HRESULT GetMessageText(ULONG reserved, IMessage* message, IMsgTextWriter* writer,
                                   ULONG flags) = 0;
    // Writes the call with the parameters' default values.
    virtual HRESULT GetDefaultText(ULONG reserved, IMsgTextWriter* writer, ULONG flags) = 0;
    virtual HRESULT GetHelpText(ULONG reserved, IMsgHelpSink* sink, ULONG flags) = 0;

protected:
    ~IMsgIdMessageClassObject() = default;
};
