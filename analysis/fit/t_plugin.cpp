#include "analysis/fit/t_plugin.h"

namespace ExtLib {

int TPlugin::Evaluate(void* plugin, int m, int n, const double* params, double* residuals,
                      int flag)
{
    // Flag 0 asks for a progress printout, which a fit does not give.
    if (flag == 0)
        return 0;
    const auto& self = *static_cast<const TPlugin*>(plugin);
    // No exception may unwind through the minimiser's C frames: a model or allocation failure
    // stops the fit instead, which then reports failure.
    try {
        const std::vector<double> parameters(params, params + n);
        for (int i = 0; i < m; ++i)
            residuals[i] = self.y_[i] - self.model_.Value(self.t_[i], parameters);
    } catch (...) {
        return -1;
    }
    return 0;
}

}  // namespace ExtLib
