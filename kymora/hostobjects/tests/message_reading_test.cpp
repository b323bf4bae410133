// What the host reads of the messages the module sends it: a message's data only as far as that
// message's record goes, and nothing of a message it does not know. Every record lies in memory
// of exactly its own size, so that the sanitized build stops any read past it.

#include "module_fixture.h"

#include "host/framework_interfaces.h"
#include "host/macro_command_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_interfaces.h"
#include "host/units_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/framework/message_class_list.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/message_root.h"
#include "kymora/hostobjects/module_library.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

using MessageReading = HostProcess;

constexpr ULONG MessageCreatorKey = 0x80000007;
constexpr ULONG Most = 0xFFFFFFFF;

ULONG class_message_id(const GUID& guid, ULONG index)
{
    return ULONG{calc::CalcRegistry::instance().class_id(guid)} << 16 | index;
}

template <class Interface>
ComPtr<Interface> framework_object(ULONG key, REFIID iid)
{
    void* registry = nullptr;
    EXPECT_EQ(CoGetClassObject(CLSID_MOXFrameWork, 0x17, nullptr, IID_IMOXClassObjectRegistry, &registry), S_OK);
    ComPtr<Interface> object;
    if (registry == nullptr) return object;
    static_cast<IMOXClassObjectRegistry*>(registry)->GetClassObject(
        key, iid, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    static_cast<IUnknown*>(registry)->Release();
    return object;
}

// The words in a block of exactly their size, as a sender's record lies on its stack.
std::unique_ptr<ULONG[]> exact_record(const std::vector<ULONG>& words)
{
    std::unique_ptr<ULONG[]> record(new ULONG[words.size()]);
    std::memcpy(record.get(), words.data(), words.size() * sizeof(ULONG));
    return record;
}

// What the host reads of a message the host's creator makes of `data`.
std::vector<ULONG> read_made(ULONG id, const void* data)
{
    const ComPtr<IMessageCreator> creator = framework_object<IMessageCreator>(MessageCreatorKey, IID_IMessageCreator);
    EXPECT_TRUE(creator);
    if (!creator) return {};
    ComPtr<IMessage> message;
    EXPECT_EQ(creator->Create(id, 0, 0, 0, nullptr, data, message.ReleaseAndGetAddressOf()), S_OK);
    if (!message) return {};
    return read_received(message.Get()).words;
}

// A message that a sender makes itself, as the module makes the one that shows a comment.
class OwnMessage final : public IMessage {
public:
    OwnMessage(ULONG id, const void* data) : id_(id), data_(data) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IMessage ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT GetId(ULONG* id) override
    {
        *id = id_;
        return S_OK;
    }
    HRESULT GetFlags(ULONG* flags) override
    {
        *flags = 0;
        return S_OK;
    }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT GetData(const void** data) override
    {
        *data = data_;
        return S_OK;
    }
    HRESULT SetSender(const void*) override { return S_OK; }
    HRESULT IsSentBy(const void*, WORD* answer) override
    {
        *answer = 0;
        return S_OK;
    }

private:
    ULONG id_;
    const void* data_;
};

struct Sent {
    const char* what;
    ULONG id;
    std::vector<ULONG> words;
};

// The messages of fixed records that the module sends, with their words at their limits: the
// host reads each whole and no further, whether its own creator made the message or the sender.
TEST_F(MessageReading, TheHostReadsEachRecordOfTheModulesMessagesToItsEndAndNoFurther)
{
    const ULONG showPosition = class_message_id(HostDocMsgGUID, 2);
    const std::vector<Sent> sent = {
        {"open a view", 0x80010000, {4, Most}},
        {"place a view", 0x80010005, {0x814, Most, 1, 0x80000000, 0x80000000, 0x7FFFFFFF, 0x7FFFFFFF}},
        {"a view's state", 0x80010015, {0, 276, Most, 1, 0xF120}},
        {"open a host item", 0x80010016, {0x114, 0x800D000E, 1, 1}},
        {"show a view", 0x80010020, {20, Most, 1}},
        {"close a view", 0x80010020, {20, 0, 0}},
        {"a view's option", 0x80010021, {0, 20, Most, 64}},
        {"show a comment", 0x800C005A, {0x60000000, 0, Most}},
        {"the workflow's follow-up", 0x800C006D, {0}},
        {"a channel's settings", 0x800C008D, {0x7FFFFFFF, Most, 0x22}},
        // The first word of a position is a record's index: none of them is a type descriptor,
        // whether it would read as one of doubles (3), strings (7, 0x77) or as none (8, 0xF).
        {"the first position", showPosition, {0, 0}},
        {"a position in record 4", showPosition, {3, 0x7FFFFFFE}},
        {"a position in record 8", showPosition, {7, 1}},
        {"a position in record 9", showPosition, {8, 0}},
        {"a position in record 16", showPosition, {0xF, 0}},
        {"a position in record 120", showPosition, {119, 0x7FFFFFFF}},
        {"the last position", showPosition, {0x7FFFFFFE, 0x7FFFFFFE}},
        {"no position", showPosition, {0x7FFFFFFF, 0x7FFFFFFF}},
    };
    for (const Sent& message : sent) {
        SCOPED_TRACE(message.what);
        const std::unique_ptr<ULONG[]> record = exact_record(message.words);
        EXPECT_EQ(read_made(message.id, record.get()), message.words);
        OwnMessage own(message.id, record.get());
        EXPECT_EQ(read_received(&own).words, message.words);
    }
}

// A channel's units change carries the channel, a flag and three string pointers.
TEST_F(MessageReading, TheHostReadsAUnitsChangeWhole)
{
    const auto record = std::make_unique<HostUnitsChangeRecord>();
    record->channel = std::numeric_limits<LONG>::max();
    record->calibrated = 1;
    record->description = reinterpret_cast<IVSKString*>(std::uintptr_t{0x1122334455667788});
    record->rawPrefix = nullptr;
    record->convertedPrefix = reinterpret_cast<IVSKString*>(~std::uintptr_t{0});
    const std::vector<ULONG> words = {0x7FFFFFFF, 1, 0x55667788, 0x11223344, 0, 0, Most, Most};
    EXPECT_EQ(read_made(UnitsChangeType, record.get()), words);
}

// A message the host does not know is passed on unread, whatever its first word would say as
// a type descriptor.
TEST_F(MessageReading, OfAMessageTheHostDoesNotKnowItReadsNothing)
{
    const struct {
        const char* what;
        ULONG id;
    } unknown[] = {
        {"another index of the host document's class", class_message_id(HostDocMsgGUID, 3)},
        {"a module message that is no command", class_message_id(TavrinDocumentGUID, 33)},
        {"a class no one registered", 0x7FFE0001},
        {"another host message", 0x80010001},
    };
    for (const auto& message : unknown)
        for (const ULONG first : {0u, 3u, 7u, 0x77u, 8u}) {
            SCOPED_TRACE(::testing::Message() << message.what << ", first word " << first);
            const std::unique_ptr<ULONG[]> record = exact_record({first});
            EXPECT_TRUE(read_made(message.id, record.get()).empty());
            OwnMessage own(message.id, record.get());
            EXPECT_TRUE(read_received(&own).words.empty());
        }
}

// The bytes of a value of a typed record's code: 4 for an unsigned or signed 32-bit value, 8 for
// a double or a string's pointer.
std::size_t typed_value_bytes(ULONG code)
{
    return code == 1 || code == 2 ? 4 : 8;
}

// An Automation argument.
struct Argument {
    VARTYPE type;
    double number = 0.0;
    LONG integer = 0;
};

// Automation arguments, in reverse order as Automation passes them.
class Arguments {
public:
    explicit Arguments(const std::vector<Argument>& given)
    {
        for (auto argument = given.rbegin(); argument != given.rend(); ++argument) {
            VARIANT value;
            VariantInit(&value);
            value.vt = argument->type;
            if (argument->type == VT_R8) value.dblVal = argument->number;
            if (argument->type == VT_I4) value.lVal = argument->integer;
            if (argument->type == VT_BOOL) value.boolVal = VARIANT_TRUE;
            if (argument->type == VT_BSTR) value.bstrVal = SysAllocString(L"PerBeatESPoints");
            values_.push_back(value);
        }
        block_ = {values_.empty() ? nullptr : values_.data(), nullptr, static_cast<UINT>(values_.size()), 0};
    }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    ~Arguments()
    {
        for (VARIANT& value : values_) VariantClear(&value);
    }
    DISPPARAMS* block() { return &block_; }

private:
    std::vector<VARIANT> values_;
    DISPPARAMS block_{};
};

std::vector<ComPtr<IMsgIdMessageClassObject>> registered_commands()
{
    ComPtr<IMessageClassList> list;
    EXPECT_EQ(CoGetClassObject(CLSID_MOXFrameWork, 0x17, nullptr, IID_IMessageClassList,
                               reinterpret_cast<void**>(list.ReleaseAndGetAddressOf())),
              S_OK);
    std::vector<ComPtr<IMsgIdMessageClassObject>> commands;
    ULONG count = 0;
    if (list) list->GetCount(&count);
    for (ULONG i = 0; i < count; ++i) {
        ComPtr<IMsgIdMessageClassObject> command;
        if (SUCCEEDED(list->GetClassObject(i, IID_IMsgIdMessageClassObject,
                                           reinterpret_cast<void**>(command.ReleaseAndGetAddressOf()))))
            commands.push_back(command);
    }
    return commands;
}

// Every macro command of the module, called with arguments at the limits of each type it may
// take: the host reads each message's record from its descriptor to the last value the
// descriptor names, and a double, a 32-bit integer or a truth given as its parameter's own
// type reads back as given.
TEST_F(MessageReading, TheHostReadsEachMacroCommandsRecordAsFarAsItsDescriptorSays)
{
    ModuleLibrary module(module_path());
    ASSERT_EQ(module.register_class_objects(application_object()), S_OK);
    {
        const double dmax = std::numeric_limits<double>::max();
        const double dmin = std::numeric_limits<double>::denorm_min();
        const LONG lmin = std::numeric_limits<LONG>::min();
        const LONG lmax = std::numeric_limits<LONG>::max();
        const std::vector<std::vector<Argument>> calls = {
            {},
            {{VT_I4, 0, lmin}},
            {{VT_I4, 0, lmax}},
            {{VT_I4, 0, 0}},
            {{VT_R8, dmax}},
            {{VT_R8, -dmax}},
            {{VT_R8, dmin}},
            {{VT_BOOL}},
            {{VT_BSTR}},
            {{VT_R8, dmax}, {VT_R8, -dmax}},
            {{VT_R8, -dmin}, {VT_R8, dmax}},
            {{VT_I4, 0, lmax}, {VT_R8, dmax}},
            {{VT_I4, 0, lmin}, {VT_R8, -dmin}},
        };
        const std::vector<ComPtr<IMsgIdMessageClassObject>> commands = registered_commands();
        EXPECT_FALSE(commands.empty()) << "the module registered no macro command";
        for (const ComPtr<IMsgIdMessageClassObject>& command : commands) {
            ULONG id = 0;
            command->GetMsgId(&id);
            SCOPED_TRACE(::testing::Message() << "command " << (id & 0xFFFF));
            bool made = false;
            for (const std::vector<Argument>& call : calls) {
                Arguments arguments(call);
                ComPtr<IMessage> message;
                if (FAILED(command->CreateMessage(arguments.block(), message.ReleaseAndGetAddressOf())) || !message)
                    continue;
                made = true;
                const std::vector<ULONG> words = read_received(message.Get()).words;
                ASSERT_FALSE(words.empty());
                std::size_t bytes = sizeof(ULONG);
                std::size_t value = 0;
                for (ULONG descriptor = words[0]; descriptor != 0; descriptor >>= 4, ++value) {
                    const ULONG code = descriptor & 0xF;
                    ASSERT_LT(value, call.size()) << "a value no argument gave";
                    ASSERT_LE(bytes + typed_value_bytes(code), words.size() * sizeof(ULONG));
                    if (code == 3 && call[value].type == VT_R8) {
                        double read = 0.0;
                        std::memcpy(&read, reinterpret_cast<const unsigned char*>(words.data()) + bytes, sizeof read);
                        EXPECT_EQ(read, call[value].number);
                    }
                    if (code == 2 && call[value].type == VT_I4) {
                        EXPECT_EQ(static_cast<LONG>(words[bytes / sizeof(ULONG)]), call[value].integer);
                    }
                    if (code == 1 && call[value].type == VT_BOOL) {
                        EXPECT_EQ(words[bytes / sizeof(ULONG)], 1u);
                    }
                    bytes += typed_value_bytes(code);
                }
                const void* data = nullptr;
                message->GetData(&data);
                EXPECT_EQ(words.size() * sizeof(ULONG), bytes) << "read past the last value";
                EXPECT_EQ(std::memcmp(words.data(), data, bytes), 0) << "not the message's record";
            }
            EXPECT_TRUE(made) << "no call made a message";
        }
    }
    module.unload();
}

}  // namespace
}  // namespace kymora::hostobjects::testing
