/*
 * Runs the module's registration entry against fake registries and checks what arrives there, in
 * which order and under which ids. A successful run hands over the calculation classes, then the
 * document, its views and the event draw classes, and also the macro commands and self-tests. Each
 * object is then questioned through its own interface. Other cases show that a null host is an
 * error, while a registry that refuses or cannot be had still leaves S_OK. Registration runs in a
 * fresh process each time, as it changes state that lasts as long as the process.
 */
#include "host/module_registration.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "analysis/static_class_objects.h"
#include "foundation/boot_log.h"
#include "foundation/xvsk.h"
#include "host/document_interfaces.h"
#include "host/macro_command_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fake_unit_test_registry.h"
#include "host/tests/fresh_process.h"
#include "host/unit_test_interface.h"
#include "host/vazor_interfaces.h"
#include "host/view_interfaces.h"

namespace {

using host_tests::ExpectInFreshProcess;

// The host object: the entry only tests it for null.
class HostObject final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constant because the object is static and no Release may end its life.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

HostObject hostObject;
IUnknown* const host = &hostObject;

// Takes the text out of a BSTR the callee filled, leaving it null for the next call.
std::wstring Text(BSTR& text)
{
    // The text is copied before the string is freed, and a null BSTR reads as empty.
    std::wstring value = text != nullptr ? text : L"";
    SysFreeString(text);
    text = nullptr;
    return value;
}

template <class Interface>
ComPtr<Interface> As(IUnknown* object, REFIID iid)
{
    ComPtr<Interface> found;
    // The cast is unchecked, so the iid has to be the one that belongs to Interface. The answered
    // reference goes straight into the ComPtr, which releases it.
    EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf())),
              S_OK);
    return found;
}

TEST(ModuleRegistration, ANullHostFailsAndAsksTheHostForNothing)
{
    ExpectInFreshProcess([] {
        EXPECT_EQ(Tavrin::RegisterModule(nullptr), E_FAIL);
        fake::InstallFramework();
        fake::FakeUnitTestRegistry& tests = fake::InstallUnitTestRegistry();
        fake::FakeFramework& framework = fake::Framework();
        EXPECT_TRUE(framework.queries.empty());
        EXPECT_TRUE(framework.registered.empty());
        EXPECT_TRUE(framework.messageClasses.empty());
        EXPECT_TRUE(tests.tests.empty());
    });
}

