#include <gtest/gtest.h>

#include "host/document_class.h"
#include "host/tavrin_document.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fake_partner.h"
#include "host/tests/test_objects.h"

namespace {

using fake::FakeMessage;
using fake::Partners;
using host_tests::FixedId;

int ownCommands = 0;
int ownMessages = 0;

// A document class with a command of its own.
class TestDocumentClass final
    : public MOX::MOXEventTableOwner<TestDocumentClass, MOXDocumentClassBase> {
public:
    TestDocumentClass()
        : MOXEventTableOwner(L"Test Document", &TavrinDocumentGUID, &DocumentClassKindGUID, 7, 1, 0)
    {
    }
    static MOX::MOXEventTable& GetEventTable()
    {
        static MOX::MOXEventTable table{MOX::OnCommand(FixedId<800>, &TestDocumentClass::Own)};
        return table;
    }
    void Own() { ++ownCommands; }
    HRESULT CreateDocument(IUnknown*, IUnknown*, IUnknown*, ICustomDocument2**, ULONG) override
    {
        return E_NOTIMPL;
    }
    HRESULT BuildCommands(IMOXCommandHandler*, IUnknown*) override { return S_OK; }
};

// A document with a message of its own.
class TestDocument final : public MOX::MOXEventTableOwner<TestDocument, VazorChildDocument> {
public:
    TestDocument() : MOXEventTableOwner(nullptr, nullptr, nullptr) {}
    static MOX::MOXEventTable& GetEventTable()
    {
        static MOX::MOXEventTable table{MOX::OnMessage(FixedId<0x01230021>, &TestDocument::Own)};
        return table;
    }
    HRESULT Own()
    {
        ++ownMessages;
        return S_OK;
    }
};

class DocumentFramework : public testing::Test {
protected:
    void SetUp() override
    {
        fake::InstallFramework();
        framework.Reset();
        fake::InstallPartnerFactory();
        Partners() = fake::PartnerLog{};
        ownCommands = ownMessages = 0;
    }
    void TearDown() override { EXPECT_EQ(Partners().alive, 0); }

    template <class T>
    static ComPtr<T> Own(T* object)
    {
        return ComPtr<T>(object);
    }

