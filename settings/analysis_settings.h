#pragma once

// The analysis settings that the settings dialog edits in the set-up model (kind 1) and the
// tau model (kind 13): the two numbers the user types in their stored units (their ranges are
// the set-up model's, calibration/setup_ranges.h), the source channels and the analysis region
// as the dialog writes them, and its protocol on the models: it edits copies that never
// publish, and only a confirmed copy is written back.

#include <cstdint>
#include <memory>

#include "document/models/model_base_no_tpl.h"

namespace Tavrin {

class TavrinDocument;

namespace AnalysisSettings {

// The units setting 32 shows the minimum period in, as SI prefix indices.
inline constexpr std::int32_t PeriodInMilliseconds = 7;
inline constexpr std::int32_t PeriodInSeconds = 8;

// A peak height typed in the pressure channel's prefixed unit, in the stored unit.
double StoredPeakHeight(double typed, wchar_t pressurePrefix);
// A minimum period typed in the unit that setting 32 names, in seconds.
double StoredMinimumPeriod(double typed, std::int32_t periodUnit);

// The source channels, settings 1 and 2; an unset one is taken as channel 0 (pressure) or
// 1 (volume), and written into its setting.
struct ChannelPair {
    std::int32_t pressure;
    std::int32_t volume;
};
ChannelPair ReadChannelPair(ModelBaseNoTpl& setup);

// The analysis region: the selection, between the given positions, with online analysis off;
// or the whole channel, from (0, 0) to the end of the data.
void ChooseSelection(ModelBaseNoTpl& setup, const WordPair& start, const WordPair& end);
void ChooseWholeChannel(ModelBaseNoTpl& setup);

// A copy of the document's model of the kind for the dialog to edit: it never publishes.
// Empty for a kind without a model class.
std::shared_ptr<Model> MakeWorkingCopy(TavrinDocument& document, std::int32_t kind);
// The edited copy written back into the document's model of its kind; the model's observers
// hear of the settings that differed. False when the document has no such model or the copy
// could not be taken.
bool WriteBack(TavrinDocument& document, Model& copy);

}  // namespace AnalysisSettings
}  // namespace Tavrin
