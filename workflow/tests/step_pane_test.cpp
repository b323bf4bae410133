// The step-pane framework with a pane of its own over the rho step's template and model: the
// model's and the document's messages reaching the pane's slots, the pane's start, its end, the
// settings command it sends, its place in the host's message loop, and a pane that cannot be
// made.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/accordion.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/window_text.h"
#include "kymora/hostobjects/application_object.h"
#include "platform/win32/gdi.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "workflow/step_dlg_base.h"
#include "workflow/step_dlg_class_obj.h"
#include "workflow/step_pane_layout.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

constexpr std::int32_t RhoKind = 19;

// Writes a set of ids as ascending numbers with commas, such as "89,90,91". The order in which the
// settings were written does not show in it.
std::string Ids(const Tavrin::SettingIdSet& set)
{
    std::string text;
    for (std::size_t id = 0; id < set.size(); ++id)
        if (set.test(id)) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

// What the probe panes' slots were called with, in order, across their lives.
std::vector<std::string>& Calls()
{
    // One list for every probe pane, whatever its template number, so a test that is to look at
    // its own calls alone has to clear it first.
    static std::vector<std::string> calls;
    return calls;
}

struct SentMessage {
    ULONG id;
    ULONG flags;
    ULONG firstWord;
};

// Stands in for a step's pane and writes down each slot the framework calls, by number, with its
// argument where it has one. The dialog template is a parameter: 198 is there to be loaded, 9999
// is not. Each number makes a class of its own, with its own count of living panes.
template <int Template>
class ProbePane final : public Tavrin::StepDlgBase<ProbePane<Template>, 13> {
public:
    using Base = Tavrin::StepDlgBase<ProbePane<Template>, 13>;
    enum { IDD = Template };
    static constexpr int AdjustButton = Tavrin::AdjustDetectorSettingsId;

    // The factory hands back only a window, so the pane notes itself in last, where the tests can
    // reach the object.
    explicit ProbePane(Tavrin::TavrinDocument* document) : Base(document, RhoKind) { ++alive, last = this; }
    ~ProbePane() override
    {
        --alive;
        // Only the newest pane clears the pointer, so the end of an older one does not hide its
        // successor.
        if (last == this) last = nullptr;
    }

    // The pane's own WM_INITDIALOG handler comes first and takes the message; the base's start
    // therefore happens only because that handler calls it.
    BEGIN_MSG_MAP(ProbePane)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        CHAIN_MSG_MAP(Base)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(ProbePane)
    END_DLGRESIZE_MAP()

    static const Tavrin::StepPaneLists& PaneLists()
    {
        // The arrays are static, like the lists built on them, because the lists are returned by
        // reference and used after this call.
        static constexpr int descriptions[] = {1074};
        static constexpr int samplingLabels[] = {1283};
        static constexpr int pressureUnits[] = {1271};
        static constexpr int volumeUnits[] = {1272};
        static constexpr int convertedVolumeUnits[] = {1286};
        static constexpr std::pair<int, int> anchors[] = {{1267, 1266}};
        static const Tavrin::StepPaneLists lists{.descriptions = descriptions,
                                                 .samplingLabels = samplingLabels,
                                                 .pressureUnitLabels = pressureUnits,
                                                 .volumeUnitLabels = volumeUnits,
                                                 .convertedVolumeUnitLabels = convertedVolumeUnits,
                                                 .anchors = anchors};
        return lists;
    }

    void OnModelChanged(const Tavrin::SettingIdSet& changed) override
    {
        Calls().push_back("6:" + Ids(changed));
        // The first fill runs with the model quiet: a commit now tells no one.
        if (!filled && this->GetSettings() != nullptr) {
            this->GetSettings()->SetDoubleSetting(90, 7.0);
            // Commit's answer is the proof of quiet: false, noted as "dropped", says that the
            // write made during the first fill was published to no one.
            Calls().push_back(this->GetModel()->Commit() ? "published" : "dropped");
            filled = true;
        }
    }
    void OnWarningShown() override { Calls().push_back("7"); }
    void OnStepComplete() override { Calls().push_back("8"); }
    void OnStepNotComplete() override { Calls().push_back("9"); }
    void OnDocumentChanged(ULONG flags) override { Calls().push_back("10:" + std::to_string(flags)); }
    void SetPaneWarning(const VSK::String& title, const VSK::String& text) override
    {
        // The call is noted and then passed to the base, so the accordion pane really shows what
        // the tests ask it about. The two slots below do the same.
        Calls().push_back("11");
        Base::SetPaneWarning(title, text);
    }
    void ClearPaneWarning() override
    {
        Calls().push_back("12");
        Base::ClearPaneWarning();
    }
    void SetPaneComplete(bool complete) override
    {
        Calls().push_back("13:" + std::to_string(complete ? 1 : 0));
        Base::SetPaneComplete(complete);
    }
    // Keeps the message instead of sending it on. Of the data only the first ULONG is copied, so a
    // record has to be at least that long; without data the word stays 0.
    HRESULT Send(IMessageHandler*, IMessage* message) override
    {
        SentMessage sent{};
        message->GetId(&sent.id);
        message->GetFlags(&sent.flags);
        const void* data = nullptr;
        message->GetData(&data);
        if (data != nullptr) std::memcpy(&sent.firstWord, data, sizeof sent.firstWord);
        this->sent.push_back(sent);
        return S_OK;
    }

    std::vector<SentMessage> sent;
    bool filled = false;
    static inline int alive = 0;
    static inline ProbePane* last = nullptr;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        // The "Adjust detector settings" button that the template lacks.
        CreateWindowExW(0, L"Button", L"Adjust", WS_CHILD | WS_VISIBLE, 0, 0, 40, 12, this->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(AdjustButton)), nullptr, nullptr);
        return Base::OnInitDialog(message, wParam, lParam, handled);
    }
};

