/*
 * Builds the bytes of a result file in memory, one record per line, for the end-to-end test to
 * write to disk and read back. Generate writes two opening lines, then the records cow by cow,
 * then the herd's records. Each record is put together in a Line, whose calls chain and whose text
 * is appended to the output. The content depends on the number of cows alone: dates are fixed, and
 * the remainder of a cow's number decides which of the optional records she gets, so a test can
 * work out the expected row counts.
 */
#pragma once
// A result file of herd 07-123456 with a year of tests (202404 to 202503, the newest on
// 2025-11-12) for a number of cows: per cow her register and summary rows, a test result
// per test, and for some of them calvings, diseases, reproduction events, body-condition
// scores, yields per control year and an exit; per herd the tests' figures and key figures.
// Only Qt is needed, so that the benchmark can use it too.
#include <QByteArray>
#include <QDate>

using namespace Dravell;

namespace UpdateRunFile {

constexpr int Association = 7;
constexpr int Herd = 123456;
// The two-digit association followed by the six-digit herd number, so it must change together with
// the two constants above.
constexpr const char *HerdKeyText = "07123456";

// A fixed-width line: record type and herd key, then the texts at their 1-based columns.
class Line {
public:
    // Eleven columns hold the three of the record type and the eight of the herd key. A larger
    // width leaves blanks behind the last field that is filled.
    explicit Line(const char *type, int width = 0) : m_line(qMax(width, 11), ' ')
    {
        put(1, type);
        put(4, HerdKeyText);
    }
    Line &put(int pos, const QByteArray &text)
    {
        // Fills up with blanks to the end of the new text: eight characters at column 20 need 27
        // columns, so a line of 11 gets 16 more.
        if (m_line.size() < pos - 1 + text.size())
            m_line.append(QByteArray(pos - 1 + text.size() - m_line.size(), ' '));
        // Overwrites as many columns as the text has, so later fields keep their place and the
        // last text put at a column wins.
        m_line.replace(pos - 1, text.size(), text);
        return *this;
    }
    // Pads with zeros on the left, so 7 in four columns becomes 0007. A number that is too long is
    // cut to its leading digits and cannot spill into the next field.
    Line &num(int pos, qint64 value, int len) { return put(pos, QByteArray::number(value).rightJustified(len, '0', true)); }
    QByteArray text() const { return m_line + "\r\n"; }

private:
    // Kept without the line end, so that put can still widen it; text adds CR and LF to a copy.
    QByteArray m_line;
};

// Test number (year * 100 + period, period 1 in September) and its date.
inline QDate TestDate(int testNo) { return QDate(testNo / 100, 9, 12).addMonths(testNo % 100 - 1); }
// Fills exactly eight columns for a valid date of a four-digit year.
inline QByteArray Ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")).toLatin1(); }

// The count is written in three columns of the herd's figures, so 999 is the largest written
// whole. With 0 cows only the opening lines and the herd's records remain.
inline QByteArray Generate(int cows)
{
    // Period 12 is followed by period 1 of the next year: 202412 falls on 2025-08-12 and 202501 on
    // 2025-09-12, so the dates run monthly without a gap.
    static const int tests[] = {202404, 202405, 202406, 202407, 202408, 202409,
                                202410, 202411, 202412, 202501, 202502, 202503};
    const int newest = 202503;
    QByteArray out;
    // The text at column 4 replaces the herd key that the constructor put there.
    out += Line("111").put(4, "PCDRAVELLIAN").put(24, "20050517").text();
    out += Line("101", 130).text();
    for (int cow = 1; cow <= cows; ++cow) {
        out += Line("007", 150).num(12, 2, 1).num(13, cow, 4).num(17, Association, 2).num(19, Herd, 6).num(25, cow, 4)
                   .num(29, 20, 2).put(31, "20200315").num(39, 1, 1).num(42, 1, 2).num(44, 2, 2).put(46, "A").num(47, 105, 3)
                   .num(50, 52, 2).num(52, 123456, 6).num(58, 789, 4).num(62, 1, 2).num(64, 2, 2).num(66, 7, 2)
                   .num(68, Herd, 6).num(74, cow + 5000, 4).num(78, 15, 2).num(80, 1, 2).num(82, 2, 2).num(85, 52, 2)
                   .num(87, 654321, 6).num(93, 456, 4).num(97, 1, 2).num(99, 2, 2).put(101, "J").put(102, "ROSA    ")
                   .put(110, "20210101").put(118, " 105").num(122, 101, 3).num(125, 1234, 4).put(129, "STJARNAN").text();
        // Odd cows get a date at column 31 and even cows eight blanks, so both a filled and an
        // empty field are read.
        out += Line("010", 200).num(12, cow, 4).num(16, 185, 3).num(19, 3, 2).put(21, "20250901").num(29, 3, 2)
                   .put(31, cow % 2 ? "20251020" : "        ").put(39, " 1").num(41, 1, 1).num(42, 1, 2).num(44, 0, 2)
                   .num(46, newest % 10000, 4).num(50, 1, 2).num(52, 310, 3).num(55, 410, 3).num(58, 340, 3).num(61, 120, 4)
                   .num(65, 110, 4).put(69, "2").num(70, 1, 2).num(72, 300 + cow % 50, 3).num(75, 400, 3).num(78, 330, 3)
                   .num(81, 200, 4).num(85, 210, 4).put(89, "3").num(90, 1, 2).num(92, 2, 2).put(127, "20240801")
                   .put(143, "20250715").num(151, 24, 2).num(153, 25, 2).num(163, Association, 2).num(165, Herd, 6)
                   .num(171, cow, 4).num(175, 20, 2).num(195, 650, 3).text();
        // Cow 1 gets 281 here but 301 in her summary. The end-to-end test expects 28.1, which
        // shows that this record's yield is the one that stands.
        for (int test : tests)
            out += Line("002").num(12, 2, 1).num(13, cow, 4).num(17, 1, 2).num(19, 0, 1).num(20, 280 + cow % 90, 3)
                       .num(23, 412, 3).num(26, 345, 3).num(29, 123, 4).put(33, "2").num(34, test % 10000, 4)
                       .num(38, 100, 4).num(50, 25, 2).num(52, Association, 2).num(54, Herd, 6).num(60, cow, 4)
                       .num(64, 20, 2).text();
        if (cow % 2 == 0)
            for (int e = 0; e < 2; ++e)
                out += Line("050", 120).num(12, 2, 1).num(13, cow, 4).num(17, 20, 2)
                           .put(20, e ? "20251015" : "20250920").num(28, e + 1, 1).num(29, 1, 1).num(30, 0, 1).num(31, 1, 2)
                           .num(33, 2, 2).num(35, 123456, 8).num(43, 1, 1).num(44, 789, 4).num(48, 18, 2).num(50, 1, 2)
                           .num(54, 123456, 6).put(60, "F").num(61, 101, 3).num(64, 1234, 4).num(68, 654321, 6)
                           .num(74, 105, 3).put(77, "+").put(81, "BULLEN").num(103, 12, 4)
                           .num(107, Association * 1000000 + Herd, 8).num(115, cow, 4).text();
        // The last of the three years is written as 9999 instead of 2025.
        for (int year = 2023; year <= 2025; ++year)
            out += Line("502", 96).num(12, 2, 1).num(13, cow, 4).num(17, Association, 2).num(19, Herd, 6).num(26, cow, 4)
                       .num(30, 20, 2).num(32, year == 2025 ? 9999 : year, 4).num(36, 305, 5).num(41, 9876, 7)
                       .num(48, 400, 7).num(55, 330, 7).num(62, 10000, 7).num(82, 410, 7).num(89, 340, 7).text();
        if (cow % 3 == 0)
            out += Line("003", 102).num(12, 2, 1).num(13, cow, 4).num(17, 0, 1).put(18, "20250901").num(26, 1, 1)
                       .num(27, 1, 2).num(29, 1, 1).num(30, 40, 2).put(32, "2501").num(40, 20, 2).put(42, "S")
                       .num(62, Association, 2).num(64, Herd, 6).num(70, cow, 4).num(74, 20, 2).put(89, "BULLEN").text();
        // Forty cows give ten of these, the count the end-to-end test expects in dv_indsjukd.
        if (cow % 4 == 0)
            out += Line("006").num(12, 2, 1).num(13, cow, 4).num(17, 0, 1).put(18, "20251001").num(26, 123, 3)
                       .num(29, 1, 1).num(30, 2, 1).num(31, Association, 2).num(33, Herd, 6).num(39, cow, 4).num(43, 20, 2)
                       .text();
        // Carries the herd and cow number without the association, unlike the other records of a
        // cow.
        if (cow % 2 == 1)
            out += Line("021").num(12, Herd, 6).num(18, cow, 4).num(22, 20, 2).num(24, 2, 1).put(25, "20251020")
                       .num(33, 325, 3).text();
        // The date lies three days after the newest test, so cow 20 still has a result for every
        // test.
        if (cow % 20 == 0)
            out += Line("009").num(12, 2, 1).num(13, cow, 4).num(17, 1, 2).num(19, 2, 2).num(21, 3, 2).put(23, "2503")
                       .put(27, "20251115").num(35, Association, 2).num(37, Herd, 6).num(43, cow, 4).num(47, 20, 2).text();
    }
    for (int test : tests) {
        Line figures("012", 340);
        figures.num(16, test % 10000, 4).put(20, Ymd(TestDate(test))).num(28, cows, 3).num(31, 12345, 7)
            .num(38, 4123, 7).num(45, 3456, 7).num(52, 123456, 9).num(100, 45, 3).num(103, 12345, 7).num(110, 123456, 9)
            .num(119, 4123, 9).num(128, 3456, 9).num(328, 1234567, 11);
        // Only the newest test names the one before it, 2025-10-12, which the update run reports
        // as PrevTestDate.
        if (test == newest)
            figures.put(137, Ymd(TestDate(202502)));
        out += figures.text();
    }
    for (int type = 1; type <= 3; ++type) {
        Line key("503", 356);
        key.put(12, Ymd(TestDate(newest))).num(20, newest, 6).num(26, type, 1);
        // Fills 27 fields of seven columns, starting at 27 and ending with the one at 209, right
        // before column 216.
        for (int pos = 27; pos < 216; pos += 7)
            key.num(pos, 1, pos + 7 <= 216 ? 7 : 216 - pos);
        // Must follow the fill, whose zeros would otherwise overwrite these signed and
        // blank-padded values.
        key.put(196, "-123").put(211, " 045");
        for (int pos = 216; pos <= 331; pos += 5)
            key.num(pos, 12, 5);
        out += key.text();
    }
    return out;
}

} // namespace UpdateRunFile
