#pragma once

// What the cuvette view's tests stand on: a recording of a pressure channel and a conductance
// channel (channel 1) whose samples hold still for stretches of 100 samples at known raw values,
// the set-up naming them, the view opened by its class on a view site as the host opens one,
// the host's message loop and objects, and the user's hand on the view and its table.

#include <memory>
#include <string>
#include <vector>

#include "calibration/cuvette_calib_data.h"
#include "calibration/cuvette_view.h"
#include "calibration/tests/calibrator_fixture.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/view_site.h"
#include "platform/win32/standin_image.h"

namespace calibration_tests {

// The raw values (in the channel's base unit) the conductance channel holds, 100 samples each.
inline const std::vector<float> Stretches = {1.5f, 2.0f, 2.75f, 3.5f, 4.25f};
inline constexpr LONG StretchLength = 100;
inline constexpr LONG ConductanceChannel = 1;

class CuvetteViewTest : public CalibratorDocument {
protected:
    // Channel 1's unit as recorded; `records` records of the stretches.
    explicit CuvetteViewTest(const std::wstring& conductanceUnit = L"mS", std::size_t records = 1);
    ~CuvetteViewTest() override;

    // The view made by its view class on a view site, its client area `width` × `height` at
    // `dpi`, and the host's loop run; a view open before is closed first.
    CuvetteView& OpenView(int width = 800, int height = 600, unsigned dpi = 96);
    void CloseView();
    // The host's message loop until it is idle.
    static void Run();

    // The vazor's selection over stretch `index` of record `record`, on the conductance channel.
    void SelectStretch(std::size_t index, LONG record = 0);
    // The user clicks a cell of the well table, and types a text into one.
    void ClickCell(LONG row, LONG column);
    void TypeCell(LONG row, LONG column, const std::wstring& text);
    // The user clicks a button of the view; types into one of its edits.
    void Click(int id);
    void TypeEdit(int id, const std::wstring& text);
    std::wstring Text(int id) const;
    bool Enabled(int id) const;
    bool Visible(int id) const;
    std::wstring Cell(LONG row, LONG column);
    // Where a child control lies in the view's client area.
    RECT Place(int id) const;
    // Known volumes and measurements stored in the model, in base units.
    void SetWells(const std::vector<double>& volumes, const DoubleGrid& measurements);
    // The texts of the message boxes shown since the last call.
    std::vector<std::wstring> Messages();
    // Writes what the view shows as `name` when CALIBRATION_PNG_DIR names a folder.
    static void Keep(const standin::Image& image, const std::string& name);

    CuvetteView* view = nullptr;
    CuvetteCalibData* table = nullptr;

private:
    std::unique_ptr<kymora::hostobjects::HostObjectsRegistration> m_hostObjects;
    ComPtr<kymora::hostobjects::ViewSite> m_site;
    ComPtr<IDocViewClass> m_viewClass;
    ComPtr<IDocView2> m_docView;
};

}  // namespace calibration_tests
