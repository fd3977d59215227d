#pragma once

#include <QString>

// Copies `source` to `target`, replacing a file of that name (a link at that
// name is replaced, never written through). The bytes go to a temporary file
// created new in the target's folder, with no more permission bits than the
// source has, which is flushed to the disk and renamed over `target` only when
// it holds as many bytes as the source: a failed copy (a full disk included)
// never leaves a partial target behind and never damages an older one.
// Streams: memory use does not grow with the file. On failure answers false
// and puts the operating system's reason into `reason`.
bool CopyFileReplacing(const QString &source, const QString &target, QString *reason);

// Test seam: false makes the copy take the plain read-and-write path, the one
// other systems always take, even where the kernel could copy by itself.
void SetKernelCopyForTesting(bool allowed);
