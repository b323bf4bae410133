#pragma once

// An event calculation for the routines' tests: it gives the same scripted events (16-byte
// records) on every record of the host test document, as far as the record has grown, and keeps
// the enumerator contract; a fault makes every calculation made after the first few break it in
// one way.

#include "analysis/vsk_event_base.h"
#include "platform/win32/windows_types.h"
#include "selftest/event_enum_test_config.h"

#include <vector>

namespace selftest_testing {

enum class Fault {
    None,
    // Started anywhere, the first event it would give is skipped.
    LandsOnNextEvent,
    // Every fraction 0.0125 larger.
    FractionOff,
    // Online, an extra event at ExtraTick.
    ExtraOnlineEvent,
    // Online, the last event is not given.
    MissingOnlineEvent,
    // Online, the value of event NaNEvent is not a number.
    NaNOnline,
    // S_FALSE with the end tick, not kRecordEndOffset, when a read stops there.
    FalseAtEndTick,
    // At the record's end, S_OK with the record's length three or four times before the end.
    ThreeEndAnswers,
    FourEndAnswers,
    // Find lands on the event after (forwards) or before (backwards) the one it should.
    FindsWrongEvent,
    // A Find that finds nothing stands on the tick before its range.
    FindsOutsideTheGap,
    // SetPosition stands one tick short.
    PositionShort,
};

struct Script {
    std::vector<VSKEventBase> events;
    Fault fault = Fault::None;
    // The calculations made before the faulty ones.
    int honest = 1;
    LONG extraTick = 0;
    std::size_t nanEvent = 0;
};

// Installs the script for the calculations made from now on and answers a configuration of
// one channel of "0" at 1000 samples per second, `samples` a record, whose class is this one.
EventEnumTestConfig ScriptedConfig(Script script, LONG samples);

}  // namespace selftest_testing
