#include "platform/system/QuitSignals.h"

// Other Unix systems have no signalfd: the signals keep their usual effect
// there (the program ends at once, its run log left unfinished).

SystemError QuitSignals::Install() { return SystemError(); }
QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {}
QuitSignals::~QuitSignals() = default;
int QuitSignals::Pending() { return 0; }
QString QuitSignals::Name(int signal) { return QStringLiteral("signal %1").arg(signal); }
