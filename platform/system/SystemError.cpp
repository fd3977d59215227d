/*
 * Builds failures: the reason doubles as the text when none is given, so callers can show Text()
 * either way.
 */
#include "platform/system/SystemError.h"

#include <QFileDevice>

SystemError::SystemError(const QString &call, const QString &path, const QString &reason, const QString &text)
    : m_failed(true), m_call(call), m_path(path), m_reason(reason), m_text(text.isEmpty() ? reason : text)
{
}

SystemError FileError(const QString &call, const QFileDevice &file)
{
    return SystemError(call, file.fileName(), file.errorString());
}
