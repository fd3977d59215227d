#pragma once

#include "platform/system/Exceptions.h"

#include <ibase.h>
#include <cstdint>

// Every failure of the database client. The client's own errors split in two:
// those the engine reports through its status vector, and those found on this
// side (a library that cannot be loaded, a call on a closed connection).
class EIBError : public Exception { using Exception::Exception; };

// Raised on this side of the client library: nothing reached the engine.
class EIBClientError : public EIBError { using EIBError::EIBError; };

// The engine answered with an error. The message is the engine's full text;
// the codes and the client call that failed are kept for whoever wants them.
class EIBInterBaseError : public EIBError
{
public:
    EIBInterBaseError(const QString &message, int32_t sqlCode, int32_t ibErrorCode, const QString &context)
        : EIBError(message), m_sqlCode(sqlCode), m_ibErrorCode(ibErrorCode), m_context(context) {}

    int32_t SQLCode() const { return m_sqlCode; }
    int32_t IBErrorCode() const { return m_ibErrorCode; }
    QString Context() const { return m_context; }

private:
    int32_t m_sqlCode;
    int32_t m_ibErrorCode;
    QString m_context;
};

// The status vector that every client call fills in, and what it says.
class IBStatus
{
public:
    // For the client call to fill in.
    operator ISC_STATUS *() noexcept { return m_vector; }

    // The call reported an error.
    bool Failed() const noexcept { return m_vector[0] == 1 && m_vector[1] != 0; }

    // Throws EIBInterBaseError with the engine's full text and codes when the
    // call failed; returns quietly otherwise. `context` names the client call,
    // e.g. "isc_attach_database".
    void Check(const char *context) const;

private:
    ISC_STATUS_ARRAY m_vector = {};
};
