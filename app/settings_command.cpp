/*
 * Lists the module's settings models and, with --set, changes them first. The command line is
 * parsed completely before a document is opened, then the changes go as one list to set_settings,
 * and settings_listing turns the resulting state into the text for standard output. A refusal met
 * while opening the document is carried along as a string: it suppresses the changes, lets the
 * listing through, and becomes the command's error at the end. The help text is assembled on
 * demand, partly from the table of type names that the listing uses too.
 */
#include "app/command.h"

#include "app/document_file_io.h"
#include "app/module_document.h"
#include "app/settings_calls.h"
#include "app/settings_listing.h"
#include "app/usage_error.h"
#include "host/tavrin_settings_interface.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace app {

namespace {

// The third field is true for the option that is followed by a value, and the fourth for the one
// that may be given more than once, which settings_main reads as a list.
constexpr OptionSpec settings_options[] = {{"--set", "", true, true}, {"--records", "", false}};

// Fixed text surrounds a table built at run time: the type names come from TavrinSettingTypeNames,
// so the help and the listing call a type by the same name.
std::string settings_help()
{
    std::string text =
        "usage: kymora settings [FILE] [--set KIND.ID=VALUE]... [--records]\n"
        "\n"
        "Makes the module's document as the host does when it opens FILE (over an empty\n"
        "document without FILE) and works on its settings models through their interface.\n"
        "FILE is a recording, or a document file (kymora analyze --save) whose settings the\n"
        "module's document loads; when it refuses one of them, the models are listed as the\n"
        "refusal left them, no --set is made, and the refusal ends the work (exit status 1).\n"
        "Each --set, in order, stores VALUE in setting ID of the model of kind KIND and\n"
        "commits that model; a change the model's check refuses waits for the next --set\n"
        "when that is of the same kind and is committed with it, so that a known-volume mode\n"
        "(14.63) and its four volumes fill an empty record in any order. A value outside\n"
        "what the setting's model declares of it (an enumerator's list, the recording's\n"
        "channels, a range) is refused, as a document holding it is; a text of more than one\n"
        "line, which an older kymora saved as typed, takes its default in a document, with a\n"
        "warning. Once every --set is made, a value the document's records do not keep,\n"
        "which a save would drop, is refused too: a known volume (14.65 to 14.70) that the\n"
        "known-volume mode then set does not use, so that a list may set a mode's volumes\n"
        "before the mode; the volumes of the mode it left are withdrawn (blank), as the saved\n"
        "document holds them. Then prints, for each model kind, every setting as KIND.ID\n"
        "with its name, type and value (setting 1.30, the minimum peak height, is the one\n"
        "the other commands' help calls so; a text's control characters as \\xNN), and the\n"
        "model's status (0, or 1 with its title and text; a model that says only that its\n"
        "step is not complete is listed with what it lacks: its applied or done flag that\n"
        "is false, or the set-up's choices).\n"
        "\n"
        "options:\n"
        "  --set KIND.ID=VALUE   a setting to change, e.g. --set 1.1=0 (pressure on the first\n"
        "                        channel); may be given more than once\n"
        "  --records             also print each model's two stored records in hexadecimal\n"
        "\n"
        "Values as the types take them:\n";
    // Matched to TavrinSettingTypeNames by position alone: the entry at index 0 describes type 0,
    // and so on. A new type needs its text at the same index, or the descriptions after it move to
    // the wrong names. Continuation lines carry their own indent, which has to agree with the
    // column width in the loop below.
    const char* const forms[] = {
        "a whole number; where its model lists the values, one of them\n"
        "                        (1.27: 0 or 1); the dual-channel change signal (17.94, 18.94),\n"
        "                        which no record holds, only 94, at which it rests",
        "a 0-based channel index of the recording, or none",
        "true or false; a calibration's applied flag (2.7, 3.12, 5.17, 6.19,\n"
        "                        10.43, 11.54, 14.71, 15.81, 16.88, 19.91) stands only over values its\n"
        "                        step applies (none missing, a rho segment length other than 0, points\n"
        "                        whose line a channel can hold), and on the quantity they were measured\n"
        "                        on (docs/workflow.md): set it after them; a value set under it that\n"
        "                        its step would not apply is refused too",
        "a number, or blank; other text is stored as not-a-number, except for\n"
        "                        the minimum peak height (setting 1.30: 1e-9 to 1000, pressure unit)\n"
        "                        and period (setting 1.31: 0 to 10000 s), which must be in range; the\n"
        "                        cuvette slope and intercept (5.15, 5.16: -100000 to 100000, the slope\n"
        "                        not 0), alpha (10.42: above 0, at most 1e20), the parallel\n"
        "                        conductance (6.18: -1e20 to 1e20), the rho calibration's segment\n"
        "                        length (19.89: 0, or 0.0005 to 0.2 m) and rho (19.90: 0.3 to 10\n"
        "                        ohm-m) are held to their ranges too",
        "the prefix letter and base unit, one its step offers: mS, RVU or uS\n"
        "                        (3.13); uL or mL (5.33, 11.49, 14.64); uS or mS (16.87)",
        "one line of text: no line feed, carriage return or NUL (1.29, the\n"
        "                        ECG event source, as a channel's title or unit)",
        "numbers separated by spaces",
        "records separated by '; ', each 'value w1 w2 w3 w4 {ids}'; a bolus's\n"
        "                        value (6.40) within the parallel conductance's range",
        "whole numbers separated by spaces; the Hemodynamics Table's\n"
        "                        parameters (12.55) are 0 to 31, 0 (the loop's number) among them,\n"
        "                        added when not typed",
        "two whole numbers: sample offset, then record; both 0 or more for\n"
        "                        the analysis region (settings 1.59, 1.60)",
        "whole numbers separated by spaces",
        "RxC, then the R x C numbers row by row",
    };
    // The bound is the number of descriptions, so the table of names must have at least as many
    // entries; a name beyond them would be left out of the help without any error.
    for (std::size_t type = 0; type < std::size(forms); ++type) {
        std::string line = "  " + std::string(TavrinSettingTypeNames[type]);
        // Resizing pads a short name but also cuts a long one: two leading spaces leave 22
        // characters for the name. A name of six characters makes 8, and 16 spaces follow it; one
        // of exactly 22 would touch its description.
        line.resize(24, ' ');
        text += line + forms[type] + "\n";
    }
    // This part tells users what set_settings refuses and what it only warns of, so a change to
    // those rules has to be made here too.
    text += "\nA set or commit that the module refuses is printed with its reason and ends the\n"
            "work (exit status 1); so does a value the module does not keep after its commit (a\n"
            "cuvette or saline flag taken back while the step before it is not complete), with\n"
            "the model's status. A volume calibration stored where the document's workflow does\n"
            "not apply its step (the saline calibration with the workflow on and no type chosen;\n"
            "docs/workflow.md lists the steps each workflow applies), or left applied by a change\n"
            "of the workflow (1.34) or its type (1.0) to a state that does not apply it, is kept,\n"
            "with a warning that says which workflows would apply it; a calibration whose applied\n"
            "flag a change took back (the saline step's by a change of the workflow, the pressure\n"
            "calibration's by one of its channel, 1.1) is said to be stored, not applied. A\n"
            "refusal is one line: a value it quotes, given or held by the recording or document\n"
            "(a channel's unit, a calculation), shows its control characters and line\n"
            "separators (U+2028, U+2029) as \\xNN.\n";
    return text;
}

// Returns 0 only when the document opened without a refusal and each change was accepted; the
// other outcomes leave as exceptions, UsageError for a malformed command line and
// std::runtime_error for what the module refuses.
int settings_main(const Arguments& arguments)
{
    if (arguments.positional().size() > 1) throw UsageError("settings takes at most one file");
    std::vector<SettingChange> changes;
    // Parsing the whole list first means that a malformed third --set ends the command before the
    // first two have touched a document.
    for (const std::string& word : arguments.values("--set")) changes.push_back(parse_setting_change(word));

    std::string refusal;
    // Without a file a new document is made and the refusal stays empty. With one, the refusal is
    // handed back through the string instead of being thrown, so there is still a document to
    // list.
    const std::unique_ptr<ModuleDocument> document =
        arguments.positional().empty() ? std::make_unique<ModuleDocument>()
                                       : open_module_document(arguments.positional().front(), "settings", &refusal);
    // Declared after the document, so the interface pointer is released before the document it
    // came from is destroyed.
    const ComPtr<ITavrinSettings> settings = settings_of(*document);
    // Changes are not made over a document that loaded only in part. When one of them is refused,
    // the exception leaves from here and no listing is printed.
    if (refusal.empty()) set_settings(*settings.Get(), changes, "settings");

    // The listing is complete in memory before it is printed, so a record that cannot be read ends
    // the command without half a listing on standard output.
    std::fputs(settings_listing(*settings.Get(), arguments.has("--records")).c_str(), stdout);
    // Thrown only after the listing is out: the user sees the state the refusal left, and the
    // command still fails.
    if (!refusal.empty()) throw std::runtime_error(refusal + "; the models are listed as that left them");
    return 0;
}

}  // namespace

// The fields are positional: name, usage line, summary, options, help, main. The two functions are
// given uncalled, so the help text is built only when it is asked for.
const Command settings_command{"settings",
                               "settings [FILE] [options]",
                               "list or change the module's settings models",
                               settings_options,
                               settings_help,
                               settings_main};

}  // namespace app
