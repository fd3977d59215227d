// The window's stored description binds each event to the handler of the
// name it gives. Those bindings are made by name when the window is created,
// so a handler that is renamed or missing fails then, with only a warning:
// this makes that warning a failure.
#include "tests/support/ProductFolder.h"
#include "workflow/umain.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

QStringList &Warnings()
{
    static QStringList warnings;
    return warnings;
}

void Record(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        Warnings() << message;
}

TEST(WindowEventsTest, EveryEventOfTheDescriptionFindsItsHandler)
{
    ProductFolder product;
    Warnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(Record);
    {
        TfrmSorvikMain window;
    }
    qInstallMessageHandler(previous);
    for (const QString &warning : Warnings())
        EXPECT_FALSE(warning.contains(QStringLiteral("connect"))) << warning.toStdString();
}

} // namespace
