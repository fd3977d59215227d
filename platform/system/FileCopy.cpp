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

namespace {

// The copy of `source` into `out`, whole, with the source's access; `name`
// then gives it its name.
SystemError CopyInto(const QString &source, ReplacingFile &out, FileIdentity *copied,
                     const std::function<SystemError(ReplacingFile &, qint64 size)> &name)
{
    QFile in(source);
    FileIdentity identity;
    if (SystemError error = OpenCopySource(in, identity); !error.Ok())
        return error;
    const qint64 size = in.size();

    // The copy must not let anybody read what the source keeps from them:
    // private while it is written, since whoever opens a file keeps the
    // access it had then, and given the source's access only once whole.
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
    if (SystemError error = name(out, size); !error.Ok())
        return error;
    if (copied)
        *copied = identity;
    if (AfterCopy())
        AfterCopy()();
    return SystemError();
}

} // namespace

SystemError CopyFileReplacing(const QString &source, const QString &target, FileIdentity *copied)
{
    ReplacingFile out(target);
    return CopyInto(source, out, copied, [](ReplacingFile &file, qint64 size) { return file.Commit(size); });
}

SystemError CopyFileToFreeName(const QString &source, const QString &target, QString &named, FileIdentity *copied)
{
    ReplacingFile out(target);
    return CopyInto(source, out, copied,
                    [&named](ReplacingFile &file, qint64 size) { return file.CommitToFreeName(size, named); });
}
