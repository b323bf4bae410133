/*
 * Loads the module as a host does, lets it register its classes, commands and self-tests, and
 * compares what reached the journal with a fixed list in arrival order. The journal and the
 * unit-test registry are shared by the whole process, so a test picks out its own entries by the
 * load number from ModuleLibrary::load(). It must also unload the module before it ends, because
 * the first test requires that the library is not yet in memory. Further tests cover refusal,
 * repeated registration, libraries that are no module, process exit and the journal's wording.
 */
#include "module_fixture.h"

#include "host/message_class_guids.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/journal_text.h"
#include "kymora/hostobjects/module_library.h"
#include "kymora/hostobjects/unit_test_registry.h"
#include "platform/com/guid_text.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

// Puts the class id in the upper 16 bits and the index in the lower 16: class 0x12 with index 4
// gives 0x00120004. The index must stay below 0x10000, or it would run into the class id.
ULONG message_id(const GUID& guid, ULONG index)
{
    return ULONG{calc::CalcRegistry::instance().class_id(guid)} << 16 | index;
}

bool loaded(const std::filesystem::path& path)
{
    // RTLD_NOLOAD yields a handle only if the library is already in memory, so asking does not
    // load it. Such a handle still counts as a reference. Without the dlclose below, the question
    // itself would keep the module mapped and the checks after unload would fail.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

// One awaited journal entry. A zero guid means that the GUID is not compared, whereas an id of 0
// is compared like the others.
struct Expected {
    Receiver receiver;
    RegistrationKind kind;
    std::wstring name;
    ULONG id;
    GUID guid{};
};

// The text needs the braced form that CLSIDFromString reads. A zero result would make
// expect_registrations skip the GUID comparison.
GUID guid_of(const wchar_t* text)
{
    GUID guid{};
    CLSIDFromString(text, &guid);
    return guid;
}

// The registrations of the module, in the order they must arrive: its channel calculation and
// calculations, last constructed first; the document class, the nine views, the loop and then the
// end-diastolic-point event-draw class; the macro commands, last constructed first; the five
// self-tests.
std::vector<Expected> expected_registrations()
{
    // Calculations are told apart by GUID and arrive with id 0.
    const auto calculation = [](const wchar_t* name, const wchar_t* guid) {
        return Expected{Receiver::class_registry, RegistrationKind::calculation, name, 0,
                        guid_of(guid)};
    };
    // Views and macro commands take their ids from the same document class, so their indexes must
    // not meet: views use 2 to 12 and commands 256 to 289.
    const auto view = [](const wchar_t* name, ULONG index) {
        return Expected{Receiver::class_registry, RegistrationKind::view_class, name,
                        message_id(TavrinDocumentGUID, index)};
    };
    // The draw classes share one name, so the index in the id is what distinguishes them.
    const auto draw = [](ULONG index) {
        return Expected{Receiver::class_registry, RegistrationKind::event_draw_class,
                        L"DoRovuEventDrawClass", message_id(TavrinEventDrawGUID, index)};
    };
    const auto command = [](const wchar_t* name, ULONG number) {
        return Expected{Receiver::message_factory, RegistrationKind::macro_command, name,
                        message_id(TavrinDocumentGUID, number)};
    };
    // A self-test arrives without a name or GUID; its id is its plain place, counted from 1, with
    // no class id in it.
    const auto test = [](ULONG place) {
        return Expected{Receiver::unit_test_registry, RegistrationKind::self_test, L"", place};
    };
    // The position in this list is the awaited arrival position, so it must not be sorted by
    // number: command 284, for instance, is followed by 289.
    return {
        {Receiver::class_registry, RegistrationKind::channel_calculation, L"Tavrin", 0,
         guid_of(L"{C9C5B31B-1B21-478B-ACBE-2DEEA85A996E}")},
        calculation(L"PvaCalc", L"{CB90264E-9A14-4404-B036-D228D129277F}"),
        calculation(L"Tavrin PVA Parameter Selector", L"{94E0D8F2-E41A-4329-A031-447D762FDE55}"),
        calculation(L"Tavrin Parameter Selector", L"{CB36B947-DFE9-40A6-93C8-0C43CF9ABA3E}"),
        calculation(L"PVMaxDet", L"{DB83C3A9-9C48-408C-9B39-86F4E9388E82}"),
        calculation(L"PVEdpDet", L"{762D88ED-2000-457A-AC1F-15B131890A7C}"),
        calculation(L"PVEcgEdpDet", L"{881B196D-4CE5-4982-A98A-23EF79971A91}"),
        calculation(L"TavrinAnalyzer", L"{01FB0198-2B18-444B-9019-3C783C5D7491}"),
        calculation(L"PSineFit", L"{8CFCEA04-6708-42AC-8E29-DC412CACD036}"),
        {Receiver::class_registry, RegistrationKind::document_class, L"Tavrin Document", 0,
         TavrinDocumentGUID},
        view(L"Hemodynamics Table", 2),
        view(L"Loop View", 4),
        view(L"PRSW Plot", 5),
        view(L"dP/dt Max vs EDV Plot", 7),
        view(L"Saline Calibration", 8),
        view(L"PVA vs EDV Plot", 9),
        view(L"PVA vs ESP Plot", 10),
        view(L"Cuvette Calibration", 11),
        view(L"Tavrin Workflow", 12),
        draw(0),
        draw(1),
        command(L"SetShowESPointsType", 287),
        command(L"SetKnownTavrinVolumeValueFromSel", 286),
        command(L"EditParallelConductanceInList", 285),
        command(L"OpenZOZUControlSoftware", 284),
        command(L"SetTavrinMagnitudeValueFromSel", 289),
        command(L"SetTavrinPhaseValueFromSel", 288),
        command(L"SetTavrinVolumeValueFromSel", 283),
        command(L"RemoveParallelConductanceFromList", 282),
        command(L"AddAnalyzedParallelConductance", 281),
        command(L"ArrangeTavrinViews", 280),
        command(L"OpenTavrinSettings", 276),
        command(L"SetTavrinConductanceValueFromSel", 274),
        command(L"SetTavrinPressureValueFromSel", 273),
        command(L"CopyPVTableToDataPad", 272),
        command(L"SetEDPVRegressionType", 267),
        command(L"SetESPVRegressionType", 266),
        command(L"ShowEDPVRegression", 265),
        command(L"ShowESPVRegression", 264),
        command(L"TavrinTableRowSelected", 269),
        command(L"SelectATavrin", 268),
        command(L"DisableTavrinCuvetteCalibration", 271),
        command(L"ApplyTavrinCuvetteCalibration", 270),
        command(L"DisableTavrinSalineCalibration", 263),
        command(L"ApplyTavrinSalineCalibration", 262),
        command(L"ToggleTavrinEventMarkers", 261),
        command(L"ToggleTavrinOnlineMode", 260),
        command(L"ReselectTavrinAnalyzedRegion", 259),
        command(L"ClearTavrinAnalysis", 258),
        command(L"AnalyzeTavrinNow", 257),
        command(L"AddSelToTavrinCuvetteCalibration", 256),
        test(1), test(2), test(3), test(4), test(5),
    };
}

// Takes a single answer for the whole set, so it suits a host that accepts everything or refuses
// everything, not one with mixed answers.
void expect_registrations(const std::vector<RegistrationEntry>& entries, HRESULT answer)
{
    const std::vector<Expected> expected = expected_registrations();
    // Stops here on a different count, since the loop indexes both lists by the same position. It
    // leaves this helper only; the calling test goes on.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const RegistrationEntry& entry = entries[i];
        SCOPED_TRACE(::testing::Message() << "arrival " << i + 1);
        EXPECT_EQ(entry.receiver, expected[i].receiver);
        EXPECT_EQ(entry.kind, expected[i].kind);
        EXPECT_EQ(entry.name, expected[i].name);
        EXPECT_EQ(entry.id, expected[i].id);
        EXPECT_EQ(entry.answer, answer);
        if (expected[i].guid != GUID{}) {
            EXPECT_EQ(entry.guid, expected[i].guid);
        }
    }
}

