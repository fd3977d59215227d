#include "platform/system/TextFiles.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
    // The line that the first NUL cut, 0 when there is none.
    qsizetype cutLine = 0;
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
    TextLineNotes notes;
    EXPECT_EQ(DecodeTextLines(GetParam().bytes, &notes), GetParam().lines);
    EXPECT_EQ(notes.cutLine, GetParam().cutLine);
    EXPECT_TRUE(notes.twoReadings.isEmpty()) << "the code page here is UTF-8 (Linux) or 1252 (the Wine drivers)";
}

// Has characters of two and of three bytes in UTF-8, so reading it with the wrong encoding cannot
// give the same text.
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
        // The line that holds the NUL is only what came before it, cut; a NUL
        // right after a break cuts a line that holds nothing yet.
        DecodeCase{"NulEndsTheText", QByteArray("A\nB\0C\nD\n", 8), {"A", "B"}, 2},
        DecodeCase{"NulRightAfterALf", QByteArray("A\n\0B\n", 5), {"A", ""}, 2},
        DecodeCase{"NulRightAfterACrLf", QByteArray("A\r\n\0", 4), {"A", ""}, 2},
        DecodeCase{"NulRightAfterACr", QByteArray("A\r\0\n", 4), {"A", ""}, 2},
        DecodeCase{"NulAfterAnEmptyLine", QByteArray("\n\0", 2), {"", ""}, 2},
        DecodeCase{"NulAtStart", QByteArray("\0A\n", 3), {}, 1},
        DecodeCase{"NulRightAfterTheBom", QByteArray("\xEF\xBB\xBF\0A", 5), {}, 1},
        // UTF-16 without its mark: read up to its first NUL, the cut "K".
        DecodeCase{"Utf16WithoutBom", QByteArray("K\0B\0" "1\0\r\0\n\0", 10), {"K"}, 1},
        DecodeCase{"DuplicatesStay", "A\nA\n", {"A", "A"}},
        DecodeCase{"Utf8Bom", "\xEF\xBB\xBF" + umlautId.toUtf8() + "\r\nB", {umlautId, "B"}},
        DecodeCase{"Utf8BomOnly", "\xEF\xBB\xBF", {}},
        DecodeCase{"Utf16LeBom", Utf16(umlautId + "\r\nO'Brien\r\n", true), {umlautId, "O'Brien"}},
        DecodeCase{"Utf16BeBom", Utf16(umlautId + "\nX", false), {umlautId, "X"}},
        DecodeCase{"Utf16NulEndsTheText", Utf16(QStringLiteral("A\nB") + QChar(0) + "C", true), {"A", "B"}, 2},
        DecodeCase{"Utf16NulRightAfterABreak", Utf16(QStringLiteral("A\r\n") + QChar(0) + "C", false), {"A", ""}, 2},
        // Only the file's own mark chooses the encoding; a U+FEFF after it, or
        // at the start of any other line, belongs to the ID.
        DecodeCase{"Utf8BomThenFeff", "\xEF\xBB\xBF\xEF\xBB\xBF" "KB1", {QStringLiteral("\uFEFFKB1")}},
        DecodeCase{"Utf8FeffStartsALaterLine", "\xEF\xBB\xBF" "A\n\xEF\xBB\xBF" "KB1\n", {"A", QStringLiteral("\uFEFFKB1")}},
        DecodeCase{"Utf8WithoutBomFeffStartsALaterLine", "A\r\n\xEF\xBB\xBF" "KB1", {"A", QStringLiteral("\uFEFFKB1")}},
        DecodeCase{"Utf16BomThenFeff", Utf16(QStringLiteral("\uFEFFK\n\uFEFFL"), true),
                   {QStringLiteral("\uFEFFK"), QStringLiteral("\uFEFFL")}},
        DecodeCase{"Utf8WithoutBom", "A\r\n" + umlautId.toUtf8() + "\r\n", {"A", umlautId}},
        // Past the mark, what does not read as UTF-8 is marked where it stands.
        DecodeCase{"Utf8BomWithAnUnreadableByte", "\xEF\xBB\xBF" + umlautId.toUtf8() + "\xFF", {umlautId + QChar(0xFFFD)}}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