using Pane = ProbePane<198>;

class StepPaneTest : public WorkflowHost {
protected:
    void SetUp() override
    {
        WorkflowHost::SetUp();
        Calls().clear();
        // The accordion comes after the host and its document, and the probe panes are made as
        // children of its window.
        accordion.Create(parent.window(), RECT{0, 0, 300, 20}, L"Rho", WS_CHILD | WS_VISIBLE, 113);
    }
    void TearDown() override
    {
        // Destroying the accordion ends any pane still inside it, as child windows go with their
        // parent. This has to happen while the document, which the pane works on, is still there.
        if (accordion.m_hWnd != nullptr) DestroyWindow(accordion.m_hWnd);
        WorkflowHost::TearDown();
    }

    // A probe pane made by its factory inside the accordion pane.
    Pane& MakePane()
    {
        // Create returns a window and not the pane, so the object comes from last; Run lets the
        // pane's start come to its end first.
        const HWND window = factory.Create(accordion.m_hWnd, document.Get());
        EXPECT_NE(window, nullptr);
        Run();
        return *Pane::last;
    }

    Tavrin::ModelBaseNoTpl& Rho() { return ModelOf(RhoKind); }

    controls_test::RecordingParent parent{0, 0, 400, 400};
    VSKControls::Accordion accordion;
    Tavrin::StepDlgClassObj<Pane> factory;
};

