/*
 * Builds the configurations the test routines read, asking the host for the calculation id each
 * time one is constructed.
 */
#include "selftest/event_enum_test_config.h"

#include "host/message_ids.h"
#include "kymora/services/channel_calc.h"

namespace {

ULONG ChannelCalculationId()
{
    ULONG id = 0;
    MsgIdClass<&ChannelCalcMessageGUID, 0>::GetMsgId(&id);
    return id;
}

}  // namespace

EventEnumTestConfig::EventEnumTestConfig() : mEnumID(ChannelCalculationId()) {}

// Members not listed here keep the header's defaults, such as three records and no start
// conversion.
EventEnumTestConfig::EventEnumTestConfig(LONG count, const std::wstring& formula,
                                         const std::wstring& expression)
    : mEnumID(ChannelCalculationId()),
      mExpressions{formula},
      mIntegers{0},
      mArithString(expression),
      mNumSamplesToTest(count),
      mSampleRates{1000.0}
{
}
