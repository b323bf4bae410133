#pragma once

// The module's nine view windows as far as the binding needs them: the views built in views/,
// workflow/ and calibration/, joined to the host through their event-handler part.

#include "calibration/cuvette_view.h"
#include "views/dpdt_max_edv_graph_view.h"
#include "views/hemodynamics_table_view.h"
#include "views/loop_view.h"
#include "views/prsw_graph_view.h"
#include "views/pva_graph_views.h"
#include "views/saline_cal_graph_view.h"
#include "workflow/workflow_view.h"
