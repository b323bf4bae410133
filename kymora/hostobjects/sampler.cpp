/*
 * Plays a recording into attached sampling links, driven by a thread timer. StartAgain copies the
 * attached links into a run list and sets the timer; each timer call finds its sampler in a shared
 * map and hands the links one block, opening and closing records on the way. Stop, called from
 * outside or at the end of the recording, removes the timer before it ends the record and the run.
 * Observers are reached through the framework's event manager, and the nested start/stop command
 * drives the same methods.
 */
#include "kymora/hostobjects/sampler.h"

#include "host/framework_interfaces.h"
#include "host/message_class_guids.h"
#include "kymora/calc/channel_source.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/partners.h"
#include "platform/com/class_objects.h"
#include "platform/win32/timers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

namespace kymora::hostobjects {
namespace {

// One record of the recording as the data source a sampling link reads its channels from.
class RecordSource final : public CountedObject<IVazorDataSource> {
public:
    // Keeps a plain reference to the recording, which must therefore outlive the source.
    RecordSource(const kymora::Document& recording, std::size_t record)
        : recording_(recording), record_(record)
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IVazorDataSource ? static_cast<IVazorDataSource*>(this) : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT Reserved3(ULONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT CreateChannelCalculation(ULONG, LONG channel, IUnknown** samples) override
    {
        if (samples == nullptr) return E_POINTER;
        *samples = nullptr;
        // The sign is tested before the cast, since a negative index would otherwise become a huge
        // unsigned one.
        if (channel < 0 || static_cast<std::size_t>(channel) >= recording_.channel_count()) return E_INVALIDARG;
        *samples = calc::ChannelSource::create(recording_, record_, static_cast<std::size_t>(channel), false);
        return S_OK;
    }
    HRESULT Reserved5(ULONG, ULONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT Reserved6(LONGLONG* ticks) override { return GetRecordTicks(ticks); }
    HRESULT GetRecordTicks(LONGLONG* ticks) override
    {
        if (ticks == nullptr) return E_POINTER;
        *ticks = recording_.record(record_).length();
        return S_OK;
    }

private:
    const kymora::Document& recording_;
    std::size_t record_;
};

// A timer callback receives only the timer's id, so this map leads from the id back to the
// sampler. The mutex guards the map, not the samplers in it.
std::mutex timers_mutex;
std::map<UINT_PTR, Sampler*>& timers()
{
    static std::map<UINT_PTR, Sampler*> running;
    return running;
}

std::vector<ComPtr<ISamplingLink>>::iterator find_link(std::vector<ComPtr<ISamplingLink>>& links,
                                                     ISamplingLink* link)
{
    return std::find_if(links.begin(), links.end(),
                        [link](const ComPtr<ISamplingLink>& kept) { return kept.Get() == link; });
}

// Rounds to a whole rate of at least 1: 0.01 s gives 1 / 100, 0.0003 s gives 1 / 3333, and 5 s,
// whose rate rounds to 0, gives 1 / 1.
SamplingPeriod tick_period(double seconds)
{
    // Rates of whole samples a second, as the hardware gives them.
    const auto rate = static_cast<std::int64_t>(std::max(1.0, std::round(1.0 / seconds)));
    return SamplingPeriod(1, rate);
}

}  // namespace

Sampler::Sampler(HostDocument& document, std::shared_ptr<const kymora::Document> recording,
                 std::int64_t block, unsigned periodMs)
    : document_(document), recording_(std::move(recording)), block_(block), period_(periodMs)
{
    if (!recording_) throw std::invalid_argument("no recording to sample");
    if (block_ <= 0) throw std::invalid_argument("a block of no ticks");
    if (period_ == 0) throw std::invalid_argument("a sampling period of no time");
}

// A run is stopped first, while the event manager still knows this subject, so that observers can
// hear the stop messages.
Sampler::~Sampler()
{
    Stop(0);
    if (const ComPtr<IMOXEventManager> manager = framework_event_manager())
        manager->RemoveSubject(static_cast<ISubject*>(this));
}

// The bases have separate interface pointers, so each cast selects the matching one. IUnknown is
// answered through IHostSampler each time, because COM compares that pointer to tell objects
// apart.
HRESULT Sampler::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IHostSampler)
        *object = static_cast<IHostSampler*>(this);
    else if (iid == IID_ISubject)
        *object = static_cast<ISubject*>(this);
    else if (iid == IID_IHostSamplingControls)
        *object = static_cast<IHostSamplingControls*>(this);
    else
        *object = nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Starts nothing itself: it checks that a run is possible and sets startAgain to ask the caller
// for StartAgain. An error text is newly allocated and the caller's to free.
HRESULT Sampler::Start(ULONG, VARIANT_BOOL* startAgain, BSTR* error)
{
    if (startAgain == nullptr || error == nullptr) return E_POINTER;
    *startAgain = VARIANT_FALSE;
    *error = nullptr;
    if (running()) return SamplingAlreadyRunning;
    if (failure_) {
        *error = failure_->empty() ? nullptr : SysAllocString(failure_->c_str());
        return E_FAIL;
    }
    *startAgain = VARIANT_TRUE;
    return S_OK;
}

HRESULT Sampler::StartAgain(ULONG, double, BSTR* error)
{
    if (error == nullptr) return E_POINTER;
    *error = nullptr;
    if (running()) return SamplingAlreadyRunning;
    // Checked again because StartAgain can be called without Start, or a failure may have been set
    // between the two.
    if (failure_) {
        *error = failure_->empty() ? nullptr : SysAllocString(failure_->c_str());
        return E_FAIL;
    }
    // With no window the system picks the id, and the callback comes through the message loop of
    // the calling thread, which must keep dispatching messages.
    const UINT_PTR timer = SetTimer(nullptr, 0, period_, &Sampler::on_timer);
    if (timer == 0) {
        *error = SysAllocString(L"The sampling clock cannot be started");
        return E_FAIL;
    }
    {
        const std::lock_guard lock(timers_mutex);
        timers()[timer] = this;
    }
    // Set before the links and observers are called, so that running() already answers true if
    // they call back.
    timer_ = timer;
    ++starts_;
    // A link attached during the run is not in this copy and waits for the next start.
    playing_ = links_;
    record_ = 0;
    played_ = 0;
    record_open_ = false;
    for (const ComPtr<ISamplingLink>& link : playing_) link->BeginSampling(0);
    document_.set_busy(true);
    const BOOL started = TRUE;
    tell(0, &started);
    tell(15, nullptr);
    return S_OK;
}

// The timer is gone and timer_ is 0 before finish calls out, so a Stop made from a link or
// observer answers S_FALSE instead of ending the run twice. A timer message already queued finds
// no map entry and does nothing.
HRESULT Sampler::Stop(ULONG)
{
    if (!running()) return S_FALSE;
    KillTimer(nullptr, timer_);
    {
        const std::lock_guard lock(timers_mutex);
        timers().erase(timer_);
    }
    timer_ = 0;
    finish();
    return S_OK;
}

// Closing the record first gives the links EndRecord before EndSampling when a run is cut off
// mid-record. The document is no longer busy by the time observers are told.
void Sampler::finish()
{
    close_record();
    for (const ComPtr<ISamplingLink>& link : playing_) link->EndSampling(VARIANT_TRUE);
    playing_.clear();
    document_.set_busy(false);
    tell(1, nullptr);
    tell(16, nullptr);
}

HRESULT Sampler::SetPosition(ULONG reserved, ULONG where, ULONG how)
{
    position_ = Position{reserved, where, how};
    return S_OK;
}

HRESULT Sampler::GetState(ULONG, ULONG, LONG* state)
{
    if (state == nullptr) return E_POINTER;
    *state = running() ? 1 : 0;
    return S_OK;
}

HRESULT Sampler::Attach(ISamplingLink* link)
{
    if (link == nullptr) return E_POINTER;
    // A link is kept once, so attaching it twice does not deliver its blocks twice.
    if (find_link(links_, link) != links_.end()) return S_FALSE;
    links_.emplace_back(link);
    return S_OK;
}

HRESULT Sampler::Detach(ISamplingLink* link)
{
    if (link == nullptr) return E_POINTER;
    const auto found = find_link(links_, link);
    if (found == links_.end()) return S_FALSE;
    // This reference keeps the link alive for the closing calls below, even if the two lists held
    // the last ones.
    const ComPtr<ISamplingLink> kept = *found;
    links_.erase(found);
    // A link that goes while it samples hears the end of its record and of sampling.
    const auto playing = find_link(playing_, link);
    if (playing != playing_.end()) {
        if (record_open_) kept->EndRecord(0, nullptr);
        kept->EndSampling(VARIANT_TRUE);
        playing_.erase(playing);
    }
    return S_OK;
}

// The lock is dropped before play_block, which may reach Stop; Stop takes the same non-recursive
// mutex and would deadlock.
void Sampler::on_timer(HWND, UINT, UINT_PTR id, DWORD)
{
    Sampler* sampler = nullptr;
    {
        const std::lock_guard lock(timers_mutex);
        const auto found = timers().find(id);
        if (found != timers().end()) sampler = found->second;
    }
    if (sampler != nullptr) sampler->play_block();
}

// Skips empty records, so lengths 0, 0, 5 open record 2, and answers false when none is left. The
// channels are set up anew for each record because the tick period belongs to the record.
bool Sampler::open_record()
{
    const kymora::Document& recording = *recording_;
    while (record_ < recording.record_count() && recording.record(record_).length() == 0) ++record_;
    if (record_ >= recording.record_count()) return false;
    const Record& record = recording.record(record_);
    const SamplingPeriod period = tick_period(record.tick_period());
    // The local reference holds the source while the links are set up; a link that wants it
    // afterwards needs its own.
    ComPtr<RecordSource> source(new RecordSource(recording, record_));
    for (const ComPtr<ISamplingLink>& link : playing_) {
        for (std::size_t c = 0; c < recording.channel_count(); ++c)
            link->SetChannel(static_cast<LONG>(c), 1, VARIANT_TRUE, nullptr, period, &period, SamplingChannelKind,
                             source.Get());
        link->StartRecord(0, source.Get(), record.tick_period(), record.start_time(), 0.0, 0, 0, 0, VARIANT_TRUE);
    }
    played_ = 0;
    record_open_ = true;
    return true;
}

// Does nothing without an open record, so both play_block and finish may call it. Advancing
// record_ here makes the next open_record begin at the following record.
void Sampler::close_record()
{
    if (!record_open_) return;
    for (const ComPtr<ISamplingLink>& link : playing_) link->EndRecord(0, nullptr);
    record_open_ = false;
    ++record_;
}

// One timer call can open a record and deliver its first block. A record of 10 ticks in blocks of
// 4 is announced as 4, 4 and 2; the third call also closes it and, if it was the last, stops the
// run. If only empty records follow, the next call finds nothing to open and stops instead.
void Sampler::play_block()
{
    if (!record_open_ && !open_record()) {
        Stop(0);
        return;
    }
    const std::int64_t length = recording_->record(record_).length();
    const std::int64_t count = std::min(block_, length - played_);
    for (const ComPtr<ISamplingLink>& link : playing_) link->TicksAvailable(static_cast<LONG>(count));
    played_ += count;
    if (played_ >= length) close_record();
    if (record_ >= recording_->record_count()) Stop(0);
}

void Sampler::tell(ULONG index, const void* data)
{
    const ULONG id = framework_message_id(HostMsgGUID_4EC14960, index);
    // An id of 0 means there is no message to send, so observers are not notified.
    if (id != 0) Notify(id, data);
}

HRESULT Sampler::GetCommand(ULONG which, IHostCommand** command)
{
    if (command == nullptr) return E_POINTER;
    *command = nullptr;
    if (which != StartStopSamplingCommand) return E_NOTIMPL;
    *command = &start_stop_;
    // The command is a member of the sampler and forwards its count, so this reference keeps the
    // whole sampler alive.
    start_stop_.AddRef();
    return S_OK;
}

HRESULT Sampler::GetSampler(IHostSampler** sampler)
{
    if (sampler == nullptr) return E_POINTER;
    *sampler = this;
    AddRef();
    return S_OK;
}

HRESULT Sampler::StartStop::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IHostCommand ? static_cast<IHostCommand*>(this) : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Toggles the run. Starting takes both steps, and StartAgain is called only if Start succeeded and
// asked for it. The error texts are freed here since only the result is passed on; SysFreeString
// accepts null.
HRESULT Sampler::StartStop::Execute(ULONG)
{
    if (owner_.running()) return owner_.Stop(0);
    VARIANT_BOOL again = VARIANT_FALSE;
    BSTR error = nullptr;
    HRESULT result = owner_.Start(0, &again, &error);
    SysFreeString(error);
    error = nullptr;
    if (SUCCEEDED(result) && again != VARIANT_FALSE) result = owner_.StartAgain(0, 0.0, &error);
    SysFreeString(error);
    return result;
}

HRESULT Sampler::StartStop::QueryEnable(IMOXCommandEnabler* enabler)
{
    if (enabler == nullptr) return E_POINTER;
    enabler->Enable(IsAvailable() == S_OK ? 1 : 0);
    enabler->SetFlags(owner_.running() ? 1 : 0, 3);
    return S_OK;
}

// A running sampler stays available even with a failure set, so that the command can still stop
// it.
HRESULT Sampler::StartStop::IsAvailable() { return owner_.running() || !owner_.failure_ ? S_OK : S_FALSE; }

HRESULT Sampler::StartStop::IsRunning() { return owner_.running() ? S_OK : S_FALSE; }

// Without an event manager there is nobody to tell, which counts as success, whereas attaching or
// subscribing then answers E_NOTIMPL. These methods and the destructor pass the same ISubject
// pointer, by which the manager is given this subject.
HRESULT Sampler::Notify(ULONG eventId, const void* data)
{
    const ComPtr<IMOXEventManager> manager = framework_event_manager();
    return manager ? manager->Notify(static_cast<ISubject*>(this), eventId, data) : S_OK;
}

HRESULT Sampler::Attach(IObserver* observer)
{
    const ComPtr<IMOXEventManager> manager = framework_event_manager();
    return manager ? manager->Attach(static_cast<ISubject*>(this), observer) : E_NOTIMPL;
}

HRESULT Sampler::Detach(IObserver* observer)
{
    const ComPtr<IMOXEventManager> manager = framework_event_manager();
    return manager ? manager->Detach(static_cast<ISubject*>(this), observer) : E_NOTIMPL;
}

HRESULT Sampler::Subscribe(IObserver* observer, ULONG eventId, ULONG reserved)
{
    const ComPtr<IMOXEventManager> manager = framework_event_manager();
    return manager ? manager->Subscribe(static_cast<ISubject*>(this), observer, eventId, reserved) : E_NOTIMPL;
}

}  // namespace kymora::hostobjects
