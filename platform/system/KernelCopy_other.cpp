#include "platform/system/FileCopySteps.h"

// Windows and the Unix systems other than Linux: no copy in the kernel that
// this program uses; the plain reads and writes do it.
SystemError KernelCopy(QFile &, QFile &, bool &done)
{
    done = false;
    return SystemError();
}
