/*
 * Checks the host's side of the COM boundary by playing the module: services are fetched by
 * numeric key, partners are made inside a counting outer object, and documents, view sites and the
 * application object are called through their interfaces. The helpers at the top build strings,
 * query interfaces and check aggregation for the tests that follow. The application object, the
 * keyed services and their counters outlive a single test, so tests compare with a count taken
 * beforehand, clear a log first, or put changed settings back. Much of the checking is about
 * reference counts and about what an output holds after a refused call.
 */
#include "host/data_document_interfaces.h"
#include "host/document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/host_test_object.h"
#include "host/message_interfaces.h"
#include "host/observer_interfaces.h"
#include "host/vazor_interfaces.h"
#include "host/view_context_interfaces.h"
#include "host/view_interfaces.h"
#include "foundation/wide_string.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/document.h"
#include "host/message_class_guids.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/commands.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/host_services.h"
#include "kymora/hostobjects/partners.h"
#include "kymora/hostobjects/print_service.h"
#include "kymora/hostobjects/services.h"
#include "kymora/hostobjects/value_pair_message.h"
#include "kymora/hostobjects/view_site.h"
#include "platform/com/com_ptr.h"
#include "platform/atl/message_filter.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <memory>
#include <string>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

// A host string for one call; the caller's reference goes with it.
ComPtr<IVSKString> text(const wchar_t* value)
{
    ComPtr<IVSKString> result;
    // Attach adopts the pointer without a further AddRef, so the reference that GetInterface hands
    // over is the one the ComPtr later releases. Assigning the pointer instead would count it
    // twice.
    result.Attach(VSK::String(value).GetInterface());
    return result;
}

// Asks for an interface and returns it with a reference of its own, or null when the object
// refuses. Nothing ties Interface to iid: the result is reinterpreted, so the caller must pass a
// matching pair, or use IUnknown when only the answer matters.
template <class Interface>
ComPtr<Interface> query(IUnknown* object, REFIID iid)
{
    ComPtr<Interface> result;
    if (FAILED(object->QueryInterface(iid,
                                      reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()))))
        return nullptr;
    return result;
}

// An outer object as the module's aggregates are: it counts its references and answers only
// IUnknown itself.
class Outer final : public IUnknown {
public:
    // A partner's delegating interface sends its QueryInterface here, so through such an interface
    // nothing but IUnknown can be reached. The tests therefore ask the inner IUnknown whenever
    // they want another interface.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    // Reaching zero deletes nothing, because the object lives on the test's stack and the count is
    // only there to be read.
    ULONG Release() override { return --references; }

    // Starts at 1 for the test itself, so a balanced run ends at 1 again.
    ULONG references = 1;
};

// The partner's inner IUnknown reaches its interfaces, whose references are the outer
// object's; releasing the inner destroys it (ASan would see a leak or a use after free).
template <class Interface>
void expect_aggregated(IUnknown* inner, Outer& outer, REFIID iid)
{
    // The fatal checks leave only this helper, not the test that called it. Failing here avoids a
    // call through a null inner pointer below.
    ASSERT_NE(inner, nullptr);
    // With the outer object at 1, the query takes it to 2, asking that interface for IUnknown
    // takes it to 3, and the two releases bring it back to 1.
    const ULONG before = outer.references;
    Interface* part = nullptr;
    ASSERT_EQ(inner->QueryInterface(iid, reinterpret_cast<void**>(&part)), S_OK);
    EXPECT_EQ(outer.references, before + 1) << "the interface counts on the outer object";
    IUnknown* back = nullptr;
    EXPECT_EQ(part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back, &outer) << "a delegating interface answers the outer object's IUnknown";
    // This pointer is the outer object itself, so its release takes back the count that
    // Outer::QueryInterface added.
    back->Release();
    part->Release();
    EXPECT_EQ(outer.references, before);
    IUnknown* self = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&self)), S_OK);
    EXPECT_EQ(self, inner) << "the inner IUnknown is not delegating";
    // The query raised the inner object's own count from 1 to 2, and this release returns it to 1.
    // That holds only while the caller has a single reference on the inner IUnknown; interfaces
    // taken through query count on the outer object and do not disturb it.
    EXPECT_EQ(self->Release(), 1u);
}

