#include <initializer_list>

#include "workflow/step_dlg_class_obj.h"
#include "workflow/steps/alpha_step.h"
#include "workflow/steps/duo_rho_calibration_step.h"
#include "workflow/steps/saline_step.h"
#include "workflow/steps/sampling_step.h"
#include "workflow/steps/volume_known_step.h"
#include "workflow/steps/volume_zozu_step.h"

namespace Tavrin {

// Each factory goes to the head of the list, so they are linked in the reverse of the order
// the list reads in: 13, 12, 11, 10, 8, 7, 3, 5, 2, 6, 4, 1, 9. A pane's factory takes its place
// in that order when the pane is built.
void RegisterStepPaneFactories()
{
    static StepDlgClassObj<DuoRhoCalibrationStep> rho;
    static StepDlgClassObj<VolumeKnownStep> knownVolume;
    static StepDlgClassObj<AlphaDlg> alpha;
    static StepDlgClassObj<SalineStep> saline;
    static StepDlgClassObj<SamplingStep> sampling;
    static StepDlgClassObj<VolumeZOZUStep> volume;
    static const bool linked = [] {
        for (StepDlgClassObjBase* factory :
             std::initializer_list<StepDlgClassObjBase*>{&rho, &knownVolume, &alpha, &saline, &sampling, &volume})
            factory->Link();
        return true;
    }();
    (void)linked;
}

}  // namespace Tavrin
