#include "platform/system/Exceptions.h"
#include "platform/system/TextFiles.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

QByteArray Utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (QChar c : text) {
        const char lo = static_cast<char>(c.unicode() & 0xFF), hi = static_cast<char>(c.unicode() >> 8);
        bytes.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return bytes;
}

void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

class DecodeTextLinesTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextLinesTest, GivesTheLinesAsTheyStand)
{
    EXPECT_EQ(DecodeTextLines(GetParam().bytes), GetParam().lines);
}

const QString umlautId = QStringLiteral("Gr\u00FC\u00DFe-\u65E5");

INSTANTIATE_TEST_SUITE_P(
    ListFiles, DecodeTextLinesTest,
    testing::Values(
        DecodeCase{"Empty", QByteArray(), {}},
        DecodeCase{"OneLineNoBreak", "A17", {"A17"}},
        DecodeCase{"OneLineWithBreak", "A17\r\n", {"A17"}},
        DecodeCase{"OnlyABreakIsOneEmptyId", "\n", {""}},
        DecodeCase{"EmptyLineInBetween", "A\r\n\r\nB\r\n", {"A", "", "B"}},
        DecodeCase{"LfAndCrEndings", "A\nB\rC\r\nD", {"A", "B", "C", "D"}},
        DecodeCase{"CrLfIsOneBreakNotTwo", "A\r\n\rB", {"A", "", "B"}},
        DecodeCase{"NoTrimming", "  A \t\r\n\tB", {"  A \t", "\tB"}},
        DecodeCase{"NulEndsTheText", QByteArray("A\nB\0C\nD\n", 8), {"A", "B"}},
        DecodeCase{"NulAtStart", QByteArray("\0A\n", 3), {}},
        DecodeCase{"DuplicatesStay", "A\nA\n", {"A", "A"}},
        DecodeCase{"Utf8Bom", "\xEF\xBB\xBF" + umlautId.toUtf8() + "\r\nB", {umlautId, "B"}},
        DecodeCase{"Utf8BomOnly", "\xEF\xBB\xBF", {}},
        DecodeCase{"Utf16LeBom", Utf16(umlautId + "\r\nO'Brien\r\n", true), {umlautId, "O'Brien"}},
        DecodeCase{"Utf16BeBom", Utf16(umlautId + "\nX", false), {umlautId, "X"}},
        DecodeCase{"Utf16NulEndsTheText", Utf16(QStringLiteral("A\nB") + QChar(0) + "C", true), {"A", "B"}},
        DecodeCase{"SystemCodePageWithoutBom", umlautId.toLocal8Bit() + "\n", {umlautId}}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

TEST(TextFiles, LoadNamesTheFileWhenItCannotBeRead)
{
    // Opens fine, and every read fails: a real read fault even for root.
    try {
        LoadTextFileLines(QStringLiteral("/proc/self/mem"));
        FAIL() << "no error";
    } catch (const EFOpenError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/proc/self/mem"))) << e.what();
    }
    EXPECT_THROW(LoadTextFileLines(QStringLiteral("/nonexistent/Sorvik.lst")), EFOpenError);
}

} // namespace
