#pragma once

#include <ibase.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class TIBDatabase;
class TIBTransaction;

// One statement without a result set (DELETE, INSERT, UPDATE, DDL), run in its
// transaction. Its text is the list of lines joined by line breaks. Each
// execution hands that text to the engine in one call, which prepares it, runs
// it once and releases it: the engine sees the same text in the same
// transaction as with a prepare and an execute, and no statement outlives it,
// so a closing database has nothing of it to release. Its database and
// transaction must outlive it.
class TIBSQL
{
public:
    TIBSQL() = default;
    TIBSQL(const TIBSQL &) = delete;
    TIBSQL &operator=(const TIBSQL &) = delete;

    TIBDatabase *Database() const { return m_database; }
    void SetDatabase(TIBDatabase *database) { m_database = database; }
    // Its own transaction, else its database's default one.
    TIBTransaction *Transaction() const;
    void SetTransaction(TIBTransaction *transaction) { m_transaction = transaction; }

    QStringList SQL;
    QString Text() const { return SQL.join(QLatin1Char('\n')); }

    // Throws EIBClientError when the connection is closed, the transaction is
    // not active or the text cannot be written in the connection's code page;
    // EIBInterBaseError with the engine's message for everything the engine refuses.
    void ExecQuery();

private:
    TIBDatabase *m_database = nullptr;
    TIBTransaction *m_transaction = nullptr;
};

// The bytes that travel for `text` on a connection without a character set: the
// system's code page. Nothing for text that the code page cannot hold, or that
// holds U+FFFD (what a decoder put where it could not read its input), since
// either would reach the engine as something other than was meant.
std::optional<QByteArray> EncodeForConnection(const QString &text);
