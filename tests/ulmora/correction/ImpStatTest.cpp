// Transfer statistics and the clean-up of imported events.
#include "CorrectionTestSupport.h"

#include "ImpStat.h"
#include "ImpStatDlg.h"
#include "RensaRegDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

using namespace Ulmora;

namespace {

// Checks the statistics dialog, which counts imported events by status and import date, and the
// dialog that deletes them by type and status. Rows are written straight into the um_imp tables;
// the dialogs are then operated through their widgets and judged by their labels, by the messages
// shown and by what SQL still finds in the tables. The deletion tests inherit this fixture and so
// reuse its way of adding departures. Answers to a confirmation must be queued before the click
// that asks for it.
class TransferStatistics : public CorrectionFixture {
protected:
    // The import date is what the statistics compare with the limit, so it is a parameter, while
    // the event type is fixed.
    void departure(int status, const QString &imported)
    {
        importRow("um_imputg", {{"KDHANDTYP", ekDeparture}, {"KDFELSTAT", status}, {"DAIMPORT", imported}});
    }
    // Joins the four columns of one event type into a string such as "2 1 1 2": erroneous,
    // complete, transferred, and last the older rows still waiting, which the dialog files under
    // status -1.
    QString counts(TImpStatDlg &dialog, int eventType)
    {
        QStringList texts;
        // The casts give the list a single element type; enumerators mixed with a plain -1 would
        // not deduce one.
        for (int status : {int(isErroneous), int(isComplete), int(isTransferred), -1})
            texts << dialog.CountLabel(status, eventType)->text();
        return texts.join(u' ');
    }
};

TEST_F(TransferStatistics, ColumnsCountByStatusAndImportDateFromTheLimitDayOn)
{
    // Departures: statuses 0, 2 and 3 on the limit day and after, 2 and 3 before it, and
    // status-1 rows everywhere, which show in no column.
    departure(isErroneous, isoDaysAgo(7));
    departure(isErroneous, isoDaysAgo(1));
    departure(isComplete, isoDaysAgo(3));
    departure(isTransferred, isoDaysAgo(0));
    departure(isUnvalidated, isoDaysAgo(2));
    // Eight days back is the first day outside the default week, so this row belongs in the last
    // column, while the one from seven days back is still inside.
    departure(isErroneous, isoDaysAgo(8));
    departure(isComplete, isoDaysAgo(20));
    departure(isTransferred, isoDaysAgo(20));
    departure(isUnvalidated, isoDaysAgo(20));
    // Born calves are counted over the whole calving table, other types never leak in.
    importRow("um_impkalvn", {{"KDFELSTAT", isComplete}, {"DAIMPORT", isoDaysAgo(1)}});
    // Shares the table with the departures, so only the condition on event type keeps it out of
    // their columns.
    importRow("um_imputg", {{"KDHANDTYP", ekTempOut}, {"KDFELSTAT", isComplete}, {"DAIMPORT", isoDaysAgo(1)}});

    TImpStatDlg dialog(*dmu, *globals, main.get());
    dialog.show();
    ASSERT_EQ(dialog.PeriodItem(), 0); // "Senaste veckan" by default
    // Erroneous rows from 7 and 1 days ago make 2, one complete and one transferred row make 1
    // each. The last 2 is the erroneous row from 8 days ago and the complete one from 20; the old
    // transferred row is left out.
    EXPECT_EQ(counts(dialog, ekDeparture), "2 1 1 2");
    EXPECT_EQ(counts(dialog, ekCalving), "0 1 0 0");
    EXPECT_EQ(counts(dialog, ekTempOut), "0 1 0 0");
    EXPECT_EQ(counts(dialog, ekInsemination), "0 0 0 0");

    // "Sedan:" a date counts the rows imported on that day too.
    dialog.rgpPeriod->button(2)->click();
    EXPECT_TRUE(dialog.dtpDateSince->isEnabled());
    dialog.dtpDateSince->setDate(QDate::currentDate().addDays(-20));
    // With the limit 20 days back every departure is inside: erroneous from 7, 1 and 8 days ago,
    // complete from 3 and 20, transferred from 0 and 20. Nothing is older, so the last column is
    // 0.
    EXPECT_EQ(counts(dialog, ekDeparture), "3 2 2 0");
    // Accepting is what stores the period; the row read from um_besvar below depends on it.
    dialog.accept();

    // The period is kept for the herd and comes back with the dialog.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDSTATDATGR, DASTATGRANS FROM um_besvar")),
              QStringList{QStringLiteral("2|") + isoDaysAgo(20)});
    // A second dialog must start from the stored choice and date, and count with them at once,
    // without a click.
    TImpStatDlg again(*dmu, *globals, main.get());
    again.show();
    EXPECT_EQ(again.PeriodItem(), 2);
    EXPECT_EQ(again.dtpDateSince->date(), QDate::currentDate().addDays(-20));
    EXPECT_EQ(counts(again, ekDeparture), "3 2 2 0");
    again.reject();
}