TEST(Partners, AreMadeWithTheirOuterObjectAndHandOutTheNonDelegatingIUnknown)
{
    // Must outlive the three partners, since their interfaces count on it until they are released.
    Outer outer;
    // The service comes back as a plain pointer and is cast without a query, so key and interface
    // type must agree. The same goes for the other host_service casts here.
    auto* docClassFactory = static_cast<IDocClassPartnerFactory*>(host_service(0x80000012));
    auto* documentFactory = static_cast<IDocumentPartnerFactory*>(host_service(0x80000011));
    auto* viewClassFactory = static_cast<IMOXClassObjectFactory*>(host_service(0x8000000F));
    ASSERT_NE(docClassFactory, nullptr);
    ASSERT_NE(documentFactory, nullptr);
    ASSERT_NE(viewClassFactory, nullptr);

    IUnknown* docClass = nullptr;
    // The pointer received is the inner IUnknown with one reference, which the release at the end
    // of this part takes to 0 and so destroys the partner.
    ASSERT_EQ(docClassFactory->CreatePartner(&docClass, &outer, 0), S_OK);
    expect_aggregated<IMOXCommandHandler>(docClass, outer, IID_IMOXCommandHandler);
    // Only the answer to the IID matters here, so the interface is handled as IUnknown, whose
    // three methods every COM interface begins with.
    expect_aggregated<IUnknown>(docClass, outer, IID_IMOXFrameworkPart);
    {
        // The enclosing braces release this pointer before the partner itself is released. Left to
        // the end of the test, its Release would run on a destroyed object.
        const auto commands = query<IMOXCommandHandler>(docClass, IID_IMOXCommandHandler);
        // Takes nothing, so the class's own table decides.
        EXPECT_EQ(commands->FireCommand(0x00010100), 1);
        EXPECT_EQ(commands->QueryCommandEnable(0x00010100, nullptr), 1);
        EXPECT_EQ(commands->FireEvent(1, 2, 3, 4), 1);
    }
    EXPECT_EQ(docClass->Release(), 0u);

    const ComPtr<HostDocument> hostDocument = HostDocument::create(std::make_shared<Document>());
    IUnknown* document = nullptr;
    // The document implements several interfaces that each derive from IUnknown, so the conversion
    // has to go through a chosen one.
    IUnknown* const host = static_cast<IVazorDocument*>(hostDocument.Get());
    // The outer object stands in the second place here and the third is null, which is refused.
    // The accepted call below has them the other way round.
    EXPECT_EQ(documentFactory->CreatePartner(host, &outer, nullptr, 0, &document), E_INVALIDARG);
    EXPECT_EQ(document, nullptr);
    // The module's document is the partner's outer object, whatever the host's outer.
    ASSERT_EQ(documentFactory->CreatePartner(host, nullptr, &outer, 1, &document), S_OK);
    expect_aggregated<IMessageHandler>(document, outer, IID_IMessageHandler);
    expect_aggregated<IObserver>(document, outer, IID_IObserver);
    expect_aggregated<ISubject>(document, outer, IID_ISubject);
    expect_aggregated<IMOXWindowService>(document, outer, IID_IMOXWindowService);
    {
        const auto messages = query<IMessageHandler>(document, IID_IMessageHandler);
        EXPECT_EQ(messages->HandleMessage(nullptr), 0u);
        // The partners' counters run on from test to test, so the check is for a rise of one and
        // not for a fixed value.
        const ULONG before = partner_counts().notifications;
        // The temporary pointer lives to the end of the full expression, so the interface is held
        // during the call and released straight after it.
        EXPECT_EQ(query<ISubject>(document, IID_ISubject)->Notify(7, nullptr), S_OK);
        EXPECT_EQ(partner_counts().notifications, before + 1);
        const auto window = query<IMOXWindowService>(document, IID_IMOXWindowService);
        HWND handle = nullptr;
        EXPECT_EQ(window->GetWindowHandle(&handle), S_OK);
        EXPECT_TRUE(IsWindow(handle)) << "the host document's window";
        IUnknown* application = nullptr;
        EXPECT_EQ(window->GetApplicationObject(&application), S_OK);
        EXPECT_EQ(application, static_cast<IUnknown*>(application_object()));
        // The application object was handed out with a reference for the caller, which is given
        // back here.
        application->Release();
    }
    EXPECT_EQ(document->Release(), 0u);

    IUnknown* viewClass = nullptr;
    // Under COM's aggregation rule an object made with an outer object may be asked only for
    // IUnknown at creation. With any other interface the creator would never hold the inner
    // IUnknown, the one pointer that controls the partner's life.
    EXPECT_EQ(viewClassFactory->CreateInstance(&outer, IID_IViewClassPartner,
                                               reinterpret_cast<void**>(&viewClass)),
              E_INVALIDARG);
    ASSERT_EQ(viewClassFactory->CreateInstance(&outer, IID_IUnknown,
                                               reinterpret_cast<void**>(&viewClass)),
              S_OK);
    expect_aggregated<IViewClassPartner>(viewClass, outer, IID_IViewClassPartner);
    expect_aggregated<IMOXCommandHandler>(viewClass, outer, IID_IMOXCommandHandler);
    {
        // Copied by value, so the later calls cannot change the numbers they are compared with.
        const PartnerCounts before = partner_counts();
        const auto partner = query<IViewClassPartner>(viewClass, IID_IViewClassPartner);
        EXPECT_EQ(partner->Initialise(), S_OK);
        EXPECT_EQ(partner->ActivateView(nullptr), S_OK);
        EXPECT_EQ(partner_counts().view_initialisations, before.view_initialisations + 1);
        EXPECT_EQ(partner_counts().view_activations, before.view_activations + 1);
    }
    EXPECT_EQ(viewClass->Release(), 0u);
    // All three partners are gone by now. A count other than 1 would mean that one of them kept or
    // dropped a reference too many.
    EXPECT_EQ(outer.references, 1u);
}

TEST(HostServices, KeyBindingObjectAndProgressServicesAnswerTheirCalls)
{
    auto* bindings = static_cast<IMOXKeyBindingService*>(host_service(0x80000014));
    ASSERT_NE(bindings, nullptr);
    // A made-up non-null pointer, never followed: finding null afterwards proves that the failed
    // call wrote to its output. The same trick is used for other outputs below.
    IUnknown* binding = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(bindings->CreateBinding(nullptr, nullptr, &binding), E_POINTER);
    EXPECT_EQ(binding, nullptr);
    const GUID messageClass{0x63A4A828, 0x9A7F, 0x4690,
                            {0x82, 0x67, 0x4B, 0xA0, 0x20, 0xCF, 0xC5, 0x9B}};
    // The message class is required, while the second argument may be null.
    ASSERT_EQ(bindings->CreateBinding(&messageClass, nullptr, &binding), S_OK);
    const auto table = query<IMOXCommandTable>(binding, IID_IMOXCommandTable);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->AddCommand(nullptr), E_POINTER);
    // Gives back the creation reference; table still holds one of its own until the test ends.
    binding->Release();

    auto* objects = static_cast<IHostObjectService*>(host_service(0x8000000A));
    ASSERT_NE(objects, nullptr);
    IUnknown* made = reinterpret_cast<IUnknown*>(1);
    // Even a call that is not implemented clears its output, so a caller that looks only at the
    // pointer sees null.
    EXPECT_EQ(objects->CreateObject(1, 2, 3, 0, &made), E_NOTIMPL);
    EXPECT_EQ(made, nullptr);

    // An unknown key gives null and no error code, so callers have to test the pointer before
    // using it.
    EXPECT_EQ(host_service(0x12345678), nullptr);
}

