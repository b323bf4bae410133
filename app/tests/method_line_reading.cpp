/*
 * Reads the text of a method line, which tells how a raw channel value becomes a result, and works
 * it out so that tests can check it against numbers. Two free functions only find the base unit a
 * parallel volume or a cuvette line refers to. MethodLine goes further: it evaluates the nested
 * slope and offset expression at the start, takes the unit after it, then applies the steps
 * separated by "; " from left to right to one running value and unit. Text that does not read as
 * expected gives an empty optional, in several places together with a recorded test failure.
 */
#include "app/tests/method_line_reading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <utility>

namespace app::testing {
namespace {

// The prefix's multiplier and the base unit of a unit; the base alone where it has no prefix
// of these.
std::pair<double, std::string> Prefixed(const std::string& unit)
{
    static const std::pair<std::string, double> prefixes[] = {{"\u00B5", 1e-6}, {"u", 1e-6}, {"m", 1e-3}, {"k", 1e3}};
    static const std::string bases[] = {"L", "S", "V", "mmHg"};
    // Whole base units are tried before prefixes, otherwise "mmHg" would be split into "m" and
    // "mHg". A unit such as "mS" falls through to the prefixes and gives 1e-3 and "S"; "RVU"
    // matches neither and comes back whole with 1.
    for (const std::string& base : bases)
        if (unit == base) return {1.0, unit};
    for (const auto& [prefix, multiplier] : prefixes)
        if (unit.starts_with(prefix)) return {multiplier, unit.substr(prefix.size())};
    return {1.0, unit};
}

// The value in `to`, a unit of the same base as `from`'s with another SI prefix (µ or u, m, k,
// or none); none, with a failure, where the two are not so.
std::optional<double> InUnit(double value, const std::string& from, const std::string& to)
{
    const auto [fromMultiplier, fromBase] = Prefixed(from);
    const auto [toMultiplier, toBase] = Prefixed(to);
    if (fromBase != toBase) {
        ADD_FAILURE() << "a value in " << from << " is not one in " << to;
        return std::nullopt;
    }
    // Goes through the base unit: 2 mS in µS is 2 * 1e-3 / 1e-6 = 2000.
    return value * fromMultiplier / toMultiplier;
}

}  // namespace

std::string QuantityOf(const std::string& unit) { return Prefixed(unit).second; }

std::optional<std::string> ParallelVolumeQuantity(const std::string& line)
{
    // Skips the number and captures the unit up to the next semicolon or the end, so "less the
    // parallel volume 2.5 µL; ..." gives "µL" and then "L".
    static const std::regex parallel("less the parallel volume \\S+ ([^;]+)");
    std::smatch m;
    if (!std::regex_search(line, m, parallel)) return std::nullopt;
    return QuantityOf(m[1]);
}

std::optional<std::string> CuvetteLineQuantity(const std::string& line)
{
    if (line.find("the cuvette line") == std::string::npos) return std::nullopt;
    // This wording fixes the quantity by itself, so no unit is looked up. It must be tested ahead
    // of the raw form, which is the fallback for the remaining lines.
    if (line.find("the conductance line and then the cuvette line") != std::string::npos) return "S";
    // Captures what follows the last comma inside the parentheses: "channel 3 (Vol, mV)" gives
    // "mV", hence "V".
    static const std::regex channel_unit("channel \\d+ \\([^)]*, ([^,)]+)\\)");
    static const std::regex raw_unit("the cuvette line of ch\\(\\d+, \"base\"\\) in ([^;]+)");
    std::smatch m;
    if (line.find("the channel's own conversion and then the cuvette line") != std::string::npos) {
        if (!std::regex_search(line, m, channel_unit)) return std::nullopt;
        return QuantityOf(m[1]);
    }
    if (!std::regex_search(line, m, raw_unit)) return std::nullopt;
    return QuantityOf(m[1]);
}

std::optional<Reading> MethodLine::Apply(double x) const
{
    std::size_t at = 0;
    const std::optional<double> lines = Expression(at, x);
    if (!lines || !Expect(at, " ")) return std::nullopt;
    const std::size_t first = text_.find("; ", at);
    // The unit runs to the first comma or semicolon, or to the end if there is neither. Anything
    // between a comma and the first "; " is passed over.
    Reading r{*lines, text_.substr(at, text_.find_first_of(",;", at) - at)};
    for (std::size_t from = first; from != std::string::npos;) {
        const std::size_t next = text_.find("; ", from + 2);
        // The 2 is the length of "; ". The last step has no separator after it and runs to the end
        // of the text. One unreadable step discards the whole result.
        if (!Step(text_.substr(from + 2, next == std::string::npos ? next : next - from - 2), r)) return std::nullopt;
        from = next;
    }
    return r;
}

// "(slope * inner + offset)" or ch(N, "base"), the raw value.
std::optional<double> MethodLine::Expression(std::size_t& at, double x) const
{
    // The channel number is parsed but not used; x stands for the raw value of whichever channel
    // is named.
    if (Expect(at, "ch(") && Number(at) && Expect(at, ", \"base\")")) return x;
    std::optional<double> slope, inner, offset;
    // The recursion applies the innermost line first. For (2 * (3 * ch(1, "base") + 1) + 4) and x
    // = 5, the inner part gives 16 and the whole gives 36. A negative offset reads too, since the
    // sign belongs to the number.
    if (Expect(at, "(") && (slope = Number(at)) && Expect(at, " * ") && (inner = Expression(at, x)) &&
        Expect(at, " + ") && (offset = Number(at)) && Expect(at, ")"))
        return *slope * *inner + *offset;
    ADD_FAILURE() << "the expression does not read at " << at << ": " << text_;
    return std::nullopt;
}

// Moves `at` past the number just read and leaves it alone when there is none.
std::optional<double> MethodLine::Number(std::size_t& at) const
{
    const char* start = text_.c_str() + at;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start) return std::nullopt;
    at += static_cast<std::size_t>(end - start);
    return value;
}

