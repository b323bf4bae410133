#include "host/host_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fake_framework.h"
#include "fresh_process.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"

namespace {

std::wstring TextOf(IVSKString* text)
{
    BSTR value = nullptr;
    text->GetBSTR(&value);
    std::wstring result = value != nullptr ? value : L"";
    SysFreeString(value);
    return result;
}

class Message final : public IValuePairMessage {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IHostMessage || iid == IID_IValuePairMessage
                      ? this
                      : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetStrings(IVSKString* a, IVSKString* b) override
    {
        first = TextOf(a);
        second = TextOf(b);
        return S_OK;
    }
    HRESULT SetNumbers(double, double) override { return E_NOTIMPL; }

    std::wstring first, second;
};

class Item final : public IDataSource {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IDataSource ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetObject(IUnknown* object) override
    {
        attached = object;
        return S_OK;
    }
    HRESULT GetDataObject(IUnknown**) override { return E_NOTIMPL; }
    HRESULT Reset() override { return E_NOTIMPL; }

    IUnknown* attached = nullptr;
};

// A data document whose one item is at (first, second) = (5, 9).
class Target final : public IDataDocument {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IDataDocument ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetChannelCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetItem(LONG index, ULONG kind, IUnknown** found) override
    {
        *found = index == 5 && kind == 9 ? &item : nullptr;
        return *found != nullptr ? S_OK : E_INVALIDARG;
    }
    HRESULT GetRecordCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetCount(ULONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetRangeObject(ULONG, LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetRecord(LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetRangeObject2(ULONG, LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT TestRange(ULONG, LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetTickCount(IUnknown*, LONG, ULONG, LONG*) override { return E_NOTIMPL; }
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

    Item item;
};

class Results final : public IResultService, public IHostResult {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // As the host's: the result of a post answers no query for IHostResult.
        if (iid == IID_IUnknown || iid == IID_IResultService)
            *object = static_cast<IResultService*>(this);
        else
            *object = nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Post(IUnknown* item, IUnknown* message, ULONG, IUnknown** result) override
    {
        posted = {item, message};
        *result = static_cast<IHostResult*>(this);
        return S_OK;
    }
    HRESULT Wait(ULONG reserved, ULONG timeout) override
    {
        waited = {reserved, timeout};
        return waitResult;
    }

    std::pair<IUnknown*, IUnknown*> posted{nullptr, nullptr};
    std::pair<ULONG, ULONG> waited{1, 1};
    HRESULT waitResult = S_OK;
};

TEST(SendDataMessageAndWait, SendsBothTextsAboutTheTargetsItemAndWaitsForTheResult)
{
    host_tests::ExpectInFreshProcess([] {
        fake::InstallFramework();
        fake::FakeFramework& framework = fake::Framework();
        Message message;
        Target target;
        Results results;
        framework.hostMessage = static_cast<IValuePairMessage*>(&message);
        const ULONG key = MOX::GetMessageIdBase();
        ASSERT_NE(key, 0u);
        framework.objects[key] = static_cast<IResultService*>(&results);

        EXPECT_TRUE(MOX::SendDataMessageAndWait(&target, key, L"P * 2", L"", 5, 9));
        ULONG id = 0;
        ASSERT_TRUE((MsgIdClass<&HostMsgGUID_C3397303, 1>::TryGetMsgId(id)));
        EXPECT_EQ(framework.messageIds, std::vector<ULONG>{id});
        EXPECT_EQ(message.first, L"P * 2");
        EXPECT_EQ(message.second, L"");
        EXPECT_EQ(target.item.attached, static_cast<IUnknown*>(&message));
        EXPECT_EQ(results.posted.first, static_cast<IUnknown*>(&target.item));
        EXPECT_EQ(results.posted.second, static_cast<IUnknown*>(&message));
        EXPECT_EQ(results.waited, (std::pair<ULONG, ULONG>{0, 0xFFFF}));

        results.waitResult = E_FAIL;
        EXPECT_FALSE(MOX::SendDataMessageAndWait(&target, key, L"P", L"", 5, 9));
        results.waitResult = S_OK;
        EXPECT_FALSE(MOX::SendDataMessageAndWait(&target, key, L"P", L"", 5, 8)) << "no item";
        EXPECT_FALSE(MOX::SendDataMessageAndWait(&target, key + 1, L"P", L"", 5, 9))
            << "no result service under the key";
        EXPECT_FALSE(MOX::SendDataMessageAndWait(nullptr, key, L"P", L"", 5, 9));
        framework.hostMessage = nullptr;
        EXPECT_FALSE(MOX::SendDataMessageAndWait(&target, key, L"P", L"", 5, 9)) << "no message";
    });
}

}  // namespace