TEST(ModuleRegistration, RegistersTheClassesMacroCommandsAndSelfTestsInOrder)
{
    ExpectInFreshProcess([] {
        fake::InstallFramework();
        fake::FakeUnitTestRegistry& tests = fake::InstallUnitTestRegistry();
        fake::FakeFramework& framework = fake::Framework();
        ASSERT_EQ(Tavrin::RegisterModule(host), S_OK);

        // The calculation classes that this program links register first.
        const std::size_t first = Tavrin::StaticClassObjects().size();
        // The twelve are one document at index first, nine views from first + 1 to first + 9, and
        // two draw classes at first + 10 and first + 11.
        ASSERT_EQ(framework.registered.size(), first + 12u);
        const auto document = As<ICustomDocClass>(framework.registered[first].Get(), IID_ICustomDocClass);
        ULONG id = 0;
        document->GetMessageId(&id);
        // The document has index 0, so its id is the bare class id in the upper half.
        EXPECT_EQ(id, 0x01230000u);
        BSTR name = nullptr;
        document->GetName(&name);
        EXPECT_EQ(Text(name), L"Tavrin Document");

        // The name is what GetTypeName answers and the displayName what GetNameBstr answers; for
        // most views the two differ.
        struct View {
            const wchar_t* name;
            const wchar_t* displayName;
            ULONG index;
        };
        // The rows stand in the order of registration, which the loop relies on. The indices have
        // gaps at 3 and 6, so they cannot be worked out from the position.
        const View views[] = {
            {L"Hemodynamics Table", L"Tavrin Hemodynamics TableView", 2},
            {L"Loop View", L"Loop View", 4},
            {L"PRSW Plot", L"Tavrin PRSW GraphView", 5},
            {L"dP/dt Max vs EDV Plot", L"Tavrin dP/dt Max versus EDV GraphView", 7},
            {L"Saline Calibration", L"Tavrin Saline Calibration GraphView", 8},
            {L"PVA vs EDV Plot", L"Tavrin PVA EDV View", 9},
            {L"PVA vs ESP Plot", L"Tavrin PVA ESP View", 10},
            {L"Cuvette Calibration", L"Tavrin Cuvette Calibration View", 11},
            {L"Tavrin Workflow", L"Tavrin Workflow", 12},
        };
        for (size_t i = 0; i < std::size(views); ++i) {
            SCOPED_TRACE(views[i].name);
            const auto view = As<IDocViewClass>(framework.registered[first + 1 + i].Get(), IID_IDocViewClass);
            view->GetMessageId(&id);
            // The last row, for example, gives 0x01230000 | 12 = 0x0123000C.
            EXPECT_EQ(id, 0x01230000u | views[i].index);
            view->GetTypeName(&name);
            EXPECT_EQ(Text(name), views[i].name);
            view->GetNameBstr(&name);
            EXPECT_EQ(Text(name), views[i].displayName);
        }

        ULONG loopType = 0, edpType = 0;
        // The expected type ids are asked for through the same templates and not written out as
        // constants.
        TypeIdClass<&TavrinEventDrawGUID, 0>::GetTypeId(&loopType);
        TypeIdClass<&TavrinEventDrawGUID, 1>::GetTypeId(&edpType);
        const ULONG drawTypes[] = {loopType, edpType};
        for (size_t i = 0; i < 2; ++i) {
            // The registered pointer is the IPODEventDrawClass part itself.
            auto* drawClass = static_cast<IPODEventDrawClass*>(framework.registered[first + 10 + i].Get());
            // The static_cast above checks nothing at run time; getting the same address from
            // QueryInterface confirms it.
            EXPECT_EQ(As<IPODEventDrawClass>(drawClass, IID_IPODEventDrawClass).Get(), drawClass);
            drawClass->GetTypeId(&id);
            EXPECT_EQ(id, drawTypes[i]);
        }

        // The macro commands, last constructed first.
        const ULONG commands[] = {287, 286, 285, 284, 289, 288, 283, 282, 281, 280,
                                  276, 274, 273, 272, 267, 266, 265, 264, 269, 268,
                                  271, 270, 263, 262, 261, 260, 259, 258, 257, 256};
        ASSERT_EQ(framework.messageClasses.size(), std::size(commands));
        for (size_t i = 0; i < std::size(commands); ++i) {
            const auto command = As<IMsgIdMessageClassObject>(framework.messageClasses[i],
                                                              IID_IMsgIdMessageClassObject);
            EXPECT_EQ(command.Get(), framework.messageClasses[i]);
            command->GetMsgId(&id);
            // The first entry gives 0x01230000 | 287 = 0x0123011F.
            EXPECT_EQ(id, 0x01230000u | commands[i]) << i;
        }

        // The self-tests in their order, each with its cases once the registry initialises it.
        const std::wstring selfTests[] = {L"Tavrin_TestEdpDetector", L"Tavrin_TestEdpDetector_ECG",
                                          L"Tavrin_TestEventDetector", L"Tavrin_TestSelector",
                                          L"Tavrin_TestPVAEvents"};
        ASSERT_EQ(tests.tests.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            const auto test = As<IUnitTest>(tests.tests[i].Get(), IID_IUnitTest);
            IVSKString* author = nullptr;
            test->GetAuthor(&author);
            EXPECT_EQ(std::wstring(author->GetText()), L"selftest@tavrin-selftest.invalid");
            author->Release();
            // Starts at 1 so that the 0 checked below must have been written by the call.
            ULONG count = 1;
            EXPECT_EQ(test->GetTestCount(&count), S_OK);
            EXPECT_EQ(count, 0u);
            // The cases are added only here: the count is 0 before and 7 after.
            test->Initialise();
            EXPECT_EQ(test->GetTestCount(&count), S_OK);
            EXPECT_EQ(count, 7u);
            IVSKString* name = nullptr;
            test->GetTestName(0, &name);
            // A case name is the self-test's name, two colons and the case's own name. The string
            // is handed to the caller, who has to release it.
            EXPECT_EQ(std::wstring(name->GetText()), selfTests[i] + L"::EventEnumBounceTest");
            name->Release();
        }
        // Gives up the references the fakes hold before the process ends.
        framework.registered.clear();
        tests.tests.clear();
    });
}

TEST(ModuleRegistration, ARegistryThatRefusesEverythingLeavesTheAnswerS_OK)
{
    ExpectInFreshProcess([] {
        fake::InstallFramework();
        // Each class registration is now answered with E_FAIL. The entry carries on regardless,
        // and the fake keeps none of the refused classes.
        fake::Framework().registerResult = E_FAIL;
        EXPECT_EQ(Tavrin::RegisterModule(host), S_OK);
        EXPECT_TRUE(fake::Framework().registered.empty());
    });
}

TEST(ModuleRegistration, WithoutTheHostsRegistriesNothingIsRegisteredAndTheAnswerIsS_OK)
{
    ExpectInFreshProcess([] {
        // Has to come before RegisterModule, whose request for a registry then finds no framework.
        setenv("HOST_TESTS_FRAMEWORK_FAILS", "1", 1);
        VSK::SetBootLogSink([](std::string_view) {});
        EXPECT_EQ(Tavrin::RegisterModule(host), S_OK);
    });
}

TEST(ModuleRegistration, AnExceptionBecomesItsHResult)
{
    // The function under test looks at the exception being handled, so it must be called inside
    // the catch block. Taking the argument as auto throws it with its exact type.
    const auto answer = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            return Tavrin::HResultOfCurrentException();
        }
    };
    EXPECT_EQ(answer(std::bad_alloc()), E_OUTOFMEMORY);
    // The module's own exception keeps the code it carries, while an exception of no special kind,
    // as in the next check, becomes E_FAIL.
    EXPECT_EQ(answer(XVSK(STG_E_DOCFILECORRUPT)), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(answer(std::runtime_error("other")), E_FAIL);
}

}  // namespace