// Moves `at` only on a match, so a caller can try another form from the same place.
bool MethodLine::Expect(std::size_t& at, const std::string& word) const
{
    if (text_.compare(at, word.size(), word) != 0) return false;
    at += word.size();
    return true;
}

// Each pattern must match the whole step, so a step with extra words is reported as unreadable
// instead of being half applied.
bool MethodLine::Step(const std::string& step, Reading& r)
{
    static const std::string number = "([-+0-9.eE]+)";
    static const std::regex prefix("in (\\S+), divided by " + number);
    static const std::regex rho("in (\\S+) by rho, times the segment length " + number +
                                " m squared and the resistivity " + number + " ohm-m, divided by " + number);
    static const std::regex parallel("less the parallel volume " + number + " (\\S+)");
    static const std::regex alpha("divided by alpha " + number);
    std::smatch m;
    const auto value = [&](std::size_t i) { return std::stod(m[i]); };
    if (std::regex_match(step, m, prefix)) {
        // 0.002 V with "in mV, divided by 0.001" becomes 2 mV; value and unit are replaced
        // together.
        r = {r.value / value(2), m[1]};
    } else if (std::regex_match(step, m, rho)) {
        // The segment length enters squared: length 0.01, reading 0.002, resistivity 1.5 and
        // divisor 1e-6 give 0.0001 * 0.002 * 1.5 / 1e-6 = 0.3.
        r = {value(2) * value(2) * r.value * value(3) / value(4), m[1]};
    } else if (std::regex_match(step, m, parallel)) {
        // A value still in its base unit (no step gave it a prefix) is read in the parallel
        // volume's unit; one a step put in another unit is not taken.
        if (r.unit != m[2] && Prefixed(r.unit).first == 1.0)
            if (const std::optional<double> in = InUnit(r.value, r.unit, m[2])) r = {*in, m[2]};
        // Must follow the conversion above: 3e-6 L less 2 µL is first read as 3 µL and leaves 1
        // µL. A mismatch is recorded as a failure, but the subtraction still goes ahead.
        EXPECT_EQ(m[2], r.unit) << "subtracted from a value in another unit: " << step;
        r.value -= value(1);
    } else if (std::regex_match(step, m, alpha)) {
        // Alpha only scales the value; the unit stays.
        r.value /= value(1);
    } else {
        ADD_FAILURE() << "a step that does not read: " << step;
        return false;
    }
    return true;
}

}  // namespace app::testing
