#pragma once

#include <array>

#include "analysis/fit/function_base.h"

namespace ExtLib {

// p1·exp(p0·t): the exponential relaxation-time model and the exponential EDPVR.
class ExponFunc : public FunctionBase {
public:
    std::int32_t NumParams() const override { return 2; }
    void InitialGuess(const std::vector<double>& t, const std::vector<double>& y,
                      std::vector<double>& params) const override;
    double Value(double t, const std::vector<double>& params) const override;
    // The minimiser's difference step in the amplitude keeps the exponent of the point before
    // it: the exponentials of the last two exponents are kept, so that step computes none.
    void Residuals(const std::vector<double>& t, const std::vector<double>& y,
                   const std::vector<double>& params, double* residuals) const override;
    void Gradient(double t, const std::vector<double>& params,
                  std::vector<double>& gradient) const override;

private:
    struct Exponentials {
        const double* t = nullptr;
        std::size_t count = 0;
        std::uint64_t exponentBits = 0;
        std::vector<double> values;
    };
    mutable std::array<Exponentials, 2> kept_;
    mutable std::size_t newest_ = 0;
};

// c2·t² + c1·t + c0, parameters (c0, c1, c2): the quadratic ESPVR.
class QuadraticFunc : public FunctionBase {
public:
    std::int32_t NumParams() const override { return 3; }
    // (0, 0, −1) whatever the data.
    void InitialGuess(const std::vector<double>& t, const std::vector<double>& y,
                      std::vector<double>& params) const override;
    double Value(double t, const std::vector<double>& params) const override;
    void Gradient(double t, const std::vector<double>& params,
                  std::vector<double>& gradient) const override;
};

// p1·exp(p0·t) + p2: the Glantz relaxation model.
class GlantzFunc : public FunctionBase {
public:
    std::int32_t NumParams() const override { return 3; }
    void InitialGuess(const std::vector<double>& t, const std::vector<double>& y,
                      std::vector<double>& params) const override;
    double Value(double t, const std::vector<double>& params) const override;
    void Gradient(double t, const std::vector<double>& params,
                  std::vector<double>& gradient) const override;
};

// p1 / (exp(p0·t) + 1) + p2: the logistic relaxation model.
class LogisticFunc : public FunctionBase {
public:
    std::int32_t NumParams() const override { return 3; }
    void InitialGuess(const std::vector<double>& t, const std::vector<double>& y,
                      std::vector<double>& params) const override;
    double Value(double t, const std::vector<double>& params) const override;
    void Gradient(double t, const std::vector<double>& params,
                  std::vector<double>& gradient) const override;
};

// p0 + p1·sin(p2·t + p3).
class SineFunc : public FunctionBase {
public:
    std::int32_t NumParams() const override { return 4; }
    void InitialGuess(const std::vector<double>& t, const std::vector<double>& y,
                      std::vector<double>& params) const override;
    double Value(double t, const std::vector<double>& params) const override;
    void Gradient(double t, const std::vector<double>& params,
                  std::vector<double>& gradient) const override;
};

}  // namespace ExtLib
