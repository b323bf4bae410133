#pragma once

#include <vector>

#include "analysis/fit/function_base.h"

namespace ExtLib {

// Adapter between the minimiser's call-back and a model: Evaluate is the call-back, the
// adapter its data pointer. Lives on the stack of one fit.
class TPlugin {
public:
    TPlugin(const std::vector<double>& t, const std::vector<double>& y, const FunctionBase& model)
        : t_(t), y_(y), model_(model)
    {
    }

    // The minimiser's call-back: residual[i] = y[i] - Value(t[i]). It asks to stop only when
    // the model throws.
    static int Evaluate(void* plugin, int m, int n, const double* params, double* residuals,
                        int flag);

private:
    const std::vector<double>& t_;
    const std::vector<double>& y_;
    const FunctionBase& model_;
    // The minimiser's parameters as the model takes them, kept so that no evaluation allocates.
    std::vector<double> parameters_;
};

}  // namespace ExtLib
