#include "analysis/record_tags.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The items of one channel, behind the document's data interface.
struct FakeData final : IDocumentData {
    LONG channel = 3;
    std::vector<CalcChannelItem> items;
    std::vector<CalcChannelItem> removed;
    std::vector<ULONG> kinds;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IDocumentData ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateChannel(ULONG, WORD, const wchar_t*, BSTR*, CalcChannelRef*) override { return E_NOTIMPL; }
    HRESULT GetChannelText(ULONG, CalcChannelRef, BSTR*) override { return E_NOTIMPL; }
    HRESULT SetChannelText(ULONG, CalcChannelRef, const wchar_t*) override { return E_NOTIMPL; }
    HRESULT SetChannelProperty(ULONG, const wchar_t*, LONG) override { return E_NOTIMPL; }
    HRESULT SetChannelTitle(ULONG, const wchar_t*, const wchar_t*) override { return E_NOTIMPL; }
    HRESULT EnumItems(ULONG, LONG which, ULONG kind, ULONG index, CalcChannelItem* item,
                      ULONG* count) override
    {
        kinds.push_back(kind);
        if (which != channel)
            return E_INVALIDARG;
        *count = static_cast<ULONG>(items.size());
        if (index >= items.size())
            return S_FALSE;
        *item = items[index];
        return S_OK;
    }
    HRESULT AddItem(ULONG, LONG, ULONG, const CalcChannelItem*) override { return E_NOTIMPL; }
    HRESULT RemoveItem(ULONG, LONG, ULONG kind, const CalcChannelItem* item) override
    {
        kinds.push_back(kind);
        removed.push_back(*item);
        return S_OK;
    }
    HRESULT ResolveChannel(ULONG, const wchar_t*, CalcChannelRef*) override { return E_NOTIMPL; }
    HRESULT OpenChannel(ULONG, LONG, ULONG, LONG, LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetItemName(ULONG, LONG, ULONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT FindItem(ULONG, const wchar_t*, CalcChannelRef*) override { return E_NOTIMPL; }
    HRESULT IsEventSource(ULONG, CalcChannelRef) override { return E_NOTIMPL; }
};

TEST(RecordTagsTest, ATagIsAnItemWithTheKeyAndTheTagType)
{
    FakeData data;
    EXPECT_FALSE(Tavrin::HasRecordTag(&data, 3, 42));  // no items
    data.items = {{42, 4, 0x801D0002, 0}, {41, 4, Tavrin::RecordTagType, 0}};
    EXPECT_FALSE(Tavrin::HasRecordTag(&data, 3, 42));
    data.items.push_back({42, 4, Tavrin::RecordTagType, 0});
    EXPECT_TRUE(Tavrin::HasRecordTag(&data, 3, 42));
    EXPECT_FALSE(Tavrin::HasRecordTag(&data, 4, 42));  // a channel the document lacks
    EXPECT_FALSE(Tavrin::HasRecordTag(nullptr, 3, 42));
    for (ULONG kind : data.kinds)
        EXPECT_EQ(kind, 0xC0000000u);
}

TEST(RecordTagsTest, RemovingPassesTheTagItem)
{
    FakeData data;
    Tavrin::RemoveRecordTag(&data, 3, 0x0000000180000000ull);
    ASSERT_EQ(data.removed.size(), 1u);
    EXPECT_EQ(data.removed[0].key, 0x0000000180000000ull);
    EXPECT_EQ(data.removed[0].size, 4u);
    EXPECT_EQ(data.removed[0].type, Tavrin::RecordTagType);
    EXPECT_EQ(data.removed[0].payload, 0u);
    Tavrin::RemoveRecordTag(nullptr, 3, 1);  // nothing to remove through
}

}  // namespace
