#include "platform/ib/IBErrors.h"

#include "platform/ib/IBClientLibrary.h"

#include <QStringList>

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

void IBStatus::Check(const char *context) const
{
    if (!Failed())
        return;
    const ISC_STATUS *status = m_vector;

    const IBClientLibrary &client = IBClient();
    // Copy everything out of the status vector now: the next client call reuses it.
    const int32_t sqlCode = static_cast<int32_t>(client.isc_sqlcode(status));
    const int32_t ibErrorCode = static_cast<int32_t>(status[1]);

    QStringList lines;
    const ISC_STATUS *cursor = status;
    // isc_interprete takes no size: InterBase documents 512 bytes as enough
    // for one line, and the buffer is twice that.
    char buffer[1024];
    auto next = [&]() -> bool {
        if (client.fb_interpret)
            return client.fb_interpret(buffer, sizeof buffer, &cursor) > 0;
        return client.isc_interprete(buffer, const_cast<ISC_STATUS **>(&cursor)) > 0;
    };
    while (next())
        lines << QString::fromLocal8Bit(buffer);
    if (lines.isEmpty())
        lines << QStringLiteral("Unknown database error %1").arg(ibErrorCode);

    // CR LF, the run log's own line break, so a multi-line engine text stays readable there.
    throw EIBInterBaseError(lines.join(QStringLiteral("\r\n")), sqlCode, ibErrorCode,
                            QString::fromLatin1(context));
}