    fake::FakeFramework& framework = fake::Framework();
};

TEST_F(DocumentFramework, TheDocumentClassNamesItsKindAndType)
{
    const auto documentClass = Own(static_cast<ICustomDocClass*>(new MOXDocumentClass<Tavrin::TavrinDocument>));
    const GUID* kind = nullptr;
    documentClass->GetKindGuid(&kind);
    const GUID copy = DocumentClassKindGUID;
    EXPECT_EQ(documentClass->IsKind(kind), S_OK);
    EXPECT_EQ(documentClass->IsKind(&copy), S_OK);
    EXPECT_EQ(documentClass->IsKind(&TavrinDocumentGUID), S_FALSE);
    EXPECT_EQ(documentClass->IsKind(nullptr), S_FALSE);
    BSTR name = SysAllocString(L"stale");
    documentClass->GetName(&name);
    EXPECT_STREQ(name, L"Tavrin Document");
    SysFreeString(name);
    const GUID* document = nullptr;
    documentClass->GetDocumentGuid(&document);
    EXPECT_EQ(document, &TavrinDocumentGUID);
    EXPECT_EQ(documentClass->Reserved10(), E_NOTIMPL);
}

TEST_F(DocumentFramework, ACommandThePartnerTakesNeverReachesTheOwnTable)
{
    const auto documentClass = Own(new TestDocumentClass);
    Partners().commandAnswer = S_OK;
    EXPECT_EQ(documentClass->FireCommand(800), S_OK);
    EXPECT_EQ(ownCommands, 0);
    Partners().commandAnswer = S_FALSE;
    EXPECT_EQ(documentClass->FireCommand(800), S_OK);
    EXPECT_EQ(ownCommands, 1);
    EXPECT_EQ(documentClass->FireCommand(801), S_FALSE);
    EXPECT_EQ(Partners().commands, (std::vector<ULONG>{800, 800, 801}));
}

TEST_F(DocumentFramework, WithoutAPartnerCommandsGoToTheOwnTable)
{
    framework.Reset();
    const auto documentClass = Own(new TestDocumentClass);
    EXPECT_EQ(documentClass->Partner(), nullptr);
    EXPECT_EQ(documentClass->FireCommand(800), S_OK);
    EXPECT_EQ(ownCommands, 1);
    EXPECT_EQ(documentClass->FireCommand(801), S_FALSE);
    EXPECT_EQ(documentClass->FireEvent(801, 0, 0, 0), S_FALSE);
}

TEST_F(DocumentFramework, CreateDocumentHandsOutTheModulesDocumentWithOneReference)
{
    const auto documentClass =
        Own(static_cast<ICustomDocClass*>(new MOXDocumentClass<Tavrin::TavrinDocument>));
    ICustomDocument2* document = nullptr;
    ASSERT_EQ(documentClass->CreateDocument(nullptr, nullptr, nullptr, &document, 0), S_OK);
    EXPECT_EQ(document->AddRef(), 2u);
    document->Release();
    IUnknown* x = nullptr;
    IUnknown* y = nullptr;
    EXPECT_EQ(document->Reserved9(0, 0, &x, &y), S_OK);
    WORD flags = 0;
    document->GetFlags(&flags);
    EXPECT_EQ(flags, 0xFFFF);
    EXPECT_EQ(document->Release(), 0u);
}

TEST_F(DocumentFramework, TheFrameworkDocumentsDefaults)
{
    const auto document = Own(static_cast<ICustomDocument2*>(new TestDocument));
    IUnknown* marker = document.Get();
    IUnknown* x = marker;
    IUnknown* y = marker;
    EXPECT_EQ(document->Reserved9(0, 0, &x, &y), E_NOTIMPL);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(y, nullptr);
    document->SetValue(42);
    ULONG value = 0;
    document->GetValue(&value);
    EXPECT_EQ(value, 42u);
    const VSK::String title(L"Left ventricle");
    IVSKString* titleValue = title.GetInterface();
    document->SetTitle(0, titleValue);
    titleValue->Release();
    IVSKString* read = nullptr;
    document->GetTitle(0, &read);
    EXPECT_STREQ(read->GetText(), L"Left ventricle");
    read->Release();
    EXPECT_EQ(document->Detach(), S_OK);
    EXPECT_EQ(document->Detach(), S_OK);
}

TEST_F(DocumentFramework, AMessageTheOwnTableHandlesIsNotOfferedToThePartner)
{
    const auto document = Own(new TestDocument);
    const auto handled = FakeMessage::Make(0x01230021, 0);
    EXPECT_EQ(document->HandleMessage(handled.Get()), 1u);
    EXPECT_EQ(ownMessages, 1);
    EXPECT_EQ(Partners().messages, 0);
    const auto other = FakeMessage::Make(0x01230022, 0);
    Partners().messageAnswer = 1;
    EXPECT_EQ(document->HandleMessage(other.Get()), 1u);
    EXPECT_EQ(Partners().messages, 1);
}

TEST_F(DocumentFramework, WithoutAPartnerTheDocumentSkipsOnlyThePartnerStep)
{
    framework.Reset();
    const auto document = Own(new TestDocument);
    EXPECT_EQ(document->Partner(), nullptr);
    const auto handled = FakeMessage::Make(0x01230021, 0);
    EXPECT_EQ(document->HandleMessage(handled.Get()), 1u);
    EXPECT_EQ(ownMessages, 1);
    const auto other = FakeMessage::Make(0x01230022, 0);
    EXPECT_EQ(document->HandleMessage(other.Get()), 0u);
    EXPECT_EQ(document->GetHostAppObject(), nullptr);
    EXPECT_EQ(document->FireCommand(800), S_FALSE);
    document->NotifyHostDocument(1, nullptr);
    IUnknown* outer = nullptr;
    EXPECT_EQ(document->GetOuterInterface(&outer), E_NOINTERFACE);
    EXPECT_EQ(outer, nullptr);
}

TEST_F(DocumentFramework, APartnerWithoutAMessageHandlerAnswersZero)
{
    Partners().messageHandler = false;
    const auto document = Own(new TestDocument);
    EXPECT_NE(document->Partner(), nullptr);
    const auto other = FakeMessage::Make(0x01230022, 0);
    EXPECT_EQ(document->HandleMessage(other.Get()), 0u);
}

}  // namespace
