/*
 * Plays formulas into a host document as if they were sampled data. Configure fixes the channels,
 * rates and tick count; StartSampling describes the channels to the document, with the adder as
 * their data source, and opens a record; AddTicks announces how many ticks are ready; StopSampling
 * closes the record. No sample values are passed along the way: CreateChannelCalculation hands out
 * a stream that computes them from the channel's formula. mSink is set while sampling is open, and
 * AddTicks and StopSampling go by it.
 */
#include "selftest/data_adder.h"

#include <algorithm>
#include <limits>

#include "foundation/wide_string.h"
#include "host/channel_settings.h"
#include "host/com_helpers.h"
#include "host/host_getters.h"
#include "host/host_test_object.h"
#include "host/message_ids.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/services/channel_calc.h"
#include "kymora/services/document_calc.h"
#include "selftest/calendar_time.h"
#include "selftest/host_test_object.h"
#include "selftest/unit_test_exception.h"

namespace {

constexpr const char* Source = "TestDataAdder";
using TChanIndex = LONG;


// The cast drops any fraction of the rate: 1000.0 gives 1 and 1000, and so would 1000.5.
SamplingPeriod PeriodOf(double rate)
{
    return SamplingPeriod(1, static_cast<std::int64_t>(rate));
}

// The settings of channel i as the host's object factory makes them from its record.
ComPtr<IUnknown> ChannelSettings(bool bounded)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const ChannelSettingsRecord record{1.0, 0.0, bounded ? 10.0f : infinity, bounded ? -10.0f : -infinity,
                                       2, 1, 0};
    const auto factory = MOX::Query<IHostChannelSettingsFactory>(MOX::GetObjectFactory(), IID_IHostChannelSettingsFactory);
    ComPtr<IUnknown> settings;
    if (!factory) return settings;
    ComPtr<IVSKString> unit;
    unit.Attach(VSK::String(L"V").GetInterface());
    factory->CreateChannelSettings(0, &record, unit.Get(), 0, 0, settings.ReleaseAndGetAddressOf());
    return settings;
}

}  // namespace

// A host object passed in is kept as a plain pointer without a reference, so the caller must keep
// it alive as long as the adder. Only an object made here is owned, through m_ownedHostObject.
DataAdderBase::DataAdderBase(IUnknown* hostObject) : m_hostObject(hostObject)
{
    if (m_hostObject != nullptr) return;
    m_ownedHostObject = ComPtr<IUnknown>(Tavrin::SelfTest::CreateHostTestObject().Get());
    m_hostObject = m_ownedHostObject.Get();
}

void DataAdderBase::SetChannelMask(const VSK::Bitset& mask)
{
    m_channelMask = mask;
    m_channelMask.MakeUnique();
}

void DataAdderBase::EnableChannels(const VSK::Bitset& mask)
{
    m_channelMask |= mask;
}

void DataAdderBase::DisableChannels(const VSK::Bitset& mask)
{
    // Adding the mask first sets each of its bits, so the exclusive or clears them all. With 0101
    // and a mask of 0110 this gives 0111, then 0001; the exclusive or alone would switch on a
    // channel that was off.
    m_channelMask |= mask;
    m_channelMask ^= mask;
}

void DataAdderBase::SetChannelFlags(const std::vector<ULONG>& flags)
{
    m_channelFlags = flags;
}

void DataAdderBase::SetRecordOption(ULONG option)
{
    m_recordOption = option;
}

