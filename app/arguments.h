#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct OptionSpec {
    std::string_view name;   // "--output"
    std::string_view alias;  // "-o", or empty
    bool takes_value = false;
    bool repeatable = false;  // may be given more than once, each value kept in order
};

// The words after a command name: options ("--name value", "--name=value", "-o value"),
// "--help" or "-h", and positional words ("--" ends the options). Anything unknown, a missing
// value or an option given twice that is not repeatable throws UsageError.
class Arguments {
public:
    static Arguments parse(std::span<const std::string> words, std::span<const OptionSpec> options);

    bool help() const { return help_; }
    bool has(std::string_view name) const;
    // The value of the option (the first of a repeatable one).
    std::optional<std::string> value(std::string_view name) const;
    // Every value of the option, in the order given.
    std::vector<std::string> values(std::string_view name) const;
    // The option's value as a finite number; UsageError when it is not one.
    std::optional<double> number(std::string_view name) const;
    const std::vector<std::string>& positional() const { return positional_; }

private:
    std::map<std::string, std::vector<std::string>, std::less<>> values_;
    std::vector<std::string> positional_;
    bool help_ = false;
};

// A whole word as a finite number, or nothing.
std::optional<double> parse_number(std::string_view text);

}  // namespace app
