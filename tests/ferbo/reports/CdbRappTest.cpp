// The reconciliation and control reports on one fixture journal: which animals and
// entries each list takes, the animal count in the header, the identity on the first row
// of an animal and again at the top of a page, and the separator lines of the
// reconciliation.
#include "JournalReportFixture.h"

#include "CdbRapp.h"

using namespace Ferbo;
using namespace JournalReportTest;

namespace {

class CdbReports : public JournalHerd {
protected:
    void SetUp() override
    {
        JournalHerd::SetUp();
        int hand = 0;
        const auto add = [&](const char *side, const char *category, const char *date, int animal, int sex,
                             const QVariantMap &fields = {}) {
            const int n = ++hand;
            entry(n, side, n, category, date, animal, sex, fields);
        };
        const QVariantMap place{{QStringLiteral("IDBESML"), 777888}};
        // 401 leaves on the start date, 402 the day before; 403 arrives later; 404 stays.
        add("+", "INK", "2025-06-01", 401, 2);
        add("-", "UTG", "2026-02-01", 401, 2, {{QStringLiteral("KDUTGH"), 62}});
        add("+", "INK", "2025-06-01", 402, 2);
        add("-", "UTG", "2026-01-31", 402, 2);
        add("+", "INK", "2026-02-10", 403, 2);
        add("-", "T-U", "2026-02-15", 403, 2, place);
        add("-", "UTG", "2026-03-10", 403, 2, {{QStringLiteral("KDUTGH"), 66}});
        add("+", "INK", "2025-05-01", 404, 2);
        // 405 out to a recipient known by name only.
        add("+", "INK", "2025-05-01", 405, 2);
        add("-", "T-U", "2026-02-10", 405, 2, {{QStringLiteral("BEMOTTLEV"), QStringLiteral("Sommarbete")}});
        // 406 leaves while out; 407 leaves after it came back.
        add("+", "INK", "2025-05-01", 406, 2);
        add("-", "T-U", "2026-02-05", 406, 2, place);
        add("-", "UTG", "2026-02-10", 406, 2);
        add("+", "RET", "2026-02-20", 406, 2, place);
        add("+", "INK", "2025-05-01", 407, 2);
        add("-", "T-U", "2026-02-05", 407, 2, place);
        add("+", "RET", "2026-02-12", 407, 2, place);
        add("-", "UTG", "2026-02-25", 407, 2);
        // Males: 501 sold and bought back, 502 sold.
        add("+", "INK", "2025-05-01", 501, 1);
        add("-", "UTG", "2026-02-05", 501, 1);
        add("+", "INK", "2026-03-01", 501, 1);
        add("+", "INK", "2025-05-01", 502, 1);
        add("-", "UTG", "2026-02-20", 502, 1);
        for (int a : {401, 402, 403, 404, 405, 406, 407})
            animal(a, 2, {{QStringLiteral("DAFOED"), QStringLiteral("2024-01-%1").arg(420 - a, 2, 10, QLatin1Char('0'))},
                          {QStringLiteral("KDRASD2"), 1}});
        animal(501, 1);
        animal(502, 1);
        m_hand = hand;
    }
    TJournalReportChoices period(int report, const char *low, const char *high)
    {
        TJournalReportChoices c = choices(report);
        c.DateLow = QString::fromLatin1(low);
        c.DateHigh = QString::fromLatin1(high);
        c.HighDateShown = high != nullptr && *high;
        shading(c, false);
        return c;
    }
    // The rows of a list: identity (as printed), date and category.
    QStringList rows(const TJournalReportChoices &c, int *animals = nullptr)
    {
        TCdbRappForm form(install.herd(), c);
        const ReportDocument doc = form.Draw();
        if (animals)
            *animals = form.AnimalCount();
        QStringList out;
        for (const QString &line : DrawnLines(doc))
            if (!line.startsWith(QStringLiteral("Gården")) && !line.contains(QStringLiteral("Antal djur:")) &&
                (line.contains(QStringLiteral("2025-")) || line.contains(QStringLiteral("2026-"))))
                out << line;
        return out;
    }
    int m_hand = 0;
};

bool anyContains(const QStringList &lines, const QString &text)
{
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(text); });
}

} // namespace

