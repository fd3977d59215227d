#pragma once

#include <QProcess>
#include <QString>
#include <stdexcept>

// Another process that holds the instance guard or keeps a database attached
// until it is destroyed: the running product, as far as the tool can tell.
class Holder
{
public:
    Holder(const QString &what, const QString &target)
    {
        m_process.start(QStringLiteral(SORVIK_HOLDER), {what, target});
        if (!m_process.waitForReadyRead(20000) || !m_process.readAllStandardOutput().startsWith("ready"))
            throw std::runtime_error("holder did not get ready: " + m_process.readAllStandardError().toStdString());
    }
    ~Holder()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};
