#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// The root of every error this program raises itself. It carries the text meant
// for the user (or for the run log); the class name that the log reports is the
// C++ class name of the object, so a subclass needs nothing but its own name.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message) : m_message(message), m_what(message.toUtf8()) {}

    QString Message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// The tool's own failures. It carries the message that the user is to see.
// Who logs it depends on who catches it:
//   - the application-wide handler shows the message and logs nothing, so
//     whatever can reach it (the start-up refusals: FailToAccess,
//     RefuseToStart, the instance guard) has logged its message before
//     raising;
//   - start-up's preparation and the repair log every error they catch as its
//     report line ("ERROR (ESorvikException) with message: [...]"), so what is
//     raised inside them (the settings' refusals) needs no entry of its own,
//     and one raised with its own entry as well (a refused update ID) says so
//     where it is raised.
// Here rather than with the workflow, so that every layer can raise it.
class ESorvikException : public Exception { using Exception::Exception; };

// A file could not be created or written.
class EFCreateError : public Exception { using Exception::Exception; };

// The class name of any exception object, demangled ("ESorvikException",
// "std::bad_alloc"), for the run log's error report lines.
QString ClassNameOf(const std::exception &error);

// The message of any exception object: ours keep a QString, the standard
// library's give UTF-8 through what().
QString MessageOf(const std::exception &error);
