#pragma once

// Where the time scale puts its ticks and labels. The data pane works out the layout of its
// time axis (ComputeTickLayout, or ComputeSampleTickLayout for an axis that counts samples);
// the time labels copy it for each record they draw, prepare the walk from the first pixel
// (PrepareLabels) and walk it tick by tick (NextTick).

#include <cmath>

#include "foundation/wide_string.h"
#include "platform/win32/gdi.h"
#include "settings/vazordraw/hms_time.h"

namespace VazorDraw {

struct TimeLabelLayout {
    double StartSeconds = 0;  // the time of the walk's first pixel
    double MinorX = 0;        // pixel position of the current tick, from the walk's first pixel
    double MajorX = 0;        // pixel position of the last major tick
    int MinorLeft = 0;        // countdown to the next major tick
    int LabelLeft = 0;        // countdown, in major ticks, to the next label
    double SpanSeconds = 0;   // time between two labels
    double MinorPixels = 0;   // pixels between two ticks; 0 when the axis has no ticks
    int Subdivisions = 0;     // ticks per step
    int LabelEvery = 1;       // steps per label
    double StepSeconds = -1.0;
    bool SampleNumbers = false;  // labels are sample numbers, the "seconds" samples
    VSK::HMSTime Time{VSK::HMSTime::ModeAsGiven, 0, 6};  // the next label's value
};

// What the data pane tells the time labels about the axis of one record.
struct TimeAxisDescription {
    TimeLabelLayout labels;        // as ComputeTickLayout left it
    double secondsPerPixel = 0;    // samples per pixel on a sample axis
    VSK::RecordTimes record;       // the record's and the reference record's times, for the
    VSK::RecordTimes reference;    // time format (VSK::HMSTime::SetFromTimeFormat)
    bool useAsGiven = false;
};

struct TickMark {
    double x = 0;  // from the walk's first pixel
    bool major = false;
    VSK::String text;  // empty on a tick without a label
};

// Steps that leave room for a label of trunc(unit x 18.001) pixels (unit: the average character
// width of the scale's font): 1, 2, 5 x 10^k seconds; the same in minutes; one hour or 2, 6, 12,
// 24 x 10^k hours; one day or 1, 2, 5 x 10^k days. False, and no ticks, when a step of the
// axis is not a finite positive number of pixels (no time per pixel, no unit).
bool ComputeTickLayout(TimeLabelLayout& layout, int labelWidth, int unit, double secondsPerPixel);
// The same for an axis that counts samples: 1, 2, 5 x 10^k samples, at least one sample a step,
// minor ticks on whole samples only.
bool ComputeSampleTickLayout(TimeLabelLayout& layout, int labelWidth, int unit,
                             double samplesPerPixel);
inline bool HasTicks(const TimeLabelLayout& layout)
{
    return std::isfinite(layout.MinorPixels) && layout.MinorPixels > 0 && layout.Subdivisions > 0;
}

// Sets the walk to start at the pixel showing `startSeconds` (time within the record, or the
// sample number). With a DC the labels are thinned to every LabelEvery-th step until the longer
// of the first two texts, and two characters of `charWidth` more, fits between them; labels
// fall on whole multiples of SpanSeconds.
void PrepareLabels(TimeLabelLayout& layout, ULONG timeFormat, const TimeAxisDescription& axis,
                   double startSeconds, HDC dc, int charWidth);
// The next tick of the walk, with its label text when it has one.
TickMark NextTick(TimeLabelLayout& layout);

}  // namespace VazorDraw