TEST_F(TransferStatistics, QueriesTakeTheLimitAsABoundParameter)
{
    // Both statements leave out status 1, but differently: the first excludes it, the second lists
    // 2 and 3 and thereby drops old transferred rows as well. Calvings have a table of their own
    // and need no event type condition.
    const TStatQueries departures = BuildStatQueries(ekDeparture);
    EXPECT_EQ(departures.statistics, "SELECT kdhandtyp, kdfelstat, COUNT(*) antal FROM um_imputg WHERE daimport >= "
                                     ":LIMIT AND kdhandtyp = :KIND AND kdfelstat <> 1 GROUP BY kdhandtyp, kdfelstat");
    EXPECT_EQ(departures.older, "SELECT kdhandtyp, kdfelstat, COUNT(*) antal FROM um_imputg WHERE daimport < :LIMIT "
                                "AND kdhandtyp = :KIND AND kdfelstat in (2, 3) GROUP BY kdhandtyp, kdfelstat");
    EXPECT_EQ(BuildStatQueries(ekCalving).statistics, "SELECT kdfelstat, COUNT(*) antal FROM um_impkalvn WHERE "
                                                      "daimport >= :LIMIT AND kdfelstat <> 1 GROUP BY kdfelstat");
    // The digit is the column's position, not the status value: complete has status 3 but stands
    // second, and -1 stands fourth.
    EXPECT_EQ(CountLabelName(isComplete, ekIndividualMilking), "lblmjka2");
    EXPECT_EQ(CountLabelName(-1, ekBodyCondition), "lblhull4");
    // A fixed day keeps the expected dates independent of when the test runs.
    const QDate today(2026, 3, 10);
    EXPECT_EQ(StatisticsLimitDate(0, {}, today), QDate(2026, 3, 3));
    // The second period is 30 days, not a calendar month: 10 March less 30 days is 8 February,
    // where a month would give 10 February.
    EXPECT_EQ(StatisticsLimitDate(1, {}, today), QDate(2026, 2, 8));
    EXPECT_EQ(StatisticsLimitDate(2, QDate(2025, 1, 1), today), QDate(2025, 1, 1));
}

class Cleanup : public TransferStatistics {
protected:
    // Lists the remaining rows as "type|status", or as the status alone for um_impkalvn, whose
    // query leaves out KDHANDTYP. Ordering by IDNUMMER keeps the lists comparable.
    QStringList left(const char *table)
    {
        return rows(QStringLiteral("SELECT %1 KDFELSTAT FROM %2 ORDER BY IDNUMMER")
                        .arg(QString::fromLatin1(table) == QLatin1String("um_impkalvn") ? QString()
                                                                                         : QStringLiteral("KDHANDTYP,"),
                             QString::fromLatin1(table)));
    }
};

