#include "platform/system/TextFiles.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString Decode(const QByteArray &bytes)
{
    struct Bom {
        const char *mark;
        qsizetype size;
        QStringConverter::Encoding encoding;
    };
    static const Bom boms[] = {
        {"\xEF\xBB\xBF", 3, QStringConverter::Utf8},
        {"\xFF\xFE", 2, QStringConverter::Utf16LE},
        {"\xFE\xFF", 2, QStringConverter::Utf16BE},
    };
    for (const Bom &bom : boms) {
        if (bytes.startsWith(QByteArrayView(bom.mark, bom.size))) {
            QStringDecoder decoder(bom.encoding, QStringConverter::Flag::Stateless);
            return decoder.decode(QByteArrayView(bytes).sliced(bom.size));
        }
    }
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QStringList DecodeTextLines(const QByteArray &bytes, qsizetype *nulLine)
{
    QString text = Decode(bytes);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines << text.mid(start);
    if (nulLine)
        *nulLine = nul < 0 ? 0 : (start < size ? lines.size() : lines.size() + 1);
    return lines;
}

SystemError LoadTextFileLines(const QString &path, QStringList &lines, qsizetype *nulLine)
{
    lines.clear();
    QFile file(path);
    const auto failed = [&](const QString &call, const QString &sentence) {
        return SystemError(call, path, file.errorString(), sentence.arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("open"), QStringLiteral("Cannot open file \"%1\". %2"));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("read"), QStringLiteral("Cannot read file \"%1\". %2"));
    lines = DecodeTextLines(bytes, nulLine);
    return SystemError();
}
