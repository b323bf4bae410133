#include "host/command_builders.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/framework_interfaces.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fresh_process.h"

namespace {

using host_tests::ExpectInFreshProcess;

// A host command or menu item; what was done to it is kept for the test.
class Command final : public IMOXCommand, public IMOXKeyRegistration, public IMOXCommandPlacement {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IMOXCommand) *object = static_cast<IMOXCommand*>(this);
        if (iid == IID_IMOXKeyRegistration && registersKeys)
            *object = static_cast<IMOXKeyRegistration*>(this);
        if (iid == IID_IMOXCommandPlacement) *object = static_cast<IMOXCommandPlacement*>(this);
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    HRESULT SetKey(ULONG value) override
    {
        key = value;
        return S_OK;
    }
    HRESULT GetKey(ULONG* value) override
    {
        *value = ownKey;
        return S_OK;
    }
    HRESULT RegisterKey(ULONG, ULONG value) override
    {
        registeredKey = value;
        return S_OK;
    }
    HRESULT SetPosition(ULONG value) override
    {
        position = value;
        return S_OK;
    }

    LONG references = 0;
    bool registersKeys = true;
    ULONG ownKey = 0x00420007;
    ULONG key = 0;
    ULONG registeredKey = 0;
    ULONG position = 0;
};

struct Creation {
    ULONG id;
    std::array<std::wstring, 9> strings;  // "(null)" for a null slot
    ULONG key;
    ULONG type;
};

class CommandFactory final : public IMOXCommandFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IMOXHostServices ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateCommand(ULONG id, IVSKString* s1, IVSKString* s2, IVSKString* s3, IVSKString* s4,
                          IVSKString* s5, IVSKString* s6, ULONG key, IVSKString* s7, IVSKString* s8,
                          IVSKString* s9, ULONG type, ULONG, ULONG, ULONG,
                          IMOXCommand** command) override
    {
        Creation made{id, {}, key, type};
        IVSKString* strings[] = {s1, s2, s3, s4, s5, s6, s7, s8, s9};
        for (int i = 0; i < 9; ++i)
            made.strings[i] = strings[i] != nullptr ? strings[i]->GetText() : L"(null)";
        creations.push_back(made);
        path.AddRef();
        *command = &path;
        return S_OK;
    }
    HRESULT CreateItem(IMOXCommand* parent, ULONG flags, ULONG commandId, IMOXCommand** made) override
    {
        EXPECT_EQ(parent, &path);
        EXPECT_EQ(flags, 0x10000000u);
        itemIds.push_back(commandId);
        item.AddRef();
        *made = &item;
        return S_OK;
    }

    std::vector<Creation> creations;
    std::vector<ULONG> itemIds;
    Command path;
    Command item;
};

CommandFactory& InstallFactory()
{
    static CommandFactory factory;
    fake::InstallFramework();
    fake::Framework().objects[HostServicesKey] = &factory;
    return factory;
}

const std::wstring none = L"(null)";

TEST(CommandBuilders, PlaceTheirTextsInTheFactorysStringSlots)
{
    ExpectInFreshProcess([] {
        CommandFactory& factory = InstallFactory();
        ComPtr<IMOXCommand> command;
        ASSERT_EQ(MOX::CreateMenuCommand(L"Tavrin|Analyze", command), S_OK);
        ASSERT_EQ(MOX::CreateMenuCommand(L"-", command), S_OK);
        ASSERT_EQ(MOX::CreateCommand56(L"Tavrin", L"TavrinKey", command), S_OK);
        ASSERT_EQ(MOX::CreateMenuCommandWithKey(0x01230015, L"Edit|Copy", L"b", L"c", 3, 4, L"d",
                                                L"e", L"f", command),
                  S_OK);
        command = nullptr;
        ASSERT_EQ(factory.creations.size(), 4u);
        const Creation& path = factory.creations[0];
        EXPECT_EQ(path.type, 2u);
        EXPECT_EQ(path.strings[0], L"Tavrin|Analyze");
        EXPECT_EQ(path.strings[1], none);
        EXPECT_EQ(factory.creations[1].strings[0], none);
        EXPECT_EQ(factory.creations[1].strings[1], L"-");
        const Creation& root = factory.creations[2];
        EXPECT_EQ(root.type, 56u);
        EXPECT_EQ(root.strings[2], L"Tavrin");
        EXPECT_EQ(root.strings[6], L"TavrinKey");
        EXPECT_EQ(root.strings[0], none);
        const Creation& keyed = factory.creations[3];
        EXPECT_EQ(keyed.type, 10u);
        EXPECT_EQ(keyed.id, 0x01230015u);
        EXPECT_EQ(keyed.key, 0x00040003u);
        EXPECT_EQ(keyed.strings[0], L"Edit|Copy");
        EXPECT_EQ(keyed.strings[5], L"f");
        EXPECT_EQ(factory.path.references, 0);
    });
}

TEST(CommandBuilders, AMenuItemTakesItsOwnKeyWhenNoneIsGivenAndIsPlaced)
{
    ExpectInFreshProcess([] {
        CommandFactory& factory = InstallFactory();
        ComPtr<IMOXCommand> command;
        ASSERT_EQ(MOX::AddMenuItemCommand3(0x01230015, L"Tavrin|Analyze^ANALYZE", 2030, command), S_OK);
        EXPECT_EQ(command.Get(), &factory.item);
        EXPECT_EQ(factory.itemIds, (std::vector<ULONG>{0x01230015}));
        EXPECT_EQ(factory.item.key, 0x00420007u);
        EXPECT_EQ(factory.item.registeredKey, 0x00420007u);
        EXPECT_EQ(factory.item.position, 2030u);
        ASSERT_EQ(MOX::AddMenuItemCommand3(0x01230016, L"Tavrin|Reselect", 2031, command, 5, 1), S_OK);
        EXPECT_EQ(factory.item.registeredKey, 0x00010005u);
        factory.item.registersKeys = false;
        EXPECT_EQ(MOX::AddMenuItemCommand2(L"Tavrin^EXTENSION|", 2010, command), E_FAIL);
        EXPECT_EQ(command.Get(), nullptr);
        EXPECT_EQ(factory.itemIds.back(), 0u);
        EXPECT_EQ(factory.item.references, 0);
    });
}

TEST(CommandBuilders, WithoutACommandFactoryNothingIsMade)
{
    ExpectInFreshProcess([] {
        fake::InstallFramework();
        ComPtr<IMOXCommand> command;
        EXPECT_EQ(MOX::CreateMenuCommand(L"Tavrin", command), E_FAIL);
        EXPECT_EQ(MOX::AddMenuItemCommand3(1, L"Tavrin|Analyze", 1, command), E_FAIL);
        EXPECT_EQ(command.Get(), nullptr);
    });
}

}  // namespace
