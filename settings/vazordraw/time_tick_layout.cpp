/*
 * Chooses a round step for a time or sample axis, splits it into minor ticks, then walks the ticks
 * from left to right. A compute function fills the spacing fields of the layout or marks it as
 * having no ticks; PrepareLabels needs those fields and sets the start position, the countdowns
 * and the first label's value; NextTick then advances that state by one tick per call. All state
 * lives in the layout, so each walk needs its own copy or a fresh PrepareLabels.
 */
#include "settings/vazordraw/time_tick_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace VazorDraw {
namespace {

constexpr double Minute = 60;
constexpr double Hour = 3600;
constexpr double Day = 86400;

struct Step {
    double seconds = 0;
    int multiplier = 0;
    bool clock = false;  // minutes, hours and days: six ticks a step
};

// The value rounded into the series 1, 2, 5, 10 x 10^k (with t below 1.5 x 10^k, 1 cannot
// come out: a step of 10^k is 10 x 10^(k-1)).
Step OneTwoFive(double value)
{
    // value / decade lies in [1, 10), so adding 0.5 and taking the next member up keeps the step
    // from falling below the value: 13 gives 1.8, hence 20, and 47 gives 5.2, hence 100.
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    const double q = value / decade + 0.5;
    const int m = q <= 1 ? 1 : q <= 2 ? 2 : q <= 5 ? 5 : 10;
    return {m * decade, m, false};
}

Step HourStep(double hours)
{
    const double decade = std::pow(10.0, std::floor(std::log10(hours)));
    // The same rounding with members that suit a clock: 7 hours gives 7.5, hence 12 hours; 12
    // hours gives decade 10 and 1.7, hence 20 hours.
    const double q = hours / decade + 0.5;
    int m = 24;
    for (const int candidate : {1, 2, 6, 12, 24})
        if (q <= candidate) {
            m = candidate;
            break;
        }
    return {m * decade * Hour, m, m >= 6};
}

Step TimeStep(double t)
{
    if (t < 15) return OneTwoFive(t);
    if (t < 900) {
        // Rounding in minutes turns 20 s into half a minute. Steps of 30 and 60 s get six ticks of
        // 5 and 10 s; longer ones are split by their multiplier.
        Step step = OneTwoFive(t / Minute);
        step.seconds *= Minute;
        step.clock = step.seconds < 61;
        return step;
    }
    if (t < 64800) return t < 3601 ? Step{Hour, 1, true} : HourStep(t / Hour);
    if (t < 86401) return {Day, 1, true};
    Step step = OneTwoFive(t / Day);
    step.seconds *= Day;
    return step;
}

bool NoTicks(TimeLabelLayout& layout)
{
    // These zeros make HasTicks false, which stops PrepareLabels before it divides by
    // Subdivisions.
    layout.MinorPixels = 0;
    layout.Subdivisions = 0;
    layout.LabelEvery = 1;
    layout.StepSeconds = -1.0;
    layout.SpanSeconds = 0;
    return false;
}

bool SetStep(TimeLabelLayout& layout, double stepSeconds, int subdivisions, int labelWidth,
             double perPixel)
{
    const double pixels = stepSeconds / perPixel;
    // A perPixel of zero gives infinity and ends here, as does NaN.
    if (!std::isfinite(pixels) || !(pixels > 0)) return NoTicks(layout);
    layout.MinorPixels = pixels / subdivisions;
    layout.Subdivisions = subdivisions;
    // Enough whole steps to exceed the label: 100 pixels over steps of 40 gives 3.5, cut to 3. The
    // cap comes before the cast because converting an out-of-range double to int is undefined.
    layout.LabelEvery = std::max(1, static_cast<int>(std::min(labelWidth / pixels + 1, 1e6)));
    layout.StepSeconds = stepSeconds;
    layout.SpanSeconds = layout.LabelEvery * stepSeconds;
    return true;
}

// The time one label needs; not positive or not finite when the axis cannot have ticks.
double LabelNeed(int unit, double perPixel) { return std::trunc(unit * 18.001) * perPixel; }

bool Crowded(int unit, double pixels, int subdivisions)
{
    // Minor ticks must be at least three units apart, 18 pixels for a unit of 6.
    return std::trunc(unit * 3.0) > pixels / subdivisions;
}

long long FloorDiv(long long value, long long divisor)
{
    long long quotient = value / divisor;
    // Integer division truncates toward zero, so an inexact negative quotient is lowered by one:
    // -7 by 3 gives -3. The divisor must be positive.
    if (value % divisor != 0 && value < 0) --quotient;
    return quotient;
}

long long CeilDiv(long long value, long long divisor) { return -FloorDiv(-value, divisor); }

long long Mod(long long value, long long divisor)
{
    // Stays within 0 to divisor - 1 for negative values too: -7 by 3 leaves 2.
    return value - FloorDiv(value, divisor) * divisor;
}

VSK::String LabelText(const TimeLabelLayout& layout, const VSK::HMSTime& time)
{
    if (layout.SampleNumbers) return VSK::String(std::to_wstring(std::llround(time.Seconds)));
    return time.ToString();
}

VSK::String TextAt(const TimeLabelLayout& layout, double value)
{
    // Works on a copy, so that measuring a text does not move the next label's value.
    VSK::HMSTime time = layout.Time;
    time.SetSeconds(value);
    return LabelText(layout, time);
}

}  // namespace

