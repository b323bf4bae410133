#pragma once

// What the settings preview's decimation step asks of the data it shows.

#include "platform/win32/windows_types.h"

namespace Tavrin {

class PreviewDataSource {
public:
    virtual ~PreviewDataSource() = default;
    // The host selection the preview shows, in samples [first, end); false when it shows none.
    virtual bool GetSelection(LONGLONG* first, LONGLONG* end) = 0;
    // The samples of the whole source, [first, end).
    virtual void GetWholeRange(LONGLONG* first, LONGLONG* end) = 0;
    // The source's own step; false when it has none.
    virtual bool GetStep(double* step) = 0;
};

// The first of 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000 not below `samples` / 400; 2000 above.
double DecimationStep(LONGLONG samples);

}  // namespace Tavrin