using ModuleLoading = HostProcess;

TEST_F(ModuleLoading, TheModuleRegistersItsClassesAndSelfTestsInOrderAndUnloadsCompletely)
{
    const std::filesystem::path path = module_path();
    ASSERT_FALSE(loaded(path));
    {
        ModuleLibrary module(path);
        EXPECT_TRUE(loaded(path));
        ASSERT_EQ(module.register_class_objects(application_object()), S_OK);
        expect_registrations(registration_journal().entries_of(module.load()), S_OK);
        EXPECT_EQ(unit_test_registry().tests().size(), 5u);
        for (const auto& test : unit_test_registry().tests()) {
            // Starts at 1 so that the 0 expected below shows that GetTestCount wrote its result.
            ULONG count = 1;
            EXPECT_EQ(test->GetTestCount(&count), S_OK);
            EXPECT_EQ(count, 0u);
        }
        // Unloading has to take the self-tests out of the registry too, as they are objects whose
        // code lies in the library.
        module.unload();
        EXPECT_TRUE(unit_test_registry().tests().empty());
    }
    EXPECT_FALSE(loaded(path)) << "something still holds the module after it was closed";

    // Loaded again, it registers the same again.
    ModuleLibrary again(path);
    // A class id that is still taken is answered with E_FAIL, so S_OK throughout this second set
    // also shows that the first unload gave the ids back.
    ASSERT_EQ(again.register_class_objects(application_object()), S_OK);
    expect_registrations(registration_journal().entries_of(again.load()), S_OK);
    again.unload();
    EXPECT_FALSE(loaded(path));
}

