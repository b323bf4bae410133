// The analysis step as a user works it: the analysis type it shows and stores, and the
// commands its buttons give the document and the host.

#include <gtest/gtest.h>

#include "controls/accordion.h"
#include "document/models/setting_reads.h"
#include "host/data_document_interfaces.h"
#include "host/host_view_interfaces.h"
#include "kymora/hostobjects/host_services.h"
#include "kymora/hostobjects/partners.h"
#include "kymora/hostobjects/services.h"
#include "platform/win32/controls.h"
#include "platform/win32/window.h"
#include "workflow/steps/analyse_step.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

using Analyse = Tavrin::AnalyseStep;
// The large-animal workflow's last pane.
constexpr int AnalysisPane = 6;

class AnalyseStepTest : public WorkflowHost {
protected:
    void SetUp() override
    {
        WorkflowHost::SetUp();
        SetWorkflowType(2);
        OpenView();
        ClickHeader(AnalysisPane);
        pane = Content(AnalysisPane);
        ASSERT_NE(pane, nullptr);
    }
    std::int32_t Stored() { return Tavrin::EnumSetting(&ModelOf(Analyse::ModelKind), Analyse::AnalysisTypeId, -2); }

    HWND pane = nullptr;
};

TEST_F(AnalyseStepTest, ANewModelShowsBaselineAndOcclusionIsStoredAsOne)
{
    EXPECT_EQ(Items(pane, Analyse::TypeCombo), (std::vector<std::wstring>{L"Baseline", L"Occlusion"}));
    EXPECT_EQ(Chosen(pane, Analyse::TypeCombo), L"Baseline");
    EXPECT_EQ(Stored(), 0);
    Choose(pane, Analyse::TypeCombo, 1);
    Run();
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(Chosen(pane, Analyse::TypeCombo), L"Occlusion");
}

TEST_F(AnalyseStepTest, AStoredValueOtherThanTheTwoShowsNoChoice)
{
    ModelOf(Analyse::ModelKind).SetEnumSetting(Analyse::AnalysisTypeId, -1);
    ModelOf(Analyse::ModelKind).Commit();
    Run();
    EXPECT_EQ(SendDlgItemMessageW(pane, Analyse::TypeCombo, CB_GETCURSEL, 0, 0), -1);
}

// The host's Analysis Manager is opened by a host message the document passes on to the host:
// its item of the Analysis Manager's type, the four words and the extra flags. A host without
// the item is sent nothing.
TEST_F(AnalyseStepTest, TheManagerButtonHandsTheHostItsMessageWithTheItemOrNothingWithoutOne)
{
    constexpr ULONG ManagerMessage = 0x80010016;
    constexpr ULONG ManagerType = 0x800D000E;
    const auto managerMessages = [](const kymora::hostobjects::PartnerMessageLog& log) {
        std::vector<kymora::hostobjects::ReceivedMessage> found;
        for (const auto& message : log.messages())
            if (message.id == ManagerMessage) found.push_back(message);
        return found;
    };
    {
        const kymora::hostobjects::PartnerMessageLog log;
        Click(pane, Analyse::ManagerButton);
        Run();
        const auto sent = managerMessages(log);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].flags, 0x100024u);
        EXPECT_EQ(sent[0].words, (std::vector<ULONG>{0x114, ManagerType, 1, 1}));
        ComPtr<IHostViewItem> item;
        ASSERT_TRUE(sent[0].object);
        ASSERT_EQ(sent[0].object->QueryInterface(IID_IHostViewItem, reinterpret_cast<void**>(item.ReleaseAndGetAddressOf())), S_OK);
        ULONG type = 0;
        item->GetTypeId(&type);
        EXPECT_EQ(type, ManagerType);
    }
    auto* service = static_cast<kymora::hostobjects::HostObjectService*>(
        kymora::hostobjects::host_service(HostObjectServiceKey));
    service->withhold_items(true);
    const kymora::hostobjects::PartnerMessageLog log;
    Click(pane, Analyse::ManagerButton);
    Run();
    service->withhold_items(false);
    EXPECT_TRUE(managerMessages(log).empty());
}

// "Analyze now" gives the document AnalyzeTavrinNow, which it takes itself: the set-up records
// an analysis and nothing reaches the host.
TEST_F(AnalyseStepTest, AnalyzeNowIsTheDocumentsOwnCommand)
{
    constexpr std::int32_t AnalysisSetUpId = 39;
    EXPECT_FALSE(Tavrin::BoolSetting(&ModelOf(1), AnalysisSetUpId));
    const kymora::hostobjects::PartnerMessageLog log;
    Click(pane, Analyse::AnalyzeButton);
    Run();
    EXPECT_TRUE(Tavrin::BoolSetting(&ModelOf(1), AnalysisSetUpId));
    EXPECT_TRUE(log.messages().empty());
}

}  // namespace
}  // namespace workflow_tests
