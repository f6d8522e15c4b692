// The mating window driven as a user does: single matings with the bull kept for the
// next female, group registrations that write all or nothing, one event per female and
// day until a row is fetched, free-mating periods closed later, the removal with its
// queue row, and the trace of each registration.
#include "BetInsTestSupport.h"

#include "Dateedit.h"
#include "RegBetGr.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>

using namespace Flinta;

namespace {

class MatingWindowTest : public BetInsWindowTest {
protected:
    TRegBetGrDlg *open(TMainForm &form)
    {
        form.OpenRegBetGr();
        QApplication::processEvents();
        auto *dialog = qobject_cast<TRegBetGrDlg *>(form.ActiveChild());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // A bull outside the herd by association, herd and ear number.
    void outsideBull(TRegBetGrDlg &dialog, const char *association, const char *herd, const char *earNo)
    {
        QTest::mouseClick(dialog.pnlEjBes, Qt::LeftButton);
        type(dialog.ComboBoxFor, QString::fromLatin1(association));
        type(dialog.EditBes, QString::fromLatin1(herd));
        type(dialog.ComboBoxIdonr, QString::fromLatin1(earNo));
    }
    void code(TRegBetGrDlg &dialog, const char *text)
    {
        type(dialog.DBComboBoxKod, QString::fromLatin1(text));
        leave(dialog.ComboBoxIdbonr);
    }
    int events() { return value(QStringLiteral("SELECT COUNT(*) FROM yr_betinsdr")).toInt(); }
};

TEST_F(MatingWindowTest, SingleMatingKeepsTheBullForTheNextFemaleAndTracesItsSteps)
{
    TMainForm &form = start();
    TRegBetGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Registrera betäckningar"));
    EXPECT_TRUE(dialog->pnlEget->isChecked());
    EXPECT_FALSE(dialog->DateEdit2->isEnabled());

    type(dialog->DateEdit1, QStringLiteral("2024-05-10"));
    type(dialog->ComboBoxIdbonr, QStringLiteral("31"));
    EXPECT_EQ(dialog->LabelFoedId->text(), QStringLiteral("SE-123456-301"));
    outsideBull(*dialog, "5", "1234", "56");
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Uppgifterna har registrerats")) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR, DAINSBET, KDINSBET, KDREDRHU, KDTYPIDF, BETJURID, IDTJM, KDURSPR,"
                                  " DASDATBP FROM yr_betinsdr")),
              QStringList{QStringLiteral("31|2024-05-10|2|NULL|F|SE 0500123410056|9999| |NULL")});
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, KDTYP, DAHAND, DASAND FROM yr_sandcdb")),
              QStringList{QStringLiteral("301|EB|2024-05-10|NULL")});

    // Only the barn number is emptied: the next female takes date, code and bull as they stand.
    EXPECT_TRUE(dialog->ComboBoxIdbonr->currentText().isEmpty());
    EXPECT_EQ(dialog->DateEdit1->text(), QStringLiteral("2024-05-10"));
    EXPECT_EQ(dialog->ComboBoxFor->currentText(), QStringLiteral("5"));
    EXPECT_EQ(dialog->EditBes->text(), QStringLiteral("1234"));
    EXPECT_EQ(dialog->ComboBoxIdonr->currentText(), QStringLiteral("56"));
    type(dialog->ComboBoxIdbonr, QStringLiteral("32"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT BETJURID FROM yr_betinsdr WHERE IDBONR = 32")),
              QStringLiteral("SE 0500123410056"));
    // The grid shows the herd's matings, the last written one current.
    EXPECT_EQ(dialog->Events().recordCount(), 2);
    EXPECT_EQ(dialog->Events().value(QStringLiteral("IDBONR")).toInt(), 32);

    const QStringList lines = traceLines(herdPath() + QStringLiteral("/RegBetGrDlg.txt"));
    const qsizetype second = lines.lastIndexOf(QString());
    ExpectTraceGolden(QStringLiteral("regbetgr-single-mating.txt"), lines.mid(0, second));
    EXPECT_EQ(lines.mid(second).size(), lines.mid(0, second).size()); // the file grows block by block
}

