#pragma once

#include "host/observer_interfaces.h"
#include "host/sampler_interfaces.h"
#include "kymora/hostobjects/counted_object.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/com_ptr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kymora {
class Document;
}

namespace kymora::hostobjects {

class HostDocument;

// The host's sampling controller over a recording: it plays the recording into the sampling
// links attached to it as its hardware would, one block of ticks per period of the tick clock
// (a thread timer), record by record, then stops by itself. Every link is set up with the
// recording's channels at its tick rate and hears each record start, its blocks and its end.
//
// While it plays, the document it samples for reports itself busy; as a subject (ISubject) it
// tells its observers (HostMsgGUID_4EC14960, 0) with the BOOL TRUE and then 15 when sampling
// starts, 1 and then 16 when it stops.
//
// While a failure is set, Start fails with its text (which may be empty) in its error. SetPosition keeps its
// arguments: a start always plays the recording from its beginning. Made with no reference.
// As the host object of the sampling panes (IHostSamplingControls) it gives itself as the
// sampling state and a start/stop command: available unless a failure is set, running while it
// plays; executed, it stops a run or starts one. It has no recording/monitoring command.
class KYMORA_HOSTOBJECTS_API Sampler final : public CountedObject<IHostSampler>,
                                             public ISubject,
                                             public IHostSamplingControls {
public:
    // Throws std::invalid_argument for a block of no ticks or a period of 0.
    Sampler(HostDocument& document, std::shared_ptr<const kymora::Document> recording,
            std::int64_t block, unsigned periodMs);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return CountedObject::AddRef(); }
    ULONG Release() override { return CountedObject::Release(); }

    HRESULT Stop(ULONG reserved) override;
    HRESULT Start(ULONG reserved, VARIANT_BOOL* startAgain, BSTR* error) override;
    HRESULT StartAgain(ULONG reserved, double time, BSTR* error) override;
    HRESULT SetPosition(ULONG reserved, ULONG where, ULONG how) override;
    HRESULT GetState(ULONG reserved, ULONG which, LONG* state) override;
    HRESULT Attach(ISamplingLink* link) override;
    HRESULT Detach(ISamplingLink* link) override;

    HRESULT GetCommand(ULONG which, IHostCommand** command) override;
    HRESULT GetSampler(IHostSampler** sampler) override;

    HRESULT Notify(ULONG eventId, const void* data) override;
    HRESULT Attach(IObserver* observer) override;
    HRESULT Detach(IObserver* observer) override;
    HRESULT Subscribe(IObserver* observer, ULONG eventId, ULONG reserved) override;

    void set_failure(std::wstring text) { failure_ = std::move(text); }
    void clear_failure() { failure_.reset(); }
    bool running() const { return timer_ != 0; }
    // The arguments of the last SetPosition.
    struct Position {
        ULONG reserved, where, how;
    };
    std::optional<Position> position() const { return position_; }
    std::size_t starts() const { return starts_; }
    std::size_t link_count() const { return links_.size(); }

private:
    class StartStop final : public IHostCommand {
    public:
        explicit StartStop(Sampler& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override { return owner_.AddRef(); }
        ULONG Release() override { return owner_.Release(); }
        HRESULT Execute(ULONG argument) override;
        HRESULT QueryEnable(IMOXCommandEnabler* enabler) override;
        HRESULT IsAvailable() override;
        HRESULT IsRunning() override;

    private:
        Sampler& owner_;
    };

    ~Sampler() override;

    static void on_timer(HWND window, UINT message, UINT_PTR id, DWORD time);
    void play_block();
    bool open_record();
    void close_record();
    void finish();
    void tell(ULONG index, const void* data);

    HostDocument& document_;
    std::shared_ptr<const kymora::Document> recording_;
    std::int64_t block_;
    unsigned period_;
    std::optional<std::wstring> failure_;
    std::vector<ComPtr<ISamplingLink>> links_;
    // The links of the run under way: those attached when it started.
    std::vector<ComPtr<ISamplingLink>> playing_;
    std::optional<Position> position_;
    UINT_PTR timer_ = 0;
    std::size_t record_ = 0;
    std::int64_t played_ = 0;
    bool record_open_ = false;
    std::size_t starts_ = 0;
    StartStop start_stop_{*this};
};

}  // namespace kymora::hostobjects