void DataAdderBase::StartSampling(double startTime)
{
    mSink = MOX::Query<ISamplingLink>(MOX::Query<IUnknown>(m_hostObject, IID_IDocumentSampling).Get(), IID_ISamplingLink);
    if (startTime == 0.0) startTime = Tavrin::SelfTest::CalendarSeconds();
    CheckTest(static_cast<bool>(mSink), "mSink.IsValid()", Source, 391);
    // -1 and 0.0 are the values before configuration. FormulaDataAdder sets mTicks in its
    // constructor, so for it the check of mTickRate is the one that notices a missing Configure.
    CheckTest(mTicks != -1, "mTicks!=-1", Source, 392);
    CheckTest(mTickRate > 0, "mTickRate>0", Source, 393);

    VSK::Bitset sampling = m_channelMask;
    // With no channel chosen, the first one samples. The default goes into the local mask, not
    // into m_channelMask.
    if (sampling.IsEmpty()) sampling.SetLowBits(1);
    const SamplingPeriod tickPeriod = PeriodOf(mTickRate);
    for (TChanIndex channel = 0; channel < static_cast<TChanIndex>(mSampleRates.size()); ++channel) {
        const auto index = static_cast<std::size_t>(channel);
        // The flag list may be shorter than the channel list; channels past its end are unbounded.
        const bool bounded = index < m_channelFlags.size() && (m_channelFlags[index] & 0x80000000u) != 0;
        const ComPtr<IUnknown> settings = ChannelSettings(bounded);
        const SamplingPeriod channelPeriod = PeriodOf(mSampleRates[index]);
        CheckTest(channel < (TChanIndex)(mSampleRates.size()), "channel < (TChanIndex)(mSampleRates.size())", Source,
                  428);
        const bool enabled = sampling.Test(static_cast<ULONG>(channel));
        // Channels that do not sample are set up too, as disabled, so channel numbers in the
        // document match the indexes of mSampleRates.
        mSink->SetChannel(channel, enabled ? 1 : 0, enabled ? VARIANT_TRUE : VARIANT_FALSE, settings.Get(),
                          channelPeriod, &tickPeriod, SamplingChannelKind, this);
    }
    BSTR reason = nullptr;
    VARIANT_BOOL canSample = VARIANT_FALSE;
    mSink->CanSample(&reason, &canSample);
    // The reason is freed without being reported; SysFreeString accepts the null that remains if
    // none was given.
    SysFreeString(reason);
    CheckTest(canSample != VARIANT_FALSE, "canSample", Source, 446);
    mSink->BeginSampling(0);
    // Sampling must have begun before the record starts; StopSampling ends the two in reverse
    // order. At a tick rate of 1000 the interval passed is 0.001 seconds.
    mSink->StartRecord(0, this, 1.0 / mTickRate, startTime, 0.0, 0, 0, m_recordOption, VARIANT_TRUE);
    mTicksAdded = 0;
}

void DataAdderBase::AddTicks(LONG count)
{
    CheckTest(static_cast<bool>(mSink), "mSink", Source, 487);
    // Cuts the request to what is left of the record: with mTicks 100 and 80 already added, asking
    // for 50 announces 20. Once the record is full, the count is 0.
    count = std::min(count, mTicks - mTicksAdded);
    mSink->TicksAvailable(count);
    mTicksAdded += count;
    const auto recdata = MOX::Query<IHostTestObject>(m_hostObject, IID_IHostTestObject);
    CheckTest(static_cast<bool>(recdata), "recdata", Source, 494);
    // Starts at an extreme position, so that a GetRecordEnd that fills in nothing does not pass
    // the check below by chance.
    TickPosition endpos(0x7FFFFFFF, 0x7FFFFFFF);
    recdata->GetRecordEnd(0, &endpos);
    CheckTest(endpos.mRecordOffset == mTicksAdded, "endpos.mRecordOffset == mTicksAdded", Source, 497);
}

void DataAdderBase::StopSampling()
{
    if (!mSink) return;
    ULONG word = 0;
    mSink->EndRecord(0, &word);
    mSink->EndSampling(VARIANT_TRUE);
    // Letting go of the link marks the record as closed: another StopSampling returns at once, and
    // AddTicks fails its first check until StartSampling runs again.
    mSink = nullptr;
}

FormulaDataAdder::FormulaDataAdder(IUnknown* hostObject) : DataAdderBase(hostObject)
{
    mTicks = 10240;
}

HRESULT FormulaDataAdder::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Both interfaces are answered with the same pointer, as COM asks of an object's IUnknown, and
    // the reference added below belongs to the caller.
    if (iid != IID_IUnknown && iid != IID_IVazorDataSource) return E_NOINTERFACE;
    *object = static_cast<IVazorDataSource*>(this);
    AddRef();
    return S_OK;
}

ULONG FormulaDataAdder::AddRef() { return InternalAddRef(); }

ULONG FormulaDataAdder::Release() { return ReleaseAndDelete(); }