TEST_F(MatingWindowTest, TheHerdsOwnBullByEarNumber)
{
    TMainForm &form = start();
    TRegBetGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    // In own-animal mode the ear-number list holds the herd's bulls and the association
    // takes no keys; the bull's association and herd come from the herd register.
    type(dialog->ComboBoxIdonr, QStringLiteral("56"));
    EXPECT_EQ(dialog->ComboBoxIdonr->count(), 1);
    EXPECT_EQ(dialog->ComboBoxFor->currentText(), QStringLiteral("SE"));
    EXPECT_EQ(dialog->EditBes->text(), QStringLiteral("123456"));
    QTest::keyClicks(dialog->ComboBoxFor->lineEdit(), QStringLiteral("7"));
    EXPECT_EQ(dialog->ComboBoxFor->currentText(), QStringLiteral("SE"));
    type(dialog->DateEdit1, QStringLiteral("2024-05-10"));
    type(dialog->ComboBoxIdbonr, QStringLiteral("31"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT BETJURID FROM yr_betinsdr")), QStringLiteral("SE 0012345610056"));

    // Outside the herd the association list applies: a text not in it is refused on leaving.
    QTest::mouseClick(dialog->pnlEjBes, Qt::LeftButton);
    EXPECT_EQ(dialog->ComboBoxFor->currentText(), QStringLiteral("SE"));
    boxes.clear();
    type(dialog->ComboBoxFor, QStringLiteral("6"));
    leave(dialog->EditBes);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Felaktigt värde")});
}

TEST_F(MatingWindowTest, GroupRegistrationWritesAllOrNothingAndSkipsMissingMembers)
{
    TMainForm &form = start();
    exec(QStringLiteral("INSERT INTO yr_grp (IDGRPNR, BEGRP) VALUES (1, 'Kvigor'), (2, 'Kor')"));
    // Group 1: cow 31 and heifer 34 (born after the date); group 2: cow 32 and the departed 35.
    exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR) VALUES"
                        " (1, 'SE', 123456, 301, 2, 20, 31), (1, 'SE', 123456, 304, 2, 24, 34),"
                        " (2, 'SE', 123456, 302, 2, 20, 32), (2, 'SE', 123456, 305, 2, 20, 35)"));
    TRegBetGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    type(dialog->DateEdit1, QStringLiteral("2024-05-10"));
    outsideBull(*dialog, "SE", "1234", "56");
    type(dialog->ComboBoxGrupp, QStringLiteral("1"));
    EXPECT_EQ(dialog->lbxGrpLopNr->count(), 2);
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(events(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")), QStringLiteral("0"));
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Datum före födelsedatum")));
    const QStringList trace = traceLines(herdPath() + QStringLiteral("/RegBetGrDlg.txt"));
    EXPECT_TRUE(trace.contains(QStringLiteral("Grupp nr: 1")));
    EXPECT_TRUE(trace.contains(QStringLiteral("ALLOK = False")));
    EXPECT_TRUE(trace.contains(QStringLiteral("Insbet updated ALLOK = False")));

    // Group 2: the departed member is no present female and is passed over.
    boxes.clear();
    type(dialog->ComboBoxGrupp, QStringLiteral("2"));
    EXPECT_EQ(dialog->lbxGrpLopNr->count(), 1);
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR, BETJURID FROM yr_betinsdr")),
              QStringList{QStringLiteral("32|SE 0000123410056")});
}

