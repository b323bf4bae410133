#include "analysis/fit/t_plugin.h"

namespace ExtLib {

int TPlugin::Evaluate(void* plugin, int, int n, const double* params, double* residuals,
                      int flag)
{
    // Flag 0 asks for a progress printout, which a fit does not give.
    if (flag == 0)
        return 0;
    auto& self = *static_cast<TPlugin*>(plugin);
    // No exception may unwind through the minimiser's C frames: a model or allocation failure
    // stops the fit instead, which then reports failure.
    try {
        self.parameters_.assign(params, params + n);
        self.model_.Residuals(self.t_, self.y_, self.parameters_, residuals);
    } catch (...) {
        return -1;
    }
    return 0;
}

}  // namespace ExtLib