TEST_F(CdbReports, ReconciliationFromTheStandingAtTheStart)
{
    int animals = 0;
    const QStringList lines = rows(period(4, "2026-02-01", "2026-03-31"), &animals);
    // Left on the start date: listed with its departure and its cause.
    EXPECT_TRUE(anyContains(lines, QStringLiteral("SE-012345-0401|2024-01-19|SRB|K|2026-02-01|-|UTG|SLA")))
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(anyContains(lines, QStringLiteral("2025-06-01")));
    // Left the day before: not listed.
    EXPECT_FALSE(anyContains(lines, QStringLiteral("0402")));
    // Arrived later: all its regular entries, the temporary move left out.
    EXPECT_TRUE(anyContains(lines, QStringLiteral("SE-012345-0403|2024-01-17|SRB|K|2026-02-10|+|INK")));
    EXPECT_TRUE(anyContains(lines, QStringLiteral("2026-03-10|-|UTG|DÖD")));
    EXPECT_FALSE(anyContains(lines, QStringLiteral("T-U")));
    // Present all along: its purchase, the entry of its standing.
    EXPECT_TRUE(anyContains(lines, QStringLiteral("SE-012345-0404|2024-01-16|SRB|K|2025-05-01|+|INK")));
    EXPECT_EQ(animals, 8); // 401, 403 to 407, 501, 502
}

