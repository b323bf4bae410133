#include "host/host_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tests/fake_framework.h"
#include "host/vazor_interfaces.h"

namespace {

class Progress final : public IHostProgress {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IHostProgress || iid == IID_IUnknown ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    HRESULT Initialise(ULONG flag, IVSKString* title, IVSKString* text, IVSKString* caption,
                       ULONG flag2, IUnknown** progress) override
    {
        texts = std::wstring(title->GetText()) + L"|" + text->GetText() + L"|" + caption->GetText();
        flags = flag + flag2;
        *progress = this;
        AddRef();
        return S_OK;
    }

    LONG references = 0;
    std::wstring texts;
    ULONG flags = 0;
};

TEST(HostProgress, IsTheHostsProgressObjectInitialisedWithTheTexts)
{
    fake::InstallFramework();
    fake::FakeFramework& framework = fake::Framework();
    framework.Reset();
    IUnknown* progress = reinterpret_cast<IUnknown*>(1);
    Tavrin::CreateHostProgress(&progress, L"Tavrin", L"Processing", L"Analysis");
    EXPECT_EQ(progress, nullptr);

    Progress display;
    ULONG key = 0;
    MsgIdClass<&HostProgressKeyGUID, 0>::GetMsgId(&key);
    framework.objects[key] = &display;
    Tavrin::CreateHostProgress(&progress, L"Tavrin", L"Processing", L"Analysis");
    EXPECT_EQ(progress, static_cast<IUnknown*>(&display));
    EXPECT_EQ(display.texts, L"Tavrin|Processing|Analysis");
    EXPECT_EQ(display.flags, 2u);
    progress->Release();
    EXPECT_EQ(display.references, 0);
    framework.Reset();
}

}  // namespace
