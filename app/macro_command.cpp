#include "app/command.h"

#include "app/document_file_io.h"
#include "app/framework_service.h"
#include "kymora/hresult_text.h"
#include "app/macro_commands.h"
#include "app/module_calculations.h"
#include "app/module_document.h"
#include "app/module_errors.h"
#include "app/output_files.h"
#include "app/relation_table.h"
#include "app/settings_calls.h"
#include "app/text_output.h"
#include "app/unapplied_calibrations.h"
#include "app/usage_error.h"
#include "host/framework_interfaces.h"
#include "host/msg_data.h"
#include "host/vazor_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/macro/macro_call.h"
#include "kymora/macro/macro_text_writer.h"
#include "kymora/message_text.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

namespace {

namespace macro = kymora::macro;

constexpr OptionSpec macro_options[] = {{"--list", "", false}, {"--describe", "", true}, {"--save", "", true}};

std::string macro_help()
{
    return "usage: kymora macro FILE CALL [CALL...] [--save DOC]\n"
           "       kymora macro --list\n"
           "       kymora macro --describe NAME\n"
           "\n"
           "Runs the module's macro commands as the host's macro engine runs the lines of a\n"
           "macro: loads the module, makes its document for FILE (a recording, or a document\n"
           "file opened with the module's settings) and opens it as the host does, so that it\n"
           "analyses the region its settings set up, reads each CALL (docs/macros.md) and, in\n"
           "order, has its command make its message from the arguments, prints the message's\n"
           "record (id, flags, type descriptor, values), the view type it is addressed to and\n"
           "the call the command writes for it (a text's control characters as \\xNN, as a\n"
           "refusal shows them), then delivers the message to the document and says whether\n"
           "the document handled it. With --save the document, after every call, is written\n"
           "to DOC, so that the calls' effect can be seen ('kymora settings DOC').\n"
           "\n"
           "CALL is [Document.]Name(arguments): numbers, texts in double quotes, True, False;\n"
           "a command without parameters takes the name of a view type (\"Loop View\") as its\n"
           "target. Every call is read and its command found before FILE is opened: a call\n"
           "that does not read or names no command is a usage error. A command that refuses\n"
           "its arguments is a failure, with its HRESULT; so is a call whose value the document\n"
           "refuses, as --set and a document's load refuse it (ApplyTavrinCuvetteCalibration(0,\n"
           "0): setting 5.15 may not hold 0), naming the setting, the value and why; a call whose\n"
           "setting the document does not keep (the cuvette's flag while the conductance step\n"
           "before it is not complete: setting 5.17 was not kept), naming it and the model's\n"
           "reason; an argument that names no row or choice (a list position, a loop, a table\n"
           "row, a point, a regression type), naming those there are; a call the document cannot\n"
           "carry out (no selection to take a point from, no table open to copy) or does not\n"
           "handle, with why; and an AddAnalyzedParallelConductance that adds nothing to the\n"
           "list (nothing analysed, no saline line), with why. The calls after a failing one are\n"
           "not run and nothing is saved; a failing call prints no \"document: handled\". A call\n"
           "that stores a volume calibration the document's workflow does not apply (the saline\n"
           "calibration with the workflow on and no type chosen) is taken, and a warning says\n"
           "so and which workflows would apply it. An AddAnalyzedParallelConductance whose\n"
           "saline line spans too little for a relation adds its value and warns, as\n"
           "relations.csv does.\n"
           "\n"
           "options:\n"
           "  --save DOC        then write the document file DOC: the recording with its\n"
           "                    calibrations and the module's settings after the calls (written\n"
           "                    beside and moved over DOC when complete; never over FILE)\n"
           "  --list            the commands, in the order the host received them\n"
           "  --describe NAME   a command's help lines and its call with default values\n";
}

std::string description(IMsgIdMessageClassObject* command)
{
    IVSKString* text = nullptr;
    command->GetDescription(&text);
    const std::string result = utf8(kymora::calc::string_text(text));
    if (text != nullptr) text->Release();
    return result;
}

ComPtr<IMsgIdMessageClassObject> command_named(const std::wstring& name)
{
    ComPtr<IMsgIdMessageClassObject> command = find_macro_command(name);
    if (!command)
        throw UsageError("no macro command is named " + utf8(name) +
                         "; 'kymora macro --list' lists them");
    return command;
}

// Id, flags, the type descriptor and each value: a number as its 32-bit words, a text quoted with
// its control characters escaped.
std::string record_text(IMessage* message)
{
    ULONG id = 0, flags = 0;
    const void* data = nullptr;
    message->GetId(&id);
    message->GetFlags(&flags);
    message->GetData(&data);
    std::string text = hex_word(id) + " " + hex_word(flags);
    if (data == nullptr) return text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    ULONG descriptor = 0;
    std::memcpy(&descriptor, bytes, sizeof descriptor);
    text += " " + hex_word(descriptor);
    if (VSK::MsgDataPayloadSize(descriptor) == 0) return text;
    std::size_t offset = sizeof descriptor;
    for (ULONG codes = descriptor; codes != 0; codes >>= 4) {
        const ULONG code = codes & 0xF;
        if (code == VSK::MsgDataString) {
            IVSKString* value = nullptr;
            std::memcpy(&value, bytes + offset, sizeof value);
            text += " \"" + kymora::escaped(utf8(kymora::calc::string_text(value))) + "\"";
        } else {
            for (std::size_t word = 0; word < VSK::MsgDataValueSize(code); word += sizeof(ULONG)) {
                ULONG value = 0;
                std::memcpy(&value, bytes + offset + word, sizeof value);
                text += " " + hex_word(value);
            }
        }
        offset += VSK::MsgDataValueSize(code);
    }
    return text;
}

std::string target_text(IMessage* message)
{
    ComPtr<IMessageViewType> target;
    MessageViewTypeRecord record{};
    if (FAILED(message->QueryInterface(IID_IMessageViewType,
                                       reinterpret_cast<void**>(target.ReleaseAndGetAddressOf()))) ||
        FAILED(target->GetViewType(&record)))
        return "none";
    BSTR name = nullptr;
    framework_service<IMsgIdRegistry>(IID_IMsgIdRegistry)->GetIdName(0, record.viewTypeId, &name);
    const std::string text =
        "\"" + utf8(name != nullptr ? std::wstring(name, SysStringLen(name)) : L"") + "\" " +
        hex_word(record.viewTypeId);
    SysFreeString(name);
    return text;
}

// What the command writes of the message, its lines ending in their line feeds; a text value's
// control characters escaped, as a refusal quotes them, so that each line prints as one.
std::string call_text(IMsgIdMessageClassObject* command, IMessage* message)
{
    macro::MacroTextWriter writer;
    const HRESULT written = command->GetMessageText(0, message, &writer, 0);
    if (FAILED(written))
        throw std::runtime_error("the command writes no call: " + kymora::hresult_text(written));
    std::string text;
    for (const std::wstring& line : writer.lines()) {
        const std::size_t end = line.find_last_not_of(L'\n') + 1;
        text += kymora::escaped(utf8(line.substr(0, end))) + std::string(line.size() - end, '\n');
    }
    return text;
}

int list()
{
    const ModuleCalculations module;
    for (const ComPtr<IMsgIdMessageClassObject>& command : macro_commands()) {
        std::string line = utf8(command_name(command.Get()));
        line.resize(std::max<std::size_t>(line.size() + 2, 36), ' ');
        std::printf("%s%s\n", line.c_str(), description(command.Get()).c_str());
    }
    return 0;
}

int describe(const std::string& name)
{
    const ModuleCalculations module;
    const std::optional<std::wstring> wide = kymora::decode_utf8(name);
    if (!wide) throw UsageError("the name is not valid UTF-8");
    const ComPtr<IMsgIdMessageClassObject> command = command_named(*wide);
    macro::MacroHelpLines help;
    command->GetHelpText(0, &help, 0);
    for (const std::wstring& line : help.lines()) std::printf("%s\n", utf8(line).c_str());
    macro::MacroTextWriter writer;
    command->GetDefaultText(0, &writer, 0);
    std::printf("Default:     %s", utf8(writer.text()).c_str());
    return 0;
}

macro::MacroCall read_call(const std::string& text)
{
    const std::optional<std::wstring> wide = kymora::decode_utf8(text);
    if (!wide) throw UsageError("the call is not valid UTF-8: " + kymora::escaped(text));
    try {
        return macro::read_macro_call(*wide);
    } catch (const macro::MacroSyntaxError& error) {
        // The call shown escaped, as one line, and the caret under the character it stopped at.
        const std::string before = kymora::escaped(utf8(wide->substr(0, error.column() - 1)));
        throw UsageError("the call does not read at column " + std::to_string(error.column()) + ": " + error.what() +
                         "\n  " + kymora::escaped(text) + "\n  " + std::string(kymora::count_code_points(before), ' ') +
                         "^");
    }
}

// The parallel-conductance list of the saline calibration (setting 6.40), as its text.
constexpr LONG SalineKind = 6;
constexpr LONG BolusListId = 40;

std::string bolus_list(const ModuleDocument& document)
{
    BSTR text = nullptr;
    settings_of(document)->GetSettingText(SalineKind, BolusListId, &text);
    return take(text);
}

// Why adding the analysed parallel conductance added nothing: no loops, no saline line through
// them, or a line that never meets the identity line.
std::string why_nothing_was_added(const ModuleDocument& document)
{
    const ComPtr<ITavrinLoopData> loops = document.loop_data();
    Tavrin::TavrinEvent event;
    if (loops->FindLoopEventAt(0, &event, nullptr) != S_OK)
        return "no loops are analysed: analyse the saline bolus first (AnalyzeTavrinNow, or kymora analyze with "
               "--from, --to and --save)";
    LoopRelation line{};
    if (loops->GetRelation(static_cast<LONG>(LoopRelationKind::Saline), &line) != S_OK)
        return "the analysed loops give no saline line (Ves on Ved)";
    return "the saline line of the analysed loops does not meet the identity line";
}

void run_call(const ModuleDocument& document, macro::MacroCall& call)
{
    const ComPtr<IMsgIdMessageClassObject> command = command_named(call.name);
    const std::string name = utf8(command_name(command.Get()));
    ComPtr<IMessage> message;
    const HRESULT made = command->CreateMessage(call.arguments.block(), message.ReleaseAndGetAddressOf());
    if (FAILED(made) || !message)
        throw std::runtime_error(name + " refused the call: " + kymora::hresult_text(made));
    std::printf("command:  %s\n", name.c_str());
    std::printf("record:   %s\n", record_text(message.Get()).c_str());
    std::printf("target:   %s\n", target_text(message.Get()).c_str());
    std::printf("call:     %s", call_text(command.Get(), message.Get()).c_str());

    // The command that adds to the parallel-conductance list answers as handled whether it added or
    // not: a list left as it was is its failure.
    const bool adds = name == "AddAnalyzedParallelConductance";
    const std::string before = adds ? bolus_list(document) : std::string();
    const ComPtr<ITavrinSettings> settings = settings_of(document);
    const CalibrationTexts calibrations = volume_calibration_texts(*settings.Get());
    try {
        if (deliver_to_document(document.document(), message.Get()) != S_OK)
            throw std::runtime_error(name + ": the document did not handle the call, giving no reason");
    } catch (const MessageRefused& refused) {
        throw std::runtime_error(name + " refused the call: " + refused.what());
    }
    if (adds && bolus_list(document) == before)
        throw std::runtime_error(name + " added nothing to the parallel-conductance list (setting 6.40): " +
                                 why_nothing_was_added(document));
    std::printf("document: handled\n");
    for (const std::string& warning : unapplied_calibrations(*settings.Get(), calibrations))
        std::fprintf(stderr, "kymora macro: warning: %s\n", warning.c_str());
    // Added all the same, as the step's Add button adds it; the user is told what relations.csv
    // would say of the line it came from.
    if (adds)
        if (const auto warning = saline_line_warning(*document.loop_data().Get()))
            std::fprintf(stderr, "kymora macro: warning: %s\n", warning->c_str());
}

int run_calls(const std::string& file, const std::vector<std::string>& texts, const std::optional<std::string>& save)
{
    std::optional<std::wstring> target;
    if (save && !(target = kymora::decode_utf8(*save))) throw UsageError("--save: the file name is not valid UTF-8");
    std::vector<macro::MacroCall> calls;
    for (const std::string& text : texts) calls.push_back(read_call(text));
    {
        // Every command is found before the file is opened: a wrong name is told at once.
        const ModuleCalculations module;
        for (const macro::MacroCall& call : calls) command_named(call.name);
    }

    // Opened as the host opens it: its views bound and its vazor attached, so that it analyses the
    // region its settings set up.
    const std::unique_ptr<ModuleDocument> document = open_module_document(file, "macro");
    document->bind_views();
    calling_module([&] { document->attach_vazor(); });
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (i > 0) std::printf("\n");
        run_call(*document, calls[i]);
    }
    if (target) {
        OutputFiles files;
        files.protect(file);
        save_document(files, *target, *document);
        files.commit();
        std::printf("saved    %s\n", save->c_str());
    }
    return 0;
}

int macro_main(const Arguments& arguments)
{
    const std::vector<std::string>& words = arguments.positional();
    if (arguments.has("--list")) {
        if (!words.empty() || arguments.has("--describe") || arguments.has("--save"))
            throw UsageError("--list takes nothing else");
        return list();
    }
    if (const std::optional<std::string> name = arguments.value("--describe")) {
        if (!words.empty() || arguments.has("--save")) throw UsageError("--describe takes nothing else");
        return describe(*name);
    }
    if (words.size() < 2) throw UsageError("give a recording file and one call or more");
    return run_calls(words[0], {words.begin() + 1, words.end()}, arguments.value("--save"));
}

}  // namespace

const Command macro_command{"macro", "macro FILE CALL [CALL...]",
                            "run the module's macro commands on a document (--list lists them)", macro_options,
                            macro_help, macro_main};

}  // namespace app
