/*
 * Makes a second system user and group by running the system's account tools, and runs programs as
 * that user through setpriv. The single instance does its set-up at the first Get(), and either
 * fills in the IDs and becomes ready or keeps the reason it could not. Command() and Run() build
 * on those IDs, so they mean something only once Ready() is true.
 */
#include "tests/support/SecondUser.h"

#include <QProcess>
#include <grp.h>
#include <pwd.h>

namespace {
bool RunRoot(const QString &program, const QStringList &arguments, QString *reason)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *reason = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                  QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}
} // namespace

const SecondUser &SecondUser::Get()
{
    // A failed set-up is kept too: it is not tried again in this process.
    static const SecondUser user;
    return user;
}

SecondUser::SecondUser()
{
    // An account left by an earlier run is used as it is, since groupadd and useradd fail on a
    // name that exists.
    if (!::getgrnam("sorvik-private") &&
        !RunRoot(QStringLiteral("groupadd"), {QStringLiteral("--system"), QStringLiteral("sorvik-private")}, &m_reason))
        return;
    if (!::getpwnam("sorvik-peer") &&
        !RunRoot(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--user-group"),
                                             QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                                             QStringLiteral("/usr/sbin/nologin"), QStringLiteral("sorvik-peer")},
                 &m_reason))
        return;
    const passwd *peer = ::getpwnam("sorvik-peer");
    const group *privateGroup = ::getgrnam("sorvik-private");
    if (!peer || !privateGroup) {
        m_reason = QStringLiteral("the user or group is not there after making it");
        return;
    }
    m_uid = peer->pw_uid;
    m_gid = peer->pw_gid;
    m_privateGid = privateGroup->gr_gid;
    m_ready = true;
}

QStringList SecondUser::Command(const QString &program, const QStringList &arguments) const
{
    // The "--" ends setpriv's own options, so a program argument such as "-l" reaches the program.
    return QStringList{QStringLiteral("--reuid=%1").arg(m_uid), QStringLiteral("--regid=%1").arg(m_gid),
                       QStringLiteral("--clear-groups"), QStringLiteral("--"), program} +
           arguments;
}

SecondUser::Result SecondUser::Run(const QString &program, const QStringList &arguments,
                                   const QProcessEnvironment &environment) const
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("setpriv"), Command(program, arguments));
    // A program that reads its input gets end of file at once instead of waiting out the 30
    // seconds.
    process.closeWriteChannel();
    Result result;
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit)
        result.ExitCode = process.exitCode();
    else
        process.kill();
    result.Output = process.readAll();
    return result;
}