TEST_F(Cleanup, TheCheckedTypesAndStatusesGoAndNothingElse)
{
    // One departure of each status, so that deleting the complete ones must leave the other two
    // behind.
    for (int status : {isErroneous, isComplete, isTransferred})
        departure(status, isoDaysAgo(1));
    importRow("um_imputg", {{"KDHANDTYP", ekTempOut}, {"KDFELSTAT", isComplete}});
    for (int status : {isUnvalidated, isErroneous, isComplete})
        importRow("um_impkalvn", {{"KDFELSTAT", status}});

    TDlgRensaReg dialog(*dmu, main.get());
    // With nothing checked there is nothing to delete and nothing to uncheck, so only the button
    // that checks all is available.
    EXPECT_FALSE(dialog.bbnClear->isEnabled());
    EXPECT_FALSE(dialog.sbnFelCheckNone->isEnabled());
    EXPECT_TRUE(dialog.sbnFelCheckAll->isEnabled());
    dialog.Box("chbKorrUtg")->click();
    dialog.Box("chbFelFodKalv")->click();
    EXPECT_TRUE(dialog.bbnClear->isEnabled());
    EXPECT_TRUE(dialog.sbnKorrCheckNone->isEnabled());

    // No: nothing goes.
    answers.answer(Host::IdNo);
    dialog.bbnClear->click();
    // Three departures and one temporary-out row: the refusal must stop the deletion before any
    // statement runs.
    EXPECT_EQ(left("um_imputg").size(), 4);

    answers.clear();
    answers.answer(Host::IdYes);
    dialog.bbnClear->click();
    EXPECT_EQ(answers.texts(), (QStringList{"Är du säker på att du vill radera de angivna posterna?",
                                            "Rensningen är klar!"}));
    // Only the complete departure, 3|3, is gone. The temporary-out row 4|3 has the same status and
    // table but another type, and stays.
    EXPECT_EQ(left("um_imputg"), (QStringList{"3|2", "3|0", "4|3"}));
    EXPECT_EQ(left("um_impkalvn"), QStringList{"3"}) << "the born calves also take their status-1 rows";
}

TEST_F(Cleanup, SelectAllAndNone)
{
    TDlgRensaReg dialog(*dmu, main.get());
    dialog.sbnFelCheckAll->click();
    EXPECT_FALSE(dialog.sbnFelCheckAll->isEnabled());
    EXPECT_TRUE(dialog.sbnFelCheckNone->isEnabled());
    // The two columns of boxes have separate buttons: filling one leaves the other's available.
    EXPECT_TRUE(dialog.sbnKorrCheckAll->isEnabled());
    int checked = 0;
    for (QCheckBox *box : dialog.Boxes())
        checked += box->isChecked();
    // Counts over both columns, so it would also rise if the button checked boxes in the column
    // beside it.
    EXPECT_EQ(checked, 15);
    dialog.sbnFelCheckNone->click();
    EXPECT_FALSE(dialog.bbnClear->isEnabled());
}

TEST_F(Cleanup, AFailedDeletionIsReportedAndTheCleanUpIsNotCalledDone)
{
    departure(isComplete, isoDaysAgo(1));
    importRow("um_impinsbet", {{"KDHANDTYP", ekInsemination}, {"KDFELSTAT", isErroneous}});
    // The trigger makes SQLite abort each delete from this table, while other tables can still be
    // emptied.
    exec(QStringLiteral("CREATE TEMP TRIGGER keep BEFORE DELETE ON um_imputg BEGIN SELECT RAISE(ABORT, 'låst'); END"));
    TDlgRensaReg dialog(*dmu, main.get());
    dialog.Box("chbKorrUtg")->click();
    dialog.Box("chbFelSemin")->click();
    answers.answer(Host::IdYes);
    dialog.bbnClear->click();
    // The question and the failure text; the size is asserted because the next line reads the
    // second entry.
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts().at(1), CleanupFailureText({"Utgångna djur (Kompletta)"}));
    EXPECT_FALSE(answers.texts().contains("Rensningen är klar!"));
    EXPECT_EQ(left("um_imputg"), QStringList{"3|3"});
    // One refused table neither stops nor undoes the deletion in another.
    EXPECT_TRUE(left("um_impinsbet").isEmpty());
    EXPECT_TRUE(dialog.Box("chbKorrUtg")->isChecked()) << "what failed stays checked";
    EXPECT_FALSE(dialog.Box("chbFelSemin")->isChecked());
    // A temporary trigger lives as long as its connection and would go on blocking deletions
    // there.
    exec(QStringLiteral("DROP TRIGGER keep"));
}

} // namespace
