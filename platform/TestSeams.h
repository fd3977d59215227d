#pragma once

// Where the tests reach into the platform layer below its windows. (The
// window parts' own seams, the message boxes' and the application object's,
// are in MessageBoxes.h and SorvikApplication.h.) Each takes effect only once
// a test sets it; the product never does. No product header includes this
// one: only the files that define the seams, and the tests.

#include <QString>
#include <functional>

// Open another file instead, as if it were the client library. Only takes
// effect while no library has been loaded yet in this process, and answers
// whether it did.
bool SetClientLibraryNameForTesting(const QString &fileName);

// Make the program believe it runs from this file. Empty = the real one.
void SetProgramFilePathForTesting(const QString &path);

// False makes the copy take the plain read-and-write path, the one other
// systems always take, even where the kernel could copy by itself.
void SetKernelCopyForTesting(bool allowed);

// False makes every file that must be whole take a named temporary file, as
// on file systems that have no nameless files.
void SetNamelessFilesForTesting(bool allowed);

// Runs right after every successful copy, for a test to change what the
// source's path names at that moment.
void SetAfterCopyHookForTesting(std::function<void()> hook);

// Runs right before the attach once its check has passed (false), and right
// after the attach before its check (true): for a test to change what the
// database's path names while the engine attaches.
void SetAttachCheckHookForTesting(std::function<void(bool attached)> hook);