// The object service and the application's colour scheme answer the graphs' display settings
// alike, for any document: a dotted grid shown in palette entry 16, as docs/view-host.md says.
TEST(HostServices, TheObjectServiceAndTheColourSchemeAnswerTheGraphDisplaySettings)
{
    auto* objects = static_cast<IHostObjectService*>(host_service(0x8000000A));
    ASSERT_NE(objects, nullptr);
    const auto scheme = query<IHostColourScheme>(application_object(), IID_IHostColourScheme);
    ASSERT_TRUE(scheme);
    const ComPtr<HostDocument> document = HostDocument::create(std::make_shared<Document>());
    // One code with the result and the output value expected for it. A refused code has a value as
    // well, because the output is set to 0 on failure.
    struct Case {
        ULONG code;
        HRESULT result;
        ULONG value;
    };
    // The first and last rows are codes that must be refused; the six between them are answered.
    for (const Case& c : {Case{0x800C0008, E_INVALIDARG, 0}, Case{GraphVisibleCode, S_OK, 1},
                          Case{GraphColourIndexCode, S_OK, 16}, Case{GraphFurtherSettingCode, S_OK, 0},
                          Case{GraphIntegerSettingCode, S_OK, 1},
                          Case{GraphSecondColourIndexCode, S_OK, 17}, Case{GraphLineStyleCode, S_OK, 0},
                          Case{0x800C000F, E_INVALIDARG, 0}}) {
        // 77 is none of the expected values, so a call that left its output alone would fail the
        // check, also for the refused codes where 0 is expected.
        ULONG value = 77;
        EXPECT_EQ(objects->GetValue(c.code, &value), c.result) << std::hex << c.code;
        EXPECT_EQ(value, c.value) << std::hex << c.code;
        // The colour scheme is asked once without a document and once with one, and must agree
        // both times with the object service. For GraphColourIndexCode that makes three answers of
        // 16.
        for (IUnknown* shown : {static_cast<IUnknown*>(nullptr), static_cast<IUnknown*>(static_cast<IVazorDocument*>(document.Get()))}) {
            value = 77;
            EXPECT_EQ(scheme->GetDisplayValue(shown, c.code, &value), c.result) << std::hex << c.code;
            EXPECT_EQ(value, c.value) << std::hex << c.code;
        }
    }
    EXPECT_EQ(scheme->GetDisplayValue(nullptr, GraphVisibleCode, nullptr), E_POINTER);
}

TEST(HostServices, TheCommandFactoryMakesMenuPathsKeyedCommandsAndItemsForACommandTable)
{
    auto* factory = static_cast<IMOXCommandFactory*>(host_service(0x80000013));
    ASSERT_NE(factory, nullptr);
    const auto menu = text(L"Tavrin");
    IMOXCommand* path = nullptr;
    // For a menu path the command id is 0 and only the first text is given; the type is the
    // twelfth argument.
    ASSERT_EQ(factory->CreateCommand(0, menu.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                     nullptr, nullptr, nullptr, MenuPathCommandType, 0, 0, 0,
                                     &path),
              S_OK);
    // The interface has no way to read back what the factory stored, so the test casts to the
    // concrete class. The cast adds no reference, and path stays the pointer to release.
    auto* made = dynamic_cast<HostCommand*>(path);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type(), MenuPathCommandType);
    EXPECT_EQ(made->texts()[0], L"Tavrin");
    // A text passed as null reads back as an empty string.
    EXPECT_EQ(made->texts()[1], L"");
    // A menu path refuses the key registration interface, while the item made from it below
    // answers it.
    EXPECT_EQ(query<IMOXKeyRegistration>(path, IID_IMOXKeyRegistration), nullptr);

    IMOXCommand* item = nullptr;
    // An item needs a parent command, so a null one is refused.
    EXPECT_EQ(factory->CreateItem(nullptr, MenuItemFlags, 0x00100101, &item), E_INVALIDARG);
    EXPECT_EQ(item, nullptr);
    ASSERT_EQ(factory->CreateItem(path, MenuItemFlags, 0x00100101, &item), S_OK);
    // Preset to something other than 0, so the check shows that GetKey really writes a zero for an
    // item.
    ULONG key = 7;
    EXPECT_EQ(item->GetKey(&key), S_OK);
    EXPECT_EQ(key, 0u) << "an item has no key of its own";
    EXPECT_EQ(item->SetKey(0x00440011), S_OK);
    // Key registration and position are reached through separate interfaces, but both must land in
    // the same command object, which is read back through madeItem.
    EXPECT_EQ(query<IMOXKeyRegistration>(item, IID_IMOXKeyRegistration)->RegisterKey(0, 0x00440011),
              S_OK);
    EXPECT_EQ(query<IMOXCommandPlacement>(item, IID_IMOXCommandPlacement)->SetPosition(3), S_OK);
    auto* madeItem = dynamic_cast<HostCommand*>(item);
    ASSERT_NE(madeItem, nullptr);
    EXPECT_TRUE(madeItem->is_item());
    EXPECT_EQ(madeItem->id(), 0x00100101u);
    EXPECT_EQ(madeItem->flags(), MenuItemFlags);
    // Compared by address: the item refers to the very command it was made from.
    EXPECT_EQ(madeItem->parent(), path);
    EXPECT_EQ(madeItem->registered_key(), 0x00440011u);
    EXPECT_EQ(madeItem->position(), 3u);

    // The key goes in as the eighth argument and GetKey returns it unchanged, unlike an item,
    // which starts with key 0.
    IMOXCommand* keyed = nullptr;
    ASSERT_EQ(factory->CreateCommand(0x00100102, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, 0x00430012, nullptr, nullptr, nullptr,
                                     KeyedMenuCommandType, 0, 0, 0, &keyed),
              S_OK);
    EXPECT_EQ(keyed->GetKey(&key), S_OK);
    EXPECT_EQ(key, 0x00430012u);
    IMOXCommand* wrong = reinterpret_cast<IMOXCommand*>(1);
    // Type 3 is refused and the output cleared, so an unsupported type cannot pass for a created
    // command.
    EXPECT_EQ(factory->CreateCommand(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                     nullptr, nullptr, nullptr, 3, 0, 0, 0, &wrong),
              E_INVALIDARG);
    EXPECT_EQ(wrong, nullptr);

    auto* bindings = static_cast<IMOXKeyBindingService*>(host_service(0x80000014));
    IUnknown* binding = nullptr;
    ASSERT_EQ(bindings->CreateBinding(&TavrinDocumentGUID, nullptr, &binding), S_OK);
    const auto table = query<IMOXCommandTable>(binding, IID_IMOXCommandTable);
    EXPECT_EQ(table->AddCommand(path), S_OK);
    EXPECT_EQ(table->AddCommand(item), S_OK);
    // The table keeps the commands in the order they were added: path at 0, item at 1. The size is
    // checked before indexing, since reading past the end would be undefined.
    const auto commands = dynamic_cast<CommandTable*>(table.Get())->commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].Get(), item);
    // Each create call above handed the test one reference, and each is given back once.
    keyed->Release();
    item->Release();
    path->Release();
    binding->Release();
}

