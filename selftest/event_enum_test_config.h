#pragma once

// What a self-test hands every shared test routine: the calculation under test and the data
// generated for it.

#include <string>
#include <vector>

#include "platform/win32/windows_types.h"

struct EventEnumTestConfig {
    // The message id, index 0, of the host's channel-calculation class; the rest as written
    // below.
    EventEnumTestConfig();
    // One data channel of `formula` at 1000 samples per second, `count` samples a record.
    EventEnumTestConfig(LONG count, const std::wstring& formula, const std::wstring& expression);

    // The calculation class whose enumerator is made.
    ULONG mEnumID;
    // One formula per data channel, channel 1 first.
    std::vector<std::wstring> mExpressions;
    // No routine reads it.
    std::vector<LONG> mIntegers;
    // The calculation under test in the host's calculation language.
    std::wstring mArithString = L"NOT SET";
    // Samples of each generated record.
    LONG mNumSamplesToTest = 26123;
    // Start positions go through the test document's own numbering first.
    bool mConvertStartPosition = false;
    // Records the bounce test generates.
    LONG mNumRecords = 3;
    // Added to the test document before testing; mArithString may name them ("vch1").
    std::vector<std::wstring> mVirtualChannels;
    // Samples per second, one per data channel.
    std::vector<double> mSampleRates;
};
