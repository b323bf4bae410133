#include "document/models/applied_flag.h"

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"

namespace Tavrin {

std::optional<StoredSettingOutOfRange> AppliedFlagWithoutCalibration(ModelBaseNoTpl& model)
{
    const std::optional<std::int32_t> flag = model.AppliedFlag();
    if (!flag || !BoolSetting(&model, *flag)) return std::nullopt;
    IdStringPair why = model.GetValidationStatus();
    if (why.code == 0) why = model.GetValuesApplyStatus();
    if (why.code == 0) return std::nullopt;
    return StoredSettingOutOfRange{*flag, std::move(why)};
}

std::optional<StoredSettingOutOfRange> AppliedFlagBehindStepNotApplied(ModelBaseNoTpl& model)
{
    const std::optional<std::int32_t> flag = model.AppliedFlag();
    if (!flag || !BoolSetting(&model, *flag)) return std::nullopt;
    IdStringPair why = model.GetStepBehindStatus();
    if (why.code == 0) return std::nullopt;
    return StoredSettingOutOfRange{*flag, std::move(why)};
}

std::wstring DescribeAppliedFlag(const ModelBaseNoTpl& model, const StoredSettingOutOfRange& found,
                                 const wchar_t* holds)
{
    return L"setting " + std::to_wstring(model.GetModelNumber()) + L"." + std::to_wstring(found.id) + L" " + holds +
           L" true: " + found.why.title.CStr() + L": " + found.why.message.CStr();
}

}  // namespace Tavrin
