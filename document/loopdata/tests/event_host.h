#pragma once

// A host document whose channels hold event records given per record, for the loop data's
// tests: it makes channels by name (references from 0x10000) and opens their events as the
// engine's document-data interface does, counting the opens. Recorded channels (by index) hold
// samples given per record; it says whether it samples. A channel may be served as the module's
// area calculation over another's loops, as the engine runs an area expression.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/tavrin_event.h"
#include "host/data_document_interfaces.h"
#include "kymora/calc/calc_interfaces.h"

namespace loopdata_tests {

// The end tick of a fetch that reads to the end of the record.
inline constexpr LONG RecordEnd = 0x7FFFFFFF;

// The records of one channel in one record: `size` bytes each.
struct RecordEvents {
    ULONG size;
    std::vector<std::byte> bytes;
};

class EventHost final : public IDocumentData, public IHostSampling {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateChannel(ULONG, WORD, const wchar_t* name, BSTR* createdName, CalcChannelRef* channel) override;
    // The channel's text as set in `texts`; none when it has none.
    HRESULT GetChannelText(ULONG, CalcChannelRef channel, BSTR* text) override;
    HRESULT SetChannelText(ULONG, CalcChannelRef, const wchar_t*) override { return E_NOTIMPL; }
    HRESULT SetChannelProperty(ULONG, const wchar_t*, LONG) override { return S_OK; }
    HRESULT SetChannelTitle(ULONG, const wchar_t*, const wchar_t*) override { return S_OK; }
    HRESULT EnumItems(ULONG, LONG, ULONG, ULONG, CalcChannelItem*, ULONG*) override { return E_NOTIMPL; }
    HRESULT AddItem(ULONG, LONG, ULONG, const CalcChannelItem*) override { return E_NOTIMPL; }
    HRESULT RemoveItem(ULONG, LONG, ULONG, const CalcChannelItem*) override { return E_NOTIMPL; }
    // A channel made by that name.
    HRESULT ResolveChannel(ULONG, const wchar_t* name, CalcChannelRef* channel) override;
    // Events of the channel's record from `start`, each fetch up to its end tick; for the
    // sample kind, the samples of a recorded channel's record from `start`.
    HRESULT OpenChannel(ULONG flags, LONG channel, ULONG kind, LONG record, LONG start, LONG end,
                        IUnknown** stream) override;
    HRESULT GetItemName(ULONG, LONG, ULONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT FindItem(ULONG, const wchar_t*, CalcChannelRef*) override { return E_NOTIMPL; }
    HRESULT IsEventSource(ULONG, CalcChannelRef) override { return E_NOTIMPL; }

    HRESULT GetBusyState(ULONG, WORD* busy) override
    {
        *busy = 0;
        return S_OK;
    }
    HRESULT GetSamplingState(ULONG, LONG, LONG* state) override
    {
        *state = sampling ? 1 : 0;
        return S_OK;
    }

    // The reference of a channel made by name; none before it is made.
    CalcChannelRef Channel(const std::wstring& name) const;
    // Loop records of a channel's record, ticks as given, the last one terminal.
    void SetLoops(const std::wstring& channel, LONG record, const std::vector<Tavrin::TavrinEvent>& loops);
    void SetRecords(const std::wstring& channel, LONG record, RecordEvents events);
    void SetSamples(LONG channel, LONG record, std::vector<float> samples);
    // Opening `area` gives the module's area calculation (linear relations through the origin),
    // started on the record's events of `loops` and the samples of recorded channels 0 and 1.
    void ServeAreas(const std::wstring& area, const std::wstring& loops);

    int opens = 0;
    int creations = 0;
    bool sampling = false;
    std::map<std::uint32_t, std::wstring> texts;
    // Reads of the loops by the area calculations served.
    int areaLoopReads = 0;

private:
    HRESULT OpenAreas(LONG record, IUnknown** stream);

    std::vector<std::wstring> m_names;
    std::map<std::pair<std::uint32_t, LONG>, RecordEvents> m_events;
    std::map<std::pair<LONG, LONG>, std::vector<float>> m_samples;
    std::pair<std::wstring, std::wstring> m_areas;
};

// A loop record of the given tick, state and stroke work; its other values derived from them.
Tavrin::TavrinEvent Loop(std::int32_t tick, std::int32_t state, double strokeWork);

}  // namespace loopdata_tests
