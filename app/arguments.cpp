/*
 * Sorts the words after a command into options, positional words and the help flag, checking them
 * against the command's own option table. Values are kept as text under the option's full name,
 * whichever spelling was used, and are turned into numbers only when asked for. Lookups therefore
 * take the full name, not the alias.
 */
#include "app/arguments.h"

#include "app/usage_error.h"
#include "kymora/message_text.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

// The result points into the caller's table and is valid as long as that is. An empty alias means
// there is none and is never compared.
const OptionSpec* find_option(std::string_view word, std::span<const OptionSpec> options)
{
    for (const OptionSpec& option : options)
        if (word == option.name || (!option.alias.empty() && word == option.alias))
            return &option;
    return nullptr;
}

}  // namespace

std::optional<double> parse_number(std::string_view text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12ms" is caught by the end test.
    // It also reads "inf" and "nan", which the last test refuses.
    if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Arguments Arguments::parse(std::span<const std::string> words, std::span<const OptionSpec> options)
{
    Arguments arguments;
    bool options_ended = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" is a positional word. Others starting with a dash, even "-5", are looked up
        // as options unless "--" came before.
        if (options_ended || word == "-" || word.empty() || word[0] != '-') {
            arguments.positional_.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            arguments.help_ = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        // Splits at the first equals sign, so "--csv=a=b" has the value "a=b". Without one, substr
        // takes the whole word.
        const std::string_view name = std::string_view(word).substr(0, equals);
        const OptionSpec* option = find_option(name, options);
        if (!option)
            throw UsageError("unknown option '" + kymora::escaped(name) + "'");
        std::string value;
        if (!option->takes_value) {
            if (equals != std::string::npos)
                throw UsageError(std::string(option->name) + " takes no value");
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken as it stands, even with a leading dash, so a negative number
            // can be a value.
            value = words[++i];
        } else {
            throw UsageError(std::string(option->name) + " needs a value");
        }
        // Creates the entry for a new option. A flag stores an empty text, so has() finds it, and
        // no stored list stays empty, which value() relies on.
        std::vector<std::string>& given = arguments.values_[std::string(option->name)];
        if (!given.empty() && !option->repeatable)
            throw UsageError(std::string(option->name) + " is given twice");
        given.push_back(value);
    }
    return arguments;
}

bool Arguments::has(std::string_view name) const
{
    return values_.find(name) != values_.end();
}

std::optional<std::string> Arguments::value(std::string_view name) const
{
    const auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    return found->second.front();
}

std::vector<std::string> Arguments::values(std::string_view name) const
{
    const auto found = values_.find(name);
    return found != values_.end() ? found->second : std::vector<std::string>{};
}

std::optional<double> Arguments::number(std::string_view name) const
{
    const auto text = value(name);
    if (!text)
        return std::nullopt;
    const auto number = parse_number(*text);
    if (!number)
        throw UsageError(std::string(name) + " needs a number, not '" + kymora::escaped(*text) + "'");
    return number;
}

}  // namespace app
