#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ExtLib {

// A model of one abscissa with a small parameter vector, driven by the fitting code without
// knowing its formula.
class FunctionBase {
public:
    virtual std::int32_t NumParams() const = 0;
    // `params` is already sized to NumParams().
    virtual void InitialGuess(const std::vector<double>& t, const std::vector<double>& y,
                              std::vector<double>& params) const = 0;
    virtual double Value(double t, const std::vector<double>& params) const = 0;
    // y[i] - Value(t[i]) for every point: the minimiser's call-back. A model may override it to
    // share work between the minimiser's evaluations, with the same values.
    virtual void Residuals(const std::vector<double>& t, const std::vector<double>& y,
                           const std::vector<double>& params, double* residuals) const
    {
        for (std::size_t i = 0; i < y.size(); ++i)
            residuals[i] = y[i] - Value(t[i], params);
    }
    // `gradient` is already sized to NumParams().
    virtual void Gradient(double t, const std::vector<double>& params,
                          std::vector<double>& gradient) const = 0;
    virtual ~FunctionBase() = default;
};

}  // namespace ExtLib
