/*
 * Leaves the choice of home folder wholly to Qt.
 */
#include "platform/system/HomeFolder.h"

#include <QDir>

QString HomeFolder()
{
    return QDir::homePath();
}
