/*
 * Chooses round steps for the ticks of a value range and turns a step into pixel offsets and label
 * texts. NiceStep gives the finest step that fits and NextNiceStep each coarser one; TicksForStep
 * then lists the multiples of a step inside the range and has TickLabel write them. LabelStart and
 * MovedLabelsClear work on finished ticks, placing labels and measuring their gaps. No state is
 * kept between calls, so a caller can try step after step.
 */
#include "kymora/graphservices/axis_ticks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kymora::graphservices {
namespace {

// More ticks than pixels on any screen means a range the axis cannot show.
constexpr double MostTicks = 10000.0;
// Rounding of the step's decade and of ticks at the range's ends.
constexpr double Slack = 1e-9;

// Needs a positive value, since log10(0) is minus infinity and has no int form. The slack keeps a
// power of ten whose logarithm comes out a hair low from dropping into the decade below.
int Decade(double value) { return static_cast<int>(std::floor(std::log10(value) + Slack)); }

std::wstring Widen(const char* begin, const char* end) { return std::wstring(begin, end); }

// "1.50e+06" written "1.50e6", "2e-05" written "2e-5".
std::wstring TidyExponent(const char* begin, const char* end)
{
    std::string text(begin, end);
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return Widen(text.data(), text.data() + text.size());
    std::string exponent = text.substr(e + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
    // "06" loses one zero. In "00" the search finds nothing, and the cap at size minus one leaves
    // a single "0".
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    text = text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
    return Widen(text.data(), text.data() + text.size());
}

}  // namespace

double NiceStep(double span, int length, int spacing)
{
    if (!std::isfinite(span) || !(span > 0.0) || length <= 0 || spacing <= 0) return 0.0;
    // The value distance that `spacing` pixels cover. For 10 on 530 pixels at spacing 50 it is
    // 0.94, so the decade is 0.1; 0.1, 0.2 and 0.5 fall short and 10 × 0.1 gives 1.
    const double least = span * spacing / length;
    const double decade = std::pow(10.0, Decade(least));
    for (const double multiple : {1.0, 2.0, 5.0, 10.0})
        if (multiple * decade >= least * (1.0 - Slack)) return multiple * decade;
    return 10.0 * decade;
}

double NextNiceStep(double step)
{
    const double decade = std::pow(10.0, Decade(step));
    const double multiple = step / decade;
    // The bounds lie between 1, 2 and 5, so rounding in the division cannot pick the wrong
    // successor.
    if (multiple < 1.5) return 2.0 * decade;
    if (multiple < 3.5) return 5.0 * decade;
    return 10.0 * decade;
}

std::wstring TickLabel(double value, double step, double largestMagnitude)
{
    if (std::fabs(value) < step * Slack) value = 0.0;
    std::array<char, 64> text{};
    const int decade = Decade(step);
    const bool scientific =
        largestMagnitude >= 1e6 || (largestMagnitude > 0.0 && largestMagnitude < 1e-4);
    if (scientific) {
        // Enough digits to tell neighbouring ticks apart: largest 1e7 with step 1e6 gives 7 - 6 =
        // 1.
        const int digits = std::clamp(Decade(largestMagnitude) - decade, 0, 15);
        const auto end = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::scientific, digits)
                             .ptr;
        return TidyExponent(text.data(), end);
    }
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value,
                                   std::chars_format::fixed, std::max(0, -decade))
                         .ptr;
    return Widen(text.data(), end);
}

int LabelStart(int offset, int extent, int length)
{
    const int centred = std::min(offset, length - 1) - extent / 2;
    // A label longer than the strip starts at 0; without the inner max the clamp's upper bound
    // would be negative, which std::clamp does not allow.
    return std::clamp(centred, 0, std::max(0, length - extent));
}

bool MovedLabelsClear(const std::vector<Tick>& ticks, const std::vector<int>& extents, int length,
                      int gap)
{
    const auto moved = [&](std::size_t k) {
        return LabelStart(ticks[k].offset, extents[k], length) !=
               std::min(ticks[k].offset, length - 1) - extents[k] / 2;
    };
    for (std::size_t k = 0; k + 1 < ticks.size() && k + 1 < extents.size(); ++k) {
        // Two labels that both stand centred are not measured here; that distance is the caller's
        // matter.
        if (!moved(k) && !moved(k + 1)) continue;
        const int a = LabelStart(ticks[k].offset, extents[k], length);
        const int b = LabelStart(ticks[k + 1].offset, extents[k + 1], length);
        // Offsets fall as values rise on a vertical axis, so either label of a pair may come
        // first.
        const int apart = a < b ? b - (a + extents[k]) : a - (b + extents[k + 1]);
        if (apart < gap) return false;
    }
    return true;
}

TickLayout TicksForStep(double low, double high, int length, bool horizontal, double step)
{
    TickLayout layout;
    const double span = high - low;
    if (!std::isfinite(span) || !(span > 0.0) || length <= 0 || !(step > 0.0) ||
        span / step > MostTicks)
        return layout;
    layout.step = step;
    const double first = std::ceil(low / step - Slack);
    const double last = std::floor(high / step + Slack);
    const double largest = std::max(std::fabs(first * step), std::fabs(last * step));
    // Multiplying a whole index keeps rounding errors from adding up from tick to tick.
    for (double i = first; i <= last; i += 1.0) {
        const double value = i * step;
        const double along = horizontal ? value - low : high - value;
        const int offset = static_cast<int>(std::lround(along / span * length));
        layout.ticks.push_back(
            {value, std::clamp(offset, 0, length), TickLabel(value, step, largest)});
    }
    return layout;
}

}  // namespace kymora::graphservices
