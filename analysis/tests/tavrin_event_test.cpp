/*
 * Pins down how TavrinEvent::GetParameter maps parameter ids to stored or derived values and to
 * three unit flags. NumberedLoop builds an event in which each written double encodes its own byte
 * offset, so a read from a wrong place shows up as a wrong number. The tests then go through the
 * ids for a normal loop, for a terminal record and for a loop with unset inputs.
 */
#include "analysis/tavrin_event.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace Tavrin {
namespace {

// Unset values are NaNs, which never compare equal as doubles, so the tests compare their bits.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// A loop whose every stored double is distinct, written at its byte offset.
TavrinEvent NumberedLoop()
{
    TavrinEvent loop;
    // Zeroing also clears state, which the parameter test needs to read as a loop that is not
    // terminal.
    std::memset(&loop, 0, sizeof loop);
    for (std::size_t offset = 32; offset <= 232; offset += 8) {
        const double value = 1000.0 + static_cast<double>(offset);
        std::memcpy(reinterpret_cast<char*>(&loop) + offset, &value, sizeof value);
    }
    // Bytes 240 to 263 are passed over and stay zero, so they hold no numbered value.
    for (std::size_t offset : {264u, 272u}) {
        const double value = 1000.0 + static_cast<double>(offset);
        std::memcpy(reinterpret_cast<char*>(&loop) + offset, &value, sizeof value);
    }
    return loop;
}

struct ParameterCase {
    std::int32_t id;
    double expected;
    bool pressure;
    bool volume;
    bool perVolume;
};

TEST(TavrinEventTest, EveryParameterReadsItsOffsetOrItsDerivationWithItsUnits)
{
    const TavrinEvent loop = NumberedLoop();
    // Stored values are 1000 + their offset; SV 1032, HR 1128, Pmax 1056, Pmin 1064, Pes 1120.
    const ParameterCase cases[] = {
        {1, 1104, true, true, false},   {2, 1128.0 * 1032, false, true, false},
        {3, 1032, false, true, false},  {4, 1040, false, true, false},
        {5, 1048, false, true, false},  {6, 1112, false, true, false},
        {7, 1088, false, true, false},  {8, 1056, true, false, false},
        {9, 1064, true, false, false},  {10, 1072, true, false, false},
        {11, 1056.0 - 1064, true, false, false},
        {12, 1120, true, false, false}, {13, 1096, true, false, false},
        {14, 1128, false, false, false}, {15, 1144, false, false, false},
        {16, 1120.0 / 1032, true, false, true},
        {17, 1136, true, true, false},  {18, 1152, true, false, false},
        {19, 1160, true, false, false}, {20, 1168, false, true, false},
        {21, 1176, false, true, false}, {22, 1200, true, false, false},
        {23, 1208, true, false, false}, {24, 1184, false, true, false},
        {25, 1192, false, true, false}, {26, 0, false, false, false},
        {27, 0, false, false, false},   {28, 0, false, false, false},
        {29, 1216, false, false, false}, {30, 1272, true, false, true},
        {31, 1264, true, false, false}, {0, 0, false, false, false},
        {32, 0, false, false, false},   {-1, 0, false, false, false},
    };
    for (const ParameterCase& c : cases) {
        // The flags start as the opposite of what is expected, so GetParameter fails the test if
        // it leaves one unwritten.
        bool pressure = !c.pressure, volume = !c.volume, perVolume = !c.perVolume;
        EXPECT_EQ(loop.GetParameter(c.id, &pressure, &volume, &perVolume), c.expected) << c.id;
        EXPECT_EQ(pressure, c.pressure) << c.id;
        EXPECT_EQ(volume, c.volume) << c.id;
        EXPECT_EQ(perVolume, c.perVolume) << c.id;
    }
    // The unit outputs are optional: with all three null the value must still come back.
    EXPECT_EQ(loop.GetParameter(3, nullptr, nullptr, nullptr), 1032);
}

TEST(TavrinEventTest, ATerminalRecordAnswersUnsetWithoutUnits)
{
    TavrinEvent loop = NumberedLoop();
    // The numbered doubles stay in place, so the unset answers must come from the state and not
    // from empty fields.
    loop.state = LoopTerminal;
    for (std::int32_t id = 1; id <= LastLoopParameter; ++id) {
        bool pressure = true, volume = true, perVolume = true;
        EXPECT_EQ(Bits(loop.GetParameter(id, &pressure, &volume, &perVolume)),
                  0x7FF8600000000000u)
            << id;
        EXPECT_FALSE(pressure || volume || perVolume) << id;
    }
}

TEST(TavrinEventTest, ValuesDerivedFromAnUnsetOneAreUnset)
{
    TavrinEvent loop = NumberedLoop();
    loop.sv = UnsetValue;
    loop.pmin = UnsetValue;
    // Ids 2 (HR * SV) and 16 (Pes / SV) depend on sv, and id 11 (Pmax - Pmin) on pmin. HR, Pes and
    // Pmax keep their numbers, so one unset operand must be enough.
    for (std::int32_t id : {2, 11, 16})
        EXPECT_EQ(Bits(loop.GetParameter(id, nullptr, nullptr, nullptr)), 0x7FF8600000000000u)
            << id;
}

}  // namespace
}  // namespace Tavrin
