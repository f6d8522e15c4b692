// The herd, age and sequence checks of an update run.
#include "UpdateRunChecks.h"

#include "ExtUtils.h"
#include "Globals.h"
#include "GlobalsSql.h"

#include <QGuiApplication>
#include <QSqlQuery>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// The run keeps the hourglass; a message of the checks shows the normal cursor.
void Tell(const QString &text)
{
    // Override cursors stack: the arrow goes on top, and the restore takes off just that one, so
    // the cursor set before the message shows again.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    ShowMessageBox(text, mtInformation, mbOK);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

bool CheckFileForHerd(TGlobals &globals, const QSqlDatabase &common, TFileTest &test)
{
    auto rows = Select(common,
                            QStringLiteral("SELECT IDPNR, DAPROVNSEN FROM dv_b86012 WHERE IDBFORBES = ? "
                                           "ORDER BY IDPNR DESC"),
                            {globals.GetForBesKey()});
    test.NewTestInFile = false;
    if (!rows.next()) {
        // Without a test the file's test date is today, as for a test without a date.
        test.FileTestNo = 0;
        test.FileTestDate = QDate::currentDate();
        Tell(QStringLiteral("Hämtad/angiven fil innehåller inga resultat för besättningen: ") + globals.GetHerdDisplayId() +
             QStringLiteral("\nKontrollera besättningsnummer i Arkiv-Välj besättning. Inläsningen avbryts!"));
        return false;
    }
    // A herd without a latest test is measured against the file itself: with LatestTestNo 0 and
    // 202403 as the file's newest, base becomes 202403 and the age check below passes.
    int base = globals.LatestTestNo;
    if (base < 1)
        base = qRound(rows.value(0).toDouble());
    test.FileTestNo = qRound(rows.value(0).toDouble());
    test.FileTestDate = DateOf(rows.value(1));
    if (!test.FileTestDate.isValid())
        test.FileTestDate = QDate::currentDate();
    // Moves with the walk and ends as the date of the last row read, the one the refusal message
    // shows.
    QDate oldest = DateOf(rows.value(1));
    while (rows.next()) {
        oldest = DateOf(rows.value(1));
        if (qRound(rows.value(0).toDouble()) > test.FileTestNo) {
            test.FileTestNo = qRound(rows.value(0).toDouble());
            if (DateOf(rows.value(1)).isValid())
                test.FileTestDate = DateOf(rows.value(1));
        }
    }
    // A file that repeats the herd's latest test counts as new only while the herd has no animals;
    // it still passes the age check, which accepts equal numbers.
    test.NewTestInFile = !(base >= test.FileTestNo && globals.HerdHasAnimals());
    if (test.FileTestNo >= base)
        return true;
    Tell(QStringLiteral("Hämtad/angiven fil innehåller en gammal provmjölkning (") +
         oldest.toString(QStringLiteral("yyMMdd")) + QStringLiteral(") Inläsningen avbryts!"));
    return false;
}

void CheckTestGaps(TGlobals &globals, const QSqlDatabase &herd, const QSqlDatabase &common)
{
    auto newest = Select(common,
                              QStringLiteral("SELECT IDPNR FROM dv_b86012 WHERE IDBFORBES = ? ORDER BY IDPNR DESC LIMIT 1"),
                              {globals.GetForBesKey()});
    if (!newest.next())
        return;
    const int last = qRound(newest.value(0).toDouble());
    // Without a latest test only the file's newest number is checked; otherwise the walk includes
    // both ends.
    int p = globals.LatestTestNo < 1 ? last : globals.LatestTestNo;
    while (p <= last) {
        if (!Select(herd, QStringLiteral("SELECT 1 FROM dv_bespm WHERE IDPNR = ?"), {p}).next()) {
            if (p % 100 == 11) {
                Tell(QStringLiteral("Provmjölkning för Juli (%1) saknas !").arg(p));
                // The empty row fills the gap, so once it is committed a later run finds the
                // number and stays silent. Other gaps are only reported and come up again while
                // they lie in the range.
                Exec(herd, QStringLiteral("INSERT INTO dv_bespm (IDPNR) VALUES (?)"), {p});
            } else {
                Tell(QStringLiteral("Det finns antingen ett glapp i provmjölkningsuppgifterna\n"
                                    "eller så saknas datum för provning nr: %1\n"
                                    "Fler provmjölkningar bakåt i tiden bör hämtas för att undvika fel!")
                         .arg(p));
            }
        }
        // Numbers are year * 100 + period, so adding a plain 1 would not carry into the next year.
        p = IncYearMonth(p, 1);
    }
    // Lets waiting events, such as repaints after closed messages, run before the caller goes on.
    QGuiApplication::processEvents();
}

} // namespace Dravell
