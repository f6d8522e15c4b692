// The full animal journals ("Fullständig djurjournal +" and "-"): the six fixed columns,
// the columns the user chose in yr_rappdef with their computed values, the sort orders and
// the cause of the minus side.
#include "JournalReportFixture.h"

#include "CodeListRoutines.h"
#include "Yrcomrep.h"

using namespace Ferbo;
using namespace JournalReportTest;

namespace {

class FullJournal : public JournalHerd {
protected:
    void SetUp() override
    {
        JournalHerd::SetUp();
        // A cow of unknown calvings whose father is known by his herd-book number.
        entry(1, "+", 1, "INK", "2026-01-05", 303, 2);
        animal(303, 2,
               {{QStringLiteral("KVKALV"), 99}, {QStringLiteral("KDDJURTYP"), 1}, {QStringLiteral("IDSTAMF"), 12345},
                {QStringLiteral("KDRASD1F"), 1}, {QStringLiteral("KDRASD2F"), 4}, {QStringLiteral("BEDJUR"), "Rosalinda av Vreta"}});
        // A bull calf whose father is a bull of the register with a long name.
        entry(2, "+", 2, "FÖD", "2026-01-07", 301, 1);
        animal(301, 1,
               {{QStringLiteral("KVKALV"), 3}, {QStringLiteral("IDTJC"), 5}, {QStringLiteral("IDKODNR"), 77},
                {QStringLiteral("IDFORM"), "SE"}, {QStringLiteral("IDBESM"), 12345}, {QStringLiteral("IDONRM"), 303}});
        insert("yr_tjur", {{QStringLiteral("ID"), 1}, {QStringLiteral("IDTJC"), 5}, {QStringLiteral("IDKODNR"), 77},
                           {QStringLiteral("BEDJUR"), QStringLiteral("Långnamnstjur")}});
        // A heifer in the register without a mother.
        entry(3, "+", 3, "INK", "2026-01-03", 302, 2);
        animal(302, 2, {{QStringLiteral("KVKALV"), 0}, {QStringLiteral("DAUTGANG"), "2026-03-01"}});
        // The minus side: 302 out for a while and later sold; 303 out and still out.
        entry(4, "-", 1, "T-U", "2026-02-01", 302, 2);
        entry(5, "-", 2, "UTG", "2026-03-01", 302, 2, {{QStringLiteral("KDUTGH"), 62}});
        entry(6, "-", 3, "T-U", "2026-02-20", 303, 2);
        install.exec(install.herd(), QStringLiteral("UPDATE yr_harst SET KDUTGH = 62 WHERE IDONR = 302"));
    }
    // The user's choice for a report: the animal column numbers by position.
    void choose(int report, const QList<int> &selected)
    {
        for (int i = 0; i < selected.size(); ++i)
            insert("yr_rappdef", {{QStringLiteral("IDGROUP"), 0}, {QStringLiteral("IDREPORT"), report},
                                  {QStringLiteral("IDCOLUMN"), i}, {QStringLiteral("IDSELECTED"), selected.at(i)}});
    }
    ReportDocument draw(const TJournalReportChoices &c)
    {
        TJournalCodeTexts texts(install.common());
        if (c.Report == 3)
            return TYRComRappMForm(install.herd(), texts, c).Draw();
        return TYRComRappForm(install.herd(), texts, c).Draw();
    }
};

} // namespace

TEST_F(FullJournal, WithoutChosenColumnsOnlyTheFixedOnesPrint)
{
    const QStringList lines = DrawnLines(draw(choices(2)));
    EXPECT_TRUE(lines.contains(QStringLiteral("SE - 12345|Sida 1|Fullständig djurjournal +")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Sorterat på radnummer")));
    EXPECT_TRUE(lines.contains(QStringLiteral("+|Identitet|Datum|Kat|Födelse"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Nr|Kön|datum")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1|K|SE-012345-0303|2026-01-05|INK")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2|T|SE-012345-0301|2026-01-07|FÖD")));
}

TEST_F(FullJournal, ChosenColumnsWithTheirComputedValues)
{
    // Calving number, father, a skipped position, a number no column has, mother, type,
    // short name.
    choose(2, {3, 10, -1, 99, 8, 0, 14});
    TJournalReportChoices c = choices(2);
    const ReportDocument doc = draw(c);
    const QStringList lines = DrawnLines(doc);
    EXPECT_TRUE(lines.contains(
        QStringLiteral("+|Identitet|Datum|Kat|Födelse|Kalvn|Faderns|Moderns|Djurtyp|Kort namn")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Nr|Kön|datum|nr|identitet|identitet|(kön)")));
    // Calvings 99 read "Okänt"; the father by his herd-book number with both breeds.
    EXPECT_TRUE(lines.contains(QStringLiteral("1|K|SE-012345-0303|2026-01-05|INK|Okänt|SRBxSLB-12345|Ko|Rosalinda ")))
        << lines.join(u'\n').toStdString();
    // A male has no calving number; the bull's register name is cut to 7 characters.
    const QString digit = SeIdentityCheckDigit(QStringLiteral("12345"), QStringLiteral("303"));
    EXPECT_TRUE(lines.contains(QStringLiteral("2|T|SE-012345-0301|2026-01-07|FÖD|5-77-Långnam|SE-012345-0303-") + digit
                               + QStringLiteral("|Tjur")));
    EXPECT_TRUE(lines.contains(QStringLiteral("3|K|SE-012345-0302|2026-01-03|INK|0|Kviga")));
}

TEST_F(FullJournal, SortOnIdentity)
{
    TJournalReportChoices c = choices(2);
    c.Sort = 3;
    const QStringList lines = DrawnLines(draw(c));
    EXPECT_TRUE(lines.contains(QStringLiteral("Sorterat på identitet")));
    QStringList order;
    for (const QString &line : lines)
        if (line.contains(QStringLiteral("SE-012345-03")))
            order << line.section(u'|', 2, 2);
    EXPECT_EQ(order, QStringList({QStringLiteral("SE-012345-0301"), QStringLiteral("SE-012345-0302"),
                                  QStringLiteral("SE-012345-0303")}));
}

TEST_F(FullJournal, MinusSideCause)
{
    const QStringList lines = DrawnLines(draw(choices(3)));
    EXPECT_TRUE(lines.contains(QStringLiteral("-|Identitet|Kat|Utgångs|Orsak")));
    // Out for a while before it left for good: "Liv"; sold for slaughter; still out.
    EXPECT_TRUE(lines.contains(QStringLiteral("1|K|SE-012345-0302|T-U|2026-02-01|Liv")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2|K|SE-012345-0302|UTG|2026-03-01|SLA")));
    EXPECT_TRUE(lines.contains(QStringLiteral("3|K|SE-012345-0303|T-U|2026-02-20|T-U")));
}
