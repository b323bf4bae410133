#pragma once

// The host's drag-to-rescale strip: an axis with a child window over its strip that paints it
// and turns the left button into new views (docs/graph-axes.md). Its window is its own until
// another owner adopts it; once the window is gone the strip still answers as an axis.

#include <vector>

#include "kymora/graphservices/axis.h"
#include "platform/com/ole_window.h"

namespace kymora::graphservices {

class DragScale final : public Axis, public IDragScale, public IOleWindow {
public:
    // A strip under `parent` with the window id `id`; null, with nothing made, when the window
    // cannot be made. No reference for the caller.
    static DragScale* Make(HWND parent, bool horizontal, LONG id);

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return Axis::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return Axis::AddRef(); }
    ULONG Release() override { return Axis::Release(); }

    HRESULT SetRect(const RECT* rect) override;
    // IDragScale
    HRESULT GetScaling(MGraph1::Transform* scaling, LONG reserved) override;
    HRESULT GetRange(double range[2]) override;
    HRESULT Advise(IDragScaleObserver* observer) override;
    HRESULT Unadvise(IDragScaleObserver* observer) override;
    HRESULT SetValue(LONG reserved, LONG value) override;
    // IOleWindow
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;

    // A message of the strip's window.
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct Drag {
        bool active = false;
        int start = 0;       // pixels along the strip where the button went down
        bool stretch = false;
        int fixedPixel = 0;  // the end that stays, when stretching
        double fixedValue = 0.0;
        double low = 0.0;  // the view when the drag began
        double high = 0.0;
    };

    DragScale(const AxisState& state, LONG id);
    ~DragScale() override;

    IUnknown* Find(REFIID iid) override;
    void OnChanged(bool viewSet) override;

    void Paint();
    int Along(LPARAM point) const;
    // The shown value at a pixel along the strip, for the view (low, high).
    double ValueAt(double pixel, double low, double high) const;
    void BeginDrag(int along);
    void DragTo(int along);
    void EndDrag(bool releaseCapture);

    template <class Call>
    void Notify(Call call);

    HWND m_window = nullptr;
    LONG m_id;
    LONG m_value = 0;
    std::vector<IDragScaleObserver*> m_observers;
    Drag m_drag;
};

}  // namespace kymora::graphservices
