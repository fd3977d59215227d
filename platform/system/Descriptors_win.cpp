#include "platform/system/Descriptors.h"

// A process's handles are bounded only by the system's memory.
void RaiseOpenFileLimit() noexcept {}

SystemError RequireFreeFiles(int)
{
    return SystemError();
}
