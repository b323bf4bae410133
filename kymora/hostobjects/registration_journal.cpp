/*
 * Logs registrations in arrival order, each with an optional callback that gives the object back.
 * begin_module sets the current load, append stamps it on what arrives, end_module clears it, and
 * release_module later runs that load's callbacks. One mutex guards all of this state. The
 * refusing flag is only stored here; append does not consult it.
 */
#include "kymora/hostobjects/registration_journal.h"

#include <utility>

namespace kymora::hostobjects {

// The module and load the caller put in the entry are overwritten with those of the load under
// way, or with empty and 0 outside one.
void RegistrationJournal::append(RegistrationEntry entry, std::function<void()> release)
{
    std::lock_guard lock(mutex_);
    entry.module = current_module_;
    entry.load = current_load_;
    records_.push_back(Record{std::move(entry), std::move(release)});
}

// Answers copies made under the lock, so the caller can walk them while other threads append.
std::vector<RegistrationEntry> RegistrationJournal::entries() const
{
    std::lock_guard lock(mutex_);
    std::vector<RegistrationEntry> result;
    for (const Record& record : records_) result.push_back(record.entry);
    return result;
}

std::vector<RegistrationEntry> RegistrationJournal::entries_of(std::size_t load) const
{
    std::lock_guard lock(mutex_);
    std::vector<RegistrationEntry> result;
    for (const Record& record : records_)
        if (record.entry.load == load) result.push_back(record.entry);
    return result;
}

std::size_t RegistrationJournal::arrivals(Receiver receiver) const
{
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const Record& record : records_)
        if (record.entry.load == current_load_ && record.entry.receiver == receiver) ++count;
    return count;
}

// Numbers are not reused: loading A, B and A again gives 1, 2 and 3, which keeps the two loads of
// A apart. Loads do not nest; a second begin replaces the first, and end_module returns to 0
// rather than to the earlier load.
std::size_t RegistrationJournal::begin_module(const std::wstring& module)
{
    std::lock_guard lock(mutex_);
    current_module_ = module;
    current_load_ = ++loads_;
    return current_load_;
}

void RegistrationJournal::end_module()
{
    std::lock_guard lock(mutex_);
    current_module_.clear();
    current_load_ = 0;
}

void RegistrationJournal::release_module(std::size_t load)
{
    // Taken out under the lock, run without it: a release may destroy an object that calls
    // back into the host.
    std::vector<std::function<void()>> releases;
    {
        std::lock_guard lock(mutex_);
        for (auto record = records_.rbegin(); record != records_.rend(); ++record)
            if (record->entry.load == load && record->release)
                releases.push_back(std::exchange(record->release, {}));
    }
    for (const auto& release : releases) release();
}

void RegistrationJournal::set_refusing(bool refusing)
{
    std::lock_guard lock(mutex_);
    refusing_ = refusing;
}

bool RegistrationJournal::refusing() const
{
    std::lock_guard lock(mutex_);
    return refusing_;
}

RegistrationJournal& registration_journal()
{
    // Never destroyed: the framework library, which is never unloaded, appends to it.
    static RegistrationJournal* const journal = new RegistrationJournal;
    return *journal;
}

// The switch has no default; a value outside the enumeration falls through to "?". The texts are
// literals that the caller must not free.
const char* receiver_text(Receiver receiver)
{
    switch (receiver) {
    case Receiver::class_registry: return "class registry";
    case Receiver::message_factory: return "message factory";
    case Receiver::unit_test_registry: return "unit-test registry";
    }
    return "?";
}

const char* kind_text(RegistrationKind kind)
{
    switch (kind) {
    case RegistrationKind::calculation: return "calculation";
    case RegistrationKind::channel_calculation: return "channel calculation";
    case RegistrationKind::document_class: return "document class";
    case RegistrationKind::view_class: return "view class";
    case RegistrationKind::event_draw_class: return "event-draw class";
    case RegistrationKind::macro_command: return "macro command";
    case RegistrationKind::self_test: return "self-test";
    case RegistrationKind::unknown: return "unknown";
    }
    return "?";
}

}  // namespace kymora::hostobjects
