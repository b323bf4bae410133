// The string table of the test program, which stands both for the host application (the
// maker's error texts) and for the module (its own texts). Ids from 64000 stay clear of the
// module's table.
#include <gtest/gtest.h>

#include <iterator>

#include "platform/win32/module.h"

namespace {

const standin::StringTableEntry Entries[] = {
    {64015, L"fifteen"},
    {64016, L"sixteen"},
    {64031, L"thirty-one"},
    {64100, L"KYMORADESKTOP KYMORA"},
    {64101, L"OEM and OEM"},
    {64102, L"TESSABOX by OEM for KYMORA"},
    {64103, L"abcdef"},
    {64104, L"abcdefg"},
    {64105, L"abcdefgh"},
    {64106, L""},
    {64107, L"%2 of %1 on KYMORA"},
    {64108, L"smile \U0001F600!"},
    {64109, L"kymora OEMOEM"},
    {57345, L"Maker text 57345"},
    {57346, L"Maker text 57346"},
    {57347, L"Maker text 57347"},
    {57348, L"Maker text 57348"},
    {57349, L"The OEM storage is damaged."},
    {57350, L"Maker text 57350"},
    {57351, L"Maker text 57351"},
    {57352, L"Maker text 57352"},
    {57353, L"Maker text 57353"},
    {57354, L"Maker text 57354"},
    {57355, L"Maker text 57355"},
    {57356, L"Maker text 57356"},
    {57357, L"Maker text 57357"},
    {57358, L"Maker text 57358"},
    {57359, L"Maker text 57359"},
    {57360, L"Maker text 57360"},
    {57361, L"Maker text 57361"},
};

class StringTable : public testing::Environment {
public:
    void SetUp() override
    {
        standin::register_string_table(nullptr, Entries, std::size(Entries));
    }
};

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new StringTable);

} // namespace
