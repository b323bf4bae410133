/*
 * Describes the built-in calculations in one constant table and turns each row into a class
 * object. A row joins the name, class id and parameter list with the function that creates a
 * calculation of that class. builtin_classes makes the objects on its first call and hands out the
 * same ones afterwards; the registration code walks them and enters each under its class id.
 * Adding a calculation takes a row here and its create function.
 */
#include "kymora/calc/builtins/builtin_classes.h"

#include "kymora/calc/builtins/derivative_filter.h"
#include "kymora/calc/builtins/peak_detection.h"
#include "kymora/calc/builtins/pointwise_calculations.h"
#include "kymora/calc/builtins/shift_calculation.h"

#include <array>
#include <cfloat>

namespace kymora::calc {

namespace {

// Shared by the parameter lists below, so a source is described alike wherever it appears. Sources
// stand before the numbers in each list that has both.
constexpr CalcParamInfo source_param{L"Tick Source", 0, 0, CalcKindSampleSource};
constexpr CalcParamInfo one_source[] = {source_param};
constexpr CalcParamInfo two_sources[] = {source_param, source_param};
// The limits of Level span all finite doubles, so they restrict nothing but infinities.
constexpr CalcParamInfo threshold_params[] = {source_param, {L"Level", -DBL_MAX, DBL_MAX, CalcKindNumber}};
constexpr CalcParamInfo constant_params[] = {{L"Value", -DBL_MAX, DBL_MAX, CalcKindNumber}};
constexpr CalcParamInfo shift_params[] = {source_param, {L"Shift", -DBL_MAX, DBL_MAX, CalcKindNumber}};
// The numbers after the source are in the order in which the derivative filter's load reads them:
// window, derivative, order. Load is stricter on the window than the range here: it refuses 4 for
// being even and anything above 1000001. The order has 2 as both limits, matching the one value
// load accepts.
constexpr CalcParamInfo filter_params[] = {
    source_param,
    {L"Window", 1, 2147483647, CalcKindNumber},
    {L"Derivative", 1, 2, CalcKindNumber},
    {L"Polynomial Order", 2, 2, CalcKindNumber},
};
// None of the three numbers may be negative, and Width alone has a finite limit of practical size,
// ten million.
constexpr CalcParamInfo peak_params[] = {
    source_param,
    {L"Minimum Peak Height", 0, DBL_MAX, CalcKindNumber},
    {L"Minimum Period", 0, DBL_MAX, CalcKindNumber},
    {L"Width", 0, 1e7, CalcKindNumber},
};

// Fills in what the rows with plain sample output have in common. The sources argument must equal
// the number of source entries in params: 2 for add, 1 for threshold, whose second parameter is a
// number, and 0 for constant.
constexpr CalcDescriptor sample_stream(const wchar_t* name, const wchar_t* description, GUID clsid,
                                       std::span<const CalcParamInfo> params, ULONG sources,
                                       ICalcEnum* (*create)(ICalcEnumClass2*, ULONG))
{
    return {name, description, clsid, params, sources, {}, 0, CalcKindSampleSource, create};
}

// Registration runs while static objects are being initialised, possibly before run-time
// initialisers here, so the rows should stay constant expressions. Each class id is a registry key
// and must be unique. CMPeakDet is written out in full because its output is events, which the
// helper does not cover.
const CalcDescriptor descriptors[] = {
    sample_stream(L"sin", L"The sine of a source.",
                  {0x2094357E, 0xCDA9, 0x4E0F, {0x95, 0x60, 0x6B, 0x10, 0x44, 0x67, 0xA8, 0xD1}},
                  one_source, 1, create_sin),
    sample_stream(L"threshold", L"1 where the source reaches the level, else 0.",
                  {0xD8EB69E3, 0xE3B0, 0x4368, {0xA1, 0x38, 0x65, 0x1A, 0x78, 0x7A, 0x0C, 0x5D}},
                  threshold_params, 1, create_threshold),
    sample_stream(L"random", L"Uniform random values in [0, 1), the same at every reading.",
                  {0x108C6E01, 0xDB8D, 0x4EC3, {0xB7, 0x28, 0x82, 0x5F, 0xB8, 0x59, 0xE6, 0x39}},
                  {}, 0, create_random),
    sample_stream(L"shift", L"The source shifted later by a time in seconds.",
                  {0x316FF860, 0x3211, 0x4C0B, {0x8B, 0xAD, 0xB2, 0xEF, 0x30, 0xC4, 0x6D, 0xEB}},
                  shift_params, 1, create_shift),
    sample_stream(L"SGDeriv",
                  L"Savitzky-Golay derivative of a source over an odd window of samples.",
                  DerivativeFilterClsid, filter_params, 1, create_derivative_filter),
    sample_stream(L"add", L"The sum of two sources.",
                  {0xE54EF5D8, 0x344A, 0x42EF, {0x91, 0x76, 0xE5, 0x8C, 0x85, 0x72, 0x4B, 0xE1}},
                  two_sources, 2, create_add),
    sample_stream(L"subtract", L"The difference of two sources.",
                  {0xB2BF998A, 0x4298, 0x4192, {0xAB, 0x76, 0x18, 0x3A, 0xE6, 0xA7, 0x40, 0xAA}},
                  two_sources, 2, create_subtract),
    sample_stream(L"multiply", L"The product of two sources.",
                  {0xE699038C, 0xD595, 0x466A, {0xB0, 0xA8, 0xB5, 0xA8, 0x5E, 0xEC, 0xCC, 0xD4}},
                  two_sources, 2, create_multiply),
    sample_stream(L"divide", L"The quotient of two sources.",
                  {0x72F24DDE, 0x4061, 0x4589, {0x98, 0xDC, 0x09, 0x95, 0x22, 0x1C, 0x60, 0x57}},
                  two_sources, 2, create_divide),
    sample_stream(L"negate", L"A source with its sign changed.",
                  {0xB74F8940, 0xBF65, 0x47A9, {0xB8, 0xCD, 0xEE, 0x20, 0x23, 0xA9, 0x4F, 0x23}},
                  one_source, 1, create_negate),
    sample_stream(L"constant", L"A number at every tick.",
                  {0x89E2431E, 0xB89B, 0x43CB, {0x8C, 0x73, 0x4B, 0x0D, 0x0C, 0x27, 0x1F, 0x4C}},
                  constant_params, 0, create_constant),
    {L"CMPeakDet",
     L"Cyclic peaks: maxima that rise and fall by the height, at least the period apart.",
     {0x7A2D0FDA, 0x3A73, 0x48CA, {0x85, 0x31, 0x69, 0x52, 0xB3, 0x78, 0x1D, 0x18}},
     peak_params, 1, {}, CalcOutputEvents, CalcKindSampleSource, create_peak_detection},
};

}  // namespace

std::span<CalcClassObject* const> builtin_classes()
{
    // A local static is initialised once, even when threads make the first call together. It also
    // makes the objects available to a caller that runs during static initialisation.
    static const auto classes = [] {
        // The array takes its size from the table, so a new row needs no change here.
        std::array<CalcClassObject*, std::size(descriptors)> made{};
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = new CalcClassObject(descriptors[i]);
        // The class objects are not deleted here, so the pointers stay usable after registration.
        return made;
    }();
    // The span refers to the static array, not to a temporary, and so remains valid after the
    // return.
    return classes;
}

}  // namespace kymora::calc
