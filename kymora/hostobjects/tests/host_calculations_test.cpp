// The host document's calculation side as the module's document meets it: virtual channels
// given their expressions by a two-value message about their item, what they depend on, the
// module's child data, the end of the data, and the progress the module shows.

#include "foundation/wide_string.h"
#include "host/data_document_interfaces.h"
#include "host/vazor_interfaces.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/document_data.h"
#include "kymora/document.h"
#include "kymora/hostobjects/calculated_channel.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/services.h"
#include "kymora/hostobjects/value_pair_message.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

// Sets up a host document over two recorded channels, which expressions call ch1 (Pressure, index
// 0) and ch2 (Volume, index 1). Record 0 holds 300 samples of Pressure and 200 of Volume; record 1
// holds 120 samples of Volume and none of Pressure. The tests add virtual channels with Create and
// give them expressions with Send.
class HostCalculations : public ::testing::Test {
protected:
    HostCalculations() : data(std::make_shared<Document>())
    {
        data->add_channel(L"Pressure", L"mmHg");
        data->add_channel(L"Volume", L"uL");
        data->add_record(0, 0.001);
        data->append_samples(0, 0, std::vector<float>(300, 1.0f));
        data->add_record(1, 0.001);
        data->append_samples(0, 1, std::vector<float>(200, 1.0f));
        data->append_samples(1, 1, std::vector<float>(120, 1.0f));
        host = HostDocument::create(data);
        host->QueryInterface(IID_IDocumentData, reinterpret_cast<void**>(channels.ReleaseAndGetAddressOf()));
    }

    CalcChannelRef Create(const wchar_t* name)
    {
        CalcChannelRef made;
        // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns one.
        EXPECT_EQ(channels->CreateChannel(0, 0, name, nullptr, &made), S_OK);
        return made;
    }
    // A two-value message with the text, posted about the channel's item: what SetObject says.
    HRESULT Send(const CalcChannelRef& channel, const wchar_t* text)
    {
        ComPtr<IUnknown> item;
        // A channel the document does not have ends here, so E_FAIL is this helper's own answer
        // and no message has been made or sent.
        if (FAILED(host->GetItem(static_cast<LONG>(channel.index), channel.kind, item.ReleaseAndGetAddressOf())))
            return E_FAIL;
        ComPtr<IDataSource> source;
        item->QueryInterface(IID_IDataSource, reinterpret_cast<void**>(source.ReleaseAndGetAddressOf()));
        ComPtr<IValuePairMessage> message;
        create_value_pair_message(0x00420001, IID_IValuePairMessage,
                                  reinterpret_cast<void**>(message.ReleaseAndGetAddressOf()));
        ComPtr<IVSKString> first, second;
        // Attach takes the pointer over without adding a reference, so the ComPtr's release is the
        // one that balances GetInterface.
        first.Attach(VSK::String(text).GetInterface());
        second.Attach(VSK::String().GetInterface());
        // The expression travels as the first of the two strings.
        message->SetStrings(first.Get(), second.Get());
        return source->SetObject(message.Get());
    }
    // Takes over the caller's reference and releases it, so a list can be passed only once. A null
    // list counts as empty, which is how a missing answer compares equal to no dependents.
    std::vector<LONG> Listed(IChannelIndexList* list)
    {
        std::vector<LONG> listed;
        LONG count = 0;
        if (list == nullptr) return listed;
        list->GetCount(&count);
        for (LONG i = 0; i < count; ++i) {
            LONG channel = 0;
            list->GetChannel(i, &channel);
            listed.push_back(channel);
        }
        list->Release();
        return listed;
    }

    // Members are destroyed in reverse order, so the queried interface is let go before the host
    // document, and that before the fixture's share of the recording.
    std::shared_ptr<Document> data;
    ComPtr<HostDocument> host;
    ComPtr<IDocumentData> channels;
};

