#pragma once

// The raw recording the example walks are written for and the documents they save over it, each
// analysed with its loops' volumes rebuilt from the raw samples through a reading of its method
// line of the tests' own: whatever led to a document, its volumes are what its line names.

#include "app/tests/analyze_fixture.h"

#include "kymora/document.h"

#include <optional>
#include <string>
#include <vector>

namespace app::testing {

// The recording examples/walk-type1.txt is written for (calibration plateaus, then the beats'
// record with a saline bolus 2 s to 4 s and an occlusion 5 s to 7 s into it), its channels in
// volts; a second volume channel, "Volume B", whose samples are the first's times 1.1; and
// "Conductance", the conductance the first's volts stand for (2 mS a volt and 0.4 mS), in mS.
kymora::Document RawWithSecondVolumeAndConductance();

class WalkedVolumeDocuments : public AnalysisFolder {
protected:
    WalkedVolumeDocuments();

    // The document a walk of `script` saves over the recording, with the options given.
    std::string Walked(const std::string& name, const std::string& script, std::vector<std::string> options) const;
    static std::string Example(const std::string& walk);
    // Type 1 as examples/walk-type1.txt walks it: pressure, conductance, cuvette, saline and alpha.
    std::string TypeOne() const;
    // Type 2 as examples/walk-type2.txt walks it: pressure, volume, saline and alpha.
    std::string TypeTwo() const;
    // Type 5 as examples/walk-type5.txt walks it: the dual channel's pressure and conductance,
    // cuvette, saline and alpha.
    std::string TypeFive() const;
    // Type 6 as testing::TypeSixWalk walks it.
    std::string TypeSix() const;
    // Type 1's document (`one`) with the workflow off, and a parallel volume of 2e-6 applied by
    // the macro on what the channel then shows.
    std::string WorkflowOff(const std::string& one) const;
    // Type 1's document (`one`) with the workflow off on the conductance channel (4), and a
    // parallel conductance of 0.005 mS applied by the macro.
    std::string WorkflowOffOnTheConductance(const std::string& one) const;
    std::string Wait() const;
    // Type 1's document (`one`) after `changes` that turn the workflow off, with the saline
    // macro call applied; saved as `name`.kyd.
    std::string TurnedOffWithSaline(const std::string& one, const std::string& name,
                                    const std::vector<std::string>& changes, const std::string& saline) const;

    // The saved document analysed: its method line names what its loops' volumes carry. The
    // first loops' Ved are rebuilt from the raw sample at their start, in the table's unit. The
    // line read.
    std::string ExpectVolumesAsTheLineNames(const std::string& document, const std::string& name);

    const kymora::Document raw;
    const std::string recording;
};

}  // namespace app::testing
