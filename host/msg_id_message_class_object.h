#pragma once

// The macro commands: one static class object per command, which the host's macro engine uses
// to list it, to make the command's document message from Automation arguments, to write a
// recorded message back out as macro text, and to show its help. A command links itself into
// the module's macro-command list when it is constructed. Its message id is its IdClass's,
// asked at each use: the host's registry is not there yet while the library loads.

#include "foundation/boot_log.h"
#include "host/com_object_root.h"
#include "host/linked_class_object.h"
#include "host/macro_arguments.h"
#include "host/macro_command_interfaces.h"
#include "host/macro_parameter_text.h"
#include "host/module_registration.h"
#include "host/msg_data.h"

#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace VSK {

// The texts and words every command holds.
class MsgIdMessageClassObjectRootImpl {
public:
    MsgIdMessageClassObjectRootImpl(const String& name, const String& category,
                                    const String& description, ULONG messageFlags,
                                    ULONG reserved, const String& defaultText);
    MsgIdMessageClassObjectRootImpl(const MsgIdMessageClassObjectRootImpl&) = delete;
    MsgIdMessageClassObjectRootImpl& operator=(const MsgIdMessageClassObjectRootImpl&) = delete;
    virtual ~MsgIdMessageClassObjectRootImpl() = default;

protected:
    String m_name;
    String m_category;
    String m_description;
    // Or'ed into the flags of every message the command makes.
    ULONG m_messageFlags;
    ULONG m_reserved;
    // Written in place of the call with default values when not empty.
    String m_defaultText;
};

// What every command does alike: the host interface but for the operations that depend on the
// command's parameters, and the steps those share. Static objects: counted, never deleted.
class MsgIdMessageClassObjectRoot : public MsgIdMessageClassObjectRootImpl,
                                    public LinkedClassObject,
                                    public IMsgIdMessageClassObject,
                                    public CComObjectRoot {
public:
    using MsgIdMessageClassObjectRootImpl::MsgIdMessageClassObjectRootImpl;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetName(BSTR* name) override;
    HRESULT GetCategory(BSTR* category) override;
    HRESULT GetDescription(IVSKString** description) override;
    HRESULT GetAttributeA(VARIANT_BOOL* value) override;

    IMsgIdMessageClassObject* GetClassObjectInterface() override { return this; }

protected:
    // E_POINTER for no out message (which is set to null otherwise); DISP_E_BADPARAMCOUNT for
    // no argument block, named arguments or a count the command does not take (`parameters`,
    // or none or one, the target, for a command without parameters); E_POINTER for arguments
    // without their array.
    static HRESULT CheckArguments(const DISPPARAMS* arguments, UINT parameters,
                                  IMessage** message);
    // The id of the view type an argument names; throws XVSK when the argument cannot be text,
    // E_INVALIDARG for a name the host does not know, E_FAIL without the host's registry.
    static HRESULT LookUpTarget(const VARIANT& argument, ULONG& viewTypeId);
    // The host's message of a record (its payload from the type descriptor on), the maker's one
    // reference handed on. A maker that fails gives its HRESULT, one that makes nothing or no
    // maker E_FAIL; the out message stays null then.
    HRESULT MakeMessage(ULONG id, ULONG recordFlags, ULONG viewTypeId, bool hasTarget,
                        const void* payload, IMessage** message) const;
    // The payload of this command's message: E_FAIL for no message, E_INVALIDARG for the message
    // of another id or record type.
    static HRESULT ReadMessage(IMessage* message, ULONG id, ULONG descriptor,
                               const unsigned char*& payload);
    // Appends the triple of the view type the message is addressed to, when it is.
    static HRESULT AppendTargetTriple(IMessage* message, std::wstring& text);
    // The operation's answer; an exception (an allocation that failed, a conversion's XVSK)
    // becomes its HRESULT rather than leave toward the host, which reports it.
    template <class Operation>
    static HRESULT Answer(Operation operation)
    {
        const BootLogSilenced quiet;
        try {
            return operation();
        } catch (...) {
            return Tavrin::HResultOfCurrentException();
        }
    }
    bool HasDefaultText() const { return !m_defaultText.IsEmpty(); }
    HRESULT WriteDefaultText(IMsgTextWriter* writer, ULONG flags) const;
    HRESULT WriteCall(const std::wstring& parameterText, IMsgTextWriter* writer,
                      ULONG flags) const;
    HRESULT WriteHelp(const std::wstring& parameterHelpText, IMsgHelpSink* sink,
                      ULONG flags) const;
};

// One parameter of a command: its help text, whose first word is the parameter's name (a ";"
// in it stands for a comma), and its default value.
template <class T>
class MsgIdMessageParameter {
public:
    MsgIdMessageParameter(const wchar_t* help, T defaultValue = T())
        : m_help(help), m_default(std::move(defaultValue))
    {
    }

    // Type, name, default value.
    void AppendDefaultTriple(std::wstring& text) const
    {
        AppendParameterTriple(text, ParameterTypeName<T>, ParameterName(Help()),
                              ParameterValueText(m_default));
    }
    // Type, the whole help text (its commas as ";"), default value.
    void AppendHelpTriple(std::wstring& text) const
    {
        AppendParameterTriple(text, ParameterTypeName<T>, HelpTripleName(Help()),
                              ParameterValueText(m_default));
    }
    // Type, name and the value at `offset` of a record's payload; moves the offset past it.
    void AppendRecordTriple(std::wstring& text, const unsigned char* payload,
                            std::size_t& offset) const
    {
        using Value = detail::MsgDataValue<T>;
        typename Value::Stored stored;
        std::memcpy(&stored, payload + offset, sizeof stored);
        offset += sizeof stored;
        AppendParameterTriple(text, ParameterTypeName<T>, ParameterName(Help()),
                              ParameterValueText(Value::Load(stored)));
    }

private:
    std::wstring_view Help() const { return {m_help.CStr(), m_help.Length()}; }

