#include "analysis/event_comment_base.h"

// The vazor's drawing of event comments (marker, text, their font and rectangle) has no
// surface to draw on yet: the comments draw nothing and measure no marker.

void EventCommentBase::DrawCommentText(const VazorCommentDraw&) {}

void EventCommentBase::DrawEventMarker(const VazorCommentDraw&) {}

bool EventCommentBase::MarkerRect(const VazorCommentDraw&, VazorRect&) { return false; }