// Finds the host's channel calculation class by an id looked up at run time, creates a calculation
// in the document's context (0 if the host object has no IDocumentCalc), loads the formula as its
// settings and starts it at position 0.
HRESULT FormulaDataAdder::CreateChannelCalculation(ULONG, LONG channel, IUnknown** samples)
{
    if (samples == nullptr) return E_POINTER;
    *samples = nullptr;
    const auto document = MOX::Query<IDocumentCalc>(HostObject(), IID_IDocumentCalc);
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    CheckTest(registry != nullptr, "ObjectFactoryAccessor::Get()", Source, 92);
    ULONG calculations = 0;
    MsgIdClass<&ChannelCalcMessageGUID, 0>::GetMsgId(&calculations);
    ComPtr<ICalcEnumClass2> calcClass;
    ULONG context = 0;
    if (document) document->GetCalcContext(&context);
    ComPtr<ICalcEnum> calculation;
    // The order of the conditions matters: calcClass is used only after the lookup has succeeded
    // and given a pointer. A failure at any of these steps returns E_FAIL with *samples still
    // null.
    if (FAILED(registry->GetClassObject(calculations, IID_ICalcEnumClass2,
                                        reinterpret_cast<void**>(calcClass.ReleaseAndGetAddressOf()))) ||
        !calcClass || FAILED(calcClass->CreateEnum(context, calculation.ReleaseAndGetAddressOf())) || !calculation)
        return E_FAIL;
    const auto index = static_cast<std::size_t>(channel);
    // A negative channel turns into a huge index in the cast, so its sign is tested before the
    // index is used.
    const VSK::String text(channel >= 0 && index < mExpressions.size() ? mExpressions[index].c_str() : L"0");
    ComPtr<IVSKString> expression;
    expression.Attach(text.GetInterface());
    ULONG word = 0;
    calculation->LoadSettings(expression.Get(), &word);
    CheckTest(channel >= 0 && channel < (TChanIndex)(mSampleRates.size()), "chan < (TChanIndex)(mSampleRates.size())",
              Source, 109);
    calculation->Start(0, 0, nullptr, nullptr, 1.0 / mSampleRates[index], 0);
    calculation->SetPosition(0);
    // The caller gets a reference of its own from this query, which keeps the calculation alive
    // when the local pointer goes.
    return calculation->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(samples));
}

HRESULT FormulaDataAdder::GetRecordTicks(LONGLONG* ticks)
{
    if (ticks == nullptr) return E_POINTER;
    *ticks = mTicks;
    return S_OK;
}

void FormulaDataAdder::Configure(const std::vector<std::wstring>& expressions, LONG ticks,
                                 const std::vector<double>& sampleRates)
{
    mExpressions = expressions;
    mSampleRates = sampleRates;
    // Formula and rate are paired by index, so both lists need the same length.
    CheckTest(mExpressions.size() == mSampleRates.size(), "mExpressions.size() == mSampleRates.size()", Source, 60);
    if (mExpressions.empty()) {
        mExpressions.push_back(L"1");
        mSampleRates.push_back(1000.0);
    }
    mTicks = ticks;
    // A mask already set, by SetChannelMask or by an earlier Configure, is kept; only an empty one
    // is filled from the number of formulas.
    if (m_channelMask.IsEmpty()) m_channelMask.SetLowBits(static_cast<ULONG>(expressions.size()));
    mTickRate = mSampleRates.empty() ? 1000.0 : mSampleRates.front();
    // Ticks run at the rate of the fastest channel. Rates of 100, 1000 and 250 give 1000, so the
    // first channel has one sample every 10 ticks.
    for (double rate : mSampleRates) mTickRate = std::max(mTickRate, rate);
}

void FormulaDataAdder::AddRecord(const std::vector<std::wstring>& expressions, LONG ticks,
                                 std::vector<double> sampleRates, double startTime)
{
    BeginRecord(expressions, ticks, std::move(sampleRates), startTime);
    // The whole record is announced in one step, then closed.
    AddTicks(mTicks);
    StopSampling();
}

void FormulaDataAdder::AddRecordAtRate(const std::vector<std::wstring>& expressions, LONG ticks, double startTime,
                                       double rate)
{
    AddRecord(expressions, ticks, std::vector<double>(expressions.size(), rate), startTime);
}

void FormulaDataAdder::BeginRecord(const std::vector<std::wstring>& expressions, LONG ticks,
                                   std::vector<double> sampleRates, double startTime)
{
    // Configure must come first, because StartSampling checks mTicks and mTickRate and sets up one
    // channel per entry of mSampleRates.
    Configure(expressions, ticks, sampleRates);
    StartSampling(startTime);
}

// Repeats the one rate for each formula. The record stays open until the caller has added its
// ticks and calls StopSampling.
void FormulaDataAdder::BeginRecordAtRate(const std::vector<std::wstring>& expressions, LONG ticks,
                                         double startTime, double rate)
{
    BeginRecord(expressions, ticks, std::vector<double>(expressions.size(), rate), startTime);
}
