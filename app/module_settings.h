#pragma once

// Settings of the module's document, stored and committed through its ITavrinSettings as a
// host does; what the module refuses is an error with its reason.

#include "host/tavrin_settings_interface.h"
#include "platform/com/com_ptr.h"

#include <string>

struct ICustomDocument2;

namespace app {

// One value for setting `id` of the model of kind `kind`, as the types' texts write it; `word`
// names it to the user ("--set 1.2=3", "--peak-height").
struct SettingChange {
    std::string word;
    LONG kind;
    LONG id;
    std::wstring value;
};

// The text of a BSTR the caller owns, which it frees.
std::string take_text(BSTR text);
// A refusal's or status's words: "title: text", or what there is of them.
std::string said(const std::string& title, const std::string& text);

// std::runtime_error when the document has no settings interface.
ComPtr<ITavrinSettings> module_settings(ICustomDocument2* document);
// Stores the value; nothing is published until the kind is committed. std::runtime_error,
// starting with `word`, when the module refuses it.
void store_setting(ITavrinSettings& settings, const SettingChange& change);
// Publishes the kind's changes; std::runtime_error, starting with `word`, when the model's check
// refuses them.
void commit_settings(ITavrinSettings& settings, LONG kind, const std::string& word);

}  // namespace app