TEST_F(HostCalculations, AMessageAboutAVirtualChannelInstallsItsTextOrIsRefusedWithTheReason)
{
    const CalcChannelRef volume = Create(L"volume2");
    // The first virtual channel has the index VirtualChannelBase itself. The engine and refusal()
    // count virtual channels from 0, hence the 0 in the checks below.
    ASSERT_EQ(volume.index, calc::VirtualChannelBase);
    EXPECT_EQ(Send(volume, L"ch2"), S_OK);
    EXPECT_EQ(host->engine().virtual_channel_expression(0), L"ch2");
    EXPECT_EQ(host->refusal(0), nullptr);

    // A refusal has two sides: the installed expression stays ch2, while the refused text and a
    // reason naming the unknown function are kept beside it.
    EXPECT_EQ(Send(volume, L"Unknown(ch1)"), E_INVALIDARG);
    EXPECT_EQ(host->engine().virtual_channel_expression(0), L"ch2") << "a refused text changes nothing";
    ASSERT_NE(host->refusal(0), nullptr);
    EXPECT_EQ(host->refusal(0)->expression, L"Unknown(ch1)");
    EXPECT_NE(host->refusal(0)->reason.find(L"Unknown"), std::wstring::npos) << host->refusal(0)->reason;
    EXPECT_EQ(Send(volume, L"ch1"), S_OK);
    EXPECT_EQ(host->refusal(0), nullptr) << "a text taken clears the refusal";
    // One virtual channel exists, so index 7 has no item and Send stops before it reaches
    // SetObject.
    EXPECT_EQ(Send({calc::VirtualChannelBase + 7, 0}, L"ch1"), E_FAIL) << "no such channel";
}

// What depends on a channel: the calculations that read it, directly or through others.
TEST_F(HostCalculations, TheCalculationsReadingAChannelDependOnIt)
{
    const CalcChannelRef inner = Create(L"inner");
    const CalcChannelRef outer = Create(L"outer");
    ASSERT_EQ(Send(inner, L"ch2 * 2"), S_OK);
    ASSERT_EQ(Send(outer, L"ch1 + inner"), S_OK);
    const auto innerIndex = static_cast<LONG>(inner.index);
    const auto outerIndex = static_cast<LONG>(outer.index);
    // inner reads ch2, which is source 1, and outer reads ch1 and inner. Source 1 therefore lists
    // inner directly and outer by way of inner, while source 0 lists only outer. Nothing reads
    // outer, and no channel has index 2; both give an empty list with S_OK rather than an error.
    const struct {
        LONG source;
        std::vector<LONG> dependents;
    } cases[] = {
        {1, {innerIndex, outerIndex}},
        {0, {outerIndex}},
        {innerIndex, {outerIndex}},
        {outerIndex, {}},
        {2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        IChannelIndexList* recorded = nullptr;
        IChannelIndexList* virtuals = nullptr;
        ASSERT_EQ(host->GetChannelDependencies(0, c.source, 0, 0xFFFF, &recorded, &virtuals), S_OK);
        EXPECT_EQ(recorded, nullptr) << "a recorded channel reads nothing";
        // Listed also releases the list, and the comparison is exact in order: inner comes before
        // outer.
        EXPECT_EQ(Listed(virtuals), c.dependents);
    }
}

// The host's channel-calculation class checks an expression for a virtual channel without
// installing it: the unit of the recorded channel it stands on (directly or through another
// virtual channel), none for the empty expression, a refusal for what the engine refuses or a
// channel that would read itself.
TEST_F(HostCalculations, TheCalculationClassChecksAnExpressionWithTheUnitOfItsValues)
{
    const CalcChannelRef inner = Create(L"inner");
    const CalcChannelRef checked = Create(L"checked");
    ASSERT_EQ(Send(inner, L"ch2 * 2"), S_OK);
    ComPtr<IExpressionCheck> check;
    ASSERT_EQ(calculated_channel_class().QueryInterface(IID_IExpressionCheck,
                                                        reinterpret_cast<void**>(check.ReleaseAndGetAddressOf())),
              S_OK);
    // The unit follows the recorded channel underneath: inner stands for ch2 * 2, so an expression
    // of inner alone has Volume's uL. The last case is refused because the channel being checked
    // would read itself.
    const struct {
        const wchar_t* expression;
        HRESULT result;
        const wchar_t* unit;
    } cases[] = {
        {L"ch1 + 1", S_OK, L"mmHg"},
        {L"inner", S_OK, L"uL"},
        {L"", S_FALSE, nullptr},
        {L"Unknown(ch1)", E_INVALIDARG, nullptr},
        {L"checked + 1", E_INVALIDARG, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.expression)));
        // Starts as null for the cases that give no unit. The comparison treats null as an empty
        // text, and SysFreeString accepts null.
        BSTR unit = nullptr;
        LONG prefix = 0;
        EXPECT_EQ(check->CheckExpression(static_cast<IVazorDocument*>(host.Get()), checked, c.expression, &unit, &prefix),
                  c.result);
        EXPECT_EQ(unit != nullptr ? std::wstring(unit) : std::wstring(), c.unit != nullptr ? c.unit : L"");
        // The prefix is compared only for an accepted expression; the other cases make no
        // statement about it.
        if (c.result == S_OK) {
            EXPECT_EQ(prefix, 1);
        }
        SysFreeString(unit);
    }
    // Virtual channel 1 is the one named checked, the target of the calls above.
    EXPECT_EQ(host->engine().virtual_channel_expression(1), L"") << "nothing installed";
    BSTR unit = nullptr;
    LONG prefix = 0;
    EXPECT_EQ(check->CheckExpression(nullptr, checked, L"ch1", &unit, &prefix), E_INVALIDARG) << "no document";
    // Index 0 is the recorded Pressure channel, so the call is refused although the expression
    // itself is valid.
    EXPECT_EQ(check->CheckExpression(static_cast<IVazorDocument*>(host.Get()), {0, 0}, L"ch1", &unit, &prefix),
              E_INVALIDARG)
        << "no virtual channel";
}

