// The print central: its kept choices, its two reports on the canvas and its messages.
#include "CorrectionTestSupport.h"
#include "ReportDumpTestSupport.h"

#include "PrintCentralDlg.h"
#include "PrintCentralReports.h"
#include "ZelPreFrm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace Ulmora;

namespace {

// Compares a report dump with tests/fixtures/ulmora/<name>.
void expectPrintGolden(const QString &name, const QString &dump)
{
    ExpectReportDumpGolden(QStringLiteral("ulmora"), name, dump);
}

// Gives the row of an event type in clbImpHand, whose rows follow PrintEventItems. An unlisted
// type gives -1, which is no row of the list, so check() needs types from the table.
int position(int eventType)
{
    for (int i = 0; i < PrintEventCount; ++i)
        if (PrintEventItems[i].eventType == eventType)
            return i;
    return -1;
}

// Tests fill the import tables, open the dialog, work its widgets and press print. The report
// lands in drawn, which holds the latest one only, and previews counts the printings that reached
// the preview; a printing stopped by a message changes neither.
class PrintCentral : public CorrectionFixture {
protected:
    // The day the reports are printed on, so that the heading and the period stay fixed.
    const QDate today{2026, 3, 10};

    void SetUp() override
    {
        CorrectionFixture::SetUp();
        exec(QStringLiteral("UPDATE Common.yr_besreg SET BEBESNAMN = 'Testgården' WHERE IDBESNR = ?"), {Herd});
    }

    // Counts back from the fixed printing day, not from the clock, so the rows keep their distance
    // to the period whenever the tests run.
    QString iso(int daysBack) const { return today.addDays(-daysBack).toString(Qt::ISODate); }

    // The caller owns the dialog although the main window is its parent. It is opened with show()
    // and not run modally, so the call returns and the test can click in it.
    std::unique_ptr<TPrintCentralDlg> open()
    {
        auto dialog = std::make_unique<TPrintCentralDlg>(*dmu, *globals, main.get());
        dialog->Today = today;
        // The preview is replaced by a look at what the run drew.
        dialog->rpsReportSystem.overridePreview = [this](ReportSystem &rs, OverrideMode mode, QPointer<QWidget> &) {
            // Reacts to the show step alone, so one printing counts once. The document is kept in
            // the fixture because the test looks at it after the printing has finished.
            if (mode == omShow) {
                drawn = rs.canvas().document();
                ++previews;
            }
        };
        dialog->show();
        return dialog;
    }
    // Leaves exactly the given rows checked, whatever was checked before. The numbers are rows of
    // the list, so event types go through position() first.
    static void check(QListWidget *list, std::initializer_list<int> rows)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
        for (int row : rows)
            list->item(row)->setCheckState(Qt::Checked);
    }
    static QList<int> checkedRows(QListWidget *list)
    {
        QList<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                rows << i;
        return rows;
    }

