/*
 * Fixed English texts for the user, and functions that work a run-time reason, folder or exception
 * into such a text. They only build and return strings, so showing or logging them is left to the
 * caller. ListUnreadableMessage starts with AccessFailureMessage, so rewording that constant
 * changes both.
 */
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
    // No blank is added after the prefix, so it must bring its own: "Application " gives
    // "Application ERROR (".
    return prefix + QStringLiteral("ERROR (") + ClassNameOf(error) + QStringLiteral(") with message: [") +
           MessageOf(error) + QStringLiteral("].");
}

QString ListUnreadableMessage(const QString &reason)
{
    // The first CR LF ends the constant's last line, which has none of its own; the second makes
    // the blank line.
    return AccessFailureMessage + QStringLiteral("\r\n\r\n") + reason;
}

QString FolderUnnamedMessage(const QString &folder)
{
    // An empty folder drops the brackets together with the blank before them, so the sentence
    // closes up.
    return QStringLiteral("The folder of this program") +
           (folder.isEmpty() ? QString() : QStringLiteral(" [") + folder + QLatin1Char(']')) +
           QStringLiteral(" cannot be found by its name: a folder on its path has a name that is not valid in the "
                          "system's encoding, so nothing beside the program (the update list, the update cache, the "
                          "log folder) can be found either. Rename that folder, or run the tool where the system's "
                          "encoding can name it.");
}
