/*
 * Reads a script of user actions and plays it in a hosted view. read_walk turns each line into a
 * WalkAction through read_action, so a bad line stops the script before anything is played.
 * play_walk then takes the actions in order, calls the outcome's before_action and check_action
 * around each, and hands most of them to Walk, which finds the window, sends the input and runs
 * the host's loop. Walk shares the WalkOutcome with play_walk to mark the last input of an action
 * that has several. Bad lines surface as UsageError and failures in play as std::runtime_error,
 * both told with the script's name and line.
 */
#include "app/workflow_walk.h"

#include "app/arguments.h"
#include "app/hosted_workflow.h"
#include "app/input_lines.h"
#include "app/settings_calls.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "app/walk_outcome.h"
#include "app/workflow_steps.h"
#include "kymora/document.h"
#include "kymora/utf8.h"
#include "platform/win32/controls.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace app {

namespace {

// An action and its text fit in far less.
constexpr std::size_t LongestWalkLine = 4096;

// Names match exactly, case included. read_action takes a key of 0 as "no match", so no entry may
// have the code 0.
constexpr std::pair<std::string_view, int> key_names[] = {
    {"Tab", VK_TAB},       {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Space", VK_SPACE},
    {"Up", VK_UP},         {"Down", VK_DOWN},    {"Left", VK_LEFT},     {"Right", VK_RIGHT},
    {"Home", VK_HOME},     {"End", VK_END},      {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT},
    {"Delete", VK_DELETE}, {"Backspace", VK_BACK},
};

std::string key_name_list()
{
    std::string list;
    for (const auto& [name, key] : key_names)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// The first word of `rest`, and what follows it after one space.
std::pair<std::string, std::string> split(const std::string& rest)
{
    const std::size_t space = rest.find(' ');
    if (space == std::string::npos)
        return {rest, {}};
    // Further spaces stay in the second part, so "enter 12  a" with two spaces before the a enters
    // " a".
    return {rest.substr(0, space), rest.substr(space + 1)};
}

// The verb decides how the rest of the line is read. Only the fields of that kind are set; line
// and source are left for read_walk, which also puts the place in front of the messages thrown
// here.
WalkAction read_action(const std::string& line)
{
    WalkAction action;
    const auto [verb, rest] = split(line);
    const auto number = [](const std::string& word, const char* what) {
        const std::optional<double> value = parse_number(word);
        if (!value)
            throw UsageError("give " + std::string(what) + ", not '" + input_excerpt(word) + "'");
        return *value;
    };
    const auto control = [&](const std::string& word) {
        const double id = number(word, "a control's id");
        // The word is parsed as a double, so 12.5 has to be refused here, before the cast would
        // cut it to 12. The ids 0 and 65535 pass, and are refused by Walk::find when the action is
        // played.
        if (id < 0 || id > 65535 || id != std::floor(id))
            throw UsageError("a control's id is a whole number from 0 to 65535, not '" + input_excerpt(word) + "'");
        return static_cast<LONG>(id);
    };
    const auto text = [](const std::string& utf8) {
        const auto decoded = kymora::decode_utf8(utf8);
        if (!decoded)
            throw UsageError("the text is not UTF-8");
        return *decoded;
    };
    if (verb == "pane") {
        const std::optional<int> step = step_of_pane(rest);
        if (!step)
            throw UsageError("no step pane is called '" + input_excerpt(rest) + "'; give one of " + pane_name_list());
        action.kind = WalkAction::Kind::pane;
        action.step = *step;
    } else if (verb == "select") {
        const auto [from, to] = split(rest);
        action.kind = WalkAction::Kind::select;
        action.from = number(from, "the selection's start in seconds");
        action.to = number(to, "the selection's end in seconds");
        // Equal ends are let through: "select 2 2" is an empty range at 2 s.
        if (action.from < 0 || action.to < action.from)
            throw UsageError("give the selection's start and end in seconds, the start first");
    } else if (verb == "click" || verb == "enter" || verb == "choose" || verb == "key") {
        const auto [id, argument] = split(rest);
        action.control = control(id);
        if (verb == "click") {
            if (!argument.empty())
                throw UsageError("click takes a control's id only");
            action.kind = WalkAction::Kind::click;
        } else if (verb == "key") {
            action.kind = WalkAction::Kind::key;
            for (const auto& [name, key] : key_names)
                if (name == argument)
                    action.key = key;
            // action.key is still 0 when no name matched, which includes a line that gives the id
            // and no key.
            if (action.key == 0)
                throw UsageError("no key is called '" + input_excerpt(argument) + "'; give one of " + key_name_list());
        } else {
            action.kind = verb == "enter" ? WalkAction::Kind::enter : WalkAction::Kind::choose;
            action.text = text(argument);
            // Empty text is refused for choose only. For enter it is a valid action that just
            // clears the control.
            if (verb == "choose" && action.text.empty())
                throw UsageError("choose needs the item's text");
        }
    } else if (verb == "wait") {
        const double milliseconds = number(rest, "the milliseconds to wait");
        // The range and the whole-number test come before the cast to DWORD, which would drop a
        // fraction and cannot hold a negative value. The upper limit is one hour.
        if (milliseconds < 0 || milliseconds > 3600000 || milliseconds != std::floor(milliseconds))
            throw UsageError("wait takes whole milliseconds from 0 to 3600000");
        action.kind = WalkAction::Kind::wait;
        action.milliseconds = static_cast<DWORD>(milliseconds);
    } else if (verb == "shot") {
        // The set has no space or path separator, and a leading dot is refused, so neither "a/b"
        // nor ".." passes as a name, while "a.b" does.
        if (rest.empty() || rest.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") !=
                                std::string::npos || rest.front() == '.')
            throw UsageError("a shot's name is letters, digits, '_', '-' and '.', not '" + input_excerpt(rest) + "'");
        action.kind = WalkAction::Kind::shot;
        action.name = rest;
    } else {
        throw UsageError("no action is called '" + input_excerpt(verb) +
                         "'; give pane, select, click, enter, choose, key, wait or shot");
    }
    return action;
}

// What a walk acts on in the view.
class Walk {
public:
    Walk(const HostedView& view, const ModuleDocument& module, WalkOutcome& outcome)
        : view_(view), module_(module), outcome_(outcome)
    {
    }

    // Opens the step's pane by a click on its header. The step is first turned into an index for
    // the current workflow type: step 7 in type 3 is index 4. A step the type lacks and a pane
    // that is not visible are told as different errors.
    void pane(int step) const
    {
        // Asked again for each action, so that a type changed earlier in the walk is followed.
        const int type = workflow_type();
        const std::optional<int> index = pane_index(type, step);
        if (!index)
            throw std::runtime_error("workflow type " + std::to_string(type) + " has no " +
                                     std::string(pane_of_step(step)) + " step");
        const HWND pane = workflow_pane(view_.window(), *index);
        if (pane == nullptr || IsWindowVisible(pane) == FALSE)
            throw std::runtime_error("the view shows no " + std::string(pane_of_step(step)) + " pane");
        // The pane is open already, so no click is sent and repeating the action changes nothing.
        if (step_pane_of(pane) != nullptr)
            return;
        // The point is passed as a function because scrolling moves the pane, and the header's
        // screen position must then be worked out again.
        const POINT header = brought_into_view(pane, [&] {
            POINT point = pane_header_point(pane);
            ClientToScreen(pane, &point);
            return point;
        });
        standin::click(standin::MouseButton::left, header.x, header.y);
        run_host_loop();
    }

    // Sets the selection in the document itself, without mouse input. Both times are converted
    // before select_region is called, so a time outside the recording throws and leaves the
    // selection as it was.
    void select(double from, double to) const
    {
        module_.recording().selection().select_region(position(from), position(to));
        run_host_loop();
    }

    void click(LONG id) const
    {
        const HWND control = find(id);
        // GetWindowRect already gives screen coordinates, so unlike the header's point in pane()
        // this one needs no conversion.
        const POINT middle = brought_into_view(control, [&] {
            RECT rect{};
            GetWindowRect(control, &rect);
            return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        });
        standin::click(standin::MouseButton::left, middle.x, middle.y);
        run_host_loop();
    }

    // Replaces the control's whole text. The text "12" makes three inputs: select all and delete,
    // then "1", then "2". With empty text the deletion is the only input, and so also the last
    // one.
    void enter(LONG id, const std::wstring& text) const
    {
        const HWND edit = find(id);
        std::vector<std::function<void()>> inputs = {[&] {
            SendMessageW(edit, EM_SETSEL, 0, -1);
            standin::press_key(VK_DELETE);
        }};
        for (const wchar_t character : text)
            inputs.push_back([character] { standin::type_text(std::wstring(1, character)); });
        play_inputs(edit, inputs);
    }

    // Looks up the item's index by message, then reaches it by keys as a user would. A control
    // whose class is not ComboBox is addressed as a list box.
    void choose(LONG id, const std::wstring& text) const
    {
        const HWND box = find(id);
        wchar_t name[16] = {};
        GetClassNameW(box, name, 16);
        const bool combo = std::wstring(name) == L"ComboBox";
        // A start of -1 searches the list from its first item. The whole item must match, though
        // Windows ignores case here. Failure is a negative result in both kinds of control.
        const LRESULT index = SendMessageW(box, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text.c_str()));
        if (index < 0)
            throw std::runtime_error("control " + std::to_string(id) + " has no item '" + input_excerpt(utf8(text)) +
                                     "'");
        // Home makes the start independent of the item chosen before, so the index equals the
        // number of Down presses: index 2 takes Home, Down, Down. The items passed on the way are
        // chosen for a moment too, which is why play_inputs marks the last press.
        std::vector<std::function<void()>> inputs = {[] { standin::press_key(VK_HOME); }};
        for (LRESULT i = 0; i < index; ++i)
            inputs.push_back([] { standin::press_key(VK_DOWN); });
        play_inputs(box, inputs);
    }

    void key(LONG id, int key) const
    {
        // press_key names no window, so the control must have the focus before the key is sent.
        SetFocus(find(id));
        standin::press_key(key);
        run_host_loop();
    }

private:
    // Plays the inputs in the control in turn, the host's loop run after each, as a person's
    // keys come: what an input before the last leaves is a passing state, and only what the last
    // starts tells the action's outcome.
    void play_inputs(HWND control, const std::vector<std::function<void()>>& inputs) const
    {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // With three inputs this comes after the host's loop has dealt with the second and
            // before the third is sent. A single input is marked at once.
            if (i + 1 == inputs.size())
                outcome_.before_last_input();
            // Set again before each input, since the host's loop run after the previous one may
            // have moved the focus.
            SetFocus(control);
            inputs[i]();
            run_host_loop();
        }
    }

    // Where `where` says of `window` once it lies in the window that scrolls the panes: a point
    // above or below it pages the window's scroll bar, as the user clicks it beside its thumb.
    // The view's own controls do not scroll.
    POINT brought_into_view(HWND window, const std::function<POINT()>& where) const
    {
        // The panes' common parent is the window that scrolls, and it is reached through pane 0.
        // Without that pane, or for a window outside the parent, the point is returned as it is.
        const HWND panes = GetParent(workflow_pane(view_.window(), 0));
        if (panes == nullptr || IsChild(panes, window) == FALSE)
            return where();
        // Each round either returns, throws, or has changed the scroll position by a click. The
        // point and the client area are read afresh because the click moves the panes.
        for (;;) {
            const POINT point = where();
            RECT client{};
            GetClientRect(panes, &client);
            POINT origin{0, 0};
            ClientToScreen(panes, &origin);
            const int top = origin.y;
            const int bottom = origin.y + client.bottom;
            // The bottom edge is outside: with the client area from 100 to 400 on screen, 399 is
            // in view and 400 is not.
            if (point.y >= top && point.y < bottom)
                return point;
            const int arrow = GetSystemMetrics(SM_CYVSCROLL);
            // The client rectangle excludes the scroll bar, so half a bar's width to the right of
            // it is the bar's middle.
            const int x = origin.x + client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
            const int position = GetScrollPos(panes, SB_VERT);
            // Clicks the shaft just inside the arrow button, at the end the point lies towards.
            // With top 100, bottom 400 and arrows 17 high, that is 118 to page up and 381 to page
            // down.
            standin::click(standin::MouseButton::left, x, point.y < top ? top + arrow + 1 : bottom - arrow - 2);
            run_host_loop();
            // A position that did not change means further clicks would not help; without this
            // test the loop would never end.
            if (GetScrollPos(panes, SB_VERT) == position)
                throw std::runtime_error("the view cannot scroll to it");
        }
    }

    // The control of the open step pane, else of the view itself. A number that several
    // controls share names none of them, nor do the labels' 0 and 65535 (-1).
    HWND find(LONG id) const
    {
        if (id == 0 || id == 0xFFFF)
            throw std::runtime_error("no control has " + std::to_string(id) +
                                     " as its own number: it is the number of the pane's labels");
        HWND control = nullptr;
        // Panes are searched in index order until workflow_pane returns null. Those that are not
        // open have no step pane and are passed over, and the first match ends the search.
        for (int index = 0; control == nullptr; ++index) {
            const HWND pane = workflow_pane(view_.window(), index);
            if (pane == nullptr)
                break;
            if (const HWND step_pane = step_pane_of(pane))
                control = GetDlgItem(step_pane, static_cast<int>(id));
        }
        // Comes second, so a control in an open step pane is preferred to one of the view's own
        // with the same id.
        if (control == nullptr)
            control = GetDlgItem(view_.window(), static_cast<int>(id));
        if (control == nullptr || IsWindowVisible(control) == FALSE)
            throw std::runtime_error("no control " + std::to_string(id) + " is shown");
        // GetDlgItem returns just the first match, so the children of the same parent are counted
        // to find duplicates. The control counts itself, so 1 is the normal result.
        int sharing = 0;
        for (HWND sibling = GetWindow(GetParent(control), GW_CHILD); sibling != nullptr;
             sibling = GetWindow(sibling, GW_HWNDNEXT))
            sharing += GetDlgCtrlID(sibling) == static_cast<int>(id) ? 1 : 0;
        if (sharing > 1)
            throw std::runtime_error(std::to_string(sharing) + " controls have the number " + std::to_string(id) +
                                     ": it names none of them");
        if (IsWindowEnabled(control) == FALSE)
            throw std::runtime_error("control " + std::to_string(id) + " is disabled");
        return control;
    }

    int workflow_type() const { return followed_workflow_type(*settings_of(module_).Get()); }

    // The record that holds the time (its start at or before it) and the tick in it.
    kymora::Position position(double seconds) const
    {
        const kymora::Document& recording = module_.recording();
        // Runs from the last record to the first, so the first one that starts in time is the
        // latest such record. With no records the body is never entered and the error below is
        // thrown.
        for (std::size_t index = recording.record_count(); index-- > 0;) {
            const kymora::Record& record = recording.record(index);
            if (record.start_time() > seconds)
                continue;
            // Rounds to the nearest tick: 12.5 s in a record that starts at 10 s with a period of
            // 0.001 s is tick 2500.
            const double tick = std::round((seconds - record.start_time()) / record.tick_period());
            // A tick equal to the length is still accepted, so a selection can end at the record's
            // end. Anything later lies in the gap after this record; earlier records are not
            // tried.
            if (tick > static_cast<double>(record.length()))
                break;
            return {static_cast<std::int32_t>(index), static_cast<std::int32_t>(tick)};
        }
        throw std::runtime_error("the recording has no sample at " + std::to_string(seconds) + " s");
    }

    // Held by reference, so all three must outlive the Walk. play_walk declares the outcome before
    // it for this reason.
    const HostedView& view_;
    const ModuleDocument& module_;
    WalkOutcome& outcome_;
};

}  // namespace