TEST(HostServices, TheResultServiceTakesTheRegistrysMessagesAndKeepsWhatTheyCarried)
{
    IValuePairMessage* message = nullptr;
    ASSERT_EQ(create_value_pair_message(0x00420001, IID_IValuePairMessage,
                                        reinterpret_cast<void**>(&message)),
              S_OK);
    EXPECT_EQ(message->SetNumbers(1.5, -2.0), S_OK);
    // Messages posted by earlier tests stay in the list, so the new one is found as the last of
    // before + 1 entries.
    const std::size_t before = result_service().posted().size();
    IUnknown* result = nullptr;
    ASSERT_EQ(result_service().Post(nullptr, message, 0, &result), S_OK);
    // Post hands out its result as IUnknown, and the test casts it directly without a query.
    EXPECT_EQ(static_cast<IHostResult*>(result)->Wait(0, 0xFFFF), S_OK);
    result->Release();
    const auto posted = result_service().posted();
    ASSERT_EQ(posted.size(), before + 1);
    EXPECT_EQ(posted.back().message_id, 0x00420001u);
    // 1.5 and -2.0 are exact in binary floating point, so plain equality is enough.
    EXPECT_EQ(posted.back().first_number, 1.5);
    EXPECT_EQ(posted.back().second_number, -2.0);
    message->Release();

    // Anything else is not a message of the host's.
    const ComPtr<HostDocument> stranger = HostDocument::create(std::make_shared<Document>());
    result = reinterpret_cast<IUnknown*>(1);
    // A real COM object, but not a host message: the service must tell the difference and refuse
    // it, and not read numbers out of it.
    IUnknown* const notAMessage = static_cast<IVazorDocument*>(stranger.Get());
    EXPECT_EQ(result_service().Post(nullptr, notAMessage, 0, &result),
              E_INVALIDARG);
    EXPECT_EQ(result, nullptr);
}

