#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/event_draw_class.h"
#include "host/event_draw_policies.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tests/fake_framework.h"
#include "kymora/services/document_calc.h"

namespace {

using Tavrin::TavrinEdpEvent;
using Tavrin::TavrinEvent;
using LoopDrawClass = VazorClient::TEventDrawClass<TavrinEvent, TypeIdClass<&TavrinEventDrawGUID, 0>,
                                                   Tavrin::TavrinEventDrawPolicy>;
using EdpDrawClass = VazorClient::TEventDrawClass<TavrinEdpEvent, TypeIdClass<&TavrinEventDrawGUID, 1>,
                                                  Tavrin::TavrinEdpEventDrawPolicy>;

// A host document whose loop data knows one loop: the event at tick 300 of record 1 is the
// fifth loop of the document (index 4).
class HostDocument final : public IDocumentCalc, public IChildDataContainer, public ITavrinLoopData {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid == IID_IDocumentCalc) *object = static_cast<IDocumentCalc*>(this);
        if (iid == IID_ITavrinLoopData) *object = static_cast<ITavrinLoopData*>(this);
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetCalcContext(ULONG*) override { return E_NOTIMPL; }
    HRESULT GetRecordLength(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetRecordTiming(LONG, double*) override { return E_NOTIMPL; }
    HRESULT DescribeSource(ULONG, LONG, IUnknown*, double*) override { return E_NOTIMPL; }
    HRESULT GetChildDataContainer(IChildDataContainer** container) override
    {
        *container = static_cast<IChildDataContainer*>(this);
        return S_OK;
    }
    HRESULT GetChannelContainer(IChannelContainer**) override { return E_NOTIMPL; }
    HRESULT GetDataEnd(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT GetChildData(ULONG, ULONG typeId, IUnknown** data) override
    {
        ULONG loopData = 0;
        MsgIdClass<&TavrinDocumentGUID, 5>::GetMsgId(&loopData);
        *data = typeId == loopData ? static_cast<ITavrinLoopData*>(this) : nullptr;
        return *data != nullptr ? S_OK : S_FALSE;
    }
    LONG FindLoopIndexByPosition(LONG position, LONG record) override
    {
        return position == 300 && record == 1 ? 2 : -1;
    }
    LONG EventToLoopIndex(LONG index) override { return index + 2; }
    HRESULT FindLoopEventAt(LONG, TavrinEvent*, LONG*) override { return E_NOTIMPL; }
    HRESULT GetScaledParameter(LONG, LONG, double*) override { return E_NOTIMPL; }
    HRESULT GetParameterTitle(LONG, IVSKString**) override { return E_NOTIMPL; }
    HRESULT GetParameterName(LONG, LONG, IVSKString**) override { return E_NOTIMPL; }
    HRESULT GetEventParameter(const TavrinEvent*, LONG, double*) override { return E_NOTIMPL; }
    HRESULT GetParameterSummary(LONG, double*, double*, double*, LONG*) override { return E_NOTIMPL; }
    HRESULT GetRelation(LONG, LoopRelation*) override { return E_NOTIMPL; }
    HRESULT GetTangentEndSystole(LONG, LONG, LONG*, double*, double*) override { return E_NOTIMPL; }
};

TavrinEvent Loop(std::int32_t state, double value, double heartRate)
{
    TavrinEvent event;
    std::memset(&event, 0, sizeof event);
    event.tick = 300;
    event.state = state;
    event.value = value;
    event.hr = heartRate;
    return event;
}

std::wstring Tooltip(IEventDrawClass& drawClass, IUnknown* document, LONG record, const void* event)
{
    IVSKString* text = nullptr;
    EXPECT_EQ(drawClass.GetTooltip(0, document, record, event, 0, 0, &text), S_OK);
    std::wstring value = text->GetText();
    text->Release();
    return value;
}

class EventMarks : public testing::Test {
protected:
    void SetUp() override
    {
        fake::InstallFramework();
        loops->AddRef();
        edps->AddRef();
    }
    void TearDown() override
    {
        loops->Release();
        edps->Release();
    }

    LoopDrawClass* loops = new LoopDrawClass;
    EdpDrawClass* edps = new EdpDrawClass;
    HostDocument host;
    IUnknown* document = static_cast<IDocumentCalc*>(&host);
};

TEST_F(EventMarks, ColoursByLoopState)
{
    const struct {
        std::int32_t state;
        DWORD colour;
    } cases[] = {{0, 0x00FF00}, {1, 0x404040}, {2, 0x808080}, {7, 0x00FF00}};
    for (const auto& c : cases) {
        const TavrinEvent event = Loop(c.state, 1.0, 60.0);
        DWORD colour = 0;
        EXPECT_EQ(loops->GetColour(0, &event, &colour), S_OK);
        EXPECT_EQ(colour, c.colour) << "state " << c.state;
    }
    const TavrinEdpEvent point{};
    DWORD colour = 0;
    EXPECT_EQ(edps->GetColour(0, &point, &colour), S_OK);
    EXPECT_EQ(colour, 0x00FF00u);
}

TEST_F(EventMarks, ANullEventFailsAndLeavesTheOutValue)
{
    DWORD colour = 7;
    IVSKString* text = nullptr;
    EXPECT_EQ(loops->GetColour(0, nullptr, &colour), E_FAIL);
    EXPECT_EQ(edps->GetColour(0, nullptr, &colour), E_FAIL);
    EXPECT_EQ(colour, 7u);
    EXPECT_EQ(loops->GetTooltip(0, document, 1, nullptr, 0, 0, &text), E_FAIL);
    EXPECT_EQ(edps->GetTooltip(0, document, 1, nullptr, 0, 0, &text), E_FAIL);
    EXPECT_EQ(text, nullptr);
}

TEST_F(EventMarks, LoopTooltipsNameTheLoopValueAndPeriod)
{
    // Index 2 in the record is loop 4 of the document, shown as number 5; 60 / 120 = 0.5 s.
    const TavrinEvent ordinary = Loop(0, 12.5, 120.0);
    EXPECT_EQ(Tooltip(*loops, document, 1, &ordinary), L"Tavrin: 5; Value = 12.5; Period = 0.5 s");
    const TavrinEvent excluded = Loop(1, 12.5, 120.0);
    EXPECT_EQ(Tooltip(*loops, document, 1, &excluded),
              L"Tavrin: 5, Excluded. Value = 12.5; Period = 0.5 s");
    const TavrinEvent last = Loop(2, 12.5, 120.0);
    EXPECT_EQ(Tooltip(*loops, document, 1, &last), L"Last in block. Value = 12.5");
    const TavrinEvent stopped = Loop(0, 12.5, 0.0);
    EXPECT_EQ(Tooltip(*loops, document, 1, &stopped), L"Tavrin: 5; Value = 12.5; Period = inf s");
}

TEST_F(EventMarks, AnEventTheLoopDataDoesNotKnowIsLoopZero)
{
    const TavrinEvent event = Loop(0, 0.5, 60.0);
    EXPECT_EQ(Tooltip(*loops, document, 2, &event), L"Tavrin: 0; Value = 0.5; Period = 1 s");
    EXPECT_EQ(Tooltip(*loops, nullptr, 1, &event), L"Tavrin: 0; Value = 0.5; Period = 1 s");
}

TEST_F(EventMarks, EdpTooltipAndTheNamesAndTypeIdsTheHostLooksUp)
{
    const TavrinEdpEvent point{};
    EXPECT_EQ(Tooltip(*edps, document, 1, &point), L"EDP Event");
    ULONG loopType = 0, edpType = 0;
    ASSERT_EQ(loops->GetTypeId(&loopType), S_OK);
    ASSERT_EQ(edps->GetTypeId(&edpType), S_OK);
    EXPECT_EQ(loopType & 0xFFFF, 0u);
    EXPECT_EQ(edpType, loopType | 1);
    for (IPODEventDrawClass* drawClass : {static_cast<IPODEventDrawClass*>(loops),
                                          static_cast<IPODEventDrawClass*>(edps)}) {
        BSTR name = SysAllocString(L"previous");
        EXPECT_EQ(drawClass->GetName(&name), S_OK);
        EXPECT_STREQ(name, L"DoRovuEventDrawClass");
        SysFreeString(name);
        ULONG zero = 9;
        EXPECT_EQ(drawClass->Reserved4(&zero), S_OK);
        EXPECT_EQ(zero, 0u);
        EXPECT_EQ(drawClass->Reserved6(0), S_FALSE);
    }
}

}  // namespace
