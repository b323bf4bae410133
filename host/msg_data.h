#pragma once

// The records of the module's document messages that carry typed values: the macro commands'
// messages, and the same messages that views and step panes send. After the message id and
// flags comes a type descriptor, one 4-bit code per value with the first value in the low
// nibble, then the values packed on 4-byte boundaries (a double directly after the word before
// it). MOXMessageSender::SendMessage sends a record as it stands: id, flags, and the payload
// from the descriptor on.

#include "foundation/wide_string.h"
#include "host/message_sender.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace VSK {

// The codes of a type descriptor.
inline constexpr ULONG MsgDataNoValue = 0;
inline constexpr ULONG MsgDataUnsigned = 1;  // unsigned 32-bit, or a truth value as 0 or 1
inline constexpr ULONG MsgDataSigned = 2;
inline constexpr ULONG MsgDataDouble = 3;
inline constexpr ULONG MsgDataString = 7;    // the string's IVSKString pointer

// The bytes a value of `code` takes; 0 for a code no record holds.
constexpr std::size_t MsgDataValueSize(ULONG code)
{
    switch (code) {
    case MsgDataUnsigned:
    case MsgDataSigned: return 4;
    case MsgDataDouble: return 8;
    case MsgDataString: return sizeof(IVSKString*);
    default: return 0;
    }
}

// The bytes of a payload, its descriptor included: the codes up to the first 0; 0 when the
// descriptor holds a code no record holds, or a code after its end.
constexpr std::size_t MsgDataPayloadSize(ULONG descriptor)
{
    std::size_t size = sizeof(ULONG);
    for (; descriptor != 0; descriptor >>= 4) {
        const std::size_t value = MsgDataValueSize(descriptor & 0xF);
        if (value == 0) return 0;
        size += value;
    }
    return size;
}

// The string values of a payload whose descriptor MsgDataPayloadSize accepts.
inline std::vector<IVSKString*> MsgDataStrings(const void* payload)
{
    const auto* bytes = static_cast<const unsigned char*>(payload);
    ULONG descriptor = 0;
    std::memcpy(&descriptor, bytes, sizeof descriptor);
    std::vector<IVSKString*> strings;
    std::size_t offset = sizeof descriptor;
    for (; descriptor != 0; descriptor >>= 4) {
        if ((descriptor & 0xF) == MsgDataString) {
            IVSKString* text = nullptr;
            std::memcpy(&text, bytes + offset, sizeof text);
            strings.push_back(text);
        }
        offset += MsgDataValueSize(descriptor & 0xF);
    }
    return strings;
}

namespace detail {

// How a value of each type stands in a record, and is read back from one.
template <class T>
struct MsgDataValue;

template <>
struct MsgDataValue<double> {
    static constexpr ULONG Code = MsgDataDouble;
    using Stored = double;
    static Stored Store(double value) { return value; }
    static double Load(Stored value) { return value; }
};
template <>
struct MsgDataValue<LONG> {
    static constexpr ULONG Code = MsgDataSigned;
    using Stored = LONG;
    static Stored Store(LONG value) { return value; }
    static LONG Load(Stored value) { return value; }
};
template <>
struct MsgDataValue<ULONG> {
    static constexpr ULONG Code = MsgDataUnsigned;
    using Stored = ULONG;
    static Stored Store(ULONG value) { return value; }
    static ULONG Load(Stored value) { return value; }
};
template <>
struct MsgDataValue<bool> {
    static constexpr ULONG Code = MsgDataUnsigned;
    using Stored = ULONG;
    static Stored Store(bool value) { return value ? 1 : 0; }
    static bool Load(Stored value) { return value != 0; }
};
// The record holds a reference of its own, released with the record.
template <>
struct MsgDataValue<String> {
    static constexpr ULONG Code = MsgDataString;
    using Stored = IVSKString*;
    static Stored Store(const String& value) { return value.GetInterface(); }
    static String Load(Stored value) { return String::FromValue(value); }
};

// By value: the records are packed, so a stored value may lie off its alignment.
template <class T>
void ReleaseMsgDataValue(typename MsgDataValue<T>::Stored value)
{
    if constexpr (MsgDataValue<T>::Code == MsgDataString) value->Release();
}

template <class IdClass>
ULONG MsgDataId()
{
    ULONG id = 0;
    IdClass::GetMsgId(&id);
    return id;
}

}  // namespace detail

#pragma pack(push, 4)
struct MsgPayload0 {
    ULONG descriptor;
};
template <class T>
struct MsgPayload1 {
    ULONG descriptor;
    typename detail::MsgDataValue<T>::Stored value;
};
template <class T1, class T2>
struct MsgPayload2 {
    ULONG descriptor;
    typename detail::MsgDataValue<T1>::Stored first;
    typename detail::MsgDataValue<T2>::Stored second;
};
#pragma pack(pop)

static_assert(sizeof(MessageRecord<MsgPayload0>) == 12);
static_assert(sizeof(MessageRecord<MsgPayload1<LONG>>) == 16);
static_assert(sizeof(MessageRecord<MsgPayload1<double>>) == 20);
static_assert(sizeof(MessageRecord<MsgPayload1<String>>) == 20);
static_assert(sizeof(MessageRecord<MsgPayload2<double, double>>) == 28);
static_assert(sizeof(MessageRecord<MsgPayload2<LONG, double>>) == 24);

// The record of message IdClass without values.
template <class IdClass, ULONG MsgFlags>
struct MsgData0 : MessageRecord<MsgPayload0> {
    MsgData0() : MessageRecord<MsgPayload0>{detail::MsgDataId<IdClass>(), MsgFlags, {0}} {}
};

// The record of message IdClass with one value.
template <class IdClass, class T, ULONG MsgFlags>
struct MsgData1 : MessageRecord<MsgPayload1<T>> {
    using Value = detail::MsgDataValue<T>;

    explicit MsgData1(const T& value)
        : MessageRecord<MsgPayload1<T>>{detail::MsgDataId<IdClass>(), MsgFlags,
                                        {Value::Code, Value::Store(value)}}
    {
    }
    MsgData1(const MsgData1&) = delete;
    MsgData1& operator=(const MsgData1&) = delete;
    ~MsgData1() { detail::ReleaseMsgDataValue<T>(this->data.value); }
};

// The record of message IdClass with two values.
template <class IdClass, class T1, class T2, ULONG MsgFlags>
struct MsgData2 : MessageRecord<MsgPayload2<T1, T2>> {
    using First = detail::MsgDataValue<T1>;
    using Second = detail::MsgDataValue<T2>;

    MsgData2(const T1& first, const T2& second)
        : MessageRecord<MsgPayload2<T1, T2>>{
              detail::MsgDataId<IdClass>(),
              MsgFlags,
              {First::Code | Second::Code << 4, First::Store(first), Second::Store(second)}}
    {
    }
    MsgData2(const MsgData2&) = delete;
    MsgData2& operator=(const MsgData2&) = delete;
    ~MsgData2()
    {
        detail::ReleaseMsgDataValue<T1>(this->data.first);
        detail::ReleaseMsgDataValue<T2>(this->data.second);
    }
};

}  // namespace VSK
