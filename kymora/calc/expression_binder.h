#pragma once

#include "kymora/calc/calc_api.h"
#include "kymora/calc/calc_plan.h"
#include "kymora/calc/expression.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kymora::calc {

class CalcRegistry;

struct BoundExpression {
    std::shared_ptr<const CalcPlan> plan;
    // What the expression reads directly: document channels (0-based), virtual channel names.
    std::vector<int> channels;
    std::vector<std::wstring> virtual_channels;
};

// What a channel name stands for: a virtual channel's plan, or a recorded channel's.
struct ResolvedChannel {
    std::shared_ptr<const CalcPlan> plan;
    bool recorded = false;
};

// Resolves a channel an expression names; throws ExpressionError (with the column given) when
// there is none.
using VirtualChannelResolver = std::function<ResolvedChannel(const std::wstring& name, int column)>;

// Types an expression and binds its calls to registered classes. An argument that reads a
// channel, t or a calculation is a source; a constant one is folded to a number. Sources fill
// a call's first source parameters in order (each checked with CheckSourceKind), numbers the
// remaining parameters in order. Operators over sources become the built-in calculations
// add, subtract, multiply, divide and negate, with constant operands as constant(value).
// A constant expression as a whole becomes constant(value). channelEvents tells, per document
// channel, whether it holds events. Throws ExpressionError.
KYMORA_CALC_API BoundExpression bind_expression(const Expression& expression,
                                                const CalcRegistry& registry,
                                                const std::vector<bool>& channelEvents,
                                                const VirtualChannelResolver& resolve);

}  // namespace kymora::calc
