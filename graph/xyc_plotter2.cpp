#include "graph/xyc_plotter2.h"

namespace MGraph1 {
namespace {

const XYCPlotter2 instance;

}  // namespace

const XYCPlotter2& XYCPlotter2::Instance() { return instance; }

}  // namespace MGraph1
