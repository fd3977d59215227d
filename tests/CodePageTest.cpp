#include "platform/system/CodePage.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

const QString Texts[] = {QStringLiteral("KB2918614"), QStringLiteral("Gr\u00FC\u00DFe-17"), QStringLiteral("\u03A9-17"),
                         QStringLiteral("KB\uFF071"), QStringLiteral("\u65E5\u672C-\U0001F600"),
                         QStringLiteral("\uFEFFKB1")};

// What arrives exactly reads back as itself in the code page; what the run
// log writes is that, or '?' for each character the page cannot hold, and
// the entry written in parts is the same bytes as the whole.
TEST(CodePageTest, ExactBytesReadBackAndMarkedOnesOnlyLoseWhatThePageLacks)
{
    for (const QString &text : Texts) {
        const std::optional<QByteArray> exact = ToCodePageExactly(text);
        const QByteArray marked = ToCodePageMarked(text);
        if (exact) {
            QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom);
            EXPECT_EQ(QString(decoder.decode(*exact)), text) << text.toStdString();
            EXPECT_EQ(marked, *exact) << text.toStdString();
        } else {
            EXPECT_TRUE(marked.contains('?')) << text.toStdString();
        }
        QByteArray into("what the buffer held before");
        const qsizetype half = text.size() / 2;
        ToCodePageMarked({QStringView(text).left(half), QStringView(text).mid(half)}, "\r\n", into);
        // A surrogate pair cut in two is two characters the page cannot hold.
        if (!text.at(half).isLowSurrogate())
            EXPECT_EQ(into, marked + "\r\n") << text.toStdString();
    }
    EXPECT_FALSE(ToCodePageExactly(QStringLiteral("KB\uFFFD1"))) << "a byte that made no sense is no ID";
}

} // namespace
