#include "platform/ui/ProgressBar.h"

QString TProgressBar::text() const
{
    return isTextVisible() ? QProgressBar::text() : QString();
}