TEST_F(MatingWindowTest, AGroupChosenFromItsListIsTakenLikeATypedOne)
{
    TMainForm &form = start();
    exec(QStringLiteral("INSERT INTO yr_grp (IDGRPNR, BEGRP) VALUES (1, 'Kvigor att seminera i vår'), (2, 'Kor')"));
    exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR) VALUES"
                        " (1, 'SE', 123456, 301, 2, 20, 31), (1, 'SE', 123456, 304, 2, 24, 34),"
                        " (2, 'SE', 123456, 302, 2, 20, 32)"));
    TRegBetGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    QComboBox *groups = dialog->ComboBoxGrupp;
    QAbstractItemView *list = groups->view();
    type(dialog->ComboBoxIdbonr, QStringLiteral("31"));

    // Alt+Down opens the list on its first group, Return chooses it.
    groups->setFocus();
    QApplication::processEvents();
    QTest::keyClick(groups, Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_TRUE(list->isVisible());
    // The list is wide enough for the group names.
    EXPECT_GE(list->width(), list->sizeHintForColumn(0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(groups->currentText(), QStringLiteral("1"));
    EXPECT_EQ(dialog->lbxGrpLopNr->count(), 2);
    EXPECT_TRUE(dialog->ComboBoxIdbonr->currentText().isEmpty()); // group and barn number exclude each other

    // A click on the arrow, and one on a group of the open list.
    QStyleOptionComboBox option;
    option.initFrom(groups);
    option.editable = true;
    const QRect arrow = groups->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, groups);
    QTest::mouseClick(groups, Qt::LeftButton, {}, arrow.center());
    QApplication::processEvents();
    ASSERT_TRUE(list->isVisible());
    const QModelIndex kor = list->model()->index(groups->findData(QStringLiteral("2")), 0);
    // The list takes no click at once after it opens; on a busy machine the wait can fall
    // short of the list's own, so the farmer's click is repeated while the list stays open.
    for (int attempt = 0; attempt < 5 && list->isVisible(); ++attempt) {
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(kor).center());
        QApplication::processEvents();
    }
    EXPECT_EQ(groups->currentText(), QStringLiteral("2"));
    EXPECT_EQ(dialog->lbxGrpLopNr->count(), 1);
}

TEST_F(MatingWindowTest, OneEventPerFemaleAndDayUntilTheRowIsFetched)
{
    TMainForm &form = start();
    TRegBetGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    type(dialog->DateEdit1, QStringLiteral("2024-05-10"));
    type(dialog->ComboBoxIdbonr, QStringLiteral("31"));
    outsideBull(*dialog, "5", "1234", "56");
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    ASSERT_EQ(events(), 1);

    // A pregnancy check on the same day is another event of that day: refused, also while
    // another window keeps the shared table on other days; its view comes back as it was.
    TableDataSet &shared = DataModule1->uteBetInsDr;
    shared.setFilterText(QStringLiteral("DAINSBET = '2020-01-01'"));
    shared.setFiltered(true);
    type(dialog->ComboBoxIdbonr, QStringLiteral("31"));
    code(*dialog, "2");
    EXPECT_FALSE(dialog->ComboBoxRas->isEnabled());
    EXPECT_TRUE(dialog->ComboBoxIdonr->currentText().isEmpty());
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Händelse finns redan denna dag")));
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_EQ(events(), 1);
    EXPECT_TRUE(shared.filtered());
    EXPECT_EQ(shared.filterText(), QStringLiteral("DAINSBET = '2020-01-01'"));
    EXPECT_EQ(shared.recordCount(), 0);

    // Fetched, the same day changes the row: another bull.
    QTest::mouseClick(dialog->bbnClear, Qt::LeftButton);
    dialog->Events().first();
    QTest::mouseClick(dialog->bbnGetRow, Qt::LeftButton);
    EXPECT_FALSE(dialog->DateEdit1->isEnabled());
    EXPECT_FALSE(dialog->ComboBoxIdbonr->isEnabled());
    EXPECT_EQ(dialog->ComboBoxFor->currentText(), QStringLiteral("05")); // the association as stored
    EXPECT_EQ(dialog->EditBes->text(), QStringLiteral("1234"));
    EXPECT_EQ(dialog->ComboBoxIdonr->currentText(), QStringLiteral("56"));
    boxes.clear();
    dialog->ComboBoxFor->setFocus();
    leave(dialog->EditBes); // "05" is association 5 of the list
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    type(dialog->ComboBoxIdonr, QStringLiteral("57"));
    boxes.clear();
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR, BETJURID FROM yr_betinsdr")),
              QStringList{QStringLiteral("31|SE 0500123410057")});
    EXPECT_TRUE(dialog->DateEdit1->isEnabled());
    // The unsent queue row of that day stays the only one.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")), QStringLiteral("1"));
}

