#pragma once

// The general data preview: a preview vazor window over a host document that shows a list of
// calculation expressions as traces of virtual channels it reserves in that document. The
// settings dialog's preview derives from it (settings/settings_preview.h).
//
// The window and what the preview does with it are the vazor library's, which builds on the
// views: those members are defined beside the settings dialog (settings/data_preview_base.cpp);
// the palette's colour with the palette.

#include <cwchar>
#include <memory>
#include <vector>

#include "foundation/wide_string.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/services/preview_channels.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/gdi.h"

namespace OWL {
class TWindow;
}

namespace VazorDraw {
class PreviewDataWinWButtons;
}

namespace Tavrin {

class TraceColourProvider;

class IDataPreview {
public:
    virtual ~IDataPreview() = default;
    // The host document, its data object of index 0 and the window the preview lives in.
    virtual void Attach(IUnknown* hostDocument, IUnknown* hostData, OWL::TWindow* parent) = 0;
    // Over the parent's control of that id.
    virtual void Place(OWL::TWindow* parent, int controlId) = 0;
    virtual void Refresh() = 0;
};

// A trace the preview shows: two words that are the host's, passed through, and its label.
struct PreviewTrace {
    ULONG First = 0;
    ULONG Second = 0;
    VSK::String Label;

    friend bool operator==(const PreviewTrace& a, const PreviewTrace& b)
    {
        return a.First == b.First && a.Second == b.Second && std::wcscmp(a.Label.CStr(), b.Label.CStr()) == 0;
    }
};

// Positions of a preview read that are not set: the start or the end of the data.
inline constexpr LONG UnsetPosition = 0x7FFFFFFF;

class DataPreviewBase : public IDataPreview {
public:
    // The window the preview makes.
    static constexpr int WindowId = 12080;
    // The kind word of the preview's channel references.
    static constexpr ULONG ChannelKind = 0xC0000000;

    ~DataPreviewBase() override;

    // Without a provider, the palette's colour for `index`; with one, the provider's.
    static COLORREF GetTraceColour(TraceColourProvider* provider, int index);

    void Attach(IUnknown* hostDocument, IUnknown* hostData, OWL::TWindow* parent) override;
    // The window over the control, the whole recording in its data width, from the start.
    void Place(OWL::TWindow* parent, int controlId) override;
    void Refresh() override { Update(); }
    virtual void Update();
    virtual void CreateWindow(int id);
    // The source lane's values from `minimum` to `maximum` with a margin; a range nothing
    // widened (minimum above maximum) keeps the lane's.
    virtual void SetRange(double minimum, double maximum);
    // Shows the expressions on the virtual channels, one each in order, unless they and the
    // traces are those shown already. An expression the host refuses leaves the preview empty.
    virtual void SetTraces(const std::vector<VSK::String>& expressions, const std::vector<PreviewTrace>& traces);
    // The host's grid switch, grid colour and grid style and the palette's first colour for
    // the traces, handed to the window's drawers.
    virtual void ApplyColours();
    virtual void ReportError(const VSK::String& title, const VSK::String& text, const VSK::String& detail);
    virtual void InstallDrawers() = 0;
    virtual CalcChannelRef GetSourceChannel() = 0;
    virtual std::vector<VSK::String> GetExpressions() = 0;
    virtual std::vector<PreviewTrace> GetTraces() = 0;

    // Appends the values of `channel` over the records and ticks [first, last] (UnsetPosition:
    // the start, the end), every step-th of them at the preview's decimation step, read
    // through the host document's data; a virtual channel of events gives the samples of the
    // channel its events stand on. False when the host gives nothing to read.
    bool FillPreviewData(CalcChannelRef channel, LONG firstRecord, LONG firstTick, LONG lastRecord, LONG lastTick,
                         std::vector<float>& values) const;

    VazorDraw::PreviewDataWinWButtons* Window() const { return m_window.get(); }
    const std::vector<CalcChannelRef>& VirtualChannels() const { return m_virtualChannels; }
    const std::vector<VSK::String>& VirtualChannelNames() const { return m_names; }
    // The expressions shown, empty while none are.
    const std::vector<VSK::String>& ShownExpressions() const { return m_expressions; }

protected:
    DataPreviewBase();
    // Reserves the two virtual channels through the host once; false without them.
    bool ReserveVirtualChannels();

    IUnknown* m_hostDocument = nullptr;
    IUnknown* m_hostData = nullptr;
    std::unique_ptr<VazorDraw::PreviewDataWinWButtons> m_window;
    OWL::TWindow* m_parent = nullptr;
    // Released after the window, whose drawers read its channels, which go with it.
    ComPtr<IPreviewChannels> m_channels;
    std::vector<CalcChannelRef> m_virtualChannels;
    std::vector<VSK::String> m_names;
    std::vector<VSK::String> m_expressions;
    std::vector<PreviewTrace> m_traces;
};

}  // namespace Tavrin
