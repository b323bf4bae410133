#pragma once

// What the commands that work on the module's settings share: its settings interface and the
// texts it answers.

#include "app/module_document.h"
#include "app/unapplied_calibrations.h"
#include "host/tavrin_settings_interface.h"

#include <string>
#include <vector>

namespace app {

// The settings interface of the module's document; std::runtime_error when it has none.
ComPtr<ITavrinSettings> settings_of(const ModuleDocument& document);

// The text as UTF-8; the BSTR is freed.
std::string take(BSTR text);

// "title: text", or what there is of them, as a message quotes the module's words: their control
// characters (of a unit or a text they quote) as \xNN.
std::string said(const std::string& title, const std::string& text);

// The setting's text; empty when the module has none.
std::string setting_text(ITavrinSettings& settings, LONG kind, LONG id);
// Whether the document's workflow mode (1.34) is on.
bool workflow_on(ITavrinSettings& settings);
// The workflow type the document follows: setting 1.0 while the workflow mode (1.34) is on, else 0.
int followed_workflow_type(ITavrinSettings& settings);

// What the error object an interface of `source` left says, its control characters as \xNN;
// empty when it left none.
std::string error_object_text(REFIID source);

// A model's status: 0, or 1 with what it says ("title: text", empty when it says nothing).
struct ModelStatus {
    LONG code = 0;
    std::string why;
};
ModelStatus status_of(ITavrinSettings& settings, LONG kind);

// One value for setting `id` of the model of kind `kind`, as the types' texts write it; `word`
// names it to the user ("--set 1.2=3", "--peak-height").
struct SettingChange {
    std::string word;
    LONG kind;
    LONG id;
    std::wstring value;
};

// Stores the value; nothing is published until the kind is committed. std::runtime_error,
// starting with `word`, when the module refuses it.
void store_setting(ITavrinSettings& settings, const SettingChange& change);
// Publishes the kind's changes; std::runtime_error, starting with `word`, when the model's check
// refuses them, or they would leave its calibration applied with values its step would not apply.
void commit_settings(ITavrinSettings& settings, LONG kind, const std::string& word);

// Each change stored and published in order (a change its model's check refuses waits for the
// next when that is of the same model, and is published with it; changes that end refused are
// told by the first); std::runtime_error, starting with the change's word, as store_setting and
// commit_settings refuse, and when the module does not keep a value it published (a
// calibration's applied flag that its document takes back while the step before it is not
// complete), with the model's status. Once all are made, std::runtime_error, starting with the
// word of a setting's last change, when the document's records would not keep the value it holds
// (a save would drop it); what they would not keep of the models the changes touched and did not
// name (the volumes of a known-volume mode left) is withdrawn to blank, as a saved document reads
// it. Then, on standard error as "kymora COMMAND: warning: ...", what the changes, or those
// `cleared` holds already, did to the calibrations (unapplied_calibrations.h).
void set_settings(ITavrinSettings& settings, const std::vector<SettingChange>& changes, const std::string& command,
                  ClearedCalibrations cleared = {});

}  // namespace app