TEST_F(StepPaneTest, StartsQuietlyFilledFromItsModelWithItsControlsLaidOutAndJoinsTheHostsLoop)
{
    kymora::hostobjects::ApplicationObject& application = *kymora::hostobjects::application_object();
    // Counted before the pane exists, since the host may have filters and idle handlers of its
    // own; only the growth by one belongs to the pane.
    const std::size_t filters = application.message_filter_count();
    const std::size_t idlers = application.idle_handler_count();
    Pane& pane = MakePane();
    const std::string all = "6:" + Ids(Rho().GetSettingIds());
    // The whole start in order: one fill naming every setting of the model, the quiet write inside
    // it, and then the document slot with no flags. A second "6:" would mean that the pane had
    // heard its own write.
    EXPECT_EQ(Calls(), (std::vector<std::string>{all, "dropped", "10:0"}));
    EXPECT_EQ(application.message_filter_count(), filters + 1);
    EXPECT_EQ(application.idle_handler_count(), idlers + 1);

    const HWND dialog = pane.m_hWnd;
    const auto text = [&](int id) { return VSK::GetWindowTextString(GetDlgItem(dialog, id)); };
    EXPECT_EQ(text(1283), L"Start sampling:");
    EXPECT_EQ(text(1271), L"mmHg");
    EXPECT_EQ(text(1272), L"V");
    EXPECT_EQ(text(1286), L"\u00B5L");
    const RECT edit = Tavrin::ControlRect(dialog, 1266);
    const RECT box = Tavrin::ControlRect(dialog, 1267);
    // The anchored box 1267 stands one pixel above and below the edit field 1266, so the two must
    // be moved together.
    EXPECT_EQ(box.top, edit.top - 1);
    EXPECT_EQ(box.bottom, edit.bottom + 1);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, 1074, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_TRUE(font.lfItalic);
}

