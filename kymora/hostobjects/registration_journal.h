#pragma once

#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/win32/windows_types.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kymora::hostobjects {

// Who received a registration.
enum class Receiver { class_registry, message_factory, unit_test_registry };

// What the object registered turned out to be, by the interfaces it answers.
enum class RegistrationKind {
    calculation,
    channel_calculation,
    document_class,
    view_class,
    event_draw_class,
    macro_command,
    self_test,
    unknown,
};

// One registration as it arrived: what the object itself reports, and the receiver's answer.
// `name` is the calculation's, channel calculation's, document class's, view class's,
// event-draw class's or macro command's name; `guid` the class GUID of a calculation or channel
// calculation, or the document GUID; `id` the view-type
// id, the event-draw type id, the macro command's message id or the self-test's place (1
// upward).
struct RegistrationEntry {
    std::wstring module;  // the library being loaded when it arrived; empty for the host's own
    std::size_t load = 0;  // that load's number, 1 upward; 0 for the host's own
    Receiver receiver = Receiver::class_registry;
    RegistrationKind kind = RegistrationKind::unknown;
    std::wstring name;
    GUID guid{};
    ULONG id = 0;
    HRESULT answer = S_OK;
};

// The registrations the host's receivers took, in arrival order. A receiver that keeps an
// object also leaves the way to give it back, so that unloading a module releases everything
// the module handed over before its code goes.
class KYMORA_HOSTOBJECTS_API RegistrationJournal {
public:
    RegistrationJournal() = default;
    RegistrationJournal(const RegistrationJournal&) = delete;
    RegistrationJournal& operator=(const RegistrationJournal&) = delete;

    // `release` (may be empty) gives back what the receiver kept.
    void append(RegistrationEntry entry, std::function<void()> release = {});
    std::vector<RegistrationEntry> entries() const;
    std::vector<RegistrationEntry> entries_of(std::size_t load) const;
    // How many registrations `receiver` took so far in the load under way (or of the host's
    // own, outside a load).
    std::size_t arrivals(Receiver receiver) const;

    // Registrations arriving between these two are the module's; answers the load's number.
    std::size_t begin_module(const std::wstring& module);
    void end_module();
    // Gives back, last first, what the receivers kept of the load's registrations, once; its
    // entries stay in the journal.
    void release_module(std::size_t load);

    // While set, every receiver answers E_FAIL and keeps nothing: a host that refuses.
    void set_refusing(bool refusing);
    bool refusing() const;

private:
    struct Record {
        RegistrationEntry entry;
        std::function<void()> release;
    };

    mutable std::mutex mutex_;
    std::vector<Record> records_;
    std::wstring current_module_;
    std::size_t current_load_ = 0;
    std::size_t loads_ = 0;
    bool refusing_ = false;
};

// The process's journal.
KYMORA_HOSTOBJECTS_API RegistrationJournal& registration_journal();

// "class registry", "message factory", "unit-test registry"; "calculation", "document class",
// "view class", "event-draw class", "macro command", "self-test", "unknown".
KYMORA_HOSTOBJECTS_API const char* receiver_text(Receiver receiver);
KYMORA_HOSTOBJECTS_API const char* kind_text(RegistrationKind kind);

}  // namespace kymora::hostobjects
