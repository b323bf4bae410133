#pragma once

// The indices of the module's own message ids under TavrinDocumentGUID and of its event-record
// types under TavrinEventDrawGUID (MsgIdClass<&TavrinDocumentGUID, index>).

namespace Tavrin::MessageIndex {

inline constexpr unsigned DocumentType = 0;

// View types; the PRSW plot's is also the type of the loop data under the host document.
inline constexpr unsigned HemodynamicsTableView = 2;
inline constexpr unsigned LoopView = 4;
inline constexpr unsigned PRSWPlotView = 5;
inline constexpr unsigned LoopDataType = 5;
inline constexpr unsigned DpDtMaxEDVPlotView = 7;
inline constexpr unsigned SalineCalibrationView = 8;
inline constexpr unsigned PVAEDVPlotView = 9;
inline constexpr unsigned PVAESPPlotView = 10;
inline constexpr unsigned CuvetteCalibrationView = 11;
inline constexpr unsigned WorkflowView = 12;

// Commands.
inline constexpr unsigned OpenSettings = 13;
inline constexpr unsigned OpenHemodynamicsTable = 14;
inline constexpr unsigned OpenLoopView = 15;
inline constexpr unsigned ShowLoopMarkers = 17;
inline constexpr unsigned Reselect = 18;
inline constexpr unsigned OnlineMode = 19;
inline constexpr unsigned ClearAnalysis = 20;
inline constexpr unsigned Analyze = 21;
inline constexpr unsigned AlwaysEnabledCommand = 22;
inline constexpr unsigned OpenPRSWPlot = 23;
inline constexpr unsigned OpenDpDtMaxEDVPlot = 24;
inline constexpr unsigned OpenPVAEDVPlot = 25;
inline constexpr unsigned OpenPVAESPPlot = 26;
inline constexpr unsigned OpenSalineCalibration = 27;
inline constexpr unsigned OpenCuvetteCalibration = 28;
// The graph views' "Edit|Copy PV Regression".
inline constexpr unsigned CopyRegression = 30;
inline constexpr unsigned OpenWorkflow = 31;
inline constexpr unsigned WorkflowMode = 32;

// Notifications.
inline constexpr unsigned DocumentChanged = 33;
// A model published changed settings: {model, the set of changed ids}.
inline constexpr unsigned ModelChanged = 34;
// A model's check found a problem: {model, title, text}.
inline constexpr unsigned ModelCheckFailed = 35;
// After ModelChanged, whether the model's step can be applied: {model}.
inline constexpr unsigned ModelApplicable = 36;
inline constexpr unsigned ModelNotApplicable = 37;
inline constexpr unsigned DocumentRecalculated = 38;

// The macro commands are numbered from here to LastMacroCommand.
inline constexpr unsigned FirstMacroCommand = 256;
inline constexpr unsigned LastMacroCommand = 289;

// Event-record types under TavrinEventDrawGUID.
inline constexpr unsigned LoopEventType = 0;
inline constexpr unsigned EdpEventType = 1;

}  // namespace Tavrin::MessageIndex
