/*
 * Exercises IDocumentData, the interface through which modules create channels, give them
 * expressions and titles, attach items and open streams. A CalcChannelRef returned by one call is
 * the key for the next: a channel is created, gets its text, and is then resolved, listed or
 * opened. The calls answer with HRESULTs, and the tests tell E_INVALIDARG for a bad request from
 * S_FALSE for a plain no. The fixture supplies one recorded channel of 1000 samples and a registry
 * of its own.
 */
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/document_data.h"
#include "kymora/document.h"

#include "fake_classes.h"
#include "probe_calculation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kymora::calc {
namespace {

class DocumentDataTest : public ::testing::Test {
protected:
    DocumentDataTest()
    {
        document.add_channel(L"Pressure", L"mmHg");
        document.add_record(0.0, 0.001);
        document.append_samples(0, 0, std::vector<float>(1000, 3.0f));
        // Makes the name Every known to expressions bound by this engine.
        registry.register_class(probe::EveryGuid, probe::every_class());
        // Attach takes over the reference that comes with the new object; an assignment would add
        // a second one and the object would never go.
        data.Attach(create_document_data(engine));
    }

    // Creates a channel, or finds the one that has the name already, and hands out its reference.
    // A null name lets the document choose one, which the caller can get through the second
    // parameter.
    CalcChannelRef create(const wchar_t* name, std::wstring* madeName = nullptr)
    {
        CalcChannelRef ref;
        BSTR text = nullptr;
        EXPECT_EQ(data->CreateChannel(0, 0, name, &text, &ref), S_OK);
        if (madeName) *madeName = text;
        // The name belongs to the caller, so it is copied first and then freed.
        SysFreeString(text);
        return ref;
    }

    std::wstring text_of(CalcChannelRef ref)
    {
        BSTR text = nullptr;
        data->GetChannelText(0, ref, &text);
        // No text at all reads as an empty text here, so a channel without an expression compares
        // equal to an empty string.
        std::wstring result = text ? text : L"";
        SysFreeString(text);
        return result;
    }

