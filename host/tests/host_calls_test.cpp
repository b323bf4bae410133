#include "host/host_calls.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// A data document of records with fixed lengths, channels with flag words, and range objects
// that exist only for ranges within the data.
class DataDocument final : public IDataDocument {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IDataDocument || iid == IID_IUnknown ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT GetChannelCount(LONG* count) override
    {
        *count = channelCount;
        return S_OK;
    }
    HRESULT GetItem(LONG index, ULONG kind, IUnknown** item) override;
    HRESULT GetRecordCount(LONG* count) override
    {
        *count = static_cast<LONG>(lengths.size());
        return S_OK;
    }
    HRESULT GetCount(ULONG, LONG*) override { return E_FAIL; }
    HRESULT GetRangeObject(ULONG code, LONG start, LONG end, IUnknown** range) override;
    HRESULT GetRecord(LONG index, IUnknown** record) override
    {
        *record = nullptr;
        if (index < 0 || index >= static_cast<LONG>(lengths.size())) return E_INVALIDARG;
        current = static_cast<std::size_t>(index);
        return S_OK;
    }
    HRESULT GetRangeObject2(ULONG, LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT TestRange(ULONG, LONG, LONG, IUnknown** range) override
    {
        *range = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetTickCount(IUnknown*, LONG, ULONG code, LONG* ticks) override
    {
        // The record is the one GetRecord gave last.
        if (code != TickCountCode) return E_FAIL;
        *ticks = lengths[current];
        return *ticks >= 0 ? S_OK : E_FAIL;
    }
    HRESULT GetChannelDependencies(ULONG, LONG, ULONG, ULONG, IChannelIndexList**,
                                   IChannelIndexList**) override
    {
        return E_NOTIMPL;
    }
    HRESULT SetChildData(ULONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT RemoveChildData(ULONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT SetChannelUnits(ULONG, ULONG, LONG, ULONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetChannelTitle(LONG, ULONG, IVSKString**) override { return E_NOTIMPL; }
    HRESULT UpdateViews(ULONG) override { return E_NOTIMPL; }

    LONG channelCount = 3;
    std::vector<LONG> lengths;
    std::size_t current = 0;
    std::map<LONG, ULONG> flags;  // by channel; a channel not in it has no flag interface
    std::vector<LONG> rangeStarts;
};

class Channel final : public IChannelItem {
public:
    explicit Channel(ULONG flags) : m_flags(flags) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IChannelItem || iid == IID_IUnknown ? this : nullptr;
        if (*object != nullptr) AddRef();
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT SetFlags(ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT GetFlags(ULONG* flags) override
    {
        *flags = m_flags;
        return m_flags == 0xFFFFFFFF ? E_FAIL : S_OK;
    }

private:
    ULONG m_flags;
    ULONG m_references = 0;
};

class Plain final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

private:
    ULONG m_references = 0;
};

class Range final : public IHostRangeObject {
public:
    explicit Range(LONG start) : m_start(start) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IHostRangeObject || iid == IID_IUnknown ? this : nullptr;
        if (*object != nullptr) AddRef();
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Read(ULONG code, HostRangeRecord* range) override
    {
        if (code != HostRangeCode) return E_INVALIDARG;
        *range = {0, m_start, 0, 0};
        return S_OK;
    }

private:
    LONG m_start;
    ULONG m_references = 0;
};

HRESULT DataDocument::GetItem(LONG index, ULONG kind, IUnknown** item)
{
    *item = nullptr;
    if (kind != ChannelItemKind || index < 0 || index >= channelCount) return E_INVALIDARG;
    const auto found = flags.find(index);
    *item = found != flags.end() ? static_cast<IUnknown*>(new Channel(found->second))
                                 : static_cast<IUnknown*>(new Plain);
    (*item)->AddRef();
    return S_OK;
}

HRESULT DataDocument::GetRangeObject(ULONG code, LONG start, LONG end, IUnknown** range)
{
    rangeStarts.push_back(start);
    *range = nullptr;
    if (code != HostRangeCode || end > 1000) return E_INVALIDARG;
    *range = new Range(start);
    (*range)->AddRef();
    return S_OK;
}

TEST(CountTicksInRange, AddsTheWholeRecordsBetweenAndThePartsAtTheEnds)
{
    DataDocument document;
    document.lengths = {1000, 2000, 3000};
    // 1000 - 200 + 2000 + 500.
    EXPECT_EQ(Tavrin::CountTicksInRange(&document, 0, 200, 0, 500, 2), 3300u);
    EXPECT_EQ(Tavrin::CountTicksInRange(&document, 0, 100, 0, 400, 0), 300u);
}

TEST(CountTicksInRange, ClampsEachRecordsShareToTheRecord)
{
    const struct {
        const char* what;
        LONG start, first, end, last;
        ULONG ticks;
    } cases[] = {
        {"reversed within one record", 600, 0, 400, 0, 0},
        {"start past the first record's length", 1500, 0, 500, 1, 500},
        {"end past the last record's length", 0, 1, 0x7FFFFFFF, 1, 2000},
        {"first record after the last", 0, 2, 100, 1, 0},
        {"negative start", -50, 0, 100, 0, 100},
    };
    for (const auto& c : cases) {
        DataDocument document;
        document.lengths = {1000, 2000};
        EXPECT_EQ(Tavrin::CountTicksInRange(&document, 0, c.start, c.first, c.end, c.last), c.ticks)
            << c.what;
    }
}

TEST(CountTicksInRange, ANullDocumentOrAnUnreadableRecordCountsZero)
{
    EXPECT_EQ(Tavrin::CountTicksInRange(nullptr, 0, 0, 0, 10, 3), 0u);
    DataDocument document;
    document.lengths = {1000, -1, 3000};
    EXPECT_EQ(Tavrin::CountTicksInRange(&document, 0, 0, 0, 100, 2), 1100u);
}

TEST(HostCalls, MaxOfHostCountsIs16WithoutADocumentAndForAnUnreadableCount)
{
    EXPECT_EQ(MOX::MaxOfHostCounts(nullptr), 16);
    DataDocument document;
    document.channelCount = 40;
    document.lengths = {1, 2};
    EXPECT_EQ(MOX::MaxOfHostCounts(&document), 40);
    document.channelCount = 3;
    EXPECT_EQ(MOX::MaxOfHostCounts(&document), 16);
}

TEST(HostCalls, GetHostRangeObjectRetriesFromTheEndMarkerWhenTheFirstRequestFails)
{
    DataDocument document;
    HostRangeRecord range{};
    EXPECT_TRUE(MOX::GetHostRangeObject(&document, 5, 100, &range));
    EXPECT_EQ(range.firstTick, 5);
    EXPECT_FALSE(MOX::GetHostRangeObject(&document, 5, 2000, &range));
    EXPECT_EQ(document.rangeStarts, (std::vector<LONG>{5, 5, 0x7FFFFFFE}));
    EXPECT_FALSE(MOX::GetHostRangeObject(nullptr, 5, 100, &range));
}

TEST(HostCalls, IsChannelFlaggedByBits31And30)
{
    DataDocument document;
    document.flags = {{0, 0x80000000}, {1, 0x40000000}, {2, 0xFFFFFFFF}};
    document.channelCount = 4;
    EXPECT_TRUE(Tavrin::IsChannelFlagged(&document, 0, true));
    EXPECT_TRUE(Tavrin::IsChannelFlagged(&document, 0, false));
    EXPECT_FALSE(Tavrin::IsChannelFlagged(&document, 1, true));
    EXPECT_TRUE(Tavrin::IsChannelFlagged(&document, 1, false));
    EXPECT_FALSE(Tavrin::IsChannelFlagged(&document, 2, false));
    // A channel without flags counts.
    EXPECT_TRUE(Tavrin::IsChannelFlagged(&document, 3, true));
    EXPECT_FALSE(Tavrin::IsChannelFlagged(&document, 9, false));
    Plain* plain = new Plain;
    plain->AddRef();
    EXPECT_FALSE(Tavrin::IsChannelFlagged(plain, 0, false));
    plain->Release();
}

}  // namespace
