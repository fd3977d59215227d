#include "platform/system/QuitSignals.h"

// Windows: placeholder until the end of the session is taken in.

void QuitSignals::Install() {}
QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {}
QuitSignals::~QuitSignals() = default;
int QuitSignals::Pending() { return 0; }
QString QuitSignals::Name(int signal) { return QStringLiteral("signal %1").arg(signal); }
