#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// Another user of this machine, for faults that only somebody who is not
// the tool's user can produce (tests run as root, whom permissions do not
// stop). Made on first use with useradd: "sorvik-peer", with a group of its
// own, and a group "sorvik-private" that it is not a member of. Needs root;
// Ready() says whether it worked and Reason() why not.
class SecondUser
{
public:
    static const SecondUser &Get();

    bool Ready() const { return m_ready; }
    QString Reason() const { return m_reason; }
    QString Name() const { return QStringLiteral("sorvik-peer"); }
    uid_t Uid() const { return m_uid; }
    gid_t Gid() const { return m_gid; }      // its own group
    gid_t PrivateGid() const { return m_privateGid; } // a group it is not in

    struct Result {
        int ExitCode = -1;
        QByteArray Output; // standard output and error together
    };
    // Runs `program` to its end as this user (its own group only), with
    // `environment` and no input.
    Result Run(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) const;
    // The arguments of setpriv that run `program` as this user, for a caller
    // that keeps the process running itself.
    QStringList Command(const QString &program, const QStringList &arguments) const;

private:
    SecondUser();
    bool m_ready = false;
    QString m_reason;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    gid_t m_privateGid = 0;
};

#define NEED_SECOND_USER()                                                                                       \
    do {                                                                                                         \
        if (!SecondUser::Get().Ready()) {                                                                        \
            if (geteuid() != 0)                                                                                  \
                GTEST_SKIP() << "a second user needs root to make: " << SecondUser::Get().Reason().toStdString(); \
            FAIL() << SecondUser::Get().Reason().toStdString();                                                  \
        }                                                                                                        \
    } while (0)