    // Departures of every status, enough erroneous ones to need a second page, calvings
    // and individual milkings; older rows and rows of other types around them.
    void fillHerd()
    {
        // The import is daysBack days before the printing day and the event two days before that.
        // Only transferred rows get a transfer moment, and the running number is padded into the
        // identity: 5 gives SE-123456-0005.
        const auto departure = [&](int status, int running, int daysBack, const char *error = nullptr) {
            importRow("um_imputg", {{"KDHANDTYP", ekDeparture},
                                    {"KDFELSTAT", status},
                                    {"DAIMPORT", iso(daysBack)},
                                    {"DAHAND", iso(daysBack + 2)},
                                    {"IDFODID", QStringLiteral("SE-123456-%1").arg(running, 4, 10, QLatin1Char('0'))},
                                    {"IDLOPNR", running},
                                    {"KOPSENR", "SE654321"},
                                    {"DAOVERF", status == isTransferred ? QVariant(iso(daysBack) + "T10:15:00") : QVariant()},
                                    {"FELTEXT", error ? QVariant(QString::fromUtf8(error)) : QVariant()}});
        };
        // Number 5 goes in before number 2, so a list that prints 2 first does not simply follow
        // the order of insertion.
        departure(isTransferred, 5, 3);
        departure(isTransferred, 2, 4);
        departure(isUnvalidated, 333, 2); // stored without validation: never printed
        departure(isComplete, 7, 1);
        // Numbers 100 to 151, imported 0 to 4 days back, so they all fall inside the ten-day
        // period the tests choose.
        for (int i = 0; i < 52; ++i)
            departure(isErroneous, 100 + i, i % 5, "Djuret finns inte i besättningen");
        departure(isErroneous, 999, 40); // before the period
        departure(isComplete, 8, 45);  // before the period
        // Shares um_imputg with the departures, so a query or count that ignored KDHANDTYP would
        // take it for one.
        importRow("um_imputg", {{"KDHANDTYP", ekTempOut}, {"KDFELSTAT", isComplete}, {"DAIMPORT", iso(1)}});
        importRow("um_impkalvn", {{"KDHANDTYP", ekCalving},
                                  {"KDFELSTAT", isComplete},
                                  {"DAIMPORT", iso(2)},
                                  {"DAHAND", iso(3)},
                                  {"IDFODID", "SE-123456-0042"},
                                  {"IDLOPNR", 42},
                                  {"IDONRKALV", 77}});
        importRow("um_impmlk", {{"KDHANDTYP", ekIndividualMilking}, {"KDFELSTAT", isErroneous},
                                {"DAIMPORT", iso(1)},                {"IDFODID", "SE-123456-0011"},
                                {"IDLOPNR", 11},                     {"DAMJLKN", iso(2)},
                                {"TIMJLKN", "063015"},               {"TIMLKDUR", "000730"},
                                {"KDSTMJLKN", 1},                    {"IDUNITNR", 3},
                                {"IDRACKNR", 4},                     {"IDPROVKNR", 5},
                                {"VIMLK", 12.25},                    {"FELTEXT", "Mjölkmängd saknas"}});
        // No amount, unit, milking date or error text here: the list has to draw a row with many
        // of its columns empty.
        importRow("um_impmlk", {{"KDHANDTYP", ekIndividualMilking}, {"KDFELSTAT", isErroneous},
                                {"DAIMPORT", iso(1)},                {"IDFODID", "SE-123456-0012"},
                                {"IDLOPNR", 12},                     {"TIMJLKN", "000000"}});
    }

    ReportDocument drawn;
    int previews = 0;
};

TEST_F(PrintCentral, EventListOfAllStatusesWithShadingAndAPageBreak)
{
    fillHerd();
    auto dialog = open();
    ASSERT_EQ(dialog->lbxReport->currentRow(), prEventList);
    EXPECT_TRUE(dialog->grpSort->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->clbHandTyp->isVisibleTo(dialog.get()));
    dialog->sbnTillvAll->click();
    check(dialog->clbImpHand, {position(ekCalving), position(ekDeparture), position(ekIndividualMilking)});
    dialog->dchShadeLine->click();
    dialog->rbnSince->click();
    EXPECT_TRUE(dialog->dtpDateSince->isEnabled());
    // The limit becomes 2026-02-28, which shuts out the rows imported 40 and 45 days back.
    dialog->dtpDateSince->setDate(today.addDays(-10));
    dialog->bbnPrint->click();

    ASSERT_EQ(previews, 1);
    ASSERT_EQ(drawn.pages.size(), 2);
    EXPECT_EQ(drawn.pages[0].size, QSizeF(297.0, 210.0)) << "landscape";
    const QStringList texts = DrawnTexts(drawn);
    // A type gets a section for each checked status it has rows in. Only departures were
    // transferred, hence one such heading; departures and milkings both have erroneous rows, hence
    // two of the last.
    EXPECT_EQ(texts.count("*** Händelser införda i ferbon ***"), 1);
    EXPECT_EQ(texts.count("*** Korrekta händelser, ännu ej införda  ***"), 2); // departures and the calving
    EXPECT_EQ(texts.count("*** Felmärkta händelser ***"), 2);
    EXPECT_FALSE(texts.contains("333")) << "a row of status 1 is not printed";
    EXPECT_FALSE(texts.contains("999")) << "a row imported before the period is not printed";
    EXPECT_TRUE(texts.contains("06:30:15"));
    // 12.25 lies exactly between two values of one decimal, so either rounding is accepted.
    EXPECT_TRUE(texts.contains("12.3") || texts.contains("12.2"));
    expectPrintGolden(QStringLiteral("printcentral-eventlist.txt"), drawn.dump());

    // Only the transferred events: one section, two rows.
    dialog->sbnTillvNone->click();
    // Row 0 is the transferred status. The three types stay checked, but calvings and milkings
    // have no transferred rows and so get no section.
    check(dialog->clbHandTyp, {0});
    dialog->bbnPrint->click();
    ASSERT_EQ(previews, 2);
    const QStringList transferred = DrawnTexts(drawn);
    EXPECT_EQ(transferred.filter(QStringLiteral("***")), QStringList{"*** Händelser införda i ferbon ***"});
    EXPECT_EQ(transferred.filter(QStringLiteral("SE-123456-0")),
              (QStringList{"SE-123456-0002", "SE-123456-0005"}));
}