// Each action is stamped with its line number and a quoted excerpt, which play_walk uses in its
// own messages. Only a UsageError is given the place here; other exceptions pass through
// unchanged.
std::vector<WalkAction> read_walk(const std::filesystem::path& script)
{
    std::vector<WalkAction> actions;
    read_input_lines(script, LongestWalkLine, [&](int number, const std::string& line) {
        if (line.empty() || line.front() == '#')
            return;
        const std::string source = input_excerpt(line);
        try {
            WalkAction action = read_action(line);
            action.line = number;
            action.source = source;
            actions.push_back(std::move(action));
        } catch (const UsageError& error) {
            throw UsageError(script.string() + ":" + std::to_string(number) + ": `" + source + "`: " + error.what());
        }
    });
    if (actions.empty())
        throw UsageError(script.string() + ": the walk holds no action, only blank lines and comments");
    return actions;
}

// Plays the actions strictly in order and stops at the first failure, so the later ones are not
// played and what the earlier ones did stays.
void play_walk(const std::vector<WalkAction>& actions, const std::string& script_name, const HostedView& view,
               const ModuleDocument& module,
               const std::function<void(const std::string& name, const standin::Image& picture)>& shot,
               ClearedCalibrations& cleared)
{
    WalkOutcome outcome(module);
    const Walk walk(view, module, outcome);
    const ComPtr<ITavrinSettings> settings = settings_of(module);
    for (const WalkAction& action : actions) {
        try {
            outcome.before_action();
            // Wrapped as a callable so that cleared.record can run the action itself and tell what
            // it changed under the action's own label.
            const auto act = [&] {
                switch (action.kind) {
                case WalkAction::Kind::pane: walk.pane(action.step); break;
                case WalkAction::Kind::select: walk.select(action.from, action.to); break;
                case WalkAction::Kind::click: walk.click(action.control); break;
                case WalkAction::Kind::enter: walk.enter(action.control, action.text); break;
                case WalkAction::Kind::choose: walk.choose(action.control, action.text); break;
                case WalkAction::Kind::key: walk.key(action.control, action.key); break;
                case WalkAction::Kind::wait:
                    // No real time is slept away: the clock is moved forward, and the host's loop
                    // then runs what has come due.
                    standin::advance_clock(action.milliseconds);
                    run_host_loop();
                    break;
                case WalkAction::Kind::shot: shot(action.name, view.paint()); break;
                }
            };
            // Whatever pane it acts in, an action that takes back steps says so, as a --set would.
            cleared.record(*settings.Get(), -1, -1,
                           script_name + ":" + std::to_string(action.line) + " `" + action.source + "`", act);
            // Inside the try, so a failure found only after the action is told with the same line
            // and excerpt as one thrown while it ran.
            outcome.check_action();
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(script_name + ":" + std::to_string(action.line) + ": `" + action.source +
                                     "`: " + error.what());
        }
    }
}

}  // namespace app
