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

// A file could not be created or written.
class EFCreateError : public Exception { using Exception::Exception; };

// The class name of any exception object, demangled ("ESorvikException",
// "std::bad_alloc"), for the run log's error report lines.
QString ClassNameOf(const std::exception &error);

// The message of any exception object: ours keep a QString, the standard
// library's give UTF-8 through what().
QString MessageOf(const std::exception &error);
