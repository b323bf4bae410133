#pragma once

// Rectangular loops run counter-clockwise in the volume-pressure plane, `edge` samples per
// side: contraction at 30 uL from 10 to 110 mmHg, ejection to 10 uL, relaxation, filling.
// Each loop's stroke work is 100 mmHg x 20 uL; its end-systole the corner at 10 uL, 110 mmHg,
// 2 x edge samples after its end-diastole.

#include "analysis/tavrin_edp_event.h"
#include "kymora/document.h"
#include "platform/win32/windows_types.h"

#include <cstring>
#include <vector>

namespace tavrin_test {

struct Rectangles {
    std::vector<float> p, v;
    std::vector<LONG> ed;

    Rectangles(int beats, int edge, int lead = 5)
    {
        p.assign(static_cast<std::size_t>(lead), 10.0f);
        v.assign(static_cast<std::size_t>(lead), 30.0f);
        const double corners[5][2] = {{30, 10}, {30, 110}, {10, 110}, {10, 10}, {30, 10}};
        for (int b = 0; b < beats; ++b) {
            ed.push_back(static_cast<LONG>(p.size()));
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i < edge; ++i) {
                    const double f = static_cast<double>(i) / edge;
                    v.push_back(static_cast<float>(corners[c][0] + f * (corners[c + 1][0] - corners[c][0])));
                    p.push_back(static_cast<float>(corners[c][1] + f * (corners[c + 1][1] - corners[c][1])));
                }
        }
        ed.push_back(static_cast<LONG>(p.size()));
        p.insert(p.end(), 5, 10.0f);
        v.insert(v.end(), 5, 30.0f);
    }
};

// The rectangles as a recording of 1 ms samples: pressure, volume, and a third channel whose
// events are their end-diastolic points.
inline kymora::Document RectangleRecording(const Rectangles& r)
{
    kymora::Document document;
    document.add_channel(L"Pressure", L"mmHg");
    document.add_channel(L"Volume", L"uL");
    kymora::Channel& ed = document.add_channel(L"ED", L"");
    document.add_record(0.0, 0.001);
    document.append_samples(0, 0, r.p);
    document.append_samples(0, 1, r.v);
    document.append_samples(0, 2, std::vector<float>(r.p.size(), 0.0f));
    for (const LONG tick : r.ed) {
        const Tavrin::TavrinEdpEvent point{tick, 0.0f, 10.0, 0, 0.0f, 0.0};
        std::vector<std::byte> bytes(sizeof point);
        std::memcpy(bytes.data(), &point, sizeof point);
        ed.add_event({{0, tick}, bytes});
    }
    return document;
}

}  // namespace tavrin_test