// The channels a preview reserves go with its set: removed while they are the document's last,
// a refused expression's reason with them; one another channel came after only loses its
// expression, so that no reference moves.
TEST_F(HostCalculations, ThePreviewsChannelsGoWithItsSet)
{
    // Takes the first virtual index, so the reserved channels start at base + 1. Names count from
    // one, which makes the first of them vch2.
    Create(L"kept");
    ComPtr<IPreviewChannelSource> source;
    ASSERT_EQ(host->QueryInterface(IID_IPreviewChannelSource, reinterpret_cast<void**>(source.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IPreviewChannels> set;
    ASSERT_EQ(source->CreatePreviewChannels(0xC0000000, set.ReleaseAndGetAddressOf()), S_OK);
    CalcChannelRef first, second;
    BSTR name = nullptr;
    ASSERT_EQ(set->ReserveChannel(&name, &first), S_OK);
    EXPECT_EQ(std::wstring(name), L"vch2");
    SysFreeString(name);
    // The name is optional: a null pointer reserves the channel without giving out a BSTR to free.
    ASSERT_EQ(set->ReserveChannel(nullptr, &second), S_OK);
    EXPECT_EQ(first, (CalcChannelRef{calc::VirtualChannelBase + 1, 0xC0000000}));
    EXPECT_EQ(second, (CalcChannelRef{calc::VirtualChannelBase + 2, 0xC0000000}));
    ASSERT_EQ(Send(first, L"ch1"), S_OK);
    EXPECT_EQ(Send(second, L"Unknown(vch2)"), E_INVALIDARG);
    // Drops the only reference to the set, which makes it clean up. Of the three virtual channels
    // only kept remains, and the refusal recorded for index 2 is gone as well.
    set = nullptr;
    EXPECT_EQ(host->engine().virtual_channel_count(), 1u);
    EXPECT_EQ(host->refusal(2), nullptr);

    // The second round reserves index 1 again, but now a lasting channel follows it at index 2.
    // Removing the reserved one would move that channel down to 1.
    ASSERT_EQ(source->CreatePreviewChannels(0xC0000000, set.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(set->ReserveChannel(nullptr, &first), S_OK);
    ASSERT_EQ(Send(first, L"ch1"), S_OK);
    Create(L"after");
    set = nullptr;
    // The three are kept, the emptied preview channel and after, all at the indexes they had.
    EXPECT_EQ(host->engine().virtual_channel_count(), 3u);
    EXPECT_EQ(host->engine().virtual_channel_expression(1), L"");
}

TEST_F(HostCalculations, TheChannelContainerFindsRecordedAndCalculatedChannels)
{
    const CalcChannelRef inner = Create(L"inner");
    ASSERT_EQ(Send(inner, L"ch2 * 2"), S_OK);
    ComPtr<IChannelContainer> container;
    ASSERT_EQ(host->GetChannelContainer(container.ReleaseAndGetAddressOf()), S_OK);
    // One recorded channel, Volume at index 1, and one calculated channel go through the same
    // steps, so both kinds must offer IDataSource.
    for (const CalcChannelRef& channel : {CalcChannelRef{1, 0}, inner}) {
        ComPtr<IUnknown> found;
        ASSERT_EQ(container->FindChannel(channel, found.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IDataSource> source;
        ASSERT_EQ(found->QueryInterface(IID_IDataSource, reinterpret_cast<void**>(source.ReleaseAndGetAddressOf())),
                  S_OK);
        EXPECT_EQ(source->Reset(), S_OK);
    }
    ComPtr<IUnknown> none;
    // Recorded channels end at index 1.
    EXPECT_EQ(container->FindChannel({2, 0}, none.ReleaseAndGetAddressOf()), E_INVALIDARG);
}

// Child data that answers its type id: the document keeps it under that id until it is let go.
class ChildData final : public IVazorDataChildData {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IVazorDataChildData ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // Only counts and never deletes: the object lives on the test's stack, and the count is there
    // to show who holds it.
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    // The id given here is the key under which GetChildData later finds the object.
    HRESULT GetTypeId(ULONG* typeId) override
    {
        *typeId = 0x00120005;
        return S_OK;
    }
    HRESULT Clone(IUnknown*, IVazorDataChildData**) override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }

    // Starts at 1 for the test's own hold, so a count of 2 means that the document has taken one
    // reference.
    ULONG references = 1;
};

TEST_F(HostCalculations, TheModulesChildDataIsKeptByItsTypeUntilLetGo)
{
    ChildData child;
    ASSERT_EQ(host->SetChildData(0, &child), S_OK);
    EXPECT_EQ(child.references, 2u);
    IUnknown* kept = nullptr;
    // The pointer comes back with a reference of its own. Without the Release below, the count
    // after the removal would be 2 instead of 1.
    ASSERT_EQ(host->GetChildData(0, 0x00120005, &kept), S_OK);
    EXPECT_EQ(kept, static_cast<IUnknown*>(&child));
    kept->Release();
    // The host document stands in as an object that is not child data.
    EXPECT_EQ(host->SetChildData(0, static_cast<IVazorDocument*>(host.Get())), E_INVALIDARG) << "no type id";
    EXPECT_EQ(host->RemoveChildData(0, &child), S_OK);
    EXPECT_EQ(child.references, 1u);
    // Removing it a second time is no error, but S_FALSE tells that nothing was there.
    EXPECT_EQ(host->RemoveChildData(0, &child), S_FALSE);
}

TEST_F(HostCalculations, TheDataEndsAtTheLastRecordsLength)
{
    LONG tick = 0, record = 0;
    ASSERT_EQ(host->GetDataEnd(&tick, &record), S_OK);
    // Records count from 0, so 1 is the last of two. Its length of 120 comes from Volume alone, as
    // Pressure has no samples there, and the longer record 0 does not matter.
    EXPECT_EQ(record, 1);
    EXPECT_EQ(tick, 120);
    const ComPtr<HostDocument> empty = HostDocument::create(std::make_shared<Document>());
    EXPECT_EQ(empty->GetDataEnd(&tick, &record), E_FAIL);

    // Preset to a busy value, so the 0 expected below must have been written by the call.
    WORD busy = 1;
    ASSERT_EQ(host->GetBusyState(0, &busy), S_OK);
    EXPECT_EQ(busy, 0);
    host->set_busy(true);
    host->GetBusyState(0, &busy);
    EXPECT_NE(busy, 0);
}

// The progress object passes its text and percentages to the display of its making, and stops
// when the display asks it to.
class Display final : public ProgressDisplay {
public:
    void show_text(const std::wstring& text) override { texts.push_back(text); }
    bool show_percentage(long percent) override
    {
        percentages.push_back(percent);
        // Asks to stop from 50 on, so the test's 10 goes on and its 50 stops.
        return percent >= 50;
    }

    std::vector<std::wstring> texts;
    std::vector<long> percentages;
};

TEST_F(HostCalculations, ProgressGoesToTheDisplay)
{
    Display display;
    // The service is shared by the whole process while the display is a local of this test. It is
    // set only around Initialise and taken back, so that no later progress object gets a pointer
    // to a display that is gone.
    progress_service().set_display(&display);
    IUnknown* made = nullptr;
    ASSERT_EQ(progress_service().Initialise(1, nullptr, nullptr, nullptr, 1, &made), S_OK);
    // The object already made still has its display, which the texts and percentages at the end
    // show.
    progress_service().set_display(nullptr);
    ComPtr<IHostProgressIndicator> progress;
    ASSERT_EQ(made->QueryInterface(IID_IHostProgressIndicator, reinterpret_cast<void**>(progress.ReleaseAndGetAddressOf())),
              S_OK);
    // Gives back the reference from Initialise; the one behind progress keeps the object alive.
    made->Release();
    ComPtr<IVSKString> text;
    text.Attach(VSK::String(L"Channel 1, Block 2").GetInterface());
    progress->SetText(text.Get());
    EXPECT_EQ(progress->ReportPercentage(10), 0);
    // The percentage that asks for the stop is still recorded, which is why the list below ends
    // with 50.
    EXPECT_NE(progress->ReportPercentage(50), 0);
    EXPECT_EQ(display.texts, std::vector<std::wstring>{L"Channel 1, Block 2"});
    EXPECT_EQ(display.percentages, (std::vector<long>{10, 50}));
}

}  // namespace
}  // namespace kymora::hostobjects::testing
