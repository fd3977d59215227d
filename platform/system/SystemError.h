#pragma once

#include <QString>

class QFileDevice;

// How a platform service reports that it failed, after leveldb's Status: the
// call that failed, the file it was made on, and the system's own words for
// why. A default-made one is success. The services of platform/system/ that
// can fail answer one, unless their header says otherwise (PrivateStateFolder
// answers an empty path); none takes a pointer to be filled with a reason.
class SystemError
{
public:
    SystemError() = default;
    // `call` ("open", "fsync", "MoveFileExW") failed on `path` (empty: on no
    // file) for `reason`. `text` is how the error reads where a service's
    // header says it reads otherwise than its reason alone.
    SystemError(const QString &call, const QString &path, const QString &reason, const QString &text = QString());

    bool Ok() const { return !m_failed; }
    const QString &Call() const { return m_call; }
    const QString &Path() const { return m_path; }
    const QString &Reason() const { return m_reason; }

    // What the run log and the boxes show after their own words: the reason
    // ("No space left on device", "Sharing violation."), unless the service
    // words it otherwise.
    const QString &Text() const { return m_text; }

private:
    bool m_failed = false;
    QString m_call;
    QString m_path;
    QString m_reason;
    QString m_text;
};

// The calling thread's last system error (errno; on Windows GetLastError())
// as the failure of `call` on `path`.
SystemError LastSystemError(const QString &call, const QString &path);

// The system's own words for the error number `code` (an errno value; on
// Windows a GetLastError() one), for a failure kept in another form.
QString SystemErrorText(int code);

// The last error of a Qt file, its errorString() the reason.
SystemError FileError(const QString &call, const QFileDevice &file);
