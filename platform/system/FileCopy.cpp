#include "platform/system/FileCopy.h"

#include "platform/TestSeams.h"
#include "platform/system/FileCopySteps.h"
#include "platform/system/ReplacingFile.h"

namespace {

bool KernelCopyAllowed = true;

std::function<void()> &AfterCopy()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SetKernelCopyForTesting(bool allowed)
{
    KernelCopyAllowed = allowed;
}

void SetAfterCopyHookForTesting(std::function<void()> hook)
{
    AfterCopy() = std::move(hook);
}

bool PathNamesFile(const QString &path, const FileIdentity &identity)
{
    const std::optional<FileIdentity> now = IdentityOfPath(path);
    return now && *now == identity;
}

SystemError CopyFileReplacing(const QString &source, const QString &target, FileIdentity *copied)
{
    QFile in(source);
    FileIdentity identity;
    if (SystemError error = OpenCopySource(in, identity); !error.Ok())
        return error;
    const qint64 size = in.size();

    // The copy must not let anybody read what the source keeps from them:
    // private while it is written, since whoever opens a file keeps the
    // access it had then, and given the source's access only once whole.
    ReplacingFile out(target);
    if (SystemError error = out.Open(CopyPermissions(in)); !error.Ok())
        return error;

    bool done = false;
    if (KernelCopyAllowed) {
        if (SystemError error = KernelCopy(in, out.File(), done); !error.Ok())
            return error;
    }
    if (!done) {
        qint64 ignored = 0;
        if (SystemError error = CopyData(in, out.File(), -1, ignored); !error.Ok())
            return error;
    }
    if (SystemError error = TakeSourceGroup(in, out.File()); !error.Ok())
        return error;
    if (SystemError error = out.Commit(size); !error.Ok())
        return error;
    if (copied)
        *copied = identity;
    if (AfterCopy())
        AfterCopy()();
    return SystemError();
}