TEST_F(MatingWindowTest, PregnancyCheckAndFreeMatingPeriodClosedLater)
{
    TMainForm &form = start();
    TRegBetGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    // A pregnancy check needs no bull.
    type(dialog->DateEdit1, QStringLiteral("2024-03-01"));
    type(dialog->ComboBoxIdbonr, QStringLiteral("32"));
    code(*dialog, "1");
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("SELECT KDINSBET, KDREDRHU, KDTYPIDF, BETJURID FROM yr_betinsdr")),
              QStringList{QStringLiteral("5|1|NULL|NULL")});
    EXPECT_EQ(value(QStringLiteral("SELECT KDTYP FROM yr_sandcdb")), QStringLiteral("DR"));

    // A free-mating period opened on 1 April ...
    QTest::mouseClick(dialog->bbnClear, Qt::LeftButton);
    type(dialog->ComboBoxIdbonr, QStringLiteral("31"));
    code(*dialog, "3");
    EXPECT_TRUE(dialog->DateEdit2->isEnabled());
    type(dialog->DateEdit1, QStringLiteral("2024-04-01"));
    outsideBull(*dialog, "5", "1234", "56");
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_betinsdr WHERE KDINSBET = 3")), QStringLiteral("1"));

    // ... is closed later with an empty date and a last day after its first day.
    const struct {
        const char *lastDay, *message, *dasdatbp;
    } closings[] = {
        {"2024-04-01", "Sista dag måste vara senare än första dag", "NULL"},
        {"2024-04-20", "", "2024-04-20"},
        {"2024-04-25", "Senaste fribetäckningsperiod har redan sista dag", "2024-04-20"},
    };
    for (const auto &c : closings) {
        boxes.clear();
        dialog->DateEdit1->clear();
        type(dialog->ComboBoxIdbonr, QStringLiteral("31"));
        type(dialog->DateEdit2, QString::fromLatin1(c.lastDay));
        QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
        EXPECT_EQ(boxes.texts().join(u'|'), QString::fromUtf8(c.message)) << c.lastDay;
        EXPECT_EQ(value(QStringLiteral("SELECT DASDATBP FROM yr_betinsdr WHERE KDINSBET = 3")),
                  QString::fromLatin1(c.dasdatbp));
    }
    EXPECT_EQ(events(), 2);
}

