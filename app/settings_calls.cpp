#include "app/settings_calls.h"

#include "app/arguments.h"
#include "app/text_output.h"
#include "app/unapplied_calibrations.h"
#include "kymora/message_text.h"
#include "platform/com/error_info.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace app {

ComPtr<ITavrinSettings> settings_of(const ModuleDocument& document)
{
    ComPtr<ITavrinSettings> settings;
    if (FAILED(document.document()->QueryInterface(
            IID_ITavrinSettings, reinterpret_cast<void**>(settings.ReleaseAndGetAddressOf()))))
        throw std::runtime_error("the module's document has no settings interface");
    return settings;
}

std::string take(BSTR text)
{
    std::string taken = text != nullptr ? utf8(text) : std::string();
    SysFreeString(text);
    return taken;
}

std::string said(const std::string& title, const std::string& text)
{
    if (title.empty() || text.empty()) return kymora::escaped(title + text);
    return kymora::escaped(title + ": " + text);
}

std::string setting_text(ITavrinSettings& settings, LONG kind, LONG id)
{
    BSTR text = nullptr;
    if (FAILED(settings.GetSettingText(kind, id, &text))) {
        SysFreeString(text);
        return "";
    }
    return take(text);
}

bool workflow_on(ITavrinSettings& settings) { return setting_text(settings, 1, 34) == "true"; }

int followed_workflow_type(ITavrinSettings& settings)
{
    if (!workflow_on(settings)) return 0;
    return static_cast<int>(parse_number(setting_text(settings, 1, 0)).value_or(0));
}

std::string error_object_text(REFIID source)
{
    ComPtr<IErrorInfo> error;
    GUID from{};
    if (GetErrorInfo(0, error.ReleaseAndGetAddressOf()) != S_OK || FAILED(error->GetGUID(&from)) || from != source)
        return {};
    BSTR description = nullptr;
    error->GetDescription(&description);
    return kymora::escaped(take(description));
}

ModelStatus status_of(ITavrinSettings& settings, LONG kind)
{
    ModelStatus status;
    BSTR title = nullptr;
    BSTR text = nullptr;
    settings.GetStatus(kind, &status.code, &title, &text);
    status.why = said(take(title), take(text));
    return status;
}

void store_setting(ITavrinSettings& settings, const SettingChange& change)
{
    BSTR value = SysAllocString(change.value.c_str());
    BSTR title = nullptr;
    BSTR reason = nullptr;
    const HRESULT set = settings.SetSettingText(change.kind, change.id, value, &title, &reason);
    SysFreeString(value);
    const std::string why = said(take(title), take(reason));
    const std::string what = kymora::escaped(change.word) + ": ";
    if (set == E_INVALIDARG) {
        ULONGLONG low = 0, high = 0;
        const bool modelled = SUCCEEDED(settings.GetSettingIds(change.kind, &low, &high));
        throw std::runtime_error(what + "kind " + std::to_string(change.kind) +
                                 (modelled ? " has no setting " : " has no model with setting ") +
                                 std::to_string(change.id));
    }
    if (set == DISP_E_TYPEMISMATCH && why.empty()) {
        LONG type = 0;
        settings.GetSettingType(change.id, &type);
        throw std::runtime_error(what + "'" + kymora::escaped(utf8(change.value)) + "' is not a value of type " +
                                 std::string(TavrinSettingTypeNames[static_cast<std::size_t>(type)]));
    }
    if (FAILED(set)) throw std::runtime_error(what + (why.empty() ? "refused" : why));
}

