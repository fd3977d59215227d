#include "workflow/Messages.h"

const QString AccessFailureMessage =
    QStringLiteral("The update cache could not be accessed.  Please ensure the following:\r\n"
                   "    1.  Ensure that you run this tool from the Vestrel directory.\r\n"
                   "          (the default is C:\\Brindle\\Vestrel\\).\r\n"
                   "    2.  Vestrel must be shut down to run this tool.");

const QString RepairedMessage = QStringLiteral("Your update cache has been repaired.");
const QString NotRepairedMessage = QStringLiteral("Your update database could not be repaired!");
const QString AlreadyRunningMessage =
    QStringLiteral("An instance of this application or an instance of Vestrel is already running.");

QString ErrorReportLine(const std::exception &error, const QString &prefix)
{
    return prefix + QStringLiteral("ERROR (") + ClassNameOf(error) + QStringLiteral(") with message: [") +
           MessageOf(error) + QStringLiteral("].");
}

QString ListUnreadableMessage(const QString &reason)
{
    return AccessFailureMessage + QStringLiteral("\r\n\r\n") + reason;
}
