/*
 * Answers display codes from a fixed switch; any code it does not list returns false and leaves
 * value untouched, so a caller must check the result before reading it.
 */
#include "kymora/hostobjects/graph_display.h"

#include "host/view_context_interfaces.h"

namespace kymora::hostobjects {

bool graph_display_value(ULONG code, ULONG& value)
{
    switch (code) {
    case GraphVisibleCode: value = 1; return true;
    case GraphColourIndexCode: value = 16; return true;
    case GraphFurtherSettingCode: value = 0; return true;
    case GraphIntegerSettingCode: value = 1; return true;
    case GraphSecondColourIndexCode: value = 17; return true;
    case GraphLineStyleCode: value = 0; return true;
    default: return false;
    }
}

}  // namespace kymora::hostobjects
