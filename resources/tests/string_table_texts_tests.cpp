/*
 * Loads texts by id from the string tables linked into this program and checks them, so that a
 * lost or altered entry fails under its id. The ModuleStrings tests compare whole texts; the
 * HostStrings tests ask only that texts exist or contain their placeholders. All of them go
 * through load_string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/resource.h"

// This program holds both tables, as a program that links them would: the module's (whose ids
// the view classes and the channel calculation load) and the host's.
namespace {

// The buffer starts zeroed, so an id without an entry gives an empty string, which the existence
// test relies on. Texts longer than 511 characters would be cut to leave room for the terminator.
std::wstring load_string(UINT id)
{
    wchar_t buffer[512] = {};
    LoadStringW(nullptr, id, buffer, 512);
    return buffer;
}

TEST(ModuleStrings, NamesOfTheViewClassesAndTheChannelCalculation)
{
    const struct {
        UINT id;
        const wchar_t* text;
    } cases[] = {
        {104, L"Tavrin"},
        {185, L"Generates data from the hemodynamics table."},
        {109, L"Hemodynamics Table"},
        {106, L"Loop View"},
        {107, L"PRSW Plot"},
        {135, L"dP/dt Max vs EDV Plot"},
        {139, L"Saline Calibration"},
        {1087, L"PVA vs EDV Plot"},
        {1088, L"PVA vs ESP Plot"},
        {141, L"Cuvette Calibration"},
        {191, L"Tavrin Workflow"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load_string(c.id), c.text) << c.id;
    }
}

TEST(ModuleStrings, TextsKeepTheirBlanksLineBreaksAndSymbols)
{
    const struct {
        UINT id;
        const wchar_t* text;
    } cases[] = {
        {22027, L"Start "},
        {22904, L"Applied Vp = "},
        {22936, L"Volume [ \u00B5L ] = ("},
        {22938, L"\u00D7 Conductance) +"},
        {201, L"EDPVR: Ped = %1 * exp(%2 * Ved), r\u00B2 = %3"},
        {22942, L"Online data would be discontinuous with the existing analysis region.\r\n"
                L"To allow sampling, the existing analysis will be cleared and the\n"
                L"analysis region changed to whole channel."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load_string(c.id), c.text) << c.id;
    }
}

TEST(HostStrings, EveryTextTheModuleAsksTheHostForExists)
{
    // Both loops include their upper bound, which makes 1 + 12 + 17 = 30 ids; 20001 to 20006 are
    // not among them.
    std::vector<UINT> ids = {20000};
    for (UINT id = 20007; id <= 20018; ++id) {
        ids.push_back(id);
    }
    for (UINT id = 57345; id <= 57361; ++id) {
        ids.push_back(id);
    }
    for (const UINT id : ids) {
        EXPECT_FALSE(load_string(id).empty()) << id;
    }
}

TEST(HostStrings, PositionalFormatsHoldTheirArguments)
{
    // Each placeholder is searched for separately, so the wording may put %2 before %1.
    const std::wstring separator_warning = load_string(20011);
    EXPECT_NE(separator_warning.find(L"%1"), std::wstring::npos);
    EXPECT_NE(separator_warning.find(L"%2"), std::wstring::npos);
    EXPECT_NE(load_string(20018).find(L"%1"), std::wstring::npos);
}

}  // namespace