TEST_F(PrintCentral, StatisticsCountTheCheckedTypesAndSumTheOlderOnes)
{
    fillHerd();
    auto dialog = open();
    dialog->lbxReport->setCurrentRow(prStatistics);
    EXPECT_FALSE(dialog->grpSort->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->clbHandTyp->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->sbnTillvAll->isVisibleTo(dialog.get()));
    dialog->sbnImpHandAll->click();
    dialog->rbnSince->click();
    dialog->dtpDateSince->setDate(today.addDays(-10));
    dialog->dcbFontSize->setEditText(QStringLiteral("12"));
    dialog->bbnPrint->click();

    ASSERT_EQ(previews, 1);
    const QStringList texts = DrawnTexts(drawn);
    // The counts are drawn right after the name of the type, so five texts from here make one line
    // of the table: name, erroneous, complete, transferred and older. The row of status 1 and the
    // temporary departure in the same table are in none of them.
    const qsizetype row = texts.indexOf(QStringLiteral("Utgång"));
    ASSERT_GE(row, 0);
    // 52 erroneous, 1 complete, 2 transferred since the date; one erroneous and one
    // complete before it.
    EXPECT_EQ(texts.mid(row, 5), (QStringList{"Utgång", "52", "1", "2", "2"}));
    const qsizetype calving = texts.indexOf(QStringLiteral("Födelse"));
    EXPECT_EQ(texts.mid(calving, 5), (QStringList{"Födelse", "0", "1", "0", "0"}));
    expectPrintGolden(QStringLiteral("printcentral-statistics-12.txt"), drawn.dump());
}

TEST_F(PrintCentral, NothingCheckedGivesTheMessagesAndNoReport)
{
    auto dialog = open();
    dialog->sbnTillvNone->click();
    dialog->sbnImpHandNone->click();
    // Both lists are empty, yet this gives one message: the statuses are checked first and the
    // printing stops there. With all statuses checked, the next try fails on the types. The
    // statistics have no status list, so for them only the types matter.
    dialog->bbnPrint->click();
    dialog->sbnTillvAll->click();
    dialog->bbnPrint->click();
    dialog->lbxReport->setCurrentRow(prStatistics);
    dialog->sbnImpHandNone->click();
    dialog->bbnPrint->click();
    EXPECT_EQ(answers.texts(), (QStringList{"Ingen händelsekategorier förkryssade, utskriften avbryts!",
                                            "Ingen händelser förkryssade, utskriften avbryts!",
                                            "Ingen händelser förkryssade, utskriften avbryts!"}));
    EXPECT_EQ(previews, 0);
}