namespace {

// Why the model did not publish the kind's changes: its check refused them (they stay pending,
// its status says why), or they would leave a calibration applied that cannot stand (an error
// object says why).
struct CommitRefusal {
    bool by_check;
    std::string why;
};

// Publishes the kind's changes; none when they were published or there were none.
std::optional<CommitRefusal> commit_refusal(ITavrinSettings& settings, LONG kind)
{
    // An error object from before would read as this commit's refusal.
    SetErrorInfo(0, nullptr);
    if (settings.Commit(kind) != E_FAIL) return std::nullopt;
    if (std::string why = error_object_text(IID_ITavrinSettings); !why.empty()) return CommitRefusal{false, why};
    return CommitRefusal{true, status_of(settings, kind).why};
}

std::runtime_error refused_change(const std::string& word, const std::string& why)
{
    return std::runtime_error(kymora::escaped(word) + ": the model refused the change" +
                              (why.empty() ? std::string(", giving no reason") : ": " + why));
}

// A change stored, and the text the model held then.
struct StoredChange {
    const SettingChange* change;
    std::string text;
};

// Once their model published them, the last change of each setting is what the module keeps.
void require_published(ITavrinSettings& settings, const std::vector<StoredChange>& stored)
{
    for (auto held = stored.begin(); held != stored.end(); ++held) {
        const SettingChange& change = *held->change;
        const auto same = [&](const StoredChange& later) { return later.change->id == change.id; };
        if (std::any_of(held + 1, stored.end(), same)) continue;
        const std::string kept = setting_text(settings, change.kind, change.id);
        if (kept == held->text) continue;
        const std::string status = status_of(settings, change.kind).why;
        throw std::runtime_error(kymora::escaped(change.word) + ": the module did not keep it (" +
                                 std::to_string(change.kind) + "." + std::to_string(change.id) + " is " +
                                 kymora::escaped(kept) + ")" + (status.empty() ? "" : ": " + status));
    }
}

// Why a save would drop the value the setting holds; none when the records keep it.
std::optional<std::string> why_not_kept(ITavrinSettings& settings, LONG kind, LONG id)
{
    BSTR title = nullptr;
    BSTR reason = nullptr;
    const HRESULT kept = settings.IsSettingKept(kind, id, &title, &reason);
    const std::string why = said(take(title), take(reason));
    if (kept != S_FALSE) return std::nullopt;
    return why;
}

// The last change of each setting, held to what the records keep.
void require_kept(ITavrinSettings& settings, const std::vector<SettingChange>& changes)
{
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        const auto same = [&](const SettingChange& later) { return later.kind == change->kind && later.id == change->id; };
        if (std::any_of(change + 1, changes.end(), same)) continue;
        if (const auto why = why_not_kept(settings, change->kind, change->id))
            throw std::runtime_error(kymora::escaped(change->word) + ": " + *why);
    }
}

// What the records would not keep of the models the list changed, which it did not name (the
// volumes of the known-volume mode it left), withdrawn as the saved document reads them back:
// blank.
void withdraw_unkept(ITavrinSettings& settings, const std::vector<SettingChange>& changes)
{
    std::map<LONG, std::string> last_words;
    for (const SettingChange& change : changes) last_words[change.kind] = change.word;
    for (const auto& [kind, word] : last_words) {
        ULONGLONG ids[2] = {};
        settings.GetSettingIds(kind, &ids[0], &ids[1]);
        bool withdrawn = false;
        for (LONG id = 0; id < 95; ++id)
            if ((ids[id / 64] >> (id % 64) & 1) != 0 && why_not_kept(settings, kind, id)) {
                store_setting(settings, {word, kind, id, L"blank"});
                withdrawn = true;
            }
        if (withdrawn) commit_settings(settings, kind, word);
    }
}

}  // namespace

void commit_settings(ITavrinSettings& settings, LONG kind, const std::string& word)
{
    if (const auto refused = commit_refusal(settings, kind)) throw refused_change(word, refused->why);
}

void set_settings(ITavrinSettings& settings, const std::vector<SettingChange>& changes, const std::string& command,
                  ClearedCalibrations cleared)
{
    const CalibrationTexts before = volume_calibration_texts(settings);
    std::set<LONG> named;
    std::vector<StoredChange> waiting;
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        // A change its model's check refuses waits for the list's next when that is of the same
        // model, which may complete it: a known-volume mode and its four volumes fill an empty
        // record in any order. Changes that end refused are told by the first of them.
        const bool next_same = change + 1 != changes.end() && change[1].kind == change->kind;
        cleared.record(settings, change->kind, change->id, change->word, [&] {
            store_setting(settings, *change);
            waiting.push_back({&*change, setting_text(settings, change->kind, change->id)});
            if (const auto refused = commit_refusal(settings, change->kind)) {
                if (refused->by_check && next_same) return;
                throw refused_change(refused->by_check ? waiting.front().change->word : change->word, refused->why);
            }
            require_published(settings, waiting);
            waiting.clear();
        });
        named.insert(change->kind);
    }
    // Once every change is in: a list may set a known-volume mode after the volumes it keeps.
    require_kept(settings, changes);
    withdraw_unkept(settings, changes);
    std::vector<std::string> warnings = cleared.warnings(settings);
    // A change of the workflow state has told every step it left unapplied already.
    for (std::string& warning : unapplied_calibrations(settings, before, named))
        if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end())
            warnings.push_back(std::move(warning));
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "kymora %s: warning: %s\n", command.c_str(), warning.c_str());
}

}  // namespace app