TEST_F(ModuleLoading, ANullHostIsRefusedWithNothingRegistered)
{
    // The constructor has already loaded the library, so it must be unloaded even though
    // registration is refused.
    ModuleLibrary module(module_path());
    EXPECT_EQ(module.register_class_objects(nullptr), E_FAIL);
    EXPECT_TRUE(registration_journal().entries_of(module.load()).empty());
    module.unload();
    EXPECT_FALSE(loaded(module_path()));
}

TEST_F(ModuleLoading, AHostThatRefusesEveryRegistrationStillGetsSOk)
{
    ModuleLibrary module(module_path());
    {
        // The refusal covers just the registration call and ends with this block, because the
        // journal it is set on is shared with the other tests.
        const RefusingHost refusing;
        EXPECT_EQ(module.register_class_objects(application_object()), S_OK);
    }
    // Refused registrations are still journalled, in the usual order and with E_FAIL; the module
    // goes on after a refusal and its own result stays S_OK.
    expect_registrations(registration_journal().entries_of(module.load()), E_FAIL);
    EXPECT_TRUE(unit_test_registry().tests().empty());
    module.unload();
    EXPECT_FALSE(loaded(module_path()));
}

TEST_F(ModuleLoading, ASecondCallRegistersASecondSetWhoseClassesFindTheirIdsTakenAndAllGoAtUnload)
{
    ModuleLibrary module(module_path());
    ASSERT_EQ(module.register_class_objects(application_object()), S_OK);
    // The load number changes with a second registration on the same library. Keeping the first
    // one shows that, and entries_of then returns the second set alone.
    const std::size_t first = module.load();
    ASSERT_EQ(module.register_class_objects(application_object()), S_OK);
    ASSERT_NE(module.load(), first);
    const auto second = registration_journal().entries_of(module.load());
    ASSERT_EQ(second.size(), expected_registrations().size());
    // The class registry refuses ids that are already taken, while the message factory and the
    // unit-test registry accept the repeat. Hence the 5 self-tests of the first call and 5 of the
    // second make 10 below.
    for (const RegistrationEntry& entry : second)
        EXPECT_EQ(entry.answer, entry.receiver == Receiver::class_registry ? E_FAIL : S_OK)
            << std::string(kind_text(entry.kind));
    EXPECT_EQ(unit_test_registry().tests().size(), 10u);
    module.unload();
    EXPECT_TRUE(unit_test_registry().tests().empty());
    EXPECT_FALSE(loaded(module_path()));
}

