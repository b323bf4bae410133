#include "graph/queen_controller.h"

namespace MGraph1 {

void QueenController::Draw(HDC, HDC, const RECT&, const RECT&) {}

bool QueenController::BeginTrack(POINT, POINT) { return false; }

bool QueenController::TrackMove(POINT, POINT) { return false; }

void QueenController::EndTrack(POINT, POINT) {}

LPCWSTR QueenController::CursorAt(POINT) const { return IDC_ARROW; }

bool QueenController::AddMarker(Queen*, bool) { return false; }

bool QueenController::RemoveMarker(Queen*) { return false; }

void QueenController::ApplyToMarkers(double) {}

}  // namespace MGraph1
