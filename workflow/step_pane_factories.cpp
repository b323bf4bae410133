#include <initializer_list>

#include "workflow/step_dlg_class_obj.h"
#include "workflow/steps/alpha_step.h"
#include "workflow/steps/analyse_step.h"
#include "workflow/steps/conductance_step.h"
#include "workflow/steps/cuvette_step.h"
#include "workflow/steps/duo_admittance_calibration_step.h"
#include "workflow/steps/duo_conductance_calibration_step.h"
#include "workflow/steps/duo_rho_calibration_step.h"
#include "workflow/steps/pressure_step.h"
#include "workflow/steps/saline_step.h"
#include "workflow/steps/sampling_step.h"
#include "workflow/steps/setup_step.h"
#include "workflow/steps/volume_known_step.h"
#include "workflow/steps/volume_zozu_step.h"

namespace Tavrin {

// Each factory goes to the head of the list, so they are linked in the reverse of the order
// the list reads in: 13, 12, 11, 10, 8, 7, 3, 5, 2, 6, 4, 1, 9. A pane's factory takes its place
// in that order when the pane is built.
void RegisterStepPaneFactories()
{
    static StepDlgClassObj<DuoRhoCalibrationStep> rho;
    static StepDlgClassObj<DuoConductanceChanCalibrationStep> duoConductance;
    static StepDlgClassObj<DuoAdmittanceChanCalibrationStep> duoAdmittance;
    static StepDlgClassObj<VolumeKnownStep> knownVolume;
    static StepDlgClassObj<AlphaDlg> alpha;
    static StepDlgClassObj<AnalyseStep> analysis;
    static StepDlgClassObj<ConductanceStep> conductance;
    static StepDlgClassObj<CuvetteStep> cuvette;
    static StepDlgClassObj<PressureStep> pressure;
    static StepDlgClassObj<SalineStep> saline;
    static StepDlgClassObj<SamplingStep> sampling;
    static StepDlgClassObj<SetupStep> setup;
    static StepDlgClassObj<VolumeZOZUStep> volume;
    static const bool linked = [] {
        for (StepDlgClassObjBase* factory : std::initializer_list<StepDlgClassObjBase*>{
                 &rho, &duoConductance, &duoAdmittance, &knownVolume, &alpha, &analysis, &conductance, &cuvette,
                 &pressure, &saline, &sampling, &setup, &volume})
            factory->Link();
        return true;
    }();
    (void)linked;
}

}  // namespace Tavrin