TEST_F(MatingWindowTest, RemovalWithdrawsTheUnsentQueueRowAndLeavesASentOne)
{
    TMainForm &form = start();
    TRegBetGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    type(dialog->DateEdit1, QStringLiteral("2024-05-10"));
    outsideBull(*dialog, "5", "1234", "56");
    for (const char *barnNo : {"31", "32"}) {
        type(dialog->ComboBoxIdbonr, QString::fromLatin1(barnNo));
        QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    }
    ASSERT_EQ(events(), 2);
    exec(QStringLiteral("UPDATE yr_sandcdb SET DASAND = '2024-05-11' WHERE IDONR = 302"));

    for (int barnNo : {31, 32}) {
        ASSERT_TRUE(dialog->Events().locate(QStringLiteral("IDBONR"), barnNo));
        boxes.answer(mrNo);
        QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
        EXPECT_EQ(boxes.texts().last(), QStringLiteral("Ska aktuell rad tas bort?"));
        EXPECT_EQ(events(), barnNo == 31 ? 2 : 1);
        ASSERT_TRUE(dialog->Events().locate(QStringLiteral("IDBONR"), barnNo));
        boxes.answer(mrYes);
        QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    }
    EXPECT_EQ(events(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, DASAND FROM yr_sandcdb")), QStringList{QStringLiteral("302|2024-05-11")});
    const QStringList trace = traceLines(dataPath() + QStringLiteral("/RegBetGrDlg.txt"));
    EXPECT_TRUE(trace.contains(QStringLiteral("uteSandCdb.Delete")));
    EXPECT_TRUE(trace.contains(QStringLiteral("End: RegBetGrDlg.bbnDeleteClick")));
}

TEST_F(MatingWindowTest, WriteErrorsRollBackAndAreShown)
{
    TMainForm &form = start();
    TRegBetGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    type(dialog->DateEdit1, QStringLiteral("2024-05-10"));
    outsideBull(*dialog, "5", "1234", "56");
    type(dialog->ComboBoxIdbonr, QStringLiteral("31"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    ASSERT_EQ(events(), 1);

    // Without a journal header nothing can be queued: the event goes too.
    exec(QStringLiteral("CREATE TEMP TABLE saved_besjourn AS SELECT * FROM yr_besjourn"));
    exec(QStringLiteral("DELETE FROM yr_besjourn"));
    type(dialog->ComboBoxIdbonr, QStringLiteral("32"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(events(), 1);
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("yr_besjourn saknar rad"));
    EXPECT_EQ(dialog->ComboBoxIdbonr->currentText(), QStringLiteral("32"));
    exec(QStringLiteral("INSERT INTO yr_besjourn SELECT * FROM saved_besjourn"));

    // A removal that fails keeps the event and its queue row.
    exec(QStringLiteral("CREATE TRIGGER no_removal BEFORE DELETE ON yr_betinsdr BEGIN SELECT RAISE(ABORT, 'låst'); END"));
    boxes.clear();
    ASSERT_TRUE(dialog->Events().locate(QStringLiteral("IDBONR"), 31));
    boxes.answer(mrYes);
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(events(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE DASAND IS NULL")), QStringLiteral("1"));
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(dialog->Events().recordCount(), 1);
}

TEST_F(MatingWindowTest, EntryChecksAreStatusErrors)
{
    TMainForm &form = start();
    TRegBetGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char *date, *barnNo, *association, *herd, *earNo, *message;
    } cases[] = {
        {"2024-05-10", "", "5", "1234", "56", "Löpnr eller en grupp med minst ett hondjur måste anges"},
        {"", "31", "5", "1234", "56", "Datum måste anges"},
        {"2024-05-10", "31", "5", "", "56", "Både förening, besättning och öronnummer måste anges"},
        {"2024-05-10", "31", "", "", "", "Ras eller använd tjur måste anges"},
        {"2024-05-10", "33", "5", "1234", "56", "Löpnummer saknas"},
        {"2019-05-10", "31", "5", "1234", "56", "Datum före födelsedatum"},
    };
    for (const auto &c : cases) {
        boxes.clear();
        QTest::mouseClick(dialog->bbnClear, Qt::LeftButton);
        QTest::mouseClick(dialog->pnlEjBes, Qt::LeftButton);
        type(dialog->DateEdit1, QString::fromLatin1(c.date));
        type(dialog->ComboBoxIdbonr, QString::fromLatin1(c.barnNo));
        type(dialog->ComboBoxFor, QString::fromLatin1(c.association));
        type(dialog->EditBes, QString::fromLatin1(c.herd));
        type(dialog->ComboBoxIdonr, QString::fromLatin1(c.earNo));
        QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter")) << c.message;
    }
    EXPECT_EQ(events(), 0);
}

} // namespace
