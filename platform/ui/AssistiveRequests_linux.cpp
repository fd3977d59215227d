#include "platform/ui/AssistiveRequests.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>

namespace {

// Qt's AT-SPI bridge: the name of its connection to the accessibility bus,
// and the path under which one object answers for every accessible one.
// The bridge that object belongs to owns the others that answer on the bus
// (the cache of objects, the device-event controller, the application).
const QString BridgeConnection = QStringLiteral("a11y");
const QString AccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");

} // namespace

void ServeAssistiveRequests()
{
    // Without an assistive technology there is no bridge to ask (and looking
    // for its connection would start Qt's D-Bus thread).
    if (!QAccessible::isActive())
        return;
    const QDBusConnection bus(BridgeConnection);
    if (!bus.isConnected())
        return;
    QObject *answering = bus.objectRegisteredAt(AccessiblePath);
    if (!answering)
        return;
    QObject *bridge = answering->parent() ? answering->parent() : answering;
    // Each call Qt's D-Bus thread read for these objects waits as a queued
    // call (QEvent::MetaCall) addressed to one of them; the replies to the
    // bridge's own questions to the bus come the same way.
    QCoreApplication::sendPostedEvents(bridge, QEvent::MetaCall);
    const QList<QObject *> parts = bridge->findChildren<QObject *>();
    for (QObject *part : parts)
        QCoreApplication::sendPostedEvents(part, QEvent::MetaCall);
}
