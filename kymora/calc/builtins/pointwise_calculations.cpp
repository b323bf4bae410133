/*
 * Provides calculations whose output at a tick depends on nothing but that tick's inputs, the
 * settings and, for random values, the seed and record. The classes plug into PointwiseCalculation
 * through the same hooks: load accepts or refuses the settings numbers, save gives them back, copy
 * makes a twin with equal settings, and compute fills a block. Because compute is const and
 * carries nothing from one block to the next, blocks can be computed in any order. The create
 * functions at the end choose the class, and for Mapped the operation too.
 */
#include "kymora/calc/builtins/pointwise_calculations.h"

#include "kymora/calc/builtins/random_value.h"
#include "kymora/calc/builtins/sample_calculation.h"
#include "kymora/calc/calc_context.h"

#include <cmath>
#include <functional>
#include <new>

namespace kymora::calc {

namespace {

// A function of the sources' values at one tick, without parameters.
template <std::size_t Sources, class Function>
class Mapped final : public PointwiseCalculation {
public:
    Mapped(ICalcEnumClass2* calcClass, ULONG context)
        : PointwiseCalculation(calcClass, context, Sources)
    {
    }

private:
    // Takes no settings, so a single number is enough to be refused.
    bool load(std::span<const double> numbers) override { return numbers.empty(); }
    std::vector<double> save() const override { return {}; }
    SampleCalculation* copy() const override
    {
        return new (std::nothrow) Mapped(class_object(), context());
    }
    void compute(std::span<const std::vector<float>> inputs, LONG,
                 std::span<float> out) const override
    {
        // Function is made anew for each block and so can hold no state between blocks.
        const Function f;
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Chosen at compile time, since a one-argument function could not be called with two
            // values. Work is done in double and rounded to float once: the product of two floats
            // is exact before that rounding.
            if constexpr (Sources == 1)
                out[i] = static_cast<float>(f(double(inputs[0][i])));
            else
                out[i] = static_cast<float>(f(double(inputs[0][i]), double(inputs[1][i])));
        }
    }
};

// The argument is in radians.
struct Sine {
    double operator()(double x) const { return std::sin(x); }
};

// 1 where the source reaches the level, else 0.
class Threshold final : public PointwiseCalculation {
public:
    Threshold(ICalcEnumClass2* calcClass, ULONG context) : PointwiseCalculation(calcClass, context, 1) {}

private:
    bool load(std::span<const double> numbers) override
    {
        // A NaN level is refused because no sample would compare as reaching it, leaving the
        // output at 0 throughout.
        if (numbers.size() != 1 || std::isnan(numbers[0]))
            return false;
        level_ = numbers[0];
        return true;
    }
    std::vector<double> save() const override { return {level_}; }
    SampleCalculation* copy() const override
    {
        auto* twin = new (std::nothrow) Threshold(class_object(), context());
        if (twin != nullptr)
            twin->level_ = level_;
        return twin;
    }
    // The float sample is widened and compared in double, so rounding shows at the edge: a sample
    // of 0.1f reaches level 0.1, being slightly above it, but 0.7f lies slightly below 0.7 and
    // gives 0. A NaN sample gives 0 as well.
    void compute(std::span<const std::vector<float>> inputs, LONG,
                 std::span<float> out) const override
    {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = inputs[0][i] >= level_ ? 1.0f : 0.0f;
    }

    double level_ = 0.0;
};

// Its number at every tick, without end: the engine bounds it by the record.
class Constant final : public PointwiseCalculation {
public:
    Constant(ICalcEnumClass2* calcClass, ULONG context) : PointwiseCalculation(calcClass, context, 0) {}

private:
    bool load(std::span<const double> numbers) override
    {
        if (numbers.size() != 1)
            return false;
        value_ = numbers[0];
        return true;
    }
    std::vector<double> save() const override { return {value_}; }
    SampleCalculation* copy() const override
    {
        auto* twin = new (std::nothrow) Constant(class_object(), context());
        if (twin != nullptr)
            twin->value_ = value_;
        return twin;
    }
    void compute(std::span<const std::vector<float>>, LONG, std::span<float> out) const override
    {
        std::fill(out.begin(), out.end(), static_cast<float>(value_));
    }

    // Kept in double so that save returns the number as loaded; compute narrows it to float.
    double value_ = 0.0;
};

// Uniform values in [0, 1) by document seed, record and tick, without end.
class Random final : public PointwiseCalculation {
public:
    Random(ICalcEnumClass2* calcClass, ULONG context) : PointwiseCalculation(calcClass, context, 0) {}

private:
    bool load(std::span<const double> numbers) override { return numbers.empty(); }
    std::vector<double> save() const override { return {}; }
    SampleCalculation* copy() const override
    {
        // The seed is not carried over: the twin reads it in its own started().
        return new (std::nothrow) Random(class_object(), context());
    }
    bool started() override
    {
        seed_ = document_seed(context());
        return true;
    }
    void compute(std::span<const std::vector<float>>, LONG first_tick,
                 std::span<float> out) const override
    {
        // The tick is absolute, so block boundaries do not matter: tick 105 is asked for alike as
        // first_tick 100 with i 5 and as first_tick 105 with i 0.
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = random_value(seed_, record(), first_tick + static_cast<LONG>(i));
    }

    std::uint64_t seed_ = 0;
};

// Gives nullptr instead of throwing when memory runs out.
template <class Calculation>
ICalcEnum* create(ICalcEnumClass2* calcClass, ULONG context)
{
    return new (std::nothrow) Calculation(calcClass, context);
}

}  // namespace

ICalcEnum* create_sin(ICalcEnumClass2* c, ULONG context) { return create<Mapped<1, Sine>>(c, context); }
ICalcEnum* create_threshold(ICalcEnumClass2* c, ULONG context) { return create<Threshold>(c, context); }
ICalcEnum* create_negate(ICalcEnumClass2* c, ULONG context) { return create<Mapped<1, std::negate<>>>(c, context); }
ICalcEnum* create_add(ICalcEnumClass2* c, ULONG context) { return create<Mapped<2, std::plus<>>>(c, context); }
// Source order matters here and in create_divide: the first source is the left operand, so 6 and 3
// give 3 here and 2 there.
ICalcEnum* create_subtract(ICalcEnumClass2* c, ULONG context) { return create<Mapped<2, std::minus<>>>(c, context); }
ICalcEnum* create_multiply(ICalcEnumClass2* c, ULONG context) { return create<Mapped<2, std::multiplies<>>>(c, context); }
ICalcEnum* create_divide(ICalcEnumClass2* c, ULONG context) { return create<Mapped<2, std::divides<>>>(c, context); }
ICalcEnum* create_constant(ICalcEnumClass2* c, ULONG context) { return create<Constant>(c, context); }
ICalcEnum* create_random(ICalcEnumClass2* c, ULONG context) { return create<Random>(c, context); }

}  // namespace kymora::calc
