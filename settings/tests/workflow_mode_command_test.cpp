// The document's "Workflow Mode..." command as the menu sends it: the dialog's box switches the
// workflow; switched off, channels not chosen take the first two and the Workflow view closes;
// switched on from off, the Workflow view opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document/models/setting_reads.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"
#include "kymora/hostobjects/message_root.h"
#include "settings/setup_dialogs.h"
#include "settings/tests/dialog_host.h"
#include "settings/workflow_mode_dlg.h"

namespace settings_tests {
namespace {

constexpr std::int32_t SetupKind = 1;
constexpr std::int32_t PressureId = 1;
constexpr std::int32_t VolumeId = 2;
constexpr std::int32_t WorkflowOnId = 34;
// Written by SetChannels for a channel that was not chosen. It is the lowest 32-bit value, so it
// cannot be mistaken for a channel index, which counts from 0.
constexpr std::int32_t None = static_cast<std::int32_t>(0x80000000);
constexpr ULONG ShowViewMessage = 0x80010020;

class WorkflowModeCommand : public DialogHost {
protected:
    void SetUp() override
    {
        DialogHost::SetUp();
        Tavrin::InstallSettingsDialogs();
        // Three channels are needed: in the case with pressure at 1 and no volume, the volume has
        // to land on index 2.
        Open({{L"Pressure", L"mmHg"}, {L"Volume", L"\u00B5L"}, {L"ECG", L"mV"}});
        document->QueryInterface(IID_IMessageHandler, reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()));
        root = std::make_unique<kymora::hostobjects::HostMessageRoot>(*host.Get());
        root->AddHandler(handler.Get());
    }
    void TearDown() override
    {
        // The handler is an interface of the document, so it leaves the root before the base
        // fixture tears down.
        root->RemoveHandler(handler.Get());
        DialogHost::TearDown();
    }

    // The menu's command (document message 32), answered with the box set to `on` and OK, or
    // with Cancel.
    void Choose(bool on, bool ok = true)
    {
        Drive([&] { document->OpenWorkflowMode(); },
              [&](HWND window) {
                  // A click toggles the box, so it is sent only when the box differs from `on`; an
                  // unconditional click would reverse a box that is already right.
                  if (Checked(window, Tavrin::WorkflowModeDlg::EnableBox) != on)
                      Click(window, Tavrin::WorkflowModeDlg::EnableBox);
                  return ok ? IDOK : IDCANCEL;
              });
    }
    void SetChannels(std::int32_t pressure, std::int32_t volume)
    {
        ModelOf(SetupKind).SetIntSetting(PressureId, pressure);
        ModelOf(SetupKind).SetIntSetting(VolumeId, volume);
        // This commit also covers the workflow flag, which two of the tests write just before
        // calling here without a commit of their own.
        ModelOf(SetupKind).Commit();
    }
    std::int32_t Channel(std::int32_t id) { return Tavrin::ChannelSetting(&ModelOf(SetupKind), id); }
    bool WorkflowOn() { return Tavrin::BoolSetting(&ModelOf(SetupKind), WorkflowOnId); }
    ULONG WorkflowType()
    {
        ULONG type = 0;
        // The view's type is a message id looked up at run time from the document's class GUID and
        // an index, so it is asked for on each use and not kept as a constant.
        MsgIdClass<&TavrinDocumentGUID, Tavrin::MessageIndex::WorkflowView>::GetMsgId(&type);
        return type;
    }
    // The view messages the host has received: the third word of each, 1 open, 0 close.
    std::vector<ULONG> ViewMessages()
    {
        std::vector<ULONG> shown;
        // The size test protects the read of the third word; the second word names the view, so
        // messages about other views are left out.
        for (const auto& message : root->received())
            if (message.id == ShowViewMessage && message.words.size() >= 3 && message.words[1] == WorkflowType())
                shown.push_back(message.words[2]);
        return shown;
    }

    ComPtr<IMessageHandler> handler;
    std::unique_ptr<kymora::hostobjects::HostMessageRoot> root;
};

TEST_F(WorkflowModeCommand, OffGivesUnchosenChannelsTheFirstTwoAndClosesTheWorkflowView)
{
    // Pressure falls back to 0 and volume to 1, and a fallback that the other channel holds moves
    // on by one: volume at 0 sends pressure to 1, pressure at 1 sends volume to 2. The last row
    // has both chosen and must come back unchanged.
    const struct {
        std::int32_t pressure, volume;
        std::int32_t pressureAfter, volumeAfter;
    } cases[] = {
        {None, None, 0, 1},
        {None, 0, 1, 0},
        {2, None, 2, 1},
        {1, None, 1, 2},
        {2, 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pressure << ", " << c.volume);
        ModelOf(SetupKind).SetBoolSetting(WorkflowOnId, true);
        SetChannels(c.pressure, c.volume);
        // The view has to be open first, or the final check that it is closed would prove nothing.
        host->views().open(WorkflowType());
        // Received messages pile up over the rows, so each row counts from here and expects
        // exactly one more.
        const std::size_t before = ViewMessages().size();
        Choose(false);
        EXPECT_FALSE(WorkflowOn());
        EXPECT_EQ(Channel(PressureId), c.pressureAfter);
        EXPECT_EQ(Channel(VolumeId), c.volumeAfter);
        EXPECT_EQ(ViewMessages().size(), before + 1);
        EXPECT_EQ(ViewMessages().back(), 0u);
        EXPECT_FALSE(host->views().is_open(WorkflowType()));
    }
}

TEST_F(WorkflowModeCommand, OnOpensTheWorkflowViewOnlyWhenItWasOff)
{
    ModelOf(SetupKind).SetBoolSetting(WorkflowOnId, false);
    ModelOf(SetupKind).Commit();
    Choose(true);
    EXPECT_TRUE(WorkflowOn());
    EXPECT_EQ(ViewMessages(), std::vector<ULONG>{1});
    EXPECT_TRUE(host->views().is_open(WorkflowType()));

    // Already on: the view the user closed stays closed.
    host->views().close(WorkflowType());
    // The box is already set, so Choose clicks nothing and the dialog ends with OK on an unchanged
    // state.
    Choose(true);
    EXPECT_TRUE(WorkflowOn());
    EXPECT_EQ(ViewMessages(), std::vector<ULONG>{1}) << "no second opening";
    EXPECT_FALSE(host->views().is_open(WorkflowType()));
}

TEST_F(WorkflowModeCommand, CancelChangesNothing)
{
    ModelOf(SetupKind).SetBoolSetting(WorkflowOnId, true);
    SetChannels(None, None);
    // The box is cleared before Cancel, so there is a pending change in the dialog for Cancel to
    // drop.
    Choose(false, false);
    EXPECT_TRUE(WorkflowOn());
    EXPECT_EQ(Channel(PressureId), None);
    EXPECT_EQ(Channel(VolumeId), None);
    EXPECT_TRUE(ViewMessages().empty());
}

}  // namespace
}  // namespace settings_tests
