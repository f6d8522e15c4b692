#pragma once
// The journal-report tests: a herd with journal entries and animals written field by
// field, the report choices of a print central left at its proposals, the texts and
// text steps of a drawn report, and the golden dumps of tests/ferbo/reports/golden.
#include "FerboTestSupport.h"
#include "ReportDumpTestSupport.h"

#include "Clock.h"
#include "CommonCodeLists.h"
#include "SysHelpers.h"
#include "JournalReportFrame.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace JournalReportTest {

class JournalHerd : public ::testing::Test {
protected:
    void SetUp() override
    {
        install.openHerd();
        // The shipped breeds and departure causes.
        QSqlDatabase common = install.common();
        FillEmptyCommonCodeLists(common, GetProgramFolder() + CommonCodeListsScript);
    }

    // A row of a herd table by its fields.
    void insert(const char *table, const QVariantMap &fields)
    {
        QStringList names, marks;
        QVariantList values;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            names << it.key();
            marks << QStringLiteral("?");
            values << it.value();
        }
        install.exec(install.herd(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(QLatin1String(table), names.join(u','), marks.join(u',')),
                     values);
    }
    // A journal entry of an animal of the herd (SE-012345) with its running number as
    // animal number; fields add to or replace the defaults.
    void entry(int hand, const char *side, int sideNo, const char *category, const char *date, int animal, int sex,
               const QVariantMap &fields = {})
    {
        QVariantMap row{{QStringLiteral("IDNRHAND"), hand},
                        {QStringLiteral("IDSIDA"), QString::fromLatin1(side)},
                        {QStringLiteral("IDNRSIDA"), sideNo},
                        {QStringLiteral("IDNRVISA"), sideNo},
                        {QStringLiteral("DAHAND"), QString::fromLatin1(date)},
                        {QStringLiteral("DABOKF"), QString::fromLatin1(date)},
                        {QStringLiteral("KDKATJ"), QString::fromUtf8(category)},
                        {QStringLiteral("IDFOR"), QStringLiteral("SE")},
                        {QStringLiteral("IDBES"), 12345},
                        {QStringLiteral("IDONR"), animal},
                        {QStringLiteral("KDKOEN"), sex},
                        {QStringLiteral("IDFAAR"), 2024},
                        {QStringLiteral("IDBONR"), animal},
                        {QStringLiteral("KDID"), 0}};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            row.insert(it.key(), it.value());
        insert("yr_journal", row);
    }
    // An animal of the herd; fields add to or replace the defaults.
    void animal(int number, int sex, const QVariantMap &fields = {})
    {
        QVariantMap row{{QStringLiteral("IDFOR"), QStringLiteral("SE")}, {QStringLiteral("IDBES"), 12345},
                        {QStringLiteral("IDONR"), number},         {QStringLiteral("KDKOEN"), sex},
                        {QStringLiteral("IDFAAR"), 2024},          {QStringLiteral("IDBONR"), number},
                        {QStringLiteral("KDAKTIV"), QStringLiteral("A")}};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            row.insert(it.key(), it.value());
        insert("yr_harst", row);
    }
    // The choices of the print central for a report of the journal group as proposed.
    static Ferbo::TJournalReportChoices choices(int report)
    {
        Ferbo::TJournalReportChoices c;
        c.Report = report;
        c.HerdName = QStringLiteral("Gården");
        c.HerdNumber = QStringLiteral("12345");
        return c;
    }
    static void shading(Ferbo::TJournalReportChoices &c, bool on)
    {
        c.Shading = [on] { return on; };
    }

    FerboTest::FerboInstallation install;
    Clock::FixedDay today{QDate(2026, 3, 20)};
};

// The drawn lines of a report: per line (page and baseline) its texts joined by "|".
inline QStringList DrawnLines(const ReportDocument &doc, int page = 0)
{
    QStringList lines;
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (page > 0 && p != page - 1)
            continue;
        double y = -1;
        for (const ReportOp &op : doc.pages.at(p).ops) {
            if (op.kind != ReportOp::Text)
                continue;
            if (lines.isEmpty() || std::abs(op.y1 - y) > 0.01)
                lines << op.text;
            else
                lines.last() += u'|' + op.text;
            y = op.y1;
        }
    }
    return lines;
}

inline void ExpectJournalGolden(const QString &name, const ReportDocument &doc)
{
    ExpectReportDumpGolden(QStringLiteral("../ferbo/reports/golden"), name, doc.dump());
}

} // namespace JournalReportTest
