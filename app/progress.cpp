/*
 * A watcher thread wakes on a timer and prints how far the task is, while the working thread
 * merely stores a fraction or a detail. The mutex guards the detail text and the stop flag; the
 * fraction is atomic, so reporting it takes no lock. The destructor joins the watcher before it
 * ends the line, so the two threads never write at once.
 */
#include "app/progress.h"

#include <chrono>
#include <cstdio>

namespace app {

namespace {

constexpr auto quiet_time = std::chrono::seconds(1);
constexpr auto refresh_interval = std::chrono::milliseconds(250);

}  // namespace

// watcher_ is the last member declared, so the mutex, the condition variable and the flags exist
// before the new thread uses them.
Progress::Progress(std::string task) : task_(std::move(task)), watcher_([this] { watch(); }) {}

Progress::~Progress()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_requested_.notify_one();
    watcher_.join();
    if (shown_) {
        if (fraction_.load() >= 0.0)
            std::fprintf(stderr, "\rkymora: %s 100%%\n", line().c_str());
        else
            std::fputs(" done\n", stderr);
    }
}

void Progress::set_detail(std::string detail)
{
    std::lock_guard lock(mutex_);
    detail_ = std::move(detail);
}

std::string Progress::line() const
{
    return detail_.empty() ? task_ : task_ + ": " + detail_;
}

void Progress::watch()
{
    std::unique_lock lock(mutex_);
    if (stop_requested_.wait_for(lock, quiet_time, [this] { return stopping_; }))
        return;
    do
        show();
    while (!stop_requested_.wait_for(lock, refresh_interval, [this] { return stopping_; }));
}

void Progress::show()
{
    const double fraction = fraction_.load(std::memory_order_relaxed);
    if (fraction < 0.0) {
        // Without a fraction the name is printed once; shown_ stops later rounds from printing it
        // again.
        if (!shown_)
            std::fprintf(stderr, "kymora: %s...", task_.c_str());
    } else {
        const int percent = static_cast<int>(fraction * 100.0);
        if (percent != last_percent_ || detail_ != last_detail_)
            std::fprintf(stderr, "\rkymora: %s %d%%", line().c_str(), percent);
        last_percent_ = percent;
        last_detail_ = detail_;
    }
    std::fflush(stderr);
    shown_ = true;
}

}  // namespace app