TEST(HostDocuments, ServeTheirRecordsAsItemsRangesAndTickCounts)
{
    auto data = std::make_shared<Document>();
    data->add_channel(L"Pressure", L"mmHg");
    data->add_channel(L"Volume", L"uL");
    // The second argument is the record's sample period, which GetRecordTiming returns below:
    // 0.002 for record 1.
    data->add_record(0, 0.001);
    data->add_record(10, 0.002);
    const std::vector<float> samples(250, 1.0f);
    // The first argument is the record and the second the channel: record 0 gets 250 samples and
    // record 1 gets 40, both on channel 0. The later tick counts and the end of the range follow
    // from these two numbers.
    data->append_samples(0, 0, samples);
    data->append_samples(1, 0, std::vector<float>(40, 2.0f));
    const ComPtr<HostDocument> document = HostDocument::create(data);
    IDataDocument* dataDocument = document.Get();

    LONG count = 0;
    EXPECT_EQ(dataDocument->GetChannelCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(dataDocument->GetRecordCount(&count), S_OK);
    EXPECT_EQ(count, 2);

    IUnknown* channel = nullptr;
    ASSERT_EQ(dataDocument->GetItem(1, ChannelItemKind, &channel), S_OK);
    // The flags are three steps away: the channel item gives a data source, the data source a data
    // object, and the data object answers IChannelItem.
    const auto source = query<IDataSource>(channel, IID_IDataSource);
    IUnknown* dataObject = nullptr;
    ASSERT_EQ(source->GetDataObject(&dataObject), S_OK);
    ULONG flags = 1;
    EXPECT_EQ(query<IChannelItem>(dataObject, IID_IChannelItem)->GetFlags(&flags), S_OK);
    // The whole word is compared, so any further bit set for channel 1 would fail the check.
    EXPECT_EQ(flags, kymora::VolumeCalibrationAllowed);
    dataObject->Release();
    channel->Release();
    // Indexes start at 0, so with two channels 2 is the first one refused. GetRecord and
    // GetTickCount keep the same limit.
    EXPECT_EQ(dataDocument->GetItem(2, ChannelItemKind, &channel), E_INVALIDARG);

    IUnknown* record = nullptr;
    ASSERT_EQ(dataDocument->GetRecord(1, &record), S_OK);
    LONG ticks = 0;
    EXPECT_EQ(dataDocument->GetTickCount(record, 0, TickCountCode, &ticks), S_OK);
    EXPECT_EQ(ticks, 40);
    EXPECT_EQ(dataDocument->GetTickCount(record, 2, TickCountCode, &ticks), E_INVALIDARG);
    record->Release();
    EXPECT_EQ(dataDocument->GetRecord(2, &record), E_INVALIDARG);
    // Both host documents share one Document, and still a record object is accepted only by the
    // host document that made it.
    const ComPtr<HostDocument> other = HostDocument::create(data);
    ASSERT_EQ(other->GetRecord(0, &record), S_OK);
    EXPECT_EQ(dataDocument->GetTickCount(record, 0, TickCountCode, &ticks), E_INVALIDARG)
        << "another document's record";
    record->Release();

    IUnknown* range = nullptr;
    // The record numbers are inclusive. Asking for 0 to 1 reads back as record 0, tick 0 up to
    // record 1, tick 40; record 1 has ticks 0 to 39, so the end lies one past its last sample.
    ASSERT_EQ(dataDocument->GetRangeObject(HostRangeCode, 0, 1, &range), S_OK);
    HostRangeRecord read{};
    EXPECT_EQ(static_cast<IHostRangeObject*>(range)->Read(HostRangeCode, &read), S_OK);
    EXPECT_EQ(read.firstRecord, 0);
    EXPECT_EQ(read.firstTick, 0);
    EXPECT_EQ(read.lastRecord, 1);
    EXPECT_EQ(read.lastTick, 40);
    range->Release();
    // Record 2 does not exist, and the next call has its first record after its last; both are
    // errors.
    EXPECT_EQ(dataDocument->GetRangeObject(HostRangeCode, 0, 2, &range), E_INVALIDARG);
    EXPECT_EQ(dataDocument->GetRangeObject2(HostRangeCode, 1, 0, &range), E_INVALIDARG);
    // Testing an impossible range is a question and not a mistake, so the answer is S_FALSE.
    // SUCCEEDED is true for S_FALSE, so a caller must compare with S_OK or look at the pointer.
    EXPECT_EQ(dataDocument->TestRange(HostRangeCode, 0x7FFFFFFE, 1, &range), S_FALSE);
    EXPECT_EQ(range, nullptr);

    double period = 0;
    EXPECT_EQ(document->GetRecordTiming(1, &period), S_OK);
    // The period is stored and returned without arithmetic, so exact equality holds.
    EXPECT_EQ(period, 0.002);
    EXPECT_EQ(document->GetRecordLength(0, &ticks), S_OK);
    EXPECT_EQ(ticks, 250);

    // No channel depends on another yet: both lists empty, and the query succeeds.
    IChannelIndexList* first = reinterpret_cast<IChannelIndexList*>(document.Get());
    // Both outputs start as the same non-null pointer, used only as a filler, so null afterwards
    // shows that each list was written.
    IChannelIndexList* second = first;
    EXPECT_EQ(dataDocument->GetChannelDependencies(0, 0, 0xC0000000, 0xFFFF, &first, &second),
              S_OK);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

TEST(HostDocuments, KeepChildDataByTypeIdAndHandOutTheirVazorParts)
{
    const ComPtr<HostDocument> document = HostDocument::create(std::make_shared<Document>());
    IChildDataContainer* container = nullptr;
    ASSERT_EQ(static_cast<IDocumentCalc*>(document.Get())->GetChildDataContainer(&container), S_OK);
    IUnknown* data = reinterpret_cast<IUnknown*>(1);
    // Missing child data is reported with S_FALSE and a null pointer and not as a failure, so
    // checking for failure alone is not enough before using the pointer.
    EXPECT_EQ(container->GetChildData(0, 0x00120005, &data), S_FALSE);
    EXPECT_EQ(data, nullptr);
    const ComPtr<HostDocument> child = HostDocument::create(std::make_shared<Document>());
    document->set_child_data(0x00120005, static_cast<IVazorDocument*>(child.Get()));
    ASSERT_EQ(container->GetChildData(0, 0x00120005, &data), S_OK);
    // COM identity goes by the IUnknown address, and the cast takes the same route as the one used
    // to store the child.
    EXPECT_EQ(data, static_cast<IUnknown*>(static_cast<IVazorDocument*>(child.Get())));
    data->Release();
    // Setting null under an id removes the entry, and the lookup goes back to S_FALSE.
    document->set_child_data(0x00120005, nullptr);
    EXPECT_EQ(container->GetChildData(0, 0x00120005, &data), S_FALSE);
    container->Release();

    IVazorDocument* vazor = document.Get();
    IUnknown* part = nullptr;
    ASSERT_EQ(vazor->GetPart8(&part), S_OK);
    EXPECT_NE(query<IUnknown>(part, IID_IVazorDocumentPart8), nullptr);
    part->Release();
    ASSERT_EQ(vazor->GetItem16(&part), S_OK);
    // Item 16 is the document's one data object, which its QueryInterface gives too.
    const auto testObject = query<IHostTestObject>(part, IID_IHostTestObject);
    ASSERT_TRUE(testObject);
    // The two pointers must be equal: asking twice gives the same data object and not a fresh one
    // each time.
    EXPECT_EQ(testObject.Get(), query<IHostTestObject>(static_cast<IVazorDocument*>(document.Get()),
                                                       IID_IHostTestObject)
                                    .Get());
    // Preset so the check below can show that a refused call leaves the position as it was, unlike
    // the pointer outputs, which are cleared.
    TickPosition end(0x7FFFFFFF, 0x7FFFFFFF);
    EXPECT_EQ(testObject->GetRecordEnd(0, &end), E_INVALIDARG) << "the document has no record";
    EXPECT_EQ(end.mRecordOffset, 0x7FFFFFFF);
    // Only a non-null starting value: part keeps its reference and is released on its own below.
    IUnknown* records = part;
    EXPECT_EQ(testObject->GetRecords(0, 0, 0, &records), E_NOTIMPL) << "a slot no user needs";
    EXPECT_EQ(records, nullptr);
    part->Release();
    ASSERT_EQ(vazor->GetPart21(&part), S_OK);
    EXPECT_NE(query<IUnknown>(part, IID_IVazorDocumentPart21), nullptr);
    part->Release();
    // These getters share one signature, so pointers to member functions let one loop call them.
    // Each returned part carries a reference that the loop gives back.
    for (auto get : {&IVazorDocument::GetPart50, &IVazorDocument::GetPart51,
                     &IVazorDocument::GetPart52}) {
        ASSERT_EQ((vazor->*get)(&part), S_OK);
        part->Release();
    }
    ASSERT_EQ(vazor->GetPart65(0, &part), S_OK);
    part->Release();
}

TEST(HostDocuments, TheirWindowServiceHandsOutTheDocumentWithItsNameAndItsDavoRaz)
{
    const ComPtr<HostDocument> document = HostDocument::create(std::make_shared<Document>());
    document->set_name(L"Rat 4");
    IHostDocumentObject* self = nullptr;
    // The returned pointer is counted and released near the end of the test, after the keyed
    // lookups made through it.
    ASSERT_EQ(static_cast<IMOXWindowService*>(document.Get())->GetHostDocument(&self), S_OK);
    EXPECT_EQ(self, static_cast<IHostDocumentObject*>(document.Get()));
    const auto channels = query<IDataDocument>(self, IID_IDataDocument);
    EXPECT_EQ(channels.Get(), static_cast<IDataDocument*>(document.Get()));

    const auto name = query<IHostDocumentName>(self, IID_IHostDocumentName);
    ASSERT_NE(name, nullptr);
    VSK::String asked;
    EXPECT_EQ(name->GetName(asked.OutParam()), S_OK);
    EXPECT_EQ(asked, VSK::String(L"Rat 4"));
    // The document counts how often its name is asked for, and the single GetName call above is
    // the one expected.
    EXPECT_EQ(document->name_requests(), 1u);

    // The Davo Raz lives under index 0 of its key's class, made when first asked to be.
    const ULONG key = ULONG{calc::CalcRegistry::instance().class_id(DavoRazKeyGUID)} << 16;
    IUnknown* object = reinterpret_cast<IUnknown*>(1);
    // With 0 as the second argument the call only looks, and an object not yet made gives S_FALSE.
    EXPECT_EQ(self->GetKeyedObject(key, 0, &object), S_FALSE);
    EXPECT_EQ(object, nullptr);
    // The key has the class id in its upper 16 bits and an index in the lower 16. With a class id
    // of 5, key is 0x00050000 and key + 1 is 0x00050001. Index 1 stays empty even though the
    // second argument, 1, asks for the object to be made.
    EXPECT_EQ(self->GetKeyedObject(key + 1, 1, &object), S_FALSE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(self->GetKeyedObject(key, 1, &object), S_OK);
    ASSERT_NE(document->davo_raz(), nullptr);
    EXPECT_EQ(query<IDavoRazSheet>(object, IID_IDavoRazSheet).Get(), document->davo_raz());
    object->Release();
    // The test's reference is already released and this lookup may not create, so finding the
    // object shows that the document holds it itself.
    ASSERT_EQ(self->GetKeyedObject(key, 0, &object), S_OK) << "kept";
    object->Release();
    self->Release();

    // Other window services belong to no document.
    const ComPtr<ViewSite> site = ViewSite::create();
    self = reinterpret_cast<IHostDocumentObject*>(1);
    EXPECT_EQ(static_cast<IMOXWindowService*>(site.Get())->GetHostDocument(&self), E_NOTIMPL);
    EXPECT_EQ(self, nullptr);
}

TEST(HostServices, TheObjectUnderKey8000001AKeepsWhatItsEighthOperationWasCalledWith)
{
    IUnknown* service = host_service(HostObject8000001AKey);
    ASSERT_NE(service, nullptr);
    const auto object = query<IHostObject8000001A>(service, IID_IHostObject8000001A);
    ASSERT_NE(object, nullptr);
    // The object is shared by the whole process, so calls made before this test are dropped first.
    // The list below can then be compared in full, including its order.
    host_object_8000001a().clear();
    EXPECT_EQ(object->Operation8(0), S_OK);
    EXPECT_EQ(object->Operation8(3), S_OK);
    EXPECT_EQ(host_object_8000001a().operation8_calls(), (std::vector<LONG>{0, 3}));
}

// The module's document as a view site holds it: it answers ITavrinDocInterface and counts
// its references.
class ModuleDocumentStandIn final : public Tavrin::ITavrinDocInterface {
public:
    // On a refused interface the output is set to null and no reference is added. Only the two
    // accepted IIDs reach AddRef.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_ITavrinDocInterface ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT GetPressureUnitScale(double*) override { return E_NOTIMPL; }
    HRESULT GetVolumeUnitScale(double*) override { return E_NOTIMPL; }

    // Starts at 0, unlike the outer object's count, so the number is exactly what others hold at
    // that moment.
    ULONG references = 0;
};

TEST(ViewSites, AreTheViewsParentWindowAndCountWhatTheViewTellsThem)
{
    const ComPtr<ViewSite> site = ViewSite::create();
    EXPECT_TRUE(IsWindow(site->window()));
    const auto window = query<IMOXWindowService>(static_cast<IViewSite*>(site.Get()),
                                                 IID_IMOXWindowService);
    HWND handle = nullptr;
    EXPECT_EQ(window->GetWindowHandle(&handle), S_OK);
    // The window service gives the site's own window, which is what makes the site the view's
    // parent.
    EXPECT_EQ(handle, site->window());

    // S_OK means that the view may close. With keeps_open set, any other result counts as a
    // refusal.
    EXPECT_EQ(site->QueryClose(nullptr), S_OK);
    site->set_keeps_open(true);
    EXPECT_NE(site->QueryClose(nullptr), S_OK);
    // Each call has a counter of its own, and the site counts it even though the arguments are
    // null.
    site->AttachView(nullptr, nullptr);
    site->ActivateView(nullptr);
    site->DetachView(nullptr);
    EXPECT_EQ(site->attaches(), 1u);
    EXPECT_EQ(site->activations(), 1u);
    EXPECT_EQ(site->detaches(), 1u);
}

// Asked for the module's document interface, a site hands out its module document's own, and
// none without one; it keeps the document for as long as it lives.
TEST(ViewSites, HandOutTheirModuleDocumentsInterface)
{
    void* object = reinterpret_cast<void*>(1);
    {
        const ComPtr<ViewSite> site = ViewSite::create();
        EXPECT_EQ(static_cast<IViewSite*>(site.Get())->QueryInterface(IID_ITavrinDocInterface, &object),
                  E_NOINTERFACE);
        EXPECT_EQ(object, nullptr);
    }
    // Declared outside the site's block, so its count can still be read after the site is gone.
    ModuleDocumentStandIn document;
    {
        const ComPtr<ViewSite> site = ViewSite::create(&document, L"loops.csv");
        // The site takes one reference when it is made. The query adds a second directly on the
        // document, the test releases that one, and the end of the block drops the site's own,
        // leaving 0.
        EXPECT_EQ(document.references, 1u);
        ASSERT_EQ(static_cast<IViewSite*>(site.Get())->QueryInterface(IID_ITavrinDocInterface, &object),
                  S_OK);
        // The pointer is the document itself and not a wrapper by the site, so a caller's Release
        // reaches the document.
        EXPECT_EQ(object, static_cast<Tavrin::ITavrinDocInterface*>(&document));
        EXPECT_EQ(document.references, 2u);
        document.Release();
    }
    EXPECT_EQ(document.references, 0u);
}

// The view's context: its command target (the same site, a reference each time) enables
// printing and counts command 0x8001000D; its window context prints through the process's
// print service and names the document.
TEST(ViewSites, AreTheViewsContextCommandTargetAndWindowContext)
{
    // A site may have a name without having a module document.
    const ComPtr<ViewSite> site = ViewSite::create(nullptr, L"loops.csv");
    const auto context = query<IHostViewContext>(static_cast<IViewSite*>(site.Get()), IID_IHostViewContext);
    ASSERT_TRUE(context);

    ComPtr<IUnknown> sourceObject;
    ASSERT_EQ(context->GetCommandTargetSource(sourceObject.ReleaseAndGetAddressOf()), S_OK);
    const auto source = query<IHostCommandTargetSource>(sourceObject.Get(), IID_IHostCommandTargetSource);
    ASSERT_TRUE(source);
    // Each round fetches and releases its own target. The count of 2 afterwards shows that both
    // rounds reached the same site and that no release ended it early.
    for (int i = 0; i < 2; ++i) {
        ComPtr<IHostCommandTarget> target;
        ASSERT_EQ(source->GetCommandTarget(target.ReleaseAndGetAddressOf()), S_OK);
        VARIANT_BOOL enabled = VARIANT_FALSE;
        EXPECT_EQ(target->IsPrintEnabled(&enabled), S_OK);
        // VARIANT_TRUE is -1 and not 1, so the value must be compared with the constant.
        EXPECT_EQ(enabled, VARIANT_TRUE);
        EXPECT_EQ(target->OnCommand8001000D(), S_OK);
    }
    EXPECT_EQ(site->command_8001000D_count(), 2u);

    ComPtr<IUnknown> windowContext;
    ASSERT_EQ(context->GetWindowContext(windowContext.ReleaseAndGetAddressOf()), S_OK);
    const auto printing = query<IHostWindowContext>(windowContext.Get(), IID_IHostWindowContext);
    ASSERT_TRUE(printing);
    IMOXPrintService* service = nullptr;
    EXPECT_EQ(printing->GetPrintService(&service), S_OK);
    // Compared by address: the window context passes on the process's print service and makes none
    // of its own.
    EXPECT_EQ(service, &print_service());
    const auto name = query<IHostDocumentName>(windowContext.Get(), IID_IHostDocumentName);
    ASSERT_TRUE(name);
    // The output goes in holding a string, so the call is tried on a variable that is not empty.
    // Whatever it holds afterwards belongs to the test, which frees it. This local also hides the
    // text() helper for the rest of the test.
    BSTR text = SysAllocString(L"left over");
    EXPECT_EQ(name->GetName(&text), S_OK);
    EXPECT_STREQ(text, L"loops.csv");
    SysFreeString(text);
}

TEST(ApplicationObjects, HaveNoMainWindowAndSpeakEnglishUnlessATestSaysOtherwise)
{
    IMOXApplication* application = application_object();
    HWND window = reinterpret_cast<HWND>(1);
    EXPECT_EQ(application->GetMainWindow(&window), S_OK);
    EXPECT_EQ(window, nullptr);
    WORD language = 0;
    EXPECT_EQ(application->GetLanguage(&language), S_OK);
    EXPECT_EQ(language, 0x0409);
    // The handle is a made-up number that the test only compares. It and the language are set on
    // the application object that the other tests share, so both are put back before the test
    // ends.
    application_object()->set_main_window(reinterpret_cast<HWND>(0x1234));
    application_object()->set_language(0x0411);
    application->GetMainWindow(&window);
    application->GetLanguage(&language);
    EXPECT_EQ(window, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(language, 0x0411);
    application_object()->set_main_window(nullptr);
    application_object()->set_language(0x0409);
    EXPECT_EQ(application->GetLanguage(nullptr), E_POINTER);
}

// The host samples without a monitor mode, and says so.
TEST(ApplicationObjects, SayTheApplicationIsVisibleUnlessATestSaysOtherwiseAndHasNoMonitorMode)
{
    IMOXApplication* application = application_object();
    IMOXOptions* options = nullptr;
    ASSERT_EQ(application->GetOptions(&options), S_OK);
    VARIANT_BOOL visible = VARIANT_FALSE;
    EXPECT_EQ(options->GetBoolOption(L"vsk\\application\\visible", &visible), S_OK);
    EXPECT_EQ(visible, VARIANT_TRUE);
    // An unknown option gives S_FALSE and also writes VARIANT_FALSE. The variable still held
    // VARIANT_TRUE from the call before, so the change is visible.
    EXPECT_EQ(options->GetBoolOption(L"vsk\\no such option", &visible), S_FALSE);
    EXPECT_EQ(visible, VARIANT_FALSE);
    application_object()->options().set_option(L"vsk\\application\\visible", false);
    options->GetBoolOption(L"vsk\\application\\visible", &visible);
    EXPECT_EQ(visible, VARIANT_FALSE);
    // The options belong to the shared application object, so the default must come back or later
    // tests would find the application hidden.
    application_object()->options().set_option(L"vsk\\application\\visible", true);
    VARIANT_BOOL noMonitorMode = VARIANT_FALSE;
    EXPECT_EQ(options->GetBoolOption(L"vsk\\application\\nomonitormode", &noMonitorMode), S_OK);
    EXPECT_EQ(noMonitorMode, VARIANT_TRUE);
    options->Release();
}

TEST(ApplicationObjects, WantNoPreReleaseNoticeAnswerMessageBoxesWithOkAndKeepHelpTopicAndKey)
{
    IMOXApplication* application = nullptr;
    ASSERT_EQ(application_object()->QueryInterface(IID_IMOXApplication,
                                                   reinterpret_cast<void**>(&application)),
              S_OK);
    // Both start at 1, so the zeros below must have been written by the call.
    LONG wanted = 1, reserved = 1;
    EXPECT_EQ(application->GetVersionDisplay(&wanted, &reserved), S_OK);
    EXPECT_EQ(wanted, 0);
    EXPECT_EQ(reserved, 0);

    // Boxes shown in earlier tests stay in the list, so the two new entries are read at before and
    // before + 1.
    const std::size_t before = application_object()->shown().size();
    ::testing::internal::CaptureStderr();
    LONG button = 0;
    EXPECT_EQ(application->ShowMessageBox(nullptr, text(L"No channels.").Get(),
                                          text(L"Tavrin").Get(), 0x2010, &button),
              S_OK);
    EXPECT_EQ(application->ShowHelp(text(L"pv_dp_dt_max_vs_edv_plot").Get(), text(L"TavrinHelp").Get()), S_OK);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(button, ApplicationObject::IdOk);
    const auto shown = application_object()->shown();
    ASSERT_EQ(shown.size(), before + 2);
    // The kept text is caption, colon, message. On standard error the same line also has "kymora:
    // " in front, as the checks on err show.
    EXPECT_EQ(shown[before], L"Tavrin: No channels.");
    EXPECT_EQ(shown[before + 1], L"help: pv_dp_dt_max_vs_edv_plot (TavrinHelp)");
    EXPECT_NE(err.find("kymora: Tavrin: No channels."), std::string::npos) << err;
    EXPECT_NE(err.find("kymora: help: pv_dp_dt_max_vs_edv_plot (TavrinHelp)"), std::string::npos) << err;
}

// The message box writes to standard error as every other message does, UTF-8 through the narrow
// stream: an error printed after it still reaches the user, and its text keeps its letters.
TEST(ApplicationObjects, AMessageBoxLeavesStandardErrorToTheMessagesAfterIt)
{
    IMOXApplication* application = nullptr;
    ASSERT_EQ(application_object()->QueryInterface(IID_IMOXApplication, reinterpret_cast<void**>(&application)),
              S_OK);
    ::testing::internal::CaptureStderr();
    LONG button = 0;
    EXPECT_EQ(application->ShowMessageBox(nullptr, text(L"Ved 3 \u00B5L.").Get(), text(L"Tavrin").Get(), 0x2010,
                                          &button),
              S_OK);
    // A C stream takes its orientation from its first use. If the message box had written wide
    // characters, this narrow print could fail and the line would be missing from the captured
    // text.
    std::fprintf(stderr, "kymora macro: a later error\n");
    std::fflush(stderr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    application->Release();
    // U+00B5 becomes the two bytes C2 B5 in UTF-8. The hex escape before the letter L ends there
    // because L is not a hex digit; a following letter from A to F would be swallowed by it.
    EXPECT_EQ(err, "kymora: Tavrin: Ved 3 \xC2\xB5L.\nkymora macro: a later error\n");
}

// A filter that records the messages it is offered and takes those of one number; it may
// remove itself, or an idle handler, when it takes one.
struct Filter final : WTL::CMessageFilter {
    // The log is held by reference and shared between filters, so it must outlive them; its order
    // of entries is the order in which the filters were asked.
    Filter(std::vector<std::string>& log, std::string name, UINT takes) : log(log), name(std::move(name)), takes(takes) {}
    BOOL PreTranslateMessage(MSG* message) override
    {
        // Written before the filter decides, so messages it passes on are logged too.
        log.push_back(name + ":" + std::to_string(message->message));
        if (message->message != takes) return FALSE;
        // The filter removes itself while the application is still offering it the message, so the
        // application has to bear its list changing during the walk.
        if (leaves) application_object()->RemoveMessageFilter(this);
        return TRUE;
    }
    std::vector<std::string>& log;
    std::string name;
    UINT takes;
    // Looked at only after the filter has accepted a message; one it passes on never makes it
    // leave.
    bool leaves = false;
};

// Counts its runs, so the test can tell one idle pass for the whole queue from one pass for each
// message.
struct Idler final : WTL::CIdleHandler {
    BOOL OnIdle() override
    {
        ++runs;
        return FALSE;
    }
    int runs = 0;
};

TEST(ApplicationObjects, OfferEachMessageToTheirFiltersLatestFirstAndRunTheIdleHandlersOnceTheQueueIsEmpty)
{
    ApplicationObject& application = *application_object();
    std::vector<std::string> log;
    Filter first(log, "first", WM_USER + 1);
    Filter second(log, "second", WM_USER + 2);
    // Set before the messages are posted, so the second filter goes away with the first message it
    // takes.
    second.leaves = true;
    Idler idler;
    EXPECT_EQ(application.AddMessageFilter(nullptr), E_INVALIDARG);
    ASSERT_EQ(application.AddMessageFilter(&first), S_OK);
    ASSERT_EQ(application.AddMessageFilter(&second), S_OK);
    ASSERT_EQ(application.AddIdleHandler(&idler), S_OK);
    // The window is never shown and serves as an address: posted messages go to the queue of the
    // thread that created it, which is the one pump() empties.
    const HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (const UINT message : {WM_USER + 1u, WM_USER + 2u, WM_USER + 2u}) PostMessageW(window, message, 0, 0);
    // The count covers messages that a filter took as well as the one that none took. WM_USER + 1
    // is passed on by second and taken by first, the first WM_USER + 2 is taken by second, and the
    // next is offered to first alone, which lets it through.
    EXPECT_EQ(application.pump(), 3);
    const std::string one = std::to_string(WM_USER + 1);
    const std::string two = std::to_string(WM_USER + 2);
    // The second takes its first message and leaves: its next is offered to the first only.
    EXPECT_EQ(log, (std::vector<std::string>{"second:" + one, "first:" + one, "second:" + two, "first:" + two}));
    EXPECT_EQ(idler.runs, 1);
    EXPECT_EQ(application.message_filter_count(), 1u);
    // Removing a filter that has already left is answered with S_FALSE and not with an error.
    EXPECT_EQ(application.RemoveMessageFilter(&second), S_FALSE);
    // The filters and the idle handler live on this test's stack while the application object
    // lives on, so they must be removed before the test returns or it would keep dangling
    // pointers.
    EXPECT_EQ(application.RemoveMessageFilter(&first), S_OK);
    EXPECT_EQ(application.RemoveIdleHandler(&idler), S_OK);
    // With nothing queued pump() returns 0 at once, and the removed idle handler is not run again.
    EXPECT_EQ(application.pump(), 0);
    EXPECT_EQ(idler.runs, 1);
    DestroyWindow(window);
}

}  // namespace
}  // namespace kymora::hostobjects::testing
