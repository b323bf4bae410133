#include "app/command.h"

#include "app/document_file_io.h"
#include "app/module_document.h"
#include "app/setting_names.h"
#include "app/settings_calls.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "host/tavrin_settings_interface.h"
#include "kymora/utf8.h"
#include "platform/com/memory_stream.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace app {

namespace {

constexpr OptionSpec options[] = {{"--set", "", true, true}, {"--records", "", false}};

std::string help()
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
        "commits that model. Then prints, for each model kind, every setting as KIND.ID with\n"
        "its name, type and value (setting 1.30, the minimum peak height, is the one the\n"
        "other commands' help calls so), and the model's status (0, or 1 with its title and\n"
        "text).\n"
        "\n"
        "options:\n"
        "  --set KIND.ID=VALUE   a setting to change, e.g. --set 1.1=0 (pressure on the first\n"
        "                        channel); may be given more than once\n"
        "  --records             also print each model's two stored records in hexadecimal\n"
        "\n"
        "Values as the types take them:\n";
    const char* const forms[] = {
        "a whole number",
        "a 0-based channel index, or none",
        "true or false",
        "a number, or blank; other text is stored as not-a-number, except for\n"
        "                        the minimum peak height (setting 1.30: 1e-9 to 1000, pressure\n"
        "                        unit) and period (setting 1.31: 0 to 10000 s), which must be\n"
        "                        in range",
        "the prefix letter and base unit: mS, uL, RVU",
        "any text",
        "numbers separated by spaces",
        "records separated by '; ', each 'value w1 w2 w3 w4 {ids}'",
        "whole numbers separated by spaces",
        "two whole numbers: sample offset, then record",
        "whole numbers separated by spaces",
        "RxC, then the R x C numbers row by row",
    };
    for (std::size_t type = 0; type < std::size(forms); ++type) {
        std::string line = "  " + std::string(TavrinSettingTypeNames[type]);
        line.resize(24, ' ');
        text += line + forms[type] + "\n";
    }
    text += "\nA set or commit that the module refuses is printed with its reason and ends the\n"
            "work (exit status 1).\n";
    return text;
}

std::optional<LONG> whole_number(std::string_view text)
{
    LONG value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

SettingChange parse_change(const std::string& word)
{
    const std::size_t dot = word.find('.');
    const std::size_t equals = word.find('=');
    const auto kind = whole_number(std::string_view(word).substr(0, std::min(dot, word.size())));
    const auto id = dot < equals
                        ? whole_number(std::string_view(word).substr(dot + 1, equals - dot - 1))
                        : std::nullopt;
    if (equals == std::string::npos || !kind || !id)
        throw UsageError("--set needs KIND.ID=VALUE, not '" + word + "'");
    const auto value = kymora::decode_utf8(std::string_view(word).substr(equals + 1));
    if (!value) throw UsageError("--set " + word + ": the value is not UTF-8 text");
    return {"--set " + word, *kind, *id, *value};
}

std::string record_hex(ITavrinSettings& settings, LONG kind, LONG which)
{
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf())) ||
        FAILED(settings.GetRecord(kind, which, stream.Get())))
        throw std::runtime_error("the record of kind " + std::to_string(kind) +
                                 " could not be written");
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    std::string hex;
    unsigned char byte = 0;
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(&byte, 1, &read)) && read == 1) {
        char pair[4];
        std::snprintf(pair, sizeof pair, hex.empty() ? "%02x" : " %02x", byte);
        hex += pair;
    }
    return hex.empty() ? "(empty)" : hex;
}

void print_kind(ITavrinSettings& settings, LONG kind, bool records)
{
    ULONGLONG words[2] = {};
    if (FAILED(settings.GetSettingIds(kind, &words[0], &words[1])))
        throw std::runtime_error("kind " + std::to_string(kind) + " has no model");
    std::printf("kind %ld\n", static_cast<long>(kind));
    for (LONG id = 0; id < 95; ++id) {
        if ((words[id / 64] >> (id % 64) & 1) == 0) continue;
        LONG type = 0;
        BSTR text = nullptr;
        settings.GetSettingType(id, &type);
        settings.GetSettingText(kind, id, &text);
        const std::string key = std::to_string(kind) + "." + std::to_string(id);
        std::printf("  %-6s %-36s %-10s  %s\n", key.c_str(), std::string(setting_name(id)).c_str(),
                    std::string(TavrinSettingTypeNames[static_cast<std::size_t>(type)]).c_str(),
                    take(text).c_str());
    }
    const ModelStatus status = status_of(settings, kind);
    std::printf("  status %ld%s%s\n", static_cast<long>(status.code), status.why.empty() ? "" : ": ",
                status.why.c_str());
    if (!records) return;
    std::printf("  primary record    %s\n", record_hex(settings, kind, PrimaryRecord).c_str());
    std::printf("  secondary record  %s\n", record_hex(settings, kind, SecondaryRecord).c_str());
}

int run(const Arguments& arguments)
{
    if (arguments.positional().size() > 1) throw UsageError("settings takes at most one file");
    std::vector<SettingChange> changes;
    for (const std::string& word : arguments.values("--set")) changes.push_back(parse_change(word));

    std::string refusal;
    const std::unique_ptr<ModuleDocument> document =
        arguments.positional().empty() ? std::make_unique<ModuleDocument>()
                                       : open_module_document(arguments.positional().front(), &refusal);
    const ComPtr<ITavrinSettings> settings = settings_of(*document);
    if (refusal.empty())
        for (const SettingChange& change : changes) {
            store_setting(*settings.Get(), change);
            commit_settings(*settings.Get(), change.kind, change.word);
        }

    LONG count = 0;
    settings->GetModelKinds(0, nullptr, &count);
    std::vector<LONG> kinds(static_cast<std::size_t>(count));
    settings->GetModelKinds(count, kinds.data(), &count);
    for (const LONG kind : kinds) print_kind(*settings.Get(), kind, arguments.has("--records"));
    if (!refusal.empty()) throw std::runtime_error(refusal + "; the models are listed as that left them");
    return 0;
}

}  // namespace

const Command settings_command{"settings",
                               "settings [FILE] [options]",
                               "list or change the module's settings models",
                               options,
                               help,
                               run};

}  // namespace app
