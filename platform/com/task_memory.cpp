/*
 * Uses the C heap; an empty request takes one byte, so null means failure.
 */
#include "platform/com/task_memory.h"

#include <cstdlib>

void* CoTaskMemAlloc(SIZE_T size) { return std::malloc(size == 0 ? 1 : size); }

void CoTaskMemFree(void* memory) { std::free(memory); }
