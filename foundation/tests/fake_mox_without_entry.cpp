// A library in the framework's place that lacks DllGetClassObject.
#include "platform/platform_api.h"

PLATFORM_API int FakeMoxVersion() { return 1; }
