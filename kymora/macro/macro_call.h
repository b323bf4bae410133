#pragma once

// One call of kymora's macro language (docs/macros.md), read into the command's name and its
// Automation arguments.

#include "platform/com/variant.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kymora::macro {

// A call that does not read: what was expected, and the column (from 1, in characters) where.
class MacroSyntaxError : public std::runtime_error {
public:
    MacroSyntaxError(const std::string& message, std::size_t column);
    std::size_t column() const noexcept { return column_; }

private:
    std::size_t column_;
};

// The arguments of a call as Automation passes them: owned variants, in reverse order.
class MacroArguments {
public:
    MacroArguments() = default;
    MacroArguments(const MacroArguments&) = delete;
    MacroArguments& operator=(const MacroArguments&) = delete;
    MacroArguments(MacroArguments&& other) noexcept;
    MacroArguments& operator=(MacroArguments&&) = delete;
    ~MacroArguments();

    // Takes the variant over; it becomes the first argument so far (Automation's order puts
    // the first argument last).
    void add(VARIANT value);
    std::size_t size() const { return values_.size(); }
    // The block for IMsgIdMessageClassObject::CreateMessage; valid while this lives unchanged.
    DISPPARAMS* block();

private:
    std::vector<VARIANT> values_;
    DISPPARAMS block_{};
};

struct MacroCall {
    std::wstring name;
    MacroArguments arguments;
};

// Reads `[Document.]Name[(argument, ...)]`: numbers (a whole number that fits 32 bits is an
// integer, any other a double), texts in double quotes (a doubled quote stands for one), True
// and False. Throws MacroSyntaxError.
MacroCall read_macro_call(std::wstring_view text);

}  // namespace kymora::macro