TEST_F(PrintCentral, EachReportKeepsItsOwnChoicesInItsRow)
{
    auto dialog = open();
    // Opening the dialog is enough to create a row. IDREPORT 1 is the event list and 0 the
    // statistics.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDGROUP, IDREPORT FROM um_rappins")), QStringList{"0|1"});
    // The event list: two statuses, two types, the last month, sorted by import date.
    check(dialog->clbHandTyp, {0, 2});
    check(dialog->clbImpHand, {1, 14});
    dialog->rbnLastMonth->click();
    EXPECT_FALSE(dialog->dtpDateSince->isEnabled());
    dialog->lbxSort->setCurrentRow(psImportDate);
    dialog->dcbFontSize->setEditText(QStringLiteral("14"));
    EXPECT_EQ(dialog->GetSelFontSize(), 14) << "the font size is kept at once";

    // The statistics start from an empty row: nothing checked, the last week.
    dialog->lbxReport->setCurrentRow(prStatistics);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDGROUP, IDREPORT FROM um_rappins ORDER BY IDREPORT")),
              (QStringList{"0|0", "0|1"}));
    EXPECT_TRUE(checkedRows(dialog->clbImpHand).isEmpty());
    EXPECT_TRUE(dialog->rbnLastWeek->isChecked());
    check(dialog->clbImpHand, {0});
    dialog->rbnSince->click();
    dialog->dtpDateSince->setDate(QDate(2025, 12, 24));

    // Changing report writes the choices of the one being left to its row and loads those of the
    // other. The two share the widgets, so without this step one report would take over the
    // other's choices.
    dialog->lbxReport->setCurrentRow(prEventList);
    EXPECT_EQ(checkedRows(dialog->clbHandTyp), (QList<int>{0, 2}));
    EXPECT_EQ(checkedRows(dialog->clbImpHand), (QList<int>{1, 14}));
    EXPECT_TRUE(dialog->rbnLastMonth->isChecked());
    EXPECT_EQ(dialog->lbxSort->currentRow(), psImportDate);
    EXPECT_EQ(dialog->dcbFontSize->currentText(), "14");
    dialog->lbxReport->setCurrentRow(prStatistics);
    EXPECT_EQ(checkedRows(dialog->clbImpHand), (QList<int>{0}));
    EXPECT_TRUE(dialog->rbnSince->isChecked());
    EXPECT_EQ(dialog->dtpDateSince->date(), QDate(2025, 12, 24));
    // Shading is switched on while the statistics are chosen, and closing must still write this
    // last change: LSKUGGA becomes 1 for report 0 and stays 0 for report 1.
    dialog->dchShadeLine->click();
    dialog->bbnClose->click();

    // KDDATGR is 2 for a chosen date and 1 for the last month. The date of the event list was not
    // touched, so DAGRANS holds the starting value of the box, yesterday by the clock and not by
    // the dialog's Today.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDREPORT, KDDATGR, DAGRANS, LSKUGGA, LFKALV, LINKOP, KDTYPSN FROM um_rappins "
                                  "ORDER BY IDREPORT")),
              (QStringList{"0|2|2025-12-24|1|1|0|10", "1|1|" + QDate::currentDate().addDays(-1).toString(Qt::ISODate)
                                                             + "|0|0|1|14"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT LINFORDA, LKORREKTA, LFELMARK, LMJAKT, KDORD FROM um_rappins "
                                  "WHERE IDREPORT = 1")),
              QStringList{"1|0|1|1|2"});

    // The dialog opens again on the event list as it was left.
    auto again = open();
    EXPECT_EQ(checkedRows(again->clbHandTyp), (QList<int>{0, 2}));
    EXPECT_TRUE(again->rbnLastMonth->isChecked());
    again->reject();
}

TEST_F(PrintCentral, HeadingOfTheLastMonthAndAFontSizeThatIsNoNumber)
{
    // The last month reaches 30 days back from 2026-03-10, to 2026-02-08, and includes that day.
    // This row lies on the limit and the next one a day before it.
    importRow("um_imphull", {{"KDHANDTYP", ekBodyCondition}, {"KDFELSTAT", isComplete}, {"DAIMPORT", iso(30)},
                             {"DAHAND", iso(31)},             {"IDLOPNR", 4},           {"KDHULL", 3.5}});
    importRow("um_imphull", {{"KDHANDTYP", ekBodyCondition}, {"KDFELSTAT", isComplete}, {"DAIMPORT", iso(31)},
                             {"IDLOPNR", 5}});
    auto dialog = open();
    dialog->sbnTillvAll->click();
    // The type checked from the keyboard: to its line, then the space bar.
    dialog->clbImpHand->setFocus();
    // The space bar toggles the current line, so the line must be current, and still unchecked,
    // when the key comes.
    dialog->clbImpHand->setCurrentRow(position(ekBodyCondition));
    QTest::keyClick(dialog->clbImpHand, Qt::Key_Space);
    ASSERT_EQ(checkedRows(dialog->clbImpHand), QList<int>{position(ekBodyCondition)});
    dialog->rbnLastMonth->click();
    // The text stays in the box as typed, but the stored size is null and the printing falls back
    // to 10.
    typeInto(dialog->dcbFontSize, QStringLiteral("tio"));
    EXPECT_EQ(dialog->dcbFontSize->currentText(), "tio");
    EXPECT_TRUE(value(QStringLiteral("SELECT KDTYPSN FROM um_rappins WHERE IDREPORT = 1")).isNull())
        << "a size that is no number is kept as none";
    QTest::keyClick(dialog->bbnPrint, Qt::Key_Space);
    ASSERT_EQ(previews, 1);
    const QStringList texts = DrawnTexts(drawn);
    EXPECT_TRUE(texts.contains("Fr.o.m. 2026-02-08  t.o.m. 2026-03-10")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("3.50"));
    // On a list contains() compares whole texts, so 3.50 or a date does not count as a 5.
    EXPECT_FALSE(texts.contains("5")) << "imported 31 days back";
    for (const ReportPage &page : drawn.pages)
        for (const ReportOp &op : page.ops)
            if (op.kind == ReportOp::Text) {
                // Size 10 is what PrintFontSize() gives for a text that is no number; 12 is the
                // one other size allowed.
                EXPECT_TRUE(op.font.size == 10 || op.font.size == 12) << op.text.toStdString();
            }
}

