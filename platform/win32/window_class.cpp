/*
 * Keeps the process-wide table of window classes and answers registration, lookup and removal by
 * name or atom. Registering validates the description, refuses a duplicate of the same instance
 * and appends a WindowClass with a fresh atom; window handles later lead to that same object for
 * its name, fields and extra bytes. The functions that search or change the table hold its mutex
 * throughout, and the helpers that take a ClassTable rely on the caller having locked it. Failures
 * are reported through SetLastError together with a zero, FALSE or null answer.
 */
#include "platform/win32/window_class.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <dlfcn.h>
#include <mutex>

#include "platform/win32/last_error.h"
#include "platform/win32/resource.h"
#include "platform/win32/window_class_table.h"
#include "platform/win32/window_tree.h"

namespace win32_detail {
namespace {

// Classes stay in order of registration, and lookup depends on that order when several global ones
// match. Shared ownership lets a class found under the lock outlive both the lock and its removal
// from the table.
struct ClassTable {
    std::mutex mutex;
    std::vector<std::shared_ptr<WindowClass>> classes;
    // Starts at 0xC000, where Windows' string atoms begin: the first class gets 0xC000, the second
    // 0xC001. Unregistering gives no atom back.
    ATOM next_atom = 0xC000;
};

ClassTable& class_table()
{
    // Allocated once and never deleted, so code that runs during process exit can still use the
    // table after static destructors have begun.
    static ClassTable* const table = new ClassTable;
    return *table;
}

// Compares without case, so "Button" equals "BUTTON". The length test comes first because
// std::equal reads as many units from `second` as `first` holds. `second` must be a terminated
// string.
bool same_name(const std::wstring& first, LPCWSTR second)
{
    const std::size_t length = std::wcslen(second);
    return first.size() == length &&
           std::equal(first.begin(), first.end(), second, [](wchar_t a, wchar_t b) {
               return std::towlower(static_cast<wint_t>(a)) ==
                      std::towlower(static_cast<wint_t>(b));
           });
}

bool matches(const WindowClass& candidate, LPCWSTR name)
{
    // A class name may be an atom carried in the pointer's low 16 bits. This test has to precede
    // same_name, which would read such a small number as an address.
    if (IS_INTRESOURCE(name)) {
        return candidate.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    }
    return same_name(candidate.name, name);
}

// The library that holds the address; no base when none does.
LoadedLibrary library_of(WNDPROC procedure)
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(procedure), &info) == 0) return {};
    return {info.dli_fname != nullptr ? info.dli_fname : "", info.dli_fbase};
}

// A class whose procedure lies in no loaded library, or in another library loaded over its
// place (the loader is apt to map the next library where an unloaded one stood), belongs to a
// module that was unloaded: a module loaded again registers its classes afresh instead of
// finding procedures that are gone.
void forget_unloaded(ClassTable& table)
{
    std::erase_if(table.classes, [](const std::shared_ptr<WindowClass>& c) {
        // A class with windows is kept whatever became of its library, because those windows still
        // refer to it.
        if (c->windows != 0) return false;
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void*>(c->procedure), &info) == 0) return true;
        // The base alone is not enough: if a.so is unloaded and b.so lands at the same base,
        // dladdr succeeds with an equal base and only the file name differs. A missing name
        // becomes "" here just as in library_of, so the two sides stay comparable.
        return info.dli_fbase != c->procedure_library.base ||
               c->procedure_library.file != (info.dli_fname != nullptr ? info.dli_fname : "");
    });
}

// Needs the table's mutex held. A class of the asking instance wins at once; otherwise, with
// `global_too`, the CS_GLOBALCLASS match registered last is answered, and null when there is none.
std::shared_ptr<WindowClass> lookup(ClassTable& table, LPCWSTR name, HINSTANCE instance,
                                    bool global_too)
{
    // Done before the search so that classes of unloaded modules neither match nor block a new
    // registration.
    forget_unloaded(table);
    std::shared_ptr<WindowClass> global;
    for (const auto& candidate : table.classes) {
        if (!matches(*candidate, name)) continue;
        if (candidate->instance == instance) return candidate;
        if (global_too && (candidate->style & CS_GLOBALCLASS) != 0) global = candidate;
    }
    return global;
}

}  // namespace

// Tries the instance's own class, then a global one, then a sole match from any module.
std::shared_ptr<WindowClass> find_window_class(LPCWSTR name, HINSTANCE instance)
{
    if (name == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    ClassTable& table = class_table();
    const std::lock_guard lock(table.mutex);
    auto found = lookup(table, name, instance, true);
    if (found == nullptr) {
        // A class registered by another module is found when it is the only one of its name.
        const auto count = std::count_if(table.classes.begin(), table.classes.end(),
                                         [&](const auto& c) { return matches(*c, name); });
        // Two or more matches from other modules are ambiguous and count as not found.
        if (count == 1) {
            found = *std::find_if(table.classes.begin(), table.classes.end(),
                                  [&](const auto& c) { return matches(*c, name); });
        }
    }
    if (found == nullptr) SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return found;
}

}  // namespace win32_detail