    String m_help;
    T m_default;
};

namespace detail {

template <class IdClass, ULONG MsgFlags, class... T>
struct MsgDataOf;
template <class IdClass, ULONG MsgFlags>
struct MsgDataOf<IdClass, MsgFlags> {
    using type = MsgData0<IdClass, MsgFlags>;
};
template <class IdClass, ULONG MsgFlags, class T>
struct MsgDataOf<IdClass, MsgFlags, T> {
    using type = MsgData1<IdClass, T, MsgFlags>;
};
template <class IdClass, ULONG MsgFlags, class T1, class T2>
struct MsgDataOf<IdClass, MsgFlags, T1, T2> {
    using type = MsgData2<IdClass, T1, T2, MsgFlags>;
};

}  // namespace detail

// The command of message IdClass with parameters of types T (none, one or two; double, LONG,
// ULONG, bool or String). FlagB is what GetAttributeB answers; MsgFlags goes into the flags of
// the command's record and messages.
template <class IdClass, bool FlagB, ULONG MsgFlags, class... T>
class MsgIdMessageClassObject final : public MsgIdMessageClassObjectRoot {
    static constexpr UINT ParameterCount = sizeof...(T);
    using Data = typename detail::MsgDataOf<IdClass, MsgFlags, T...>::type;

public:
    MsgIdMessageClassObject(const wchar_t* name, const wchar_t* category,
                            const wchar_t* description, ULONG messageFlags, ULONG reserved,
                            const wchar_t* defaultText, MsgIdMessageParameter<T>... parameters)
        : MsgIdMessageClassObjectRoot(name, category, description, messageFlags, reserved,
                                      defaultText),
          m_parameters(std::move(parameters)...)
    {
    }

    HRESULT GetMsgId(ULONG* id) override
    {
        if (id == nullptr) return E_POINTER;
        *id = MessageId();
        return S_OK;
    }
    HRESULT GetAttributeB(VARIANT_BOOL* value) override
    {
        if (value == nullptr) return E_POINTER;
        *value = FlagB ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    HRESULT CreateMessage(DISPPARAMS* arguments, IMessage** message) override
    {
        const HRESULT checked = CheckArguments(arguments, ParameterCount, message);
        if (checked != S_OK) return checked;
        // A conversion that fails throws XVSK with its HRESULT.
        return Answer([&] {
            return MakeFrom(arguments->rgvarg, arguments->cArgs, message,
                            std::index_sequence_for<T...>());
        });
    }

    HRESULT GetMessageText(ULONG, IMessage* message, IMsgTextWriter* writer,
                           ULONG flags) override
    {
        if (writer == nullptr) return E_FAIL;
        return Answer([&] {
            std::wstring text;
            if (message != nullptr || ParameterCount != 0) {
                const unsigned char* payload = nullptr;
                HRESULT result = ReadMessage(message, MessageId(), Descriptor(), payload);
                if (result != S_OK) return result;
                std::size_t offset = sizeof(ULONG);
                std::apply(
                    [&](const auto&... p) { (p.AppendRecordTriple(text, payload, offset), ...); },
                    m_parameters);
                result = AppendTargetTriple(message, text);
                if (FAILED(result)) return result;
            }
            return WriteCall(text, writer, flags);
        });
    }

    HRESULT GetDefaultText(ULONG, IMsgTextWriter* writer, ULONG flags) override
    {
        if (writer == nullptr) return E_FAIL;
        if (HasDefaultText()) return WriteDefaultText(writer, flags);
        return Answer([&] {
            std::wstring text;
            std::apply([&](const auto&... p) { (p.AppendDefaultTriple(text), ...); },
                       m_parameters);
            return WriteCall(text, writer, flags);
        });
    }

    HRESULT GetHelpText(ULONG, IMsgHelpSink* sink, ULONG flags) override
    {
        return Answer([&] {
            std::wstring text;
            std::apply([&](const auto&... p) { (p.AppendHelpTriple(text), ...); }, m_parameters);
            return WriteHelp(text, sink, flags);
        });
    }

private:
    static ULONG MessageId()
    {
        ULONG id = 0;
        IdClass::GetMsgId(&id);
        return id;
    }
    static constexpr ULONG Descriptor()
    {
        ULONG descriptor = 0;
        unsigned shift = 0;
        ((descriptor |= detail::MsgDataValue<T>::Code << shift, shift += 4), ...);
        return descriptor;
    }

    template <std::size_t... I>
    HRESULT MakeFrom(const VARIANT* arguments, UINT count, IMessage** message,
                     std::index_sequence<I...>) const
    {
        ULONG target = 0;
        const bool hasTarget = ParameterCount == 0 && count == 1;
        if (hasTarget) {
            const HRESULT found = LookUpTarget(arguments[0], target);
            if (FAILED(found)) return found;
        }
        // The first parameter is the last argument.
        const Data record{ConvertArgument<T>(arguments[ParameterCount - 1 - I])...};
        return MakeMessage(record.id, record.flags, target, hasTarget, &record.data, message);
    }

    std::tuple<MsgIdMessageParameter<T>...> m_parameters;
};

}  // namespace VSK
