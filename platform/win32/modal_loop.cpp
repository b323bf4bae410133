#include "platform/win32/modal_loop.h"

#include <deque>
#include <map>
#include <mutex>

#include "platform/win32/messages.h"
#include "platform/win32/modal_answer.h"

namespace {

struct Answers {
    std::mutex mutex;
    standin::ModalHandler handler;
    std::map<standin::ModalKind, std::deque<INT_PTR>> presets;
};

Answers& answers()
{
    static Answers* const instance = new Answers;
    return *instance;
}

}  // namespace

namespace win32_detail {

std::vector<HWND>& running_dialogs()
{
    thread_local std::vector<HWND> dialogs;
    return dialogs;
}

INT_PTR modal_answer(const standin::ModalLoop& loop, INT_PTR fallback)
{
    standin::pump_messages();
    Answers& all = answers();
    standin::ModalHandler handler;
    {
        const std::lock_guard lock(all.mutex);
        handler = all.handler;
        if (!handler) {
            auto& queue = all.presets[loop.kind];
            if (queue.empty()) return fallback;
            const INT_PTR answer = queue.front();
            queue.pop_front();
            return answer;
        }
    }
    return handler(loop);
}

}  // namespace win32_detail

namespace standin {

void set_modal_handler(ModalHandler handler)
{
    Answers& all = answers();
    const std::lock_guard lock(all.mutex);
    all.handler = std::move(handler);
}

void preset_modal_answer(ModalKind kind, INT_PTR answer)
{
    Answers& all = answers();
    const std::lock_guard lock(all.mutex);
    all.presets[kind].push_back(answer);
}

void clear_modal_answers()
{
    Answers& all = answers();
    const std::lock_guard lock(all.mutex);
    all.handler = nullptr;
    all.presets.clear();
}

}  // namespace standin