TEST_F(ModuleLoading, ALibraryThatCannotBeLoadedOrHasNoEntryIsRefusedWithTheReason)
{
    // Both cases are refused by the constructor, so no ModuleLibrary exists afterwards and there
    // is nothing to unload.
    EXPECT_THROW(ModuleLibrary(module_path().parent_path() / "no-such-module.so"),
                 std::runtime_error);
    // The framework library is a library without the module's entry.
    try {
        ModuleLibrary notAModule(module_path().parent_path() / "Mox.so");
        ADD_FAILURE() << "a library without DllRegisterClassObjects was taken for a module";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("DllRegisterClassObjects"), std::string::npos);
    }
}

// A host may end with the module still loaded. The module's detach then runs after the
// process's static objects are destroyed, and must find the platform's tables it reaches still
// there.
TEST(ModuleAtExit, AModuleStillLoadedWhenTheProcessEndsDetachesCleanly)
{
    // The threadsafe style starts the test program afresh for the child process instead of
    // continuing from a fork, so the child does not inherit libraries or registrations from tests
    // run earlier.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path path = module_beside_program();
    // A failed load leaves through _Exit with code 2, which skips static destruction and cannot
    // pass for success. Otherwise exit(0) runs the destructors with the module still loaded, and a
    // crash there ends the child by a signal instead of code 0.
    EXPECT_EXIT(
        {
            if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Checks entry_text on entries built by hand, so no module is loaded. Fields left unset show the
// defaults: an S_OK answer and, for the document, the class registry as receiver.
TEST_F(ModuleLoading, JournalLinesSayWhatArrivedAndTheAnswer)
{
    RegistrationEntry view;
    view.receiver = Receiver::class_registry;
    view.kind = RegistrationKind::view_class;
    view.name = L"Loop View";
    view.id = 0x00120004;
    EXPECT_EQ(entry_text(view), L"class registry: view class \"Loop View\" id 0x00120004 -> S_OK");

    // A document class is shown by its GUID instead of an id, and a failed answer as its
    // hexadecimal value, here E_FAIL as 0x80004005.
    RegistrationEntry document;
    document.kind = RegistrationKind::document_class;
    document.name = L"Tavrin Document";
    document.guid = TavrinDocumentGUID;
    document.answer = E_FAIL;
    EXPECT_EQ(entry_text(document), L"class registry: document class \"Tavrin Document\" "
                                    L"{63A4A828-9A7F-4690-8267-4BA020CFC59B} -> 0x80004005");

    RegistrationEntry command;
    command.receiver = Receiver::message_factory;
    command.kind = RegistrationKind::macro_command;
    command.name = L"SelectATavrin";
    // Class 0x12 with index 0x10C, which is 268, the number of SelectATavrin in the awaited list.
    command.id = 0x0012010C;
    EXPECT_EQ(entry_text(command),
              L"message factory: macro command \"SelectATavrin\" id 0x0012010C -> S_OK");

    // A self-test has no name to quote, and its id is written as a plain decimal place.
    RegistrationEntry test;
    test.receiver = Receiver::unit_test_registry;
    test.kind = RegistrationKind::self_test;
    test.id = 3;
    EXPECT_EQ(entry_text(test), L"unit-test registry: self-test 3 -> S_OK");
}

}  // namespace
}  // namespace kymora::hostobjects::testing
