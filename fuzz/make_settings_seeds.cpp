// Writes the seed corpus of module_settings_fuzzer into OUT: the module document's two
// settings streams as its own persistence objects write them, of a fresh document and of one
// whose every model holds values of its own (with the units its steps were measured in), each
// stream alone and both together; and the older records of every version that the document
// still reads.
// usage: make_settings_seeds OUT
#include "document/measured_steps.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/setting_text.h"
#include "document/tests/legacy_records.h"
#include "fuzz/seed_corpus.h"
#include "fuzz/settings_document.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every kind's settings, typed as kymora settings --set takes them, each unlike its default and
// within what its model declares.
const std::vector<std::pair<std::int32_t, std::vector<std::pair<std::int32_t, const wchar_t*>>>> Typed = {
    {1, {{0, L"2"}, {1, L"0"}, {2, L"1"}, {27, L"1"}, {28, L"1"}, {29, L"CMPeakDet(ch3, 0.5, 0)"}, {30, L"15"},
         {31, L"0.05"}, {32, L"7"}, {34, L"false"}, {35, L"true"}, {36, L"false"}, {39, L"true"}, {58, L"3"},
         {59, L"10 0"}, {60, L"150 1"}, {72, L"1"}, {73, L"1"}, {75, L"1"}, {76, L"2"}, {92, L"3"}}},
    {2, {{3, L"0"}, {4, L"-5"}, {5, L"1"}, {6, L"120"}, {7, L"true"}}},
    {3, {{8, L"0.5"}, {9, L"1"}, {10, L"2"}, {11, L"4"}, {12, L"true"}, {13, L"uS"}}},
    {4, {{14, L"true"}}},
    {5, {{15, L"2e-6"}, {16, L"1e-6"}, {17, L"true"}, {33, L"mL"}, {37, L"1 2 blank"}, {38, L"2x2 1 2 not-a-number 4"}}},
    {6, {{18, L"0.25"}, {19, L"true"}, {40, L"0.5 1 2 3 4 {1 2}; 1.5 0 0 0 0 {}"}, {41, L"0"}}},
    {7, {{20, L"1"}}},
    {8, {{21, L"false"}, {22, L"false"}, {23, L"2"}, {24, L"0"}, {61, L"1 3"}, {74, L"1"}}},
    {9, {{25, L"7"}, {26, L"false"}}},
    {10, {{42, L"1.5"}, {43, L"true"}, {44, L"1"}, {45, L"4"}, {46, L"6"}}},
    {11, {{49, L"uL"}, {50, L"1"}, {51, L"2"}, {52, L"10"}, {53, L"30"}, {54, L"true"}}},
    {12, {{55, L"0 1 2 5 30"}, {56, L"false"}, {57, L"true"}}},
    {13, {{62, L"1"}}},
    {14, {{63, L"1"}, {64, L"uL"}, {65, L"40"}, {67, L"20"}, {68, L"44"}, {70, L"21"}, {71, L"true"}}},
    {15, {{77, L"0"}, {78, L"0"}, {79, L"1"}, {80, L"90"}, {81, L"true"}}},
    {16, {{83, L"1"}, {84, L"2"}, {85, L"3"}, {86, L"5"}, {87, L"uS"}, {88, L"true"}}},
    {19, {{89, L"0.01"}, {90, L"1.2"}, {91, L"true"}, {93, L"2"}}},
};

void TypeEverySetting(fuzz::SettingsDocument& document)
{
    for (const auto& [kind, settings] : Typed) {
        Tavrin::ModelBaseNoTpl* model = Tavrin::SettingsOf(document.Document().GetModel(kind));
        for (const auto& [id, text] : settings)
            if (model == nullptr || Tavrin::SetSettingFromText(*model, id, text).outcome != Tavrin::SetOutcome::Stored)
                throw std::runtime_error("setting " + std::to_string(kind) + "." + std::to_string(id) + " is not taken");
    }
}

void AddStreams(fuzz::Corpus& corpus, fuzz::SettingsDocument& document)
{
    const fuzz::SettingsStreams both{document.Save(0), document.Save(1)};
    corpus.add(fuzz::SettingsInput(both));
    corpus.add(fuzz::SettingsInput({both.state, ""}));
    corpus.add(fuzz::SettingsInput({"", both.setup}));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_settings_seeds OUT\n");
        return 2;
    }
    try {
        fuzz::Corpus corpus{std::filesystem::path(argv[1])};
        {
            fuzz::SettingsDocument fresh;
            AddStreams(corpus, fresh);
        }
        {
            fuzz::SettingsDocument typed;
            TypeEverySetting(typed);
            // The units its applied steps and its saline rows were measured in, as a change that
            // settles keeps them: the state record then holds them after its bound channel.
            typed.Document().GetMeasuredSteps().Settle(typed.Document());
            AddStreams(corpus, typed);
        }
        for (std::uint32_t version = 1; version <= 16; ++version)
            corpus.add(fuzz::SettingsInput({document_tests::StateFields().Bytes(version),
                                            document_tests::SetupFields().Bytes(std::min(version, 9u))}));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_settings_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
