/*
 * Fires one menu command at a module's document and reports what it caused. The menu path is
 * resolved to a message id, the document is asked whether that command is enabled, and just then
 * is it fired. The effects are found by comparison: the settings and the number of sent messages
 * are noted before firing, then the settings are read again and the later messages listed. Saving
 * comes last, so the file holds the state after the command.
 */
#include "app/command.h"

#include "app/command_enabler.h"
#include "app/document_file_io.h"
#include "app/module_document.h"
#include "app/module_menu.h"
#include "app/settings_calls.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "host/command_interfaces.h"
#include "kymora/hresult_text.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

namespace app {

namespace {

namespace hostobjects = kymora::hostobjects;

// The option has no short form and takes a value.
constexpr OptionSpec run_command_options[] = {{"--save", "", true}};

std::string run_command_help()
{
    return "usage: kymora run-command FILE PATH [--save DOC]\n"
           "\n"
           "Loads the module, makes its document for the recording FILE and chooses the menu\n"
           "item PATH ('kymora menu' lists them, e.g. 'Tavrin|Online Mode^ONLINE') as the host\n"
           "does: the document's enabler is asked first and a disabled item is not fired.\n"
           "Then prints each setting the command changed (kind.id: before -> after) and each\n"
           "message the document sent the host: its id and the words of its data, as far as\n"
           "the host knows the message's record (none of a message it does not know). FILE\n"
           "may be a document file (kymora analyze --save), opened with the module's settings.\n"
           "\n"
           "options:\n"
           "  --save DOC   then write the document file DOC: the recording with its calibrations\n"
           "               and the module's settings after the command (written beside and moved\n"
           "               over DOC when complete; never over FILE)\n"
           "\n"
           "Exit status 1 when the item is disabled or the document does not take the command,\n"
           "2 when no command item has the path.\n";
}

// Every setting of every model, by (kind, id), as text.
std::map<std::pair<LONG, LONG>, std::string> all_settings(ITavrinSettings& settings)
{
    std::map<std::pair<LONG, LONG>, std::string> values;
    LONG count = 0;
    // The first call passes no buffer and just fetches the count, which sizes the vector for the
    // second call.
    settings.GetModelKinds(0, nullptr, &count);
    std::vector<LONG> kinds(static_cast<std::size_t>(count));
    settings.GetModelKinds(count, kinds.data(), &count);
    for (const LONG kind : kinds) {
        ULONGLONG words[2] = {};
        // A kind whose ids cannot be read is skipped, so its settings appear in neither snapshot.
        if (FAILED(settings.GetSettingIds(kind, &words[0], &words[1]))) continue;
        for (LONG id = 0; id < 95; ++id) {
            // The two words form a bit set of the ids a kind holds: id 70 is bit 6 of words[1],
            // and id 94 is bit 30 of it. The loop's bound of 95 matches the size of the table in
            // app/setting_names.cpp, so a new id needs both changed.
            if ((words[id / 64] >> (id % 64) & 1) == 0) continue;
            BSTR text = nullptr;
            settings.GetSettingText(kind, id, &text);
            values[{kind, id}] = take(text);
        }
    }
    return values;
}

int run_command_main(const Arguments& arguments)
{
    const std::vector<std::string>& words = arguments.positional();
    if (words.size() != 2) throw UsageError("give a recording file and a menu path");
    const std::optional<std::wstring> path = kymora::decode_utf8(words[1]);
    if (!path) throw UsageError("the path is not valid UTF-8");

    // Declared ahead of the handler and the settings pointer, so the document is destroyed after
    // both have been released.
    const std::unique_ptr<ModuleDocument> opened = open_module_document(words[0], "run");
    const ModuleDocument& document = *opened;
    const std::vector<MenuRow> rows = module_menu();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const MenuRow& candidate) {
        // A row with message id 0 has nothing to fire, so it does not match even when its path is
        // equal.
        return candidate.path == *path && candidate.message_id != 0;
    });
    if (row == rows.end())
        throw UsageError("no command item has the path '" + words[1] + "'; 'kymora menu' lists them");

    ComPtr<IMOXCommandHandler> handler;
    if (FAILED(document.document()->QueryInterface(IID_IMOXCommandHandler,
                                                   reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()))))
        throw std::runtime_error("the module's document takes no commands");
    CommandEnabler enabler(row->message_id);
    // Just S_OK counts as an answer; another success code such as S_FALSE is treated as no answer.
    const bool asked = handler->QueryCommandEnable(row->message_id, &enabler) == S_OK;
    if (!asked)
        throw std::runtime_error("the document does not answer for '" + words[1] + "' (" + hex_word(row->message_id) + ")");
    if (!enabler.enabled())
        throw std::runtime_error("'" + words[1] + "' is disabled: the document's enabler turns it off in this state "
                                 "(the host busy, or what the item needs, such as an analysis or the workflow, "
                                 "not there)");
    std::printf("command:  %s %s%s%s\n", hex_word(row->message_id).c_str(), words[1].c_str(),
                enabler.checked() ? " (checked)" : "",
                enabler.text().empty() ? "" : (" \"" + utf8(enabler.text()) + "\"").c_str());

    const ComPtr<ITavrinSettings> settings = settings_of(document);
    const auto before = all_settings(*settings.Get());
    // The message list may already hold entries from opening the document. If it holds 4 here, the
    // report below starts at index 4.
    const std::size_t sent = document.messages().size();
    const HRESULT fired = handler->FireCommand(row->message_id);
    if (fired != S_OK)
        throw std::runtime_error("the document did not take the command: " + kymora::hresult_text(fired));

    // Both maps are ordered by kind and then id, and so is the output. A value going from 5 to 8
    // for kind 1, id 30 prints "1.30: 5 -> 8", and a setting absent before shows "(none)" as its
    // old value.
    for (const auto& [key, value] : all_settings(*settings.Get())) {
        const auto old = before.find(key);
        const std::string was = old != before.end() ? old->second : "(none)";
        if (was != value)
            std::printf("setting  %ld.%ld: %s -> %s\n", static_cast<long>(key.first), static_cast<long>(key.second),
                        was.c_str(), value.c_str());
    }
    const auto& messages = document.messages();
    for (std::size_t i = sent; i < messages.size(); ++i) {
        std::string line = "message  " + hex_word(messages[i].id);
        for (const ULONG word : messages[i].words) line += " " + hex_word(word);
        std::printf("%s\n", line.c_str());
    }
    if (const auto save = arguments.value("--save")) {
        const std::optional<std::wstring> target = kymora::decode_utf8(*save);
        if (!target) throw UsageError("the file name is not valid UTF-8");
        OutputFiles files;
        // The recording is protected before the document is saved, so that the save cannot be
        // aimed at the input file; commit comes after the save has succeeded.
        files.protect(words[0]);
        save_document(files, *target, document);
        files.commit();
        std::printf("saved    %s\n", save->c_str());
    }
    return 0;
}

}  // namespace

// The functions above are local to this source file, and this object is what makes them reachable
// as a command.
const Command run_command{"run-command", "run-command FILE PATH [--save DOC]",
                          "choose a menu item of the module in a recording's document", run_command_options, run_command_help, run_command_main};

}  // namespace app
