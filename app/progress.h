#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace app {

// Shows on standard error that a task is running, once it has run for more than a second:
// its percentage when the task reports one, else its name. The line is ended when the task
// is done. Work that ends within a second leaves standard error untouched.
class Progress {
public:
    explicit Progress(std::string task);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The fraction done, from 0 to 1; may be called from the working thread at any rate.
    void update(double fraction) { fraction_.store(fraction, std::memory_order_relaxed); }
    // What the task is at, shown after its name.
    void set_detail(std::string detail);

private:
    void watch();
    void show();
    // The task and what it is at.
    std::string line() const;

    std::string task_;
    std::string detail_;
    std::atomic<double> fraction_{-1.0};
    std::mutex mutex_;
    std::condition_variable stop_requested_;
    bool stopping_ = false;
    bool shown_ = false;
    int last_percent_ = -1;
    std::string last_detail_;
    std::thread watcher_;
};

}  // namespace app
