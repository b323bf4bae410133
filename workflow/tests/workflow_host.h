#pragma once

// What the workflow's tests stand on: the module's document over a recording of a pressure
// channel (mmHg) and a volume channel (V, calibrated into µL), the Workflow view opened on it as
// the host opens a view, the host's message loop (its application object's), a clock moved past
// the panes' animations, and models whose settings a test can lock.

#include <bit>
#include <cstdint>
#include <set>

#include "document/models/model_base.h"
#include "document/models/model_record_io.h"
#include "kymora/hostobjects/view_site.h"
#include "settings/tests/dialog_host.h"
#include "workflow/workflow_view.h"

namespace workflow_tests {

// A model of `Kind` with the pressure calibration's settings 3 to 7 and the view model's 25 and
// 26 (kind 4: the sampling step's 14), whose settings a test locks, whose check and apply status it sets
// and whose commits and publications it counts.
template <std::int32_t Kind>
class LockableModel final : public Tavrin::ModelBase<Kind> {
public:
    explicit LockableModel(Tavrin::TavrinDocument* owner) : Tavrin::ModelBase<Kind>(owner)
    {
        using enum Tavrin::SettingType;
        // The settings of the kind's own model, so that its snapshots take them whole.
        if constexpr (Kind == 4) {
            this->template RegisterSetting<Bool>(14, sampled);
            return;
        }
        for (std::int32_t id = 3; id <= 6; ++id) this->template RegisterSetting<Double>(id, doubles[id - 3]);
        this->template RegisterSetting<Bool>(7, applied);
        this->template RegisterSetting<Enum>(25, step);
        this->template RegisterSetting<Bool>(26, tile);
    }
    bool IsSettingLockedCore(std::int32_t id) override { return locked.count(id) != 0; }
    // Kind 4's record, which its snapshots (the kind's own model) read.
    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override
    {
        if constexpr (Kind == 4) return Tavrin::LoadField(stream, sampled);
        return Tavrin::ModelBase<Kind>::LoadState(stream, version);
    }
    void SaveState(VSK::BinOStream& stream) override
    {
        if constexpr (Kind == 4) Tavrin::RecordWriter(stream).Write(sampled);
    }
    bool Commit() override
    {
        ++commits;
        const bool published = Tavrin::ModelBase<Kind>::Commit();
        if (published) ++publications;
        return published;
    }
    Tavrin::IdStringPair GetValidationStatus() override { return validation; }
    Tavrin::IdStringPair GetApplyStatus() override { return apply; }

    std::set<std::int32_t> locked;
    int commits = 0;
    int publications = 0;
    Tavrin::IdStringPair validation;
    Tavrin::IdStringPair apply;
    double doubles[4] = {1, 2, 3, 4};
    bool applied = false;
    bool sampled = false;
    std::int32_t step = 0;
    bool tile = true;
};

// A double's bits, to compare stored values exactly.
inline std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// Documents opened from now on make LockableModel for these kinds (kind 2, 4 and 9 only), the
// document's own models for the others.
void MakeLockableModels(std::set<std::int32_t> kinds);

class WorkflowHost : public settings_tests::DialogHost {
protected:
    void SetUp() override;
    void TearDown() override;

    // The set-up's workflow on, of that type (settings 34 and 0), published.
    void SetWorkflowType(std::int32_t type);
    // The view made by its class on a view site, `width` × `height` at `dpi`, and run.
    Tavrin::WorkflowView& OpenView(int width = 340, int height = 700, unsigned dpi = 96);
    void CloseView();
    // The host's loop, then the clock past an animation and the loop again.
    static void Run();
    // A press and release of the left button at points of a window's client area.
    static void Press(HWND window, POINT down, POINT up);
    // A click in the header of pane `index`, and its animation run.
    void ClickHeader(int index);
    // The step pane that pane `index` holds; null without one.
    HWND Content(int index) const;
    // The view's model (kind 9) and its settings.
    Tavrin::ModelBaseNoTpl& ViewModel();
    std::int32_t CurrentStep();

    Tavrin::WorkflowView* view = nullptr;
    ComPtr<kymora::hostobjects::ViewSite> site;
    ComPtr<IDocViewClass> viewClass;
    ComPtr<IDocView2> docView;
};

}  // namespace workflow_tests