using win32_detail::WindowClass;

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    // The name must be a real, non-empty string, since the atom is handed out here; IS_INTRESOURCE
    // is tested before the name's first unit is read. Negative extra sizes are refused because
    // cbClsExtra is later cast to an unsigned size.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) ||
        windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0 ||
        (IS_INTRESOURCE(windowClass->lpszClassName) || *windowClass->lpszClassName == L'\0')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& table = win32_detail::class_table();
    const std::lock_guard lock(table.mutex);
    // Global classes are left out, so only the same instance's class counts as a duplicate; a
    // module may register a name that another module already uses.
    if (win32_detail::lookup(table, windowClass->lpszClassName, windowClass->hInstance, false)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto added = std::make_shared<WindowClass>();
    added->name = windowClass->lpszClassName;
    added->atom = table.next_atom++;
    added->style = windowClass->style;
    added->procedure = windowClass->lpfnWndProc;
    // Recorded now, while the procedure's library is loaded, as the reference forget_unloaded
    // compares with later.
    added->procedure_library = win32_detail::library_of(windowClass->lpfnWndProc);
    added->window_extra = windowClass->cbWndExtra;
    added->instance = windowClass->hInstance;
    added->icon = windowClass->hIcon;
    added->small_icon = windowClass->hIconSm;
    added->cursor = windowClass->hCursor;
    added->background = windowClass->hbrBackground;
    // The extra bytes start as zero, and the vector's size also serves as the cbClsExtra that
    // GetClassInfoExW reports.
    added->class_extra.assign(static_cast<std::size_t>(windowClass->cbClsExtra), 0);
    table.classes.push_back(added);
    return added->atom;
}

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    if (windowClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The initialisers are positional and must follow WNDCLASSEXW's member order; the last null is
    // the small icon, which WNDCLASSW lacks.
    const WNDCLASSEXW extended{
        sizeof(WNDCLASSEXW),       windowClass->style,         windowClass->lpfnWndProc,
        windowClass->cbClsExtra,   windowClass->cbWndExtra,    windowClass->hInstance,
        windowClass->hIcon,        windowClass->hCursor,       windowClass->hbrBackground,
        windowClass->lpszMenuName, windowClass->lpszClassName, nullptr};
    return RegisterClassExW(&extended);
}

// Matches the exact instance only, without find_window_class's fallbacks, so a module cannot
// remove another's class by name alone. A null name matches nothing and fails as an unknown class.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance)
{
    auto& table = win32_detail::class_table();
    const std::lock_guard lock(table.mutex);
    const auto found = std::find_if(table.classes.begin(), table.classes.end(), [&](const auto& c) {
        return c->instance == instance && className != nullptr &&
               win32_detail::matches(*c, className);
    });
    if (found == table.classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if ((*found)->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // Drops only the table's reference; a holder of the shared pointer keeps the object.
    table.classes.erase(found);
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* info)
{
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto found = win32_detail::find_window_class(className, instance);
    // find_window_class has already set the last error.
    if (found == nullptr) return FALSE;
    *info = {sizeof(WNDCLASSEXW), found->style,
             found->procedure,    static_cast<int>(found->class_extra.size()),
             found->window_extra, found->instance,
             found->icon,         found->cursor,
             found->background,   nullptr,
             className,           found->small_icon};
    // The atom is nonzero and so serves as TRUE. The name in `info` is the caller's own pointer,
    // which may be an atom, not the stored string.
    return found->atom;
}

int GetClassNameW(HWND window, LPWSTR name, int size)
{
    const auto found = win32_detail::window_of(window);
    if (found == nullptr || name == nullptr || size <= 0) return 0;
    const std::wstring& text = found->window_class->name;
    // One unit is reserved for the terminator, which wstring::copy does not write: "Button" with
    // size 5 gives "Butt" and answers 4.
    const std::size_t count =
        std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    text.copy(name, count);
    name[count] = L'\0';
    return static_cast<int>(count);
}

// Negative indexes select fields of the class; others are byte offsets into its extra bytes. Since
// 0 can also be a stored value, only the last error tells a failure apart.
ULONG_PTR GetClassLongPtrW(HWND window, int index)
{
    const auto found = win32_detail::window_of(window);
    if (found == nullptr) return 0;
    const WindowClass& c = *found->window_class;
    switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.procedure);
    case GCL_STYLE: return c.style;
    default: break;
    }
    // The whole value must fit: with 8 extra bytes and 8-byte pointers, index 0 passes and index 1
    // fails, as 1 + 8 exceeds 8. The sign is tested before the cast, which would turn a negative
    // index into a huge one.
    if (index >= 0 && static_cast<std::size_t>(index) + sizeof(ULONG_PTR) <= c.class_extra.size()) {
        ULONG_PTR value = 0;
        // Copied bytewise because the offset need not be aligned for a ULONG_PTR.
        std::memcpy(&value, c.class_extra.data() + index, sizeof value);
        return value;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

// Writes to the class itself, so the change shows through every window that shares it.
ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value)
{
    const auto found = win32_detail::window_of(window);
    if (found == nullptr) return 0;
    WindowClass& c = *found->window_class;
    // Read before the switch overwrites the field, since the old value is the answer.
    ULONG_PTR previous = GetClassLongPtrW(window, index);
    switch (index) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); return previous;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); return previous;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); return previous;
    case GCL_STYLE: c.style = static_cast<UINT>(value); return previous;
    default: break;
    }
    if (index >= 0 && static_cast<std::size_t>(index) + sizeof(ULONG_PTR) <= c.class_extra.size()) {
        std::memcpy(c.class_extra.data() + index, &value, sizeof value);
        return previous;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}