    // The order of the members matters: the fakes and the engine refer to the registry, and the
    // engine to the document. Members go in reverse order, so the interface is released while the
    // engine still exists.
    CalcRegistry registry;
    testing::FakeClasses fakes{registry};
    Document document;
    CalcDocument engine{document, registry};
    ComPtr<IDocumentData> data;
};

TEST_F(DocumentDataTest, AnUnnamedChannelBecomesTheNextVirtualChannelThatExpressionsRead)
{
    std::wstring name;
    const CalcChannelRef first = create(nullptr, &name);
    EXPECT_EQ(name, L"vch1");
    // The index counts from 0 and the name from 1, so vch1 has index 0.
    EXPECT_EQ(first, (CalcChannelRef{VirtualChannelBase, 0}));
    ASSERT_EQ(data->SetChannelText(0, first, L"CMPeakDet(ch1,0.1,0,120)"), S_OK);

    const CalcChannelRef second = create(nullptr, &name);
    EXPECT_EQ(name, L"vch2");
    EXPECT_EQ(data->SetChannelText(0, second, L"PVEdpDet(ch1,vch1)"), S_OK);
    EXPECT_EQ(text_of(second), L"PVEdpDet(ch1,vch1)");

    // Creating a named channel twice finds it the second time.
    const CalcChannelRef tavrin = create(L"tavrin");
    EXPECT_EQ(create(L"TAVRIN"), tavrin);
    // The name of a recorded channel gives that channel and makes no virtual one.
    EXPECT_EQ(create(L"ch1"), (CalcChannelRef{0, 0}));

    CalcChannelRef resolved;
    ASSERT_EQ(data->ResolveChannel(0, L"vch2", &resolved), S_OK);
    EXPECT_EQ(resolved, second);
    ASSERT_EQ(data->ResolveChannel(0, L"ch1", &resolved), S_OK);
    EXPECT_EQ(resolved, (CalcChannelRef{0, 0}));
    EXPECT_EQ(data->ResolveChannel(0, L"vch9", &resolved), E_INVALIDARG);
    // A calculation's events stand on the channel it reads.
    ASSERT_EQ(data->ResolveChannel(0, L"CMPeakDet(ch1, 0.5, 0)", &resolved), S_OK);
    EXPECT_EQ(resolved, (CalcChannelRef{0, 0}));
    // An expression that reads a channel the document does not have cannot be resolved.
    EXPECT_EQ(data->ResolveChannel(0, L"CMPeakDet(ch9, 0.5, 0)", &resolved), E_INVALIDARG);
}

// The items a user chooses an event source among: every virtual channel by name; a source is
// one the user titled whose calculation gives events.
TEST_F(DocumentDataTest, TheItemsAreTheVirtualChannelsAndTitledEventCalculationsAreSources)
{
    const CalcChannelRef peaks = create(nullptr);
    ASSERT_EQ(data->SetChannelText(0, peaks, L"CMPeakDet(ch1,0.1,0,120)"), S_OK);
    // Has the same calculation as the first channel but gets no title, so the title alone makes
    // the difference.
    const CalcChannelRef untitled = create(L"pva");
    ASSERT_EQ(data->SetChannelText(0, untitled, L"CMPeakDet(ch1,0.1,0,120)"), S_OK);
    const CalcChannelRef samples = create(L"doubled");
    ASSERT_EQ(data->SetChannelText(0, samples, L"ch1"), S_OK);
    const CalcChannelRef empty = create(L"empty");
    // Titles are given by name, unlike texts, which are set through the reference.
    for (const wchar_t* name : {L"vch1", L"doubled", L"empty"})
        ASSERT_EQ(data->SetChannelTitle(0, name, L"Chosen"), S_OK);

    std::vector<std::wstring> names;
    BSTR name = nullptr;
    // The items are counted from 0 until the answer is no longer S_OK; the caller frees every name
    // it receives.
    for (ULONG index = 0; data->GetItemName(0, AllChannelItems, index, &name) == S_OK; ++index) {
        names.emplace_back(name);
        SysFreeString(name);
    }
    // The items come in the order in which they were created, and an unnamed channel shows its
    // given name.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"vch1", L"pva", L"doubled", L"empty"}));
    EXPECT_EQ(data->GetItemName(0, 0, 0, &name), S_FALSE) << "a recorded channel has no items";

    CalcChannelRef found;
    ASSERT_EQ(data->FindItem(0, L"PVA", &found), S_OK);
    EXPECT_EQ(found, untitled);
    EXPECT_EQ(data->FindItem(0, L"ch1", &found), E_INVALIDARG) << "a recorded channel is no item";

    const struct {
        CalcChannelRef item;
        HRESULT source;
    } cases[] = {{peaks, S_OK}, {untitled, S_FALSE}, {samples, S_FALSE}, {empty, S_FALSE}, {{0, 0}, S_FALSE}};
    // The first item passes. The others fail in turn for having no title, giving samples, having
    // no expression and being a recorded channel.
    for (const auto& [item, source] : cases)
        EXPECT_EQ(data->IsEventSource(0, item), source) << item.index;
}

// An empty ECG source setting yields "PVEcgEdpDet(" followed by the limits: the install
// fails and the channel keeps what it had.
TEST_F(DocumentDataTest, RefusesAnExpressionWithAnEmptyArgumentAndKeepsTheChannel)
{
    const CalcChannelRef channel = create(L"tavrin");
    ASSERT_EQ(data->SetChannelText(0, channel, L"PVEcgEdpDet(ch1)"), E_INVALIDARG);  // ill-typed
    // A refused first expression leaves the channel empty, not half set.
    EXPECT_EQ(text_of(channel), L"");
    ASSERT_EQ(data->SetChannelText(0, channel, L"CMPeakDet(ch1, 20, 0)"), S_OK);
    EXPECT_EQ(data->SetChannelText(0, channel, L"PVEcgEdpDet(, 0, 0, 2147483647, 2147483647)"), E_INVALIDARG);
    EXPECT_EQ(text_of(channel), L"CMPeakDet(ch1, 20, 0)");
    // Unlike an empty argument, an empty text is accepted, and it clears the channel.
    EXPECT_EQ(data->SetChannelText(0, channel, L""), S_OK);
    EXPECT_EQ(text_of(channel), L"");
}

TEST_F(DocumentDataTest, AddsListsAndRemovesChannelItems)
{
    const CalcChannelItem tag{0x1234, 4, 0x801D0001, 0};
    // Starts at 99 so that the 0 checked below must have been written by the call.
    ULONG count = 99;
    EXPECT_EQ(data->EnumItems(0, 0, 0xC0000000, 0, nullptr, &count), S_FALSE);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(data->AddItem(0, 0, 0xC0000000, &tag), S_OK);
    CalcChannelItem item;
    ASSERT_EQ(data->EnumItems(0, 0, 0xC0000000, 0, &item, &count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(item.key, 0x1234u);
    EXPECT_EQ(item.type, 0x801D0001u);
    EXPECT_EQ(data->RemoveItem(0, 0, 0xC0000000, &tag), S_OK);
    // The item is gone after the first removal, so the second finds nothing and says S_FALSE.
    EXPECT_EQ(data->RemoveItem(0, 0, 0xC0000000, &tag), S_FALSE);
    // The document has a single recorded channel, so index 5 is an error.
    EXPECT_EQ(data->AddItem(0, 5, 0xC0000000, &tag), E_INVALIDARG);
}

TEST_F(DocumentDataTest, OpensAVirtualChannelAsTheStreamOfItsKind)
{
    const CalcChannelRef channel = create(nullptr);
    ASSERT_EQ(data->SetChannelText(0, channel, L"Every(ch1, 300)"), S_OK);
    IUnknown* stream = nullptr;
    // Its samples are those of the channel its events stand on.
    ASSERT_EQ(data->OpenChannel(0x80000004, static_cast<LONG>(channel.index), CalcKindSampleSource, 0, 0,
                                CalcEndTick, &stream),
              S_OK);
    IEnumFloatEx* samples = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(&samples)), S_OK);
    // One more than the record holds, so a single call both delivers the 1000 samples and reports
    // the end.
    std::vector<float> read(1001);
    ULONG fetched = 0;
    EXPECT_EQ(samples->Next(1001, read.data(), &fetched), S_FALSE);
    // Cut down to what was delivered, so the comparison also checks the count.
    read.resize(fetched);
    EXPECT_EQ(read, std::vector<float>(1000, 3.0f));
    samples->Release();
    stream->Release();
    ASSERT_EQ(data->OpenChannel(0x80000004, static_cast<LONG>(channel.index), CalcKindEventSource, 0, 0,
                                CalcEndTick, &stream),
              S_OK);
    IEnumEventEx* events = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(&events)), S_OK);
    // Room for eight events of 16 bytes. Every 300 ticks in 1000 gives ticks 0, 300, 600 and 900,
    // so one call reaches the end.
    char buffer[16 * 8];
    ULONG count = 0;
    LONG position = 0;
    EXPECT_EQ(events->Next(sizeof buffer, CalcEndTick, buffer, &count, &position), S_FALSE);
    EXPECT_EQ(count, 4u);
    events->Release();
    stream->Release();
    EXPECT_EQ(data->OpenChannel(0, 0, CalcKindSampleSource, 3, 0, CalcEndTick, &stream), E_INVALIDARG);
}

TEST_F(DocumentDataTest, AVirtualChannelWithoutAnExpressionFailsToOpen)
{
    const CalcChannelRef channel = create(nullptr);
    // Starts as a pointer that is not null, which proves that a failed call sets it to null
    // itself.
    IUnknown* stream = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(data->OpenChannel(0x80000004, static_cast<LONG>(channel.index), CalcKindEventSource, 0, 0,
                                CalcEndTick, &stream),
              E_FAIL);
    EXPECT_EQ(stream, nullptr);
    // Setting an expression and clearing it again must lead back to the same failure as never
    // having had one.
    ASSERT_EQ(data->SetChannelText(0, channel, L"Every(ch1, 300)"), S_OK);
    ASSERT_EQ(data->SetChannelText(0, channel, L""), S_OK);
    EXPECT_EQ(data->OpenChannel(0x80000004, static_cast<LONG>(channel.index), CalcKindEventSource, 0, 0,
                                CalcEndTick, &stream),
              E_FAIL);
    EXPECT_EQ(stream, nullptr);
}

}  // namespace
}  // namespace kymora::calc
