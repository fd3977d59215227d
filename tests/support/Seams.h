#pragma once

#include "platform/ib/IBClientLibrary.h"
#include "platform/TestSeams.h"
#include "platform/system/FileCopy.h"
#include "platform/system/ProgramFile.h"
#include "platform/ui/MessageBoxes.h"

#include <QString>
#include <utility>

// The product's test seams, each set for as long as its guard lives and put
// back as it was when the guard goes, whatever the test did in between: a
// failed assertion cannot leave the next test with another program path, a
// hook into a finished test's variables or a wrong client library name.
// Guards nest; the inner one gives back what the outer one set.
template <typename Value, auto Set, auto Own>
class SeamGuard
{
public:
    explicit SeamGuard(Value value) : m_previous(Current()) { Apply(std::move(value)); }
    ~SeamGuard() { Apply(std::move(m_previous)); }
    SeamGuard(const SeamGuard &) = delete;
    SeamGuard &operator=(const SeamGuard &) = delete;

private:
    // What the guards have set so far; the product's own value before the first.
    static Value &Current()
    {
        static Value value = Own();
        return value;
    }
    static void Apply(Value value)
    {
        Current() = value;
        Set(std::move(value));
    }
    Value m_previous;
};

namespace seam_detail {
inline QString RealProgramFile() { return QString(); }
inline MessageBoxHook BoxesShown() { return nullptr; }
inline bool KernelCopyAllowed() { return true; }
inline std::function<void()> NoAfterCopyHook() { return nullptr; }
inline std::function<void(bool)> NoAttachCheckHook() { return nullptr; }
inline bool NamelessFilesAllowed() { return true; }
} // namespace seam_detail

// The program believes it runs from this file.
using ProgramFileSeam = SeamGuard<QString, &SetProgramFilePathForTesting, &seam_detail::RealProgramFile>;
// Message boxes go to the hook instead of the screen.
using MessageBoxSeam = SeamGuard<MessageBoxHook, &SetMessageBoxHookForTesting, &seam_detail::BoxesShown>;
// Whether the backup copy may go through the kernel or must use reads and writes.
using KernelCopySeam = SeamGuard<bool, &SetKernelCopyForTesting, &seam_detail::KernelCopyAllowed>;
// Whether files that must be whole may be made nameless first.
using NamelessFileSeam = SeamGuard<bool, &SetNamelessFilesForTesting, &seam_detail::NamelessFilesAllowed>;
// Runs right after each successful backup copy.
using AfterCopySeam = SeamGuard<std::function<void()>, &SetAfterCopyHookForTesting, &seam_detail::NoAfterCopyHook>;
// Runs while the engine attaches: after the check before it (false), before the one after it (true).
using AttachCheckSeam =
    SeamGuard<std::function<void(bool)>, &SetAttachCheckHookForTesting, &seam_detail::NoAttachCheckHook>;

// Another file taken for the client library. Only a process that has not
// loaded the library yet can take it (see RunsInAFreshProcess); Took() says
// whether it did.
class ClientLibrarySeam
{
public:
    explicit ClientLibrarySeam(const QString &fileName)
        : m_previous(ClientLibraryName()), m_took(SetClientLibraryNameForTesting(fileName))
    {
    }
    ~ClientLibrarySeam()
    {
        if (m_took)
            SetClientLibraryNameForTesting(m_previous);
    }
    ClientLibrarySeam(const ClientLibrarySeam &) = delete;
    ClientLibrarySeam &operator=(const ClientLibrarySeam &) = delete;
    bool Took() const { return m_took; }

private:
    QString m_previous;
    bool m_took;
};
