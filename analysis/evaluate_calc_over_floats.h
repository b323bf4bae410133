#pragma once

// The host's filter calculation {BC1CA9E0-E21E-4BC5-AFC3-F0BC7A500E7F} run over a float buffer:
// a smoothing (derivative order 0) or a smoothed first or second derivative.

#include "analysis/enum_ex_on_iterable.h"
#include "platform/com/com_ptr.h"

#include <cstddef>
#include <vector>

namespace Tavrin {

namespace detail {
// The host's filter, made once and set up again only when the window or the order changes.
class HostFilter {
public:
    // Runs the filter over `input`, a stream of `count` samples padded by window / 2 at both ends.
    bool Run(IEnumFloatEx& input, std::size_t count, LONG window, LONG order, double tickPeriod,
             std::vector<float>& output);

private:
    bool SetUp(LONG window, LONG order);

    ComPtr<ICalcEnum> filter_;
    LONG window_ = 0;
    LONG order_ = 0;
};
}  // namespace detail

// One filter run over many float buffers (every loop's, say): output[i] is the filtered value
// (or derivative of the given order, per second^order) at input[i], the edge samples repeated
// beyond both ends. False when the host offers no filter or it refuses the window, the order
// or the tick period; the output is then empty.
class FloatFilter {
public:
    template <class Container>
    bool Run(const Container& input, LONG window, LONG order, double tickPeriod, std::vector<float>& output)
    {
        const LONG margin = window > 0 ? window / 2 : 0;
        VSK::EnumExOnIterable<Container> stream(input, margin, margin);
        return filter_.Run(stream, input.size(), window, order, tickPeriod, output);
    }

private:
    detail::HostFilter filter_;
};

// The same with a filter of its own.
template <class Container>
bool EvaluateCalcOverFloats(const Container& input, LONG window, LONG order, double tickPeriod,
                            std::vector<float>& output)
{
    return FloatFilter().Run(input, window, order, tickPeriod, output);
}

}  // namespace Tavrin
