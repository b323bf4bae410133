/*
 * Turns a numeric setting id into a readable description by indexing a fixed table. The table is
 * private to this source file, so callers go through setting_name, which checks the range before
 * it indexes. The table is built at compile time and never written, so lookups need no set-up call
 * and no locking. The views handed out refer to string literals, which last for the whole run, so
 * a caller may keep a result without copying it.
 */
#include "app/setting_names.h"

#include <array>

namespace app {

namespace {

// An entry's position is its id, so new names belong at the end: inserting one in the middle would
// shift the names of all later ids. The numbers at the right are comments for counting and are not
// checked by the compiler. More than 95 entries do not compile, but fewer do, leaving empty names
// at the end. A missing comma also compiles, because neighbouring literals are joined: losing the
// one after entry 33 would merge it with entry 34, and id 34 would then read "online analysis on".
constexpr std::array<std::string_view, 95> names = {
    "workflow type",                              // 0
    "pressure source channel",                    // 1
    "volume source channel",                      // 2
    "pressure: first base value",                 // 3
    "pressure: first converted value",            // 4
    "pressure: second base value",                // 5
    "pressure: second converted value",           // 6
    "pressure calibration applied",               // 7
    "conductance: first base value",              // 8
    "conductance: first converted value",         // 9
    "conductance: second base value",             // 10
    "conductance: second converted value",        // 11
    "conductance calibration applied",            // 12
    "conductance unit",                           // 13
    "sampling step done",                         // 14
    "cuvette slope",                              // 15
    "cuvette intercept",                          // 16
    "cuvette calibration applied",                // 17
    "parallel conductance (saline)",              // 18
    "saline calibration applied",                 // 19
    "analysis mode",                              // 20
    "show the ESPVR line",                        // 21
    "show the EDPVR line",                        // 22
    "ESPVR regression type",                      // 23
    "EDPVR regression type",                      // 24
    "Workflow view step",                         // 25
    "Workflow view option",                       // 26
    "analysis region",                            // 27
    "loop detection source",                      // 28
    "ECG event source",                           // 29
    "minimum peak height",                        // 30
    "minimum period",                             // 31
    "minimum period unit",                        // 32
    "cuvette volume unit",                        // 33
    "workflow on",                                // 34
    "online analysis on",                         // 35
    "set-up option",                              // 36
    "cuvette well values",                        // 37
    "cuvette measurement grid",                   // 38
    "re-analysis request",                        // 39
    "saline bolus records",                       // 40
    "selected saline bolus records",              // 41
    "alpha factor",                               // 42
    "alpha calibration applied",                  // 43
    "alpha reference",                            // 44
    "alpha: base cardiac output",                 // 45
    "alpha: scaled cardiac output",               // 46
    "alpha: base stroke volume",                  // 47
    "alpha: scaled stroke volume",                // 48
    "volume unit",                                // 49
    "volume: first base value",                   // 50
    "volume: second base value",                  // 51
    "volume: first converted value",              // 52
    "volume: second converted value",             // 53
    "volume calibration applied",                 // 54
    "Hemodynamics Table parameters",              // 55
    "Hemodynamics Table summary pane",            // 56
    "Hemodynamics Table option",                  // 57
    "selected loop",                              // 58
    "analysis region start",                      // 59
    "analysis region end",                        // 60
    "loops selected in the Loop View",            // 61
    "tau curve-fit model",                        // 62
    "known volumes",                              // 63
    "known-volume unit",                          // 64
    "base end-systolic volume",                   // 65
    "base end-diastolic volume",                  // 66
    "base stroke volume",                         // 67
    "converted end-systolic volume",              // 68
    "converted end-diastolic volume",             // 69
    "converted stroke volume",                    // 70
    "known-volume calibration applied",           // 71
    "stroke volume method",                       // 72
    "end-systole detection",                      // 73
    "end-systolic points",                        // 74
    "ejection fraction method",                   // 75
    "admittance phase channel",                   // 76
    "phase: first base value",                    // 77
    "phase: first converted value",               // 78
    "phase: second base value",                   // 79
    "phase: second converted value",              // 80
    "phase calibration applied",                  // 81
    "admittance magnitude channel",               // 82
    "magnitude: first base value",                // 83
    "magnitude: first converted value",           // 84
    "magnitude: second base value",               // 85
    "magnitude: second converted value",          // 86
    "magnitude unit",                             // 87
    "magnitude calibration applied",              // 88
    "segment length",                             // 89
    "rho",                                        // 90
    "rho calibration applied",                    // 91
    "set-up choice (rho)",                        // 92
    "rho calibration choice",                     // 93
    "dual-channel change signal",                 // 94
};

}  // namespace

// An unknown id is answered with an empty view and not an exception, so a caller can test empty()
// and fall back to printing the number. That empty view has a null data pointer, so it must not be
// passed on as a C string; the names themselves come from literals and end in a null character.
std::string_view setting_name(long id)
{
    // Both bounds are tested before the index is used, as operator[] does not check it. The size
    // is cast to long to keep the comparison signed; compared as unsigned, a negative id would
    // turn into a huge number. Id 94 passes and gives the last entry, 95 fails the upper test, and
    // -1 fails the lower one.
    return id >= 0 && id < static_cast<long>(names.size()) ? names[static_cast<std::size_t>(id)] : std::string_view();
}

}  // namespace app