TEST_F(PrintCentral, TheEventQueriesBindTheirValues)
{
    struct Case {
        int eventType;
        std::array<bool, PrintStatusCount> statuses;
        int sort;
        const char *sql;
    };
    // With all statuses checked the status condition falls away. Parameters are named by the
    // position of the status, so the second and third give S1 and S2, not S0 and S1. Calvings have
    // no kind condition, while um_imputg also holds temporary departures and must be narrowed by
    // KIND. Sorting starts with the status whatever order is chosen, which keeps the rows of a
    // section together.
    const Case cases[] = {
        {ekCalving, {true, true, true}, psRunningNumber,
         "SELECT * FROM um_impkalvn WHERE daimport >= :LIMIT ORDER BY kdfelstat, idlopnr"},
        {ekDeparture, {true, false, false}, psEventDate,
         "SELECT * FROM um_imputg WHERE daimport >= :LIMIT AND kdfelstat IN (:S0) AND kdhandtyp = :KIND "
         "ORDER BY kdfelstat, dahand"},
        {ekIndividualMilking, {false, true, true}, psImportDate,
         "SELECT * FROM um_impmlk WHERE daimport >= :LIMIT AND kdfelstat IN (:S1, :S2) AND kdhandtyp = :KIND "
         "ORDER BY kdfelstat, daimport"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EventListSql(c.eventType, c.statuses, c.sort), QString::fromUtf8(c.sql));
    EXPECT_EQ(PrintFontSize(QStringLiteral("16")), 16);
    EXPECT_EQ(PrintFontSize(QString()), 10);
    EXPECT_EQ(PrintFontSize(QStringLiteral("x")), 10);
    // The order of the names is the row order of the type list; tests that check rows 0, 1 and 14
    // by number depend on it.
    QStringList names;
    for (int i = 0; i < PrintEventCount; ++i)
        names << PrintEventName(i);
    EXPECT_EQ(names, (QStringList{"Födelse", "Inköp", "Utgång", "Tillfälligt ute", "Åter från tillfälligt ute",
                                  "Tillfälligt inne", "Åter från tillfälligt inne", "Seminering", "Betäckning",
                                  "Dräktighetsundersökning", "Sinläggning", "Sjukdom", "Hullbedömning",
                                  "Mjölkuppgifter 7-dygnsmedeltal", "Mjölkuppgifter individuell mjölkning"}));
}

TEST_F(PrintCentral, TheMenuItemOpensTheDialogAndItShowsTheSuitesPreview)
{
    importRow("um_imputg", {{"KDHANDTYP", ekDeparture}, {"KDFELSTAT", isErroneous}, {"IDLOPNR", 1}});
    main->UpdateMenuState();
    ASSERT_TRUE(main->Item(QStringLiteral("mimFilePrint"))->isEnabled());
    ASSERT_TRUE(main->Item(QStringLiteral("tbnPrint"))->isEnabled());
    QString title;
    bool previewShown = false;
    // The preview waits for its window to be closed: a timer closes it once it shows.
    QTimer closer;
    closer.setInterval(20);
    // Looks again every 20 ms, because the preview may not be up at the first tick. The
    // replacement made in open() is not in place here, so the real window appears.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *preview = qobject_cast<TZelPreviewForm *>(QApplication::activeModalWidget())) {
            previewShown = true;
            preview->reject();
        }
    });
    // The menu call at the end returns only when the dialog is closed, so the steps inside the
    // dialog are queued beforehand and run in its event loop. The captured locals are still alive
    // then for the same reason.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TPrintCentralDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        dialog->sbnTillvAll->click();
        dialog->sbnImpHandAll->click();
        // The timer must run before the click, which blocks until the preview is closed.
        closer.start();
        dialog->bbnPrint->click();
        closer.stop();
        dialog->bbnClose->click();
    });
    trigger("mimFilePrint");
    EXPECT_EQ(title, "Utskriftscentral");
    EXPECT_TRUE(previewShown);
}

} // namespace