TEST_F(StepPaneTest, TheModelsAndTheDocumentsMessagesReachTheirSlots)
{
    MakePane();
    // The workflow off, so that the rho model's step applies on its own values; a length set.
    ModelOf(1).SetBoolSetting(34, false);
    ModelOf(1).Commit();
    // Committed ahead of the cases, so this length appears in none of their lists.
    Rho().SetDoubleSetting(89, 0.01);
    Rho().Commit();
    struct Case {
        std::string what;
        std::function<void()> act;
        std::vector<std::string> calls;
    };
    // The cases run on one pane and one model, so their order matters: each starts from the values
    // the one before has left.
    const std::vector<Case> cases{
        {"a change the model does not apply",
         [&] {
             Rho().SetDoubleSetting(90, 2.0);
             Rho().Commit();
         },
         {"6:90", "13:0", "12", "9"}},
        {"values the model's check refuses",
         [&] {
             // The refused commit publishes nothing, so no "6:" is expected, only the warning and
             // its notice. The bad value stays in the model until the next case writes over it.
             Rho().SetDoubleSetting(90, Tavrin::InvalidNaN);
             Rho().Commit();
         },
         {"11", "7"}},
        {"a change the model applies",
         [&] {
             // Three writes and one commit make one publication: a single "6:" with all three ids,
             // in ascending order although 90 was written first.
             Rho().SetDoubleSetting(90, 1.5);
             Rho().SetDoubleSetting(89, 0.02);
             Rho().SetBoolSetting(91, true);
             Rho().Commit();
         },
         {"6:89,90,91", "13:1", "12", "8"}},
        {"the document recalculated", [&] { document->RecalibrateAndAnalyze(); }, {"6:" + Ids(Rho().GetSettingIds())}},
        {"the document changed", [&] { document->NotifyDocumentChanged(8); }, {"10:8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calls().clear();
        // The calls are read straight after the act, with no Run between, so the slots have to be
        // reached before Commit returns.
        c.act();
        // A model's publication also marks the document changed, which is not what is asked here.
        std::vector<std::string> calls = Calls();
        // The "10:" calls are dropped unless the case is about them; the rest keep their order,
        // which is part of what is compared.
        if (c.calls.front().rfind("10:", 0) != 0) std::erase_if(calls, [](const std::string& call) {
            return call.rfind("10:", 0) == 0;
        });
        EXPECT_EQ(calls, c.calls);
        if (c.calls.front() == "11") {
            EXPECT_TRUE(accordion.HasTip());
        }
        if (c.calls.front() == "6:89,90,91") {
            EXPECT_TRUE(accordion.IsDone());
            EXPECT_FALSE(accordion.HasTip());
        }
    }
}

TEST_F(StepPaneTest, AtItsEndRevertsAModelItsCheckRefusesAndLeavesTheHostsLoop)
{
    kymora::hostobjects::ApplicationObject& application = *kymora::hostobjects::application_object();
    const std::size_t filters = application.message_filter_count();
    // The two values take the two ways out: the check refuses the NaN, so 90 goes back to the
    // committed 1.25, while 3.5 passes and is left as it is, still pending.
    for (const double typed : {Tavrin::InvalidNaN, 3.5}) {
        SCOPED_TRACE(typed);
        Pane& pane = MakePane();
        Rho().SetDoubleSetting(90, 1.25);
        Rho().Commit();
        Rho().SetDoubleSetting(90, typed);
        DestroyWindow(pane.m_hWnd);
        Run();
        // The pane's object ends with its window, so the reference must not be used past this
        // point.
        EXPECT_EQ(Pane::alive, 0);
        EXPECT_EQ(application.message_filter_count(), filters);
        const double kept = std::isnan(typed) ? 1.25 : typed;
        EXPECT_EQ(Tavrin::DoubleSetting(&Rho(), 90), kept);
        EXPECT_EQ(Rho().HasPendingChanges(), !std::isnan(typed));
        // Clears the pending 3.5 that the second pass leaves behind; after the first pass there is
        // nothing to undo.
        Rho().Revert();
    }
}

TEST_F(StepPaneTest, OpensTheSettingsWithTheCommandsExactRecord)
{
    Pane& pane = MakePane();
    pane.OpenSettings();
    ULONG id = 0;
    // The id is worked out from the GUID and the number at run time, so the test asks for it in
    // the same way instead of holding a constant.
    MsgIdClass<&TavrinDocumentGUID, 276>::GetMsgId(&id);
    // The test stops here unless there is exactly one message, since the lines below index into
    // the list.
    ASSERT_EQ(pane.sent.size(), 1u);
    EXPECT_EQ(pane.sent[0].id, id);
    EXPECT_EQ(pane.sent[0].flags, 4u);
    EXPECT_EQ(pane.sent[0].firstWord, 0u);
}

TEST_F(StepPaneTest, KeepsTheAdjustButtonEnabledOnlyWhileTheHostIsIdle)
{
    Pane& pane = MakePane();
    const HWND adjust = GetDlgItem(pane.m_hWnd, Pane::AdjustButton);
    for (const bool busy : {true, false, true}) {
        host->set_busy(busy);
        // The button changes when the idle handlers run, not when the host turns busy, so one turn
        // of the host's loop is needed before it is looked at.
        kymora::hostobjects::application_object()->pump();
        EXPECT_EQ(IsWindowEnabled(adjust) != FALSE, !busy) << "busy " << busy;
    }
    host->set_busy(false);
}

TEST_F(StepPaneTest, APaneThatCannotBeMadeLeavesNothingBehind)
{
    Tavrin::StepDlgClassObj<ProbePane<9999>> absent;
    EXPECT_EQ(absent.Create(accordion.m_hWnd, document.Get()), nullptr);
    // This count belongs to the pane class for 9999 alone; at 0 it shows that the object made for
    // the failed dialog was destroyed again.
    EXPECT_EQ(ProbePane<9999>::alive, 0);
    Calls().clear();
    // A pane that had stayed connected to the model would put a call on the list now, though it
    // never had a window.
    Rho().SetDoubleSetting(90, 2.5);
    Rho().Commit();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(StepPaneTest, TheFactoryListFindsEachBuiltStepOnce)
{
    Tavrin::RegisterStepPaneFactories();
    std::vector<int> steps;
    for (auto* factory = Tavrin::StepDlgClassObjBase::Head(); factory != nullptr; factory = factory->Next())
        steps.push_back(factory->GetStepNumber());
    // The order is that of the factory list, not of the step numbers. Comparing the whole list
    // also shows up a factory that was entered twice.
    const std::vector<int> built{9, 1, 4, 6, 2, 5, 3, 7, 8, 10, 11, 12, 13};
    EXPECT_EQ(steps, built);
    // Goes one past both ends: 0 and 14 belong to no step, and Find must answer null for them.
    for (int step = 0; step <= 14; ++step)
        EXPECT_EQ(Tavrin::StepDlgClassObjBase::Find(step) != nullptr,
                  std::find(built.begin(), built.end(), step) != built.end())
            << "step " << step;
}

}  // namespace
}  // namespace workflow_tests
