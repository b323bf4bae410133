/*
 * Answers preference queries on a channel's time axis from one table shared by the process.
 * set_guide_line and clear_guide_lines change the table under its lock, and time_axis_preference
 * copies the wanted line out and packs it into a new PreferenceAnswer. An answer is thus a
 * snapshot: later changes to the table don't reach it.
 */
#include "kymora/hostobjects/time_axis_preferences.h"

#include "kymora/hostobjects/counted_object.h"

#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kymora::hostobjects {
namespace {

struct Preferences {
    std::mutex lock;
    // Holds just the lines that were set; a missing key stands for a default GuideLine.
    std::map<std::pair<LONG, LONG>, GuideLine> lines;  // (channel, item)
};

Preferences& preferences()
{
    // Allocated once and never freed, so calls made while static objects are being destroyed still
    // find the table and its lock.
    static Preferences* const all = new Preferences;
    return *all;
}

// Carries four lists of values, one for each type, which time_axis_preference fills before handing
// the object out. A getter reads by position in its own list, so index 0 of the longs and index 0
// of the booleans are unrelated.
class PreferenceAnswer final : public CountedObject<IHostPreference> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IHostPreference ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT GetBoolean(ULONG index, VARIANT_BOOL* value) override
    {
        return Read(booleans, index, value, [](bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; });
    }
    HRESULT GetLong(ULONG index, LONG* value) override
    {
        return Read(longs, index, value, [](LONG v) { return v; });
    }
    HRESULT GetNumber(ULONG index, double* value) override
    {
        return Read(numbers, index, value, [](double v) { return v; });
    }
    HRESULT GetText(ULONG index, BSTR* text) override
    {
        // Each call allocates a new BSTR, which the caller has to free.
        return Read(texts, index, text, [](const std::wstring& v) { return SysAllocString(v.c_str()); });
    }

    std::vector<bool> booleans;
    std::vector<LONG> longs;
    std::vector<double> numbers;
    std::vector<std::wstring> texts;

private:
    // Shared by the four getters. A null `out` is refused first, then an index at or past the
    // list's size, so a list left empty refuses every index; `out` is untouched on failure.
    template <class Values, class Out, class Convert>
    static HRESULT Read(const Values& values, ULONG index, Out* out, Convert convert)
    {
        if (out == nullptr) return E_POINTER;
        if (index >= values.size()) return E_INVALIDARG;
        *out = convert(values[index]);
        return S_OK;
    }
};

// Returns a copy made under the lock, so the caller can read the line after the lock is gone.
GuideLine guide_line(LONG channel, LONG item)
{
    Preferences& all = preferences();
    const std::lock_guard guard(all.lock);
    const auto found = all.lines.find({channel, item});
    return found == all.lines.end() ? GuideLine{} : found->second;
}

}  // namespace

// A second line for the same channel and item replaces the first. The channel number is not
// checked.
void set_guide_line(LONG channel, LONG item, GuideLine line)
{
    if (item != 1 && item != 2) throw std::invalid_argument("a time axis has guide lines 1 and 2");
    Preferences& all = preferences();
    const std::lock_guard guard(all.lock);
    all.lines[{channel, item}] = std::move(line);
}

void clear_guide_lines()
{
    Preferences& all = preferences();
    const std::lock_guard guard(all.lock);
    all.lines.clear();
}

HRESULT time_axis_preference(ULONG code, LONG item, LONG channel, IHostPreference** answer)
{
    if (answer == nullptr) return E_POINTER;
    *answer = nullptr;
    const bool guideItem = item == 1 || item == 2;
    auto* made = new (std::nothrow) PreferenceAnswer;
    if (made == nullptr) return E_OUTOFMEMORY;
    made->AddRef();
    // A channel without a set line still gets an answer, made of the defaults: both booleans false
    // and long 0 equal to 200, as RGB keeps red in the lowest byte.
    if (code == GuideLinePreference && guideItem) {
        const GuideLine line = guide_line(channel, item);
        made->booleans = {line.shown, line.enabled};
        made->longs = {static_cast<LONG>(line.colour)};
    } else if (code == GuideLinePlacePreference && guideItem) {
        const GuideLine line = guide_line(channel, item);
        made->numbers = {line.value};
        made->texts = {line.texts[0], line.texts[1]};
    } else if (code == TimeAxisOptionsPreference) {
        made->booleans = {false, false, false};
        made->longs = {0, 0, 0};
    } else {
        // Drops the only reference, which destroys the answer; the caller's pointer stays null.
        made->Release();
        return E_INVALIDARG;
    }
    *answer = made;
    return S_OK;
}

}  // namespace kymora::hostobjects
