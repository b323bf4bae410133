#pragma once

// Rectangular loops run counter-clockwise in the volume-pressure plane, `edge` samples per
// side: contraction at 30 uL from 10 to 110 mmHg, ejection to 10 uL, relaxation, filling.
// Each loop's stroke work is 100 mmHg x 20 uL; its end-systole the corner at 10 uL, 110 mmHg,
// 2 x edge samples after its end-diastole.

#include "platform/win32/windows_types.h"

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

}  // namespace tavrin_test
