#pragma once

// The test data adders: a data source that records formula-generated data into a host test
// document the way a sampling run would, record by record, whole or a few ticks at a time.
// Their checks fail with reports of the source "TestDataAdder".

#include <string>
#include <vector>

#include "foundation/bit_set.h"
#include "host/com_object_root.h"
#include "host/sampling_link.h"
#include "platform/com/com_ptr.h"

class DataAdderBase : public IVazorDataSource, public VSK::CComObjectRoot {
public:
    HRESULT Reserved3(ULONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT CreateChannelCalculation(ULONG, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT Reserved5(ULONG, ULONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT Reserved6(LONGLONG* ticks) override { return GetRecordTicks(ticks); }
    HRESULT GetRecordTicks(LONGLONG*) override { return E_NOTIMPL; }

    // The channels that sample: a copy of `mask`; the mask with `mask` added; the mask without it.
    virtual void SetChannelMask(const VSK::Bitset& mask);
    virtual void EnableChannels(const VSK::Bitset& mask);
    virtual void DisableChannels(const VSK::Bitset& mask);
    // One flag word per channel; bit 31 shows the channel from -10 to 10 instead of unbounded.
    virtual void SetChannelFlags(const std::vector<ULONG>& flags);
    // Handed to the document when a record starts.
    virtual void SetRecordOption(ULONG option);

    // Opens a record on the document: sets up every channel of mSampleRates, asks whether the
    // document can sample, begins sampling and starts the record at `startTime` (0.0: now).
    void StartSampling(double startTime);
    // Announces up to `count` more ticks of the open record, never past mTicks in all, and
    // checks that record 0 of the document ends at the ticks added so far.
    void AddTicks(LONG count);
    // Ends the record and sampling; no record is open afterwards.
    void StopSampling();

    LONG TicksAdded() const { return mTicksAdded; }

protected:
    // With a null host object the adder makes a host test object of its own and keeps it.
    explicit DataAdderBase(IUnknown* hostObject);
    ~DataAdderBase() override = default;

    IUnknown* HostObject() const { return m_hostObject; }

    std::vector<double> mSampleRates;
    double mTickRate = 0.0;
    LONG mTicks = -1;
    VSK::Bitset m_channelMask;

private:
    ComPtr<IUnknown> m_ownedHostObject;
    IUnknown* m_hostObject;
    ComPtr<ISamplingLink> mSink;
    std::vector<ULONG> m_channelFlags;
    ULONG m_recordOption = 0;
    LONG mTicksAdded = 0;
};

// A data adder whose channels are formulas in the host's calculation language ("sin(30*t)"),
// which the document evaluates at each channel's sample interval. Made with no reference.
class FormulaDataAdder final : public DataAdderBase {
public:
    explicit FormulaDataAdder(IUnknown* hostObject);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // The host's channel calculation of the channel's formula ("0" past the formulas), started
    // at 1 / its rate; its sample stream with one reference.
    HRESULT CreateChannelCalculation(ULONG reserved, LONG channel, IUnknown** samples) override;
    // E_POINTER for null; else mTicks.
    HRESULT GetRecordTicks(LONGLONG* ticks) override;

    // One formula and one rate per channel (both empty: one channel of constant 1 at 1000
    // samples per second), `ticks` ticks a record.
    void Configure(const std::vector<std::wstring>& expressions, LONG ticks,
                   const std::vector<double>& sampleRates);
    void AddRecord(const std::vector<std::wstring>& expressions, LONG ticks,
                   std::vector<double> sampleRates, double startTime);
    void AddRecordAtRate(const std::vector<std::wstring>& expressions, LONG ticks, double startTime,
                         double rate);
    // As AddRecord, leaving the record open for AddTicks.
    void BeginRecord(const std::vector<std::wstring>& expressions, LONG ticks,
                     std::vector<double> sampleRates, double startTime);
    void BeginRecordAtRate(const std::vector<std::wstring>& expressions, LONG ticks, double startTime,
                           double rate);

private:
    std::vector<std::wstring> mExpressions;
};
