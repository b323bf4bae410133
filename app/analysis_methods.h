#pragma once

// How the module's document analysed its loops, in words read from its own settings: the first
// lines of summary.csv and relations.csv, the same for a recording analysed with options and for
// a document file that keeps them. The lines are printed too: the channels' titles and units they
// quote, and the module's words of the volume's steps, have their control characters as \xNN
// (quoted_text), as the tables' comment lines write them.

#include "app/module_document.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

// One "name: what" per choice: the pressure and volume channels (with their smoothing and
// calibration; for the volume, every step applied to it with its values), end-diastole,
// end-systole, tau, SV, EF, the relations, the region, the loops excluded when there are any;
// then "expression:," and the analysis's calculation expression quoted as one CSV cell.
std::vector<std::string> analysis_methods(const ModuleDocument& module);

// The volume channel with every step its calibration applies, as the method line names them:
// "channel 2 (Volume, µL), calibrated as ch(2, \"base\") µL; less the parallel volume 50 µL".
std::string volume_source(const ModuleDocument& module);

// The region the document's settings hold, "from record 1 at 0 s to record 1 at 0 s", when it
// holds none of the recording: a selection (not the whole recording) that starts past the last
// record, or, offline, whose end is not after its start. None otherwise.
std::optional<std::string> empty_region(const ModuleDocument& module);

// The module's analysis channel among the host's virtual channels; none before it analysed.
std::optional<std::size_t> analysis_channel(const ModuleDocument& module);

// The expression the module installed on its analysis channel; empty when none.
std::wstring analysis_expression(const ModuleDocument& module);

// The ESPVR kind (0 linear, 1 quadratic, 2 perpendicular, 3 tangent) and the EDPVR kind (0
// linear, 1 exponential) the document's loop-view settings hold.
struct RelationKinds {
    int espvr;
    int edpvr;
};
RelationKinds relation_kinds(const ModuleDocument& module);

// "end-diastole: R waves of channel 3 (ECG)", or at the foot of the pressure upstroke before
// peaks of `peak_height` `unit` or more.
std::string ecg_end_diastole_words(const kymora::Document& recording, std::size_t channel);
std::string pressure_end_diastole_words(double peak_height, const std::string& unit);

}  // namespace app
