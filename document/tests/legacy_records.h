#pragma once

// The older field-by-field settings records, built by hand with values unlike the defaults; a
// version's record holds the fields that version wrote.

#include <cstdint>
#include <string>
#include <vector>

#include "document/tests/record_bytes.h"

namespace document_tests {

// Stream 0, versions 1 to 16.
struct StateFields {
    std::uint32_t pressure = 2, volume = 1;
    double peakHeight = 33.0, period = 0.125;
    bool active = true;
    std::uint32_t startRecord = 1, startOffset = 40, endRecord = 1, endOffset = 900;
    bool markers = false, online = false;
    std::uint32_t regionKind = 0;
    // Unlike the loop view's defaults (ESPVR shown, EDPVR exponential).
    bool espvr = false, edpvr = true;
    std::uint32_t espvrKind = 1, edpvrKind = 0;
    // F0-F22 and F23-F26, F27-F30: every parameter shown but 5 (F4), 27 (F24) and 23 (F28).
    std::uint32_t selectedLoop = 4;
    std::uint32_t subFormat = 1;
    std::vector<std::wstring> wells = {L"Volume", L"10", L"", L"x", L"25.5"};
    std::uint32_t check = 123456;
    std::uint32_t edpSource = 1;
    bool salineApplied = true;
    double parallel = 0.75;
    bool tableShown = true, cuvetteApplied = true;
    std::wstring ecgSource = L"ch3";
    std::uint32_t periodUnit = 7;
    // Channel calibration entries: (channel, applied, slope, offset).
    struct Entry {
        std::uint32_t channel;
        bool applied;
        double slope, offset;
    };
    std::vector<Entry> entries = {{1, false, 9.0, 9.0}, {0, true, 1.0, 1.0}, {1, true, 3.0, 4.0}};

    std::string Bytes(std::uint32_t v) const
    {
        RecordBytes r;
        r.Words({v, pressure, volume}).Double(peakHeight).Double(period).Word(active);
        r.Words({startRecord, startOffset, endRecord, endOffset}).Words({markers, online, regionKind});
        if (v >= 2) r.Words({espvr, edpvr, espvrKind, edpvrKind});
        for (int i = 0; i <= 22; ++i) r.Word(i != 4);
        if (v >= 3) r.Words({1, 0, 1, 1}).Word(selectedLoop);
        if (v >= 7) r.Words({1, 0, 1, 1});
        if (v >= 4) {
            r.Word(subFormat).Word(static_cast<std::uint32_t>(wells.size()));
            for (const std::wstring& well : wells) r.Text(well);
            r.Word(0).Text(L"ignored").Words({0, 0, 0});
            if (v >= 5) r.Word(0);
            r.Word(check);
        }
        if (v >= 6) r.Words({edpSource, 0});
        if (v >= 8) r.Word(salineApplied).Double(parallel);
        if (v >= 9) r.Words({tableShown, cuvetteApplied});
        if (v >= 10) r.Text(ecgSource);
        if (v >= 12) r.Word(periodUnit);
        if (v >= 14) {
            r.Word(static_cast<std::uint32_t>(entries.size()));
            for (const Entry& e : entries) r.Words({e.channel, e.applied}).Double(e.slope).Double(e.offset);
        }
        return r.Word(0).Get();
    }
};

// Stream 1, versions 1 to 9: loops 0 and 2 of three included; two wells, their volumes in
// column 1 (12 and an empty text) and measurements in column 2 (0.5 and an unreadable text),
// or before version 3 the measurements alone (0.5 and 7); the line (2, 3), with a slope of 0 in
// version 2; the region from record 0 at 10 to record 0 at 500; an empty calibrator cache.
struct SetupFields {
    std::uint32_t subFormat = 1;
    std::uint32_t check = 123456;

    std::string Bytes(std::uint32_t v) const
    {
        RecordBytes r;
        r.Words({v, 0, 3, 0u - 3, 1, 0, 1});
        if (v < 2) return r.Get();
        r.Words({subFormat, 2});
        if (v >= 3)
            r.Word(3).Text(L"A").Text(L"12").Text(L"0.5").Text(L"B").Text(L"").Text(L"x");
        else
            r.Text(L"0.5").Text(L"7");
        r.Double(v == 2 ? 0.0 : 2.0).Double(3.0);
        if (v >= 4) r.Double(0).Double(0);
        if (v >= 5) r.Words({0, 0, 0, 0});
        if (v >= 7) r.Words({0, 10, 0, 500});
        if (v >= 8) r.Words({1, 0, 1});
        return r.Word(check).Get();
    }
};

}  // namespace document_tests
