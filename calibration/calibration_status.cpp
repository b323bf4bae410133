#include "calibration/calibration_status.h"

#include "document/models/model_messages.h"
#include "foundation/format_stream.h"
#include "foundation/marker_nan.h"
#include "foundation/module_instance.h"

namespace Tavrin::Models {
namespace {

constexpr UINT FirstWord = 404;
constexpr UINT SecondWord = 405;

VSK::String Resource(UINT id)
{
    return VSK::String::ConstructFromResource(VSK::ModuleInstance(), id, true);
}

}  // namespace

IdStringPair OutOfRangeStatus(UINT textTemplate, std::initializer_list<double> bounds)
{
    VSK::OFormatStringStream text(textTemplate);
    for (const double bound : bounds) text << bound;
    return IdStringPair(Resource(OutOfRangeCaption), text.Str());
}

IdStringPair NotANumberStatus(UINT caption, UINT textTemplate, bool second)
{
    return NamedNotANumberStatus(caption, textTemplate, second ? SecondWord : FirstWord);
}

IdStringPair NamedNotANumberStatus(UINT caption, UINT textTemplate, UINT word)
{
    VSK::OFormatStringStream text(textTemplate);
    text << Resource(word);
    return IdStringPair(Resource(caption), text.Str());
}

IdStringPair CalibrationApplyStatus(bool prerequisiteMissing, UINT prerequisite, const IdStringPair& values,
                                    bool applied)
{
    if (prerequisiteMissing && prerequisite != 0) return IdStringPair(CantApplyCaption, prerequisite);
    if (values.code != 0) return values;
    if (applied) return IdStringPair::Empty();
    return IdStringPair::NotComplete();
}

IdStringPair FillInStatus(bool valueMissing, UINT fillIn)
{
    return valueMissing ? IdStringPair(CantApplyCaption, fillIn) : IdStringPair::Empty();
}

bool AnyNaN(std::initializer_list<double> values)
{
    for (const double value : values)
        if (VSK::IsNaN(value)) return true;
    return false;
}

void ClearFlag(ModelBaseNoTpl& model, std::int32_t flagId)
{
    model.SetBoolSetting(flagId, false);
    model.Commit();
}

void NotifyAllSettingsChanged(ModelBaseNoTpl& model)
{
    const ModelChangedData all{&model, model.GetSettingIds()};
    model.Notify(ModelChangedMessageId(), &all);
}

}  // namespace Tavrin::Models
