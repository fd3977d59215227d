#pragma once

#include <QString>

// Copies `source` to `target`, replacing a file of that name. The bytes go to a
// temporary file in the target's folder, which is renamed over `target` only
// when it is complete, so a failed copy never leaves a partial target behind
// and never damages an older one. Streams: memory use does not grow with the
// file. On failure answers false and puts the operating system's reason into
// `reason`.
bool CopyFileReplacing(const QString &source, const QString &target, QString *reason);
