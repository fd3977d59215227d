/*
 * Checks how the bytes of a list file become lines, and what loading reports when the file cannot
 * be read. The decoding is driven by a table: each DecodeCase becomes a test of its own, which
 * passes the bytes to DecodeTextLines and compares the whole list of lines. The loading test works
 * with real paths, since its subject is the system's errors.
 */
#include "platform/system/TextFiles.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

// Writes the byte order mark and then two bytes for each code unit. The letter A, 0x0041, becomes
// 41 00 in little-endian order and 00 41 in big-endian order.
QByteArray Utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (QChar c : text) {
        const char lo = static_cast<char>(c.unicode() & 0xFF), hi = static_cast<char>(c.unicode() >> 8);
        bytes.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return bytes;
}

// The framework finds this by the argument's type, so it has to stay in the same namespace as
// DecodeCase. Failures then show the case's name.
void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

class DecodeTextLinesTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextLinesTest, GivesTheLinesAsTheyStand)
{
    EXPECT_EQ(DecodeTextLines(GetParam().bytes), GetParam().lines);
}

// Has characters of two and of three bytes in UTF-8, so reading it with the wrong encoding cannot
// give the same text.
const QString umlautId = QStringLiteral("Gr\u00FC\u00DFe-\u65E5");

// Arrays holding a NUL carry their length, or they would end there. The literal after C\x83 is
// split because D is a hex digit and would join the escape. In E6 97 followed by a break, a
// three-byte character lacks its last byte: both bytes are marked and the break still counts.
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
        DecodeCase{"SystemCodePageWithoutBom", umlautId.toLocal8Bit() + "\n", {umlautId}},
        DecodeCase{"Utf8WithoutBom", "A\r\n" + umlautId.toUtf8() + "\r\n", {"A", umlautId}},
        // A byte that reads as no character, or as another than itself, is
        // marked where it stands; nothing is dropped or joined to its neighbours.
        DecodeCase{"LoneLeadByteAtTheEnd", "KB7\x83\r\nKEEP\r\n", {QStringLiteral("KB7\uFFFD"), "KEEP"}},
        DecodeCase{"LoneLeadByteInside", "C\x83" "D", {QStringLiteral("C\uFFFDD")}},
        DecodeCase{"OnlyAnUnreadableByte", "\xFF\n\x81\n", {QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD")}},
        DecodeCase{"OverlongSlash", "A\xC0\xAF", {QStringLiteral("A\uFFFD\uFFFD")}},
        DecodeCase{"UnreadableBeforeABreakTakesNoBreak", "\xE6\x97\r\nB", {QStringLiteral("\uFFFD\uFFFD"), "B"}},
        DecodeCase{"Utf8BomWithAnUnreadableByte", "\xEF\xBB\xBF" + umlautId.toUtf8() + "\xFF", {umlautId + QChar(0xFFFD)}}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

TEST(TextFiles, LoadNamesTheFileWhenItCannotBeRead)
{
    struct Case {
        QString path, call, sentence;
    };
    // /proc/self/mem opens fine, and every read fails: a real read fault even for root.
    for (const Case &c : {Case{"/proc/self/mem", "read", "Cannot read file \"/proc/self/mem\". "},
                          Case{"/nonexistent/Sorvik.lst", "open", "Cannot open file \"/nonexistent/Sorvik.lst\". "}}) {
        // Filled beforehand, so the check below proves that a failed load empties the list instead
        // of leaving old ids in it.
        QStringList lines{QStringLiteral("left over")};
        const SystemError error = LoadTextFileLines(c.path, lines);
        EXPECT_EQ(error.Call(), c.call);
        EXPECT_EQ(error.Path(), c.path);
        EXPECT_FALSE(error.Reason().isEmpty());
        // Here the text puts a sentence with the path before the system's reason.
        EXPECT_EQ(error.Text(), c.sentence + error.Reason());
        EXPECT_TRUE(lines.isEmpty());
    }
}

} // namespace
