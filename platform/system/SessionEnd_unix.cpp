#include "platform/system/SessionEnd.h"

// A Unix session ends its programs with SIGHUP or SIGTERM: see QuitSignals.
void OnSessionEnd(std::function<bool()>, std::function<void()>) {}
void SessionWaitsFor(QWidget *, const QString &) {}
void SessionWaitsNoLonger() {}
bool SessionHasEnded() { return false; }
