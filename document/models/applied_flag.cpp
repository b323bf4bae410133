/*
 * Pairs a model's applied flag with the reason it should not stand. Both queries pass through one
 * gate, which reads the flag first and asks for a reason only when it is set. Their result goes to
 * the describing function, which turns it into one line of text.
 */
#include "document/models/applied_flag.h"

#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"

namespace Tavrin {

namespace {

// The model's applied flag while it is set and `why` gives a reason; asked only then.
template <class Why>
std::optional<StoredSettingOutOfRange> AppliedFlagWhile(ModelBaseNoTpl& model, const Why& why)
{
    const std::optional<std::int32_t> flag = model.AppliedFlag();
    if (!flag || !BoolSetting(&model, *flag)) return std::nullopt;
    IdStringPair reason = why();
    // A code of 0 means there is nothing against the flag, so a set flag alone is never reported.
    if (reason.code == 0) return std::nullopt;
    return StoredSettingOutOfRange{*flag, std::move(reason)};
}

}  // namespace

std::optional<StoredSettingOutOfRange> AppliedFlagWithoutCalibration(ModelBaseNoTpl& model)
{
    return AppliedFlagWhile(model, [&] {
        // The validation problem comes first; the apply status of the values is asked only when
        // validation finds none.
        const IdStringPair invalid = model.GetValidationStatus();
        return invalid.code != 0 ? invalid : model.GetValuesApplyStatus();
    });
}

std::optional<StoredSettingOutOfRange> AppliedFlagBehindStepNotApplied(ModelBaseNoTpl& model)
{
    return AppliedFlagWhile(model, [&] { return model.GetStepBehindStatus(); });
}

std::wstring DescribeAppliedFlag(const ModelBaseNoTpl& model, const StoredSettingOutOfRange& found,
                                 const wchar_t* holds)
{
    return L"setting " + std::to_wstring(model.GetModelNumber()) + L"." + std::to_wstring(found.id) + L" " + holds +
           L" true: " + found.why.title.CStr() + L": " + found.why.message.CStr();
}

}  // namespace Tavrin
