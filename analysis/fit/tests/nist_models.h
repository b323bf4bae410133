#pragma once

#include <memory>
#include <vector>

#include "analysis/fit/function_base.h"
#include "nist_dataset.h"

// A dataset turned into what the fitters take: a model of one abscissa, the abscissae and the
// observed values it predicts.
struct NistProblem {
    std::unique_ptr<ExtLib::FunctionBase> model;
    std::vector<double> t;
    std::vector<double> y;
};

// Picks the model by the dataset's formula; throws std::runtime_error naming an unknown
// formula or a parameter count that does not match it.
NistProblem MakeNistProblem(const NistDataset& data);