// Without a mark, in a system whose code page is UTF-8 (Linux): a byte that
// reads as no character, or as another than itself, is marked where it
// stands; nothing is dropped or joined to its neighbours. (Windows' single-
// byte pages read those bytes as characters of their own.)
INSTANTIATE_TEST_SUITE_P(
    ListFilesInAUtf8CodePage, DecodeTextLinesTest,
    testing::Values(
        DecodeCase{"SystemCodePageWithoutBom", umlautId.toLocal8Bit() + "\n", {umlautId}},
        DecodeCase{"LoneLeadByteAtTheEnd", "KB7\x83\r\nKEEP\r\n", {QStringLiteral("KB7\uFFFD"), "KEEP"}},
        DecodeCase{"LoneLeadByteInside", "C\x83" "D", {QStringLiteral("C\uFFFDD")}},
        DecodeCase{"OnlyAnUnreadableByte", "\xFF\n\x81\n", {QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD")}},
        DecodeCase{"OverlongSlash", "A\xC0\xAF", {QStringLiteral("A\uFFFD\uFFFD")}},
        DecodeCase{"UnreadableBeforeABreakTakesNoBreak", "\xE6\x97\r\nB", {QStringLiteral("\uFFFD\uFFFD"), "B"}}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

// A list without a mark in a double-byte code page. Qt's converters on this
// system know those pages by name, which stands for Windows' ANSI code page.
struct PageCase {
    const char *name;
    TextCodePage page;
    QByteArray bytes;
    QStringList lines;
    // "line: its text in the code page", for each line that reads two ways.
    QStringList twoReadings;
};

void PrintTo(const PageCase &c, std::ostream *os) { *os << c.name; }

class TwoReadingsTest : public testing::TestWithParam<PageCase> {};

TEST_P(TwoReadingsTest, NotesEachLineThatReadsAsAnotherTextInTheCodePage)
{
    TextLineNotes notes;
    EXPECT_EQ(DecodeTextLines(GetParam().bytes, &notes, GetParam().page), GetParam().lines);
    QStringList noted;
    for (const TwoReadings &two : std::as_const(notes.twoReadings))
        noted << QString::number(two.line) + QStringLiteral(": ") + two.inCodePage;
    EXPECT_EQ(noted, GetParam().twoReadings);
}

const TextCodePage cp949{"windows-949", true}, cp950{"windows-950", true}, cp932{"windows-932", true},
    cp1252{"windows-1252", false};

INSTANTIATE_TEST_SUITE_P(
    CodePages, TwoReadingsTest,
    testing::Values(
        // UTF-8's "¡" is a Hangul syllable in 949; its alpha a Han character in 950 and two
        // half-width kana in 932.
        PageCase{"InvertedExclamationIn949", cp949, "KB\xC2\xA1\r\n", {QStringLiteral("KB\u00A1")},
                 {QStringLiteral("1: KB\uC9D5")}},
        PageCase{"AlphaIn950", cp950, "\xCE\xB1", {QStringLiteral("\u03B1")}, {QStringLiteral("1: \u5E22")}},
        PageCase{"AlphaIn932", cp932, "\xCE\xB1", {QStringLiteral("\u03B1")}, {QStringLiteral("1: \uFF8E\uFF71")}},
        // Only the lines with two readings: ASCII is itself, and 949 has no
        // character "E6 97" (UTF-8's first two bytes of "日").
        PageCase{"OnlyTheLinesThatReadTwoWays", cp949, "A\n\xE6\x97\xA5\n\xC2\xA1\n",
                 {"A", QStringLiteral("\u65E5"), QStringLiteral("\u00A1")}, {QStringLiteral("3: \uC9D5")}},
        // The mark says which it is.
        PageCase{"Utf8Bom", cp949, "\xEF\xBB\xBF\xC2\xA1", {QStringLiteral("\u00A1")}, {}},
        // Not UTF-8 as a whole: read in the code page alone.
        PageCase{"NotUtf8", cp949, "\xC2\xA1\xB0\xA1", {QStringLiteral("\uC9D5\uAC00")}, {}},
        // A single-byte page keeps Notepad's UTF-8 without a mark.
        PageCase{"SingleBytePage", cp1252, "\xC2\xA1", {QStringLiteral("\u00A1")}, {}}),
    [](const testing::TestParamInfo<PageCase> &info) { return std::string(info.param.name); });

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