bool ComputeTickLayout(TimeLabelLayout& layout, int labelWidth, int unit, double secondsPerPixel)
{
    layout.SampleNumbers = false;
    const double t = LabelNeed(unit, secondsPerPixel);
    if (!std::isfinite(t) || !(t > 0)) return NoTicks(layout);
    // With unit 6 and 0.1 s per pixel a label needs 108 pixels, or 10.8 s; the step becomes 20 s,
    // or 200 pixels, in four ticks of 5 s.
    const Step step = TimeStep(t);
    int subdivisions = step.clock ? 6 : step.multiplier == 2 ? 4 : 5;
    if (Crowded(unit, step.seconds / secondsPerPixel, subdivisions)) subdivisions = 2;
    return SetStep(layout, step.seconds, subdivisions, labelWidth, secondsPerPixel);
}

bool ComputeSampleTickLayout(TimeLabelLayout& layout, int labelWidth, int unit,
                             double samplesPerPixel)
{
    layout.SampleNumbers = true;
    const double t = LabelNeed(unit, samplesPerPixel);
    if (!std::isfinite(t) || !(t > 0)) return NoTicks(layout);
    Step step = OneTwoFive(t);
    if (step.seconds < 1) step = {1, 1, false};
    // Multiplier 1 comes only from the replacement above, as OneTwoFive yields 2, 5 or 10. A step
    // of 2 samples is too short for four whole-sample ticks and stays undivided.
    int subdivisions = step.multiplier == 2 ? 4 : step.multiplier == 1 ? 1 : 5;
    // Minor ticks on whole samples only, and none where they would crowd.
    if (step.seconds < subdivisions || Crowded(unit, step.seconds / samplesPerPixel, subdivisions))
        subdivisions = 1;
    return SetStep(layout, step.seconds, subdivisions, labelWidth, samplesPerPixel);
}

void PrepareLabels(TimeLabelLayout& layout, ULONG timeFormat, const TimeAxisDescription& axis,
                   double startSeconds, HDC dc, int charWidth)
{
    layout.StartSeconds = startSeconds;
    if (layout.SampleNumbers) {
        layout.Time.Format = VSK::HMSTime::FormatRaw;
        layout.Time.SetSeconds(startSeconds);
    } else {
        layout.Time.SetFromTimeFormat(timeFormat, axis.record, axis.reference, axis.useAsGiven,
                                      startSeconds);
    }
    if (!HasTicks(layout)) return;
    // Ticks are aligned to the displayed time rather than to startSeconds, so the labels show
    // round values.
    const double origin = layout.Time.TotalSeconds(layout.Time.Display);
    const double step = layout.StepSeconds;
    // Replaces the thinning derived from labelWidth; without a DC each step keeps its label.
    layout.SpanSeconds = step;
    layout.LabelEvery = 1;
    if (dc != nullptr) {
        const double firstLabel = std::floor(origin / step) * step;
        const unsigned length = std::max(TextAt(layout, firstLabel).Length(),
                                         TextAt(layout, firstLabel + step).Length());
        const double stepPixels = layout.Subdivisions * layout.MinorPixels;
        // Ends also where the spacing is not positive.
        while (stepPixels * layout.LabelEvery > 0 &&
               (length + 2.0) * charWidth >= stepPixels * layout.LabelEvery) {
            ++layout.LabelEvery;
            layout.SpanSeconds = layout.LabelEvery * step;
        }
    }
    // The walk starts one tick before the first, at the tick nearest the first pixel.
    const long long n = layout.Subdivisions;
    const long long every = layout.LabelEvery;
    const double tickSeconds = step / static_cast<double>(n);
    // With origin 12.3 s, ticks of 5 s and 0.1 s per pixel this is tick 2, at 10 s. It lies at
    // pixel -23, so MinorX starts at -73.
    const long long firstTick = std::llround(origin / tickSeconds);
    layout.MinorX = (static_cast<double>(firstTick) * tickSeconds - origin) / axis.secondsPerPixel -
                    layout.MinorPixels;
    layout.MajorX = layout.MinorX;
    // One more than the ticks left before a major one, because NextTick decrements before it
    // tests. Tick 2 with four per step gives 3, so the third call reaches tick 4, the major tick
    // at 20 s.
    layout.MinorLeft = static_cast<int>(Mod(-firstTick, n) + 1);
    const long long firstMajor = CeilDiv(firstTick, n);
    layout.LabelLeft = static_cast<int>(Mod(-firstMajor, every) + 1);
    const long long firstLabelled = CeilDiv(firstMajor, every) * every;
    // Must name the same major tick that LabelLeft counts down to, or texts and positions drift
    // apart.
    layout.Time.SetSeconds(static_cast<double>(firstLabelled) * step);
}

TickMark NextTick(TimeLabelLayout& layout)
{
    layout.MinorX += layout.MinorPixels;
    TickMark tick;
    tick.x = layout.MinorX;
    if (--layout.MinorLeft > 0) return tick;
    tick.major = true;
    layout.MajorX = layout.MinorX;
    layout.MinorLeft = layout.Subdivisions;
    if (--layout.LabelLeft > 0) return tick;
    tick.text = LabelText(layout, layout.Time);
    // Moves on only after the text is taken, so Time holds the value of the label still to come.
    layout.Time.AddSeconds(layout.SpanSeconds);
    layout.LabelLeft = layout.LabelEvery;
    return tick;
}

}  // namespace VazorDraw