TEST_F(CdbReports, ControlListsOnADayAndOverAPeriod)
{
    // Active on the day 401 leaves: 401 still counts, 402 not.
    TJournalReportChoices active = period(5, "2026-02-01", "");
    QStringList lines = rows(active);
    EXPECT_TRUE(anyContains(lines, QStringLiteral("SE-012345-0401"))) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(anyContains(lines, QStringLiteral("0402")));
    EXPECT_FALSE(anyContains(lines, QStringLiteral("0403")));

    // Males departed in the period: not the one bought back.
    lines = rows(period(6, "2026-02-01", "2026-03-31"));
    EXPECT_FALSE(anyContains(lines, QStringLiteral("0501")));
    EXPECT_TRUE(anyContains(lines, QStringLiteral("SE-012345-0502")));
    EXPECT_EQ(lines.size(), 1);

    // Temporarily out on a day, without a production place chosen: the recipient known
    // only by name is left out.
    lines = rows(period(8, "2026-02-16", ""));
    EXPECT_TRUE(anyContains(lines, QStringLiteral("SE-012345-0403"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(anyContains(lines, QStringLiteral("SE-777888")));
    EXPECT_FALSE(anyContains(lines, QStringLiteral("0405")));

    // Moves out and back: the departure while out is listed, the one after the return not.
    TJournalReportChoices moves = period(10, "2026-02-01", "2026-03-31");
    lines = rows(moves);
    EXPECT_TRUE(anyContains(lines, QStringLiteral("2026-02-10||UTG")) || anyContains(lines, QStringLiteral("2026-02-10|UTG")))
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(anyContains(lines, QStringLiteral("2026-02-25")));
    EXPECT_TRUE(anyContains(lines, QStringLiteral("2026-02-12|RET")));
    // With the production place chosen the header names it.
    moves.Place = QStringLiteral("777888");
    moves.PlaceShown = true;
    EXPECT_EQ(TCdbRappForm(install.herd(), moves).SelectionText(),
              QStringLiteral("Mottagare: SE-777888  Datum: 2026-02-01 - 2026-03-31  Antal djur: 0"));
}

TEST_F(CdbReports, SortOnBirthDateKeepsTheAnimalCount)
{
    TJournalReportChoices c = period(4, "2026-02-01", "2026-03-31");
    int byId = 0, byBirth = 0;
    rows(c, &byId);
    c.Sort = 1;
    const QStringList lines = rows(c, &byBirth);
    EXPECT_EQ(byBirth, byId);
    // The males (no birth date) first, then the youngest cow last.
    QStringList ids;
    for (const QString &line : lines)
        if (line.startsWith(QStringLiteral("SE-")))
            ids << line.section(u'|', 0, 0);
    ASSERT_GE(ids.size(), 3);
    EXPECT_EQ(ids.last(), QStringLiteral("SE-012345-0401"));
    EXPECT_EQ(ids.at(ids.size() - 2), QStringLiteral("SE-012345-0403"));
}

TEST_F(CdbReports, ReconciliationPartsItsAnimalsAndRepeatsTheIdentityOnANewPage)
{
    // Find how many rows a page holds with one animal that runs over a page break.
    for (int i = 0; i < 120; ++i)
        entry(1000 + i, "+", 1000 + i, "INK", "2026-02-02", 410, 2);
    animal(410, 2);
    TJournalReportChoices c = period(4, "2026-02-02", "2026-02-02");
    {
        const ReportDocument doc = TCdbRappForm(install.herd(), c).Draw();
        ASSERT_GE(doc.pageCount(), 2);
        // The identity of the animal heads its first row on every page.
        const QStringList second = DrawnLines(doc, 2);
        const auto firstRow = std::find_if(second.cbegin(), second.cend(),
                                           [](const QString &l) { return l.contains(QStringLiteral("|2026-02-02")); });
        ASSERT_NE(firstRow, second.cend());
        EXPECT_TRUE(firstRow->startsWith(QStringLiteral("SE-012345-0410|"))) << firstRow->toStdString();
        EXPECT_EQ(DrawnLines(doc, 1).filter(QStringLiteral("SE-012345-0410|")).size(), 1);
    }
    // Let 410 fill the first page exactly: the next animal starts the second page without
    // a separator line, and the one after it gets one.
    const int perPage = [&] {
        const ReportDocument doc = TCdbRappForm(install.herd(), c).Draw();
        int n = 0;
        for (const QString &line : DrawnLines(doc, 1))
            if (line.contains(QStringLiteral("2026-02-02")) && !line.startsWith(QStringLiteral("Uppgifter")))
                ++n;
        return n;
    }();
    install.exec(install.herd(), QStringLiteral("DELETE FROM yr_journal WHERE IDONR = 410 AND IDNRHAND >= ?"), {1000 + perPage});
    entry(2000, "+", 2000, "INK", "2026-02-02", 411, 2);
    entry(2001, "+", 2001, "INK", "2026-02-02", 412, 2);
    const ReportDocument doc = TCdbRappForm(install.herd(), c).Draw();
    ASSERT_EQ(doc.pageCount(), 2);
    const auto baselineOf = [&](int page, const QString &id) {
        for (const ReportOp &op : doc.pages.at(page - 1).ops)
            if (op.kind == ReportOp::Text && op.text == id)
                return op.y1;
        return -1.0;
    };
    // The first row of the first page, of whatever animal.
    double top1 = -1;
    for (const ReportOp &op : doc.pages.at(0).ops)
        if (op.kind == ReportOp::Text && op.text.startsWith(QStringLiteral("SE-012345-"))) {
            top1 = op.y1;
            break;
        }
    const double top2 = baselineOf(2, QStringLiteral("SE-012345-0411"));
    const double next = baselineOf(2, QStringLiteral("SE-012345-0412"));
    EXPECT_NEAR(top2, top1, 0.01);
    // The separator is one blank line: twice the line distance.
    const double line = doc.pages.first().ops.isEmpty() ? 0 : [&] {
        QList<double> ys;
        for (const ReportOp &op : doc.pages.at(0).ops)
            if (op.kind == ReportOp::Text && op.text == QStringLiteral("2026-02-02"))
                ys << op.y1;
        return ys.size() >= 2 ? ys.at(1) - ys.at(0) : 0.0;
    }();
    EXPECT_NEAR(next - top2, 2 * line, 0.01);
}
