// The module's thirty macro commands, built by the static initialisers of this one file in this
// order. Each links itself in at the head of the macro-command list, so that the list, and the
// registration with the host that walks it, runs from the last command made to the first.
// Nothing refers to these objects: the library keeps this file's object whole.

#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/msg_id_message_class_object.h"

namespace {

using VSK::MsgIdMessageClassObject;
using VSK::MsgIdMessageParameter;
using VSK::String;

template <unsigned Number>
using Id = MsgIdClass<&TavrinDocumentGUID, Number>;

// A command with parameters of types T, attribute B false, message flags 0.
template <unsigned Number, class... T>
using Command = MsgIdMessageClassObject<Id<Number>, false, 0, T...>;
// The same with attribute B true.
template <unsigned Number, class... T>
using CommandB = MsgIdMessageClassObject<Id<Number>, true, 0, T...>;

constexpr const wchar_t* Category = L"Tavrin";
constexpr const wchar_t* PointIdxHelp = L"pointIdx - boxes are indexed from left to right";

Command<256> addSelToTavrinCuvetteCalibration(
    L"AddSelToTavrinCuvetteCalibration", Category,
    L"Adds the current Zevar View selection to Cuvette Calibration in Tavrin.", 0, 0, L"");
Command<257> analyzeTavrinNow(L"AnalyzeTavrinNow", Category,
                              L"Performs the analysis currently set up in the Tavrin module", 0,
                              0, L"");
Command<258> clearTavrinAnalysis(L"ClearTavrinAnalysis", Category,
                                 L"Clears the last analysis performed by Tavrin", 0, 0, L"");
Command<259> reselectTavrinAnalyzedRegion(
    L"ReselectTavrinAnalyzedRegion", Category,
    L"Reselects the data that was used in the last Tavrin analysis", 0, 0, L"");
Command<260> toggleTavrinOnlineMode(L"ToggleTavrinOnlineMode", Category,
                                    L"Enables/disables Tavrin from analyzing while sampling", 0,
                                    0, L"");
Command<261> toggleTavrinEventMarkers(
    L"ToggleTavrinEventMarkers", Category,
    L"Enables/disables the event markers appearing on Tavrin events", 0, 0, L"");
Command<262, double> applyTavrinSalineCalibration(
    L"ApplyTavrinSalineCalibration", Category,
    L"Uses Vp as the parallel conductance to use in Tavrin calculations, and reanalyzes", 0, 0,
    L"", {L"Vp - parallel conductance; in unprefixed units"});
Command<263> disableTavrinSalineCalibration(L"DisableTavrinSalineCalibration", Category,
                                            L"Disables saline calibration, and reanalyzes", 0,
                                            0, L"");
Command<270, double, double> applyTavrinCuvetteCalibration(
    L"ApplyTavrinCuvetteCalibration", Category,
    L"Sets the values for the cuvette calibration, and reanalyzes", 0, 0, L"",
    {L"slope - coefficient of linear conversion; in uL per unprefixed conductance unit"},
    {L"intercept - intercept of linear conversion; in uL"});
Command<271> disableTavrinCuvetteCalibration(L"DisableTavrinCuvetteCalibration", Category,
                                             L"Disables cuvette calibration, and reanalyzes", 0,
                                             0, L"");
Command<268, LONG> selectATavrin(
    L"SelectATavrin", Category, L"Selects specified loop in the Loop View and Hemodynamics Table",
    0, 0, L"", {L"LoopIdx - loop index, starting from zero. -1 will deselect all loops"});
CommandB<269, ULONG> tavrinTableRowSelected(
    L"TavrinTableRowSelected", Category,
    L"Message for special handling for when the table row being selected", 0, 0, L"",
    {L"RowIdx - row index, starting from zero"});
Command<264, bool> showESPVRegression(
    L"ShowESPVRegression", Category,
    L"Enables or disables showing the end-systolic pressure-volume relation in Loop view.", 0, 0,
    L"", {L"ShowESPVR"});
Command<265, bool> showEDPVRegression(
    L"ShowEDPVRegression", Category,
    L"Enables or disables showing the end-systolic pressure-volume relation in Loop view.", 0, 0,
    L"", {L"ShowEDPVR"});
Command<266, String> setESPVRegressionType(
    L"SetESPVRegressionType", Category,
    L"Sets the regression type for the end-systolic pressure-volume relation in Loop view.", 0,
    0, L"",
    {L"RegressionType - Can be one of: \"Linear\", \"Quadratic\", \"Perpendicular\" or "
     L"\"Tangent\""});
Command<267, String> setEDPVRegressionType(
    L"SetEDPVRegressionType", Category,
    L"Sets the regression type for the end-diastolic pressure-volume relation in Loop view.", 0,
    0, L"", {L"RegressionType - Can be one of: \"Linear\" or \"Exponential\""});
Command<272> copyPVTableToDataPad(L"CopyPVTableToDataPad", Category,
                                  L"Copies data from the Hemodynamics Table to the Davo Raz.", 0,
                                  0, L"");
CommandB<273, LONG> setTavrinPressureValueFromSel(
    L"SetTavrinPressureValueFromSel", Category,
    L"Sets the base values for the pressure calibration from the selection", 0, 0, L"",
    {L"pointIdx - 0 for the first point or 1 for the second point"});
CommandB<274, LONG> setTavrinConductanceValueFromSel(
    L"SetTavrinConductanceValueFromSel", Category, L"Sets the values for conductance calibration",
    0, 0, L"", {PointIdxHelp});
// The one command whose record and messages carry message flags 4.
MsgIdMessageClassObject<Id<276>, false, 4> openTavrinSettings(
    L"OpenTavrinSettings", Category, L"Opens the Tavrin settings dialog", 0, 0, L"");
Command<280> arrangeTavrinViews(
    L"ArrangeTavrinViews", Category,
    L"Arranges the views according to the current step in the workflow", 0, 0, L"");
Command<281> addAnalyzedParallelConductance(
    L"AddAnalyzedParallelConductance", Category,
    L"Adds the currently analyzed parallel conductance to the workflow view", 0, 0, L"");
Command<282, LONG> removeParallelConductanceFromList(
    L"RemoveParallelConductanceFromList", Category,
    L"Removes the specified parallel conductance from the list in the saline calibration step", 0,
    0, L"",
    {L"position - position in the list (starting from 1) of the parallel conductance to remove"});
CommandB<283, LONG> setTavrinVolumeValueFromSel(L"SetTavrinVolumeValueFromSel", Category,
                                                L"Sets the values for volume calibration", 0, 0,
                                                L"", {PointIdxHelp});
CommandB<288, LONG> setTavrinPhaseValueFromSel(L"SetTavrinPhaseValueFromSel", Category,
                                               L"Sets the values for phase calibration", 0, 0,
                                               L"", {PointIdxHelp});
CommandB<289, LONG> setTavrinMagnitudeValueFromSel(L"SetTavrinMagnitudeValueFromSel", Category,
                                                   L"Sets the values for magnitude calibration",
                                                   0, 0, L"", {PointIdxHelp});
Command<284> openZOZUControlSoftware(
    L"OpenZOZUControlSoftware", Category,
    L"Launches Quillon Instruments' ZOZU Ultra Control Interface", 0, 0, L"");
Command<285, LONG, double> editParallelConductanceInList(
    L"EditParallelConductanceInList", Category,
    L"Edits the value of a parallel conductance which is currently in the list in the saline "
    L"calibration step",
    0, 0, L"",
    {L"position - position in the list (starting from 1) of the parallel conductance to edit"},
    {L"parallelConductance - the new parallel conductance in prefixed volume units"});
CommandB<286, LONG> setKnownTavrinVolumeValueFromSel(
    L"SetKnownTavrinVolumeValueFromSel", Category,
    L"Sets the values for known volume calibration", 0, 0, L"", {PointIdxHelp});
Command<287, String> setShowESPointsType(
    L"SetShowESPointsType", Category,
    L"Sets the type of end-systolic points to be shown in the Loop View and used to determine "
    L"end-systolic-based parameters in the Hemodynamics Table and other Views.",
    0, 0, L"",
    {L"esPointsType - can be one of: \"PerBeatESPoints\" or \"TangentFitESPoints\""});

}  // namespace
