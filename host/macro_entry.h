#pragma once

// Event-table entries of macro commands: a host message whose payload holds typed values after
// a type descriptor (host/msg_data.h), each handed to the handler as the type it declares.

#include <cstring>
#include <tuple>
#include <type_traits>

#include "host/event_entry.h"
#include "host/msg_data.h"

namespace MOX {
namespace detail {

template <class T>
using MacroValue = VSK::detail::MsgDataValue<std::remove_cvref_t<T>>;

// The values of the payload as Args, when its descriptor names exactly their types.
template <class... Args>
bool ReadMacroArguments(const void* payload, std::tuple<std::remove_cvref_t<Args>...>& values)
{
    const auto* bytes = static_cast<const BYTE*>(payload);
    ULONG descriptor = 0;
    std::memcpy(&descriptor, bytes, sizeof descriptor);
    ULONG expected = 0;
    int shift = 0;
    ((expected |= MacroValue<Args>::Code << shift, shift += 4), ...);
    if (descriptor != expected) return false;
    std::size_t offset = sizeof descriptor;
    const auto read = [&](auto& value) {
        using Value = std::remove_cvref_t<decltype(value)>;
        typename MacroValue<Value>::Stored stored;
        std::memcpy(&stored, bytes + offset, sizeof stored);
        offset += sizeof stored;
        value = MacroValue<Value>::Load(stored);
    };
    std::apply([&](auto&... value) { (read(value), ...); }, values);
    return true;
}

}  // namespace detail

// A macro command: the handler takes the command's parameters (bool, LONG, ULONG, double,
// VSK::String) and answers S_OK when it handled it (a handler without an answer always has). A
// payload of other types is not handled (E_INVALIDARG).
template <class Owner, class Result, class... Args>
EventEntry OnMacro(IdGetter id, Result (Owner::*handler)(Args...))
{
    return {EventKind::HostMessage, ExactMessage, id, nullptr,
            [handler](MOXEventHandlerBase& object, const EventCall& call) -> HRESULT {
                Owner& owner = detail::OwnerOf<Owner>(object);
                const auto handle = [&](auto&... value) -> HRESULT {
                    if constexpr (std::is_void_v<Result>) {
                        (owner.*handler)(value...);
                        return S_OK;
                    } else {
                        return (owner.*handler)(value...);
                    }
                };
                const void* payload = nullptr;
                if (call.message != nullptr) call.message->GetData(&payload);
                std::tuple<std::remove_cvref_t<Args>...> values;
                if (payload == nullptr) {
                    if constexpr (sizeof...(Args) == 0) return handle();
                    return E_POINTER;
                }
                if (!detail::ReadMacroArguments<Args...>(payload, values)) return E_INVALIDARG;
                return std::apply(handle, values);
            }};
}

}  // namespace MOX
