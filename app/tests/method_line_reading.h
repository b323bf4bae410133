#pragma once

// The "# volume:" line of summary.csv read as a reader would apply it: the raw channel's value
// through each step the line names, worked out here from its text alone.

#include <optional>
#include <string>

namespace app::testing {

// The base unit a unit's text stands for: L of µL and mL, S of mS, V of mV.
std::string QuantityOf(const std::string& unit);
// The quantity of the parallel volume a "# volume:" line subtracts; none when it subtracts none.
std::optional<std::string> ParallelVolumeQuantity(const std::string& line);
// The quantity the cuvette line of a "# volume:" line takes in: the conductance line's siemens
// (the workflow's conductance unit, mS), the unit of the channel's own conversion (the channel's
// unit as the line's head names it), or the raw unit; none when it names no cuvette line.
std::optional<std::string> CuvetteLineQuantity(const std::string& line);

// A value and the unit it is in.
struct Reading {
    double value;
    std::string unit;
};

// The line's text after "calibrated as ": the expression of the raw channel "ch(N, \"base\")",
// "(slope * inner + offset)" nested, with its unit; then each step after "; ".
class MethodLine {
public:
    explicit MethodLine(std::string text) : text_(std::move(text)) {}

    // The raw value x, in the channel's base unit, through every step, in the unit the steps
    // end in; none, with a failure, where the text does not read.
    std::optional<Reading> Apply(double x) const;

private:
    std::optional<double> Expression(std::size_t& at, double x) const;
    std::optional<double> Number(std::size_t& at) const;
    bool Expect(std::size_t& at, const std::string& word) const;
    static bool Step(const std::string& step, Reading& r);

    std::string text_;
};

}  // namespace app::testing
