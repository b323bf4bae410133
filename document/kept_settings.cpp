/*
 * Checks that settings written to a model really stay there. The same writes are run on a detached
 * copy and on the model itself; after the commit the two are compared setting by setting, and the
 * first difference becomes a COM error with an explanation.
 */
#include "document/kept_settings.h"

#include <string>

#include "document/models/model_base_no_tpl.h"
#include "document/models/model_factory.h"
#include "document/models/setting_reads.h"
#include "document/setting_text.h"
#include "host/com_helpers.h"
#include "host/message_interfaces.h"

namespace Tavrin {

std::shared_ptr<Model> CopyOf(ModelBaseNoTpl& model)
{
    std::shared_ptr<Model> copy = AdoptModel(CreateModel(model.GetModelNumber(), nullptr));
    ModelBaseNoTpl* settings = SettingsOf(copy);
    // A partly filled copy would give false differences later, so a failed copy yields null.
    if (settings == nullptr || !settings->CopyFrom(&model)) return nullptr;
    return copy;
}

std::shared_ptr<Model> AskedOf(ModelBaseNoTpl& model, const SettingWrites& writes)
{
    std::shared_ptr<Model> copy = CopyOf(model);
    if (ModelBaseNoTpl* asked = SettingsOf(copy)) writes(*asked);
    return copy;
}

std::optional<HRESULT> RefusedNotKept(ModelBaseNoTpl& model, const std::shared_ptr<Model>& asked,
                                      std::initializer_list<std::int32_t> ids)
{
    ModelBaseNoTpl* wanted = SettingsOf(asked);
    if (wanted == nullptr) return std::nullopt;
    for (const std::int32_t id : ids) {
        // Compared as texts, which tell a blank from a value that is not a number: the copy's
        // setters left an equal value as the model's did.
        const std::optional<std::wstring> held = FormatSetting(model, id);
        // Two settings that both have no text count as equal.
        if (held == FormatSetting(*wanted, id)) continue;
        std::wstring why = L"setting " + std::to_wstring(model.GetModelNumber()) + L"." + std::to_wstring(id) +
                           L" was not kept (it holds " + held.value_or(L"nothing") + L")";
        const IdStringPair status = model.GetStatus();
        // The model's title and message are added only while its status code is not zero, each
        // after a colon and only if not empty.
        for (const wchar_t* said : {status.title.CStr(), status.message.CStr()})
            if (status.code != 0 && *said != L'\0') why += std::wstring(L": ") + said;
        return MOX::RefuseWithErrorInfo(E_FAIL, IID_IMessageHandler, why);
    }
    return std::nullopt;
}

HRESULT StoreAndCommit(ModelBaseNoTpl& model, const SettingWrites& writes, std::initializer_list<std::int32_t> ids)
{
    // The copy must be taken before the model is written, so that both start from the same values.
    // The writes run twice and must therefore give the same result each time.
    const std::shared_ptr<Model> asked = AskedOf(model, writes);
    writes(model);
    model.Commit();
    return RefusedNotKept(model, asked, ids).value_or(S_OK);
}

}  // namespace Tavrin
