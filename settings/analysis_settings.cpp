/*
 * Converts typed figures to stored units, writes the channel and region settings, and carries
 * whole models between the document and the dialog. The setting functions work on whichever model
 * they are given. MakeWorkingCopy supplies one with its commits suppressed, and WriteBack copies
 * it into the live model and commits there.
 */
#include "settings/analysis_settings.h"

#include "document/models/model_factory.h"
#include "foundation/si_prefix.h"
#include "host/tavrin_document.h"

namespace Tavrin::AnalysisSettings {
namespace {

constexpr std::int32_t AnalysedPressureId = 1;
constexpr std::int32_t AnalysedVolumeId = 2;
constexpr std::int32_t AnalysisRegionId = 27;
constexpr std::int32_t AnalysisOnlineId = 35;
constexpr std::int32_t AnalysisRegionStartId = 59;
constexpr std::int32_t AnalysisRegionEndId = 60;

constexpr std::int32_t SelectionRegion = 0;
constexpr std::int32_t WholeChannelValue = 1;
constexpr WordPair EndOfData{0x7FFFFFFF, 0x7FFFFFFF};

std::int32_t ChannelOrDefault(ModelBaseNoTpl& setup, std::int32_t id, std::int32_t fallback)
{
    std::int32_t* channel = nullptr;
    setup.GetIntSetting(id, &channel);
    // A missing setting and one holding NoChannel are treated alike: the fallback is stored, so
    // later readers find the channel this caller was given.
    if (channel != nullptr && *channel != NoChannel) return *channel;
    setup.SetIntSetting(id, fallback);
    return fallback;
}

}  // namespace

double StoredPeakHeight(double typed, wchar_t pressurePrefix)
{
    // With the prefix m, a typed 20 is stored as 0.02.
    return typed * VSK::PrefixMultiplier(pressurePrefix);
}

double StoredMinimumPeriod(double typed, std::int32_t periodUnit)
{
    // 500 typed in milliseconds gives 0.5; a unit index other than PeriodInMilliseconds is taken
    // as seconds.
    return periodUnit == PeriodInMilliseconds ? typed / 1000.0 : typed;
}

ChannelPair ReadChannelPair(ModelBaseNoTpl& setup)
{
    return {ChannelOrDefault(setup, AnalysedPressureId, 0),
            ChannelOrDefault(setup, AnalysedVolumeId, 1)};
}

void ChooseSelection(ModelBaseNoTpl& setup, const WordPair& start, const WordPair& end)
{
    setup.SetEnumSetting(AnalysisRegionId, SelectionRegion);
    // ChooseWholeChannel does not touch this setting, so going back to the whole channel leaves
    // online analysis off.
    setup.SetBoolSetting(AnalysisOnlineId, false);
    setup.SetWordPairSetting(AnalysisRegionStartId, start);
    setup.SetWordPairSetting(AnalysisRegionEndId, end);
}

void ChooseWholeChannel(ModelBaseNoTpl& setup)
{
    setup.SetEnumSetting(AnalysisRegionId, WholeChannelValue);
    setup.SetWordPairSetting(AnalysisRegionStartId, {});
    setup.SetWordPairSetting(AnalysisRegionEndId, EndOfData);
}

std::shared_ptr<Model> MakeWorkingCopy(TavrinDocument& document, std::int32_t kind)
{
    const std::shared_ptr<Model> live = document.GetModel(kind);
    std::shared_ptr<Model> copy = AdoptModel(CreateModel(kind, &document));
    if (!live || !copy) return nullptr;
    copy->CopyFrom(live.get());
    copy->SetCommitSuppressed(true);
    return copy;
}

bool WriteBack(TavrinDocument& document, Model& copy)
{
    const std::shared_ptr<Model> live = document.GetModel(copy.GetModelNumber());
    // The copy's own model number finds its target, so the caller cannot pair it with a model of
    // another kind.
    if (!live || !live->CopyFrom(&copy)) return false;
    // The copy told the observers; a commit publishes only what was pending before it.
    live->Commit();
    return true;
}

}  // namespace Tavrin::AnalysisSettings
