// The journal filter, the number series and the supplier and recipient register: their
// rules as tables, and the dialogs driven with keys and clicks on a fixture herd.
#include "JournalFixture.h"

#include "FerboData.h"
#include "FerboOtherSettings.h"
#include "IniFile.h"
#include "JournalViewRules.h"
#include "Serandlg.h"
#include "TestSupport.h"
#include "Visafilt.h"
#include "levupp.h"
#include "nylev.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace FerboTest;

namespace JournalDialogsTests {

// Runs the action on the next modal dialog of the class once it shows.
template <typename Dialog>
void onNextDialog(std::function<void(Dialog &)> action)
{
    // A modal dialog blocks its caller, so this has to be called before the dialog is opened. The
    // zero timer fires once an event loop runs, which is then the dialog's own. The action is
    // copied into the lambda because the parameter is gone by that time.
    QTimer::singleShot(0, [action] {
        // If another kind of widget is the active modal one the action is skipped. The action has
        // to close the dialog itself, or the call that opened it does not return.
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) action(*dialog);
    });
}

TEST(JournalFilterText, ViewConditions)
{
    // Conditions are joined in a fixed order: the stored filter, the removed rows, the side. A
    // stored filter is left out when useFilter is false, showDeleted drops the IDNRVISA condition
    // and jsBoth drops the side. With nothing left the text is empty, without a stray AND.
    const QString lowDate = QStringLiteral("DAHAND >= '2024-01-01'");
    const struct {
        QString journalFilter;
        bool useFilter, showDeleted;
        int side;
        const char *expected;
    } cases[] = {
        {QString(), false, false, Ferbo::jsPlus, "IDNRVISA <> 0 AND IDSIDA = '+'"},
        {lowDate, true, false, Ferbo::jsMinus, "DAHAND >= '2024-01-01' AND IDNRVISA <> 0 AND IDSIDA = '-'"},
        {lowDate, false, false, Ferbo::jsBoth, "IDNRVISA <> 0"},
        {lowDate, true, true, Ferbo::jsBoth, "DAHAND >= '2024-01-01'"},
        {QString(), false, true, Ferbo::jsBoth, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Ferbo::JournalViewFilter(c.journalFilter, c.useFilter, c.showDeleted, c.side),
                  QString::fromUtf8(c.expected));
}

class JournalFilterDialog : public ::testing::Test {
protected:
    QString ini() const { return inst.globals->IniFileName(); }
    // Writes a range straight into the file, past the dialog, so reading can be tested by itself.
    void write(const char *key, const QString &value) { IniFile(ini()).WriteString(QStringLiteral("Filter"), QLatin1String(key), value); }

    FerboInstallation inst;
    TestSupport::MessageBoxRecorder boxes;
};

TEST_F(JournalFilterDialog, FilterTextFromTheStoredRanges)
{
    EXPECT_EQ(Ferbo::ReadJournalFilter(ini()), QString());
    // The stored text is turned into a number before it enters the condition, hence 7 and not 007.
    write("Numlow", QStringLiteral("007"));
    EXPECT_EQ(Ferbo::ReadJournalFilter(ini()), QStringLiteral("IDNRSIDA >= 7"));
    // Removes the number range, so the next result can come from the date alone.
    IniFile(ini()).EraseSection(QStringLiteral("Filter"));
    write("Datelow", QStringLiteral("2024-03-01"));
    EXPECT_EQ(Ferbo::ReadJournalFilter(ini()), QStringLiteral("DAHAND >= '2024-03-01'"));
}

TEST_F(JournalFilterDialog, FirstUseShowsTheDefaultsAndOkStoresThem)
{
    Ferbo::TFilterVisaDlg dialog(ini());
    EXPECT_EQ(dialog.daeDatumFom->text(), QString());
    EXPECT_EQ(dialog.daeDatumTom->text(), QString());
    // Without a stored section the numbers are prefilled with the widest range while the dates
    // stay empty.
    EXPECT_EQ(dialog.edtNrFom->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.edtNrTom->text(), QStringLiteral("999999"));
    QTest::mouseClick(dialog.bbnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The empty dates add no condition, but the number defaults are stored like typed values and
    // from now on give both bounds.
    EXPECT_EQ(Ferbo::ReadJournalFilter(ini()), QStringLiteral("IDNRSIDA >= 0 AND IDNRSIDA <= 999999"));
}

TEST_F(JournalFilterDialog, TypingAndLeavingTheEdits)
{
    Ferbo::TFilterVisaDlg dialog(ini());
    dialog.show();
    // Keyboard focus goes to widgets of the active window, and the date edits react to losing it.
    // Without this the focus changes below might not reach them.
    QApplication::setActiveWindow(&dialog);
    // Only digits reach a number edit.
    dialog.edtNrFom->clear();
    // The letter, the quote and the minus are dropped as they are typed, leaving 123. The edit was
    // cleared first because it starts with the default 0.
    QTest::keyClicks(dialog.edtNrFom, QStringLiteral("1a2'-3"));
    EXPECT_EQ(dialog.edtNrFom->text(), QStringLiteral("123"));
    // Six digits become the full date when the edit is left.
    dialog.daeDatumFom->setFocus();
    QTest::keyClicks(dialog.daeDatumFom, QStringLiteral("240115"));
    // Moving the focus away is what completes the date: 240115 becomes 2024-01-15.
    dialog.daeDatumTom->setFocus();
    EXPECT_EQ(dialog.daeDatumFom->text(), QStringLiteral("2024-01-15"));
    EXPECT_TRUE(boxes.shown().isEmpty());
    // A date that does not convert is reported and keeps the dialog open on OK.
    QTest::keyClicks(dialog.daeDatumTom, QStringLiteral("2024-13-45"));
    QTest::mouseClick(dialog.bbnOk, Qt::LeftButton);
    // ASSERT, since last() on an empty list is not allowed.
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().last().text, QStringLiteral("Datum har fel format!"));
    EXPECT_EQ(boxes.shown().last().caption, QStringLiteral("Födelsedatum"));
    EXPECT_TRUE(dialog.isVisible());
    // The number range and the first date were valid, yet nothing is written: the ranges are
    // stored together or not at all.
    EXPECT_FALSE(IniFile(ini()).SectionExists(QStringLiteral("Filter")));
    dialog.daeDatumTom->setText(QStringLiteral("2024-12-31"));
    QTest::mouseClick(dialog.bbnOk, Qt::LeftButton);
    // All four bounds appear, dates before numbers. 123 is what was left of the typed text and
    // 999999 is the untouched default.
    EXPECT_EQ(Ferbo::ReadJournalFilter(ini()),
              QStringLiteral("DAHAND >= '2024-01-15' AND DAHAND <= '2024-12-31' AND IDNRSIDA >= 123 AND IDNRSIDA <= 999999"));
}

TEST_F(JournalFilterDialog, CancelLeavesTheStoredRanges)
{
    write("Numhigh", QStringLiteral("40"));
    Ferbo::TFilterVisaDlg dialog(ini());
    EXPECT_EQ(dialog.edtNrTom->text(), QStringLiteral("40"));
    // Changes one range that is stored and, below, one that is not, so that both overwriting and
    // adding a key would be noticed.
    dialog.edtNrTom->setText(QStringLiteral("99"));
    dialog.daeDatumFom->setText(QStringLiteral("2024-01-01"));
    QTest::mouseClick(dialog.bbnCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    const IniFile file(ini());
    EXPECT_EQ(file.ReadString(QStringLiteral("Filter"), QStringLiteral("Numhigh"), QString()), QStringLiteral("40"));
    // Datelow had no entry before, and cancelling must not create one.
    EXPECT_FALSE(file.ValueExists(QStringLiteral("Filter"), QStringLiteral("Datelow")));
}

// The register lookup is passed in as a function, so the rules run here without a database. The
// first check that fails decides: focus 1 points at the bull series, 2 at the heifer series, and 0
// with an empty message means that both are accepted.
TEST(NumberSeriesChecks, FiveChecksInOrder)
{
    const QString missing = QStringLiteral("Nummer måste anges!");
    const QString same = QStringLiteral("Nummerserien är upptagen. Samma nummer för båda könen!");
    const QString taken = QStringLiteral("Nummerserien är upptagen. Djur med detta öronnummer finns!");
    // The register of the fake: 7 is a bull's number, 8 a heifer's.
    QStringList asked;
    // An empty sex asks about both. So 7 is found for "" and "1", and 8 for "" and "2", which is
    // why bull series 8 is taken without separate series but free with them.
    const auto registerHas = [&asked](const QString &number, const QString &sex) {
        asked << number + u'/' + sex;
        return (number == QLatin1String("7") && sex != QLatin1String("2"))
            || (number == QLatin1String("8") && sex != QLatin1String("1"));
    };
    // The series are compared as numbers, so "5" and "05" are the same. An empty heifer series is
    // an error with separate series and accepted without them.
    const struct {
        const char *bulls, *heifers;
        bool separate;
        QString message;
        int focus;
    } cases[] = {
        {"", "5", false, missing, 1},
        {" ", "", true, missing, 1},
        {"5", "", true, missing, 2},
        {"5", "05", false, same, 1}, // the hidden heifer series counts
        {"5", "5", true, same, 1},
        {"7", "", false, taken, 1},  // either sex without separate series
        {"8", "", false, taken, 1},
        {"8", "9", true, QString(), 0}, // with separate series only bulls count for the bull series
        {"7", "9", true, taken, 1},
        {"5", "8", true, taken, 2},
        {"5", "8", false, taken, 2}, // the hidden heifer series is checked too
        {"5", "", false, QString(), 0},
    };
    for (const auto &c : cases) {
        const Ferbo::TSeriesCheck check =
            Ferbo::CheckSeries({QLatin1String(c.bulls), QLatin1String(c.heifers), c.separate}, registerHas);
        // The streamed inputs name the failing case, since all of them run through this one line.
        EXPECT_EQ(check.Message, c.message) << c.bulls << "/" << c.heifers << " " << c.separate;
        EXPECT_EQ(check.Focus, c.focus) << c.bulls << "/" << c.heifers << " " << c.separate;
    }
}

// Works on a herd with one animal of each sex and with both series set, so the check can be run
// against real rows and the dialog against a real journal header. The data module has its tables
// open, because the dialog has to share yr_besjourn with it.
class NumberSeries : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst.openHerd();
        dm = std::make_unique<Ferbo::TDataModule1>(*inst.db, *inst.globals);
        dm->OpenTables(1);
        // The numbers checked against the series are the 12 and 20 given after the identity, not
        // the 1001 and 1002 inside it. The second animal is departed and still keeps its number
        // taken.
        h.animal({QStringLiteral("SE"), kHerd, 1001, 1, 2020}, 12, "A");
        h.animal({QStringLiteral("SE"), kHerd, 1002, 2, 2020}, 20, "U");
        // 30 is the bull series, 40 the heifer series and KDSONR = 1 stands for separate series.
        h.exec(QStringLiteral("UPDATE yr_besjourn SET IDSONRT = 30, IDSONRK = 40, KDSONR = 1"));
    }
    // Reads the database itself, so values that are just typed in the dialog do not show. The flag
    // is converted to int to compare equal with the literal 1.
    QVariantList stored() const
    {
        QSqlQuery q(inst.herd());
        q.exec(QStringLiteral("SELECT IDSONRT, IDSONRK, KDSONR FROM yr_besjourn"));
        q.next();
        return {q.value(0), q.value(1), q.value(2).toInt()};
    }

    FerboInstallation inst;
    // Built on inst and therefore declared after it.
    JournalHerd h{inst};
    std::unique_ptr<Ferbo::TDataModule1> dm;
    TestSupport::MessageBoxRecorder boxes;
};

TEST_F(NumberSeries, TakenCountsEveryAnimalAndBindsTheNumber)
{
    EXPECT_TRUE(Ferbo::SeriesTaken(inst.herd(), QStringLiteral("12"), QString()));
    // Sex 1 holds number 12 and sex 2 does not, so the same number is taken or free depending on
    // the sex asked for. The empty sex above covers both.
    EXPECT_TRUE(Ferbo::SeriesTaken(inst.herd(), QStringLiteral("12"), QStringLiteral("1")));
    EXPECT_FALSE(Ferbo::SeriesTaken(inst.herd(), QStringLiteral("12"), QStringLiteral("2")));
    EXPECT_TRUE(Ferbo::SeriesTaken(inst.herd(), QStringLiteral("20"), QStringLiteral("2"))); // departed
    // Pasted into the statement, the first text would match any animal and the second would empty
    // the table. Bound, each is a number nobody has, and the count of 2 below shows that both
    // animals are still there.
    for (const char *hostile : {"12' OR '1'='1", "1'; DELETE FROM yr_harst; --"})
        EXPECT_FALSE(Ferbo::SeriesTaken(inst.herd(), QLatin1String(hostile), QString())) << hostile;
    EXPECT_EQ(SqliteDb::selectValue(inst.herd(), QStringLiteral("SELECT COUNT(*) FROM yr_harst")).toInt(), 2);
}

TEST_F(NumberSeries, DialogShowsTheSeriesAndStoresOnlyOnOk)
{
    {
        Ferbo::TSerieDlg dialog(*inst.db, dm.get());
        EXPECT_FALSE(dm->uteBesJourn.isActive()); // the data module's copy is closed meanwhile
        // Set before the dialog is shown, so that the heifer edit has the focus from the start.
        dialog.FocusHint = 2;
        dialog.setWindowTitle(QStringLiteral("Nummerserier saknas"));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // Lets the pending show and focus events be handled before the focus is looked at.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), dialog.dbeSerie2);
        EXPECT_EQ(dialog.lblSerie1->text(), QStringLiteral("&Tjurar:"));
        EXPECT_TRUE(dialog.dbeSerie2->isVisible());
        // The stored flag is 1, so the box starts checked and this click turns separate series
        // off. One series then serves both sexes: its label changes and the heifer edit is hidden.
        QTest::mouseClick(dialog.CheckBox1, Qt::LeftButton);
        EXPECT_EQ(dialog.lblSerie1->text(), QStringLiteral("S&amtliga:"));
        EXPECT_FALSE(dialog.dbeSerie2->isVisible());
        // Clearing the series and cancelling stores nothing.
        dialog.dbeSerie1->clear();
        dialog.reject();
    }
    // The inner block has ended and the dialog is gone, so the data module must have its table
    // back by now.
    EXPECT_TRUE(dm->uteBesJourn.isActive());
    EXPECT_EQ(stored(), (QVariantList{30, 40, 1}));
    {
        Ferbo::TSerieDlg dialog(*inst.db, dm.get());
        dialog.show();
        // A number an animal holds keeps the dialog open with the heifer edit focused.
        dialog.dbeSerie2->clear();
        // 20 belongs to the departed animal of sex 2. The series are separate, so the heifer
        // series is checked against that sex and refused.
        QTest::keyClicks(dialog.dbeSerie2, QStringLiteral("20"));
        dialog.accept();
        EXPECT_EQ(boxes.texts(), QStringList{"Nummerserien är upptagen. Djur med detta öronnummer finns!"});
        EXPECT_TRUE(dialog.isVisible());
        // The refused value must not have reached the database, even for a moment that a later
        // cancel would have to undo.
        EXPECT_EQ(stored(), (QVariantList{30, 40, 1}));
        dialog.dbeSerie2->setText(QStringLiteral("41"));
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(stored(), (QVariantList{30, 41, 1}));
}

// Starts each test with two suppliers, entered in falling order of number so that the sorting of
// the list can be seen. Expectations are read from yr_levppn for what is stored and from the grid
// for what is shown, as an edit may be typed but not yet saved.
class SupplierRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst.openHerd();
        h.supplier(123456, QStringLiteral("Norrgården"));
        h.supplier(22, QStringLiteral("Ekbacka"));
    }
    QString name(int ppn) const
    {
        return SqliteDb::selectValue(inst.herd(), QStringLiteral("SELECT namn FROM yr_levppn WHERE ppn = ?"), {ppn}).toString();
    }
    int count() const { return SqliteDb::selectValue(inst.herd(), QStringLiteral("SELECT COUNT(*) FROM yr_levppn")).toInt(); }
    QString listed(Ferbo::TLevppnDlg &d, int row, int column) const
    {
        return d.Grid()->model()->index(row, column).data().toString();
    }

    FerboInstallation inst;
    JournalHerd h{inst};
    TestSupport::MessageBoxRecorder boxes;
};

TEST_F(SupplierRegister, NewNumberSelectsOrAdds)
{
    Ferbo::TLevppnDlg dialog(*inst.db);
    // Sorted as numbers, 22 comes before 123456; sorted as text it would be the other way round.
    EXPECT_EQ(listed(dialog, 0, 0), QStringLiteral("SE-22")); // by number
    EXPECT_EQ(listed(dialog, 1, 1), QStringLiteral("Norrgården"));
    // A known number becomes the current entry; nothing is added.
    onNextDialog<Ferbo::TNyLevDlg>([](Ferbo::TNyLevDlg &d) {
        EXPECT_FALSE(d.OKBtn->isEnabled());
        // The x is dropped, so the edit holds 123456, a number that is already registered.
        QTest::keyClicks(d.Edit2, QStringLiteral("12x3456"));
        EXPECT_EQ(d.Edit2->text(), QStringLiteral("123456"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    // Blocks until the dialog is closed, which the action queued above does by clicking OK.
    dialog.NewLevBtnClick();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(dialog.Edit(QStringLiteral("NAMN"))->text(), QStringLiteral("Norrgården"));
    EXPECT_EQ(dialog.Grid()->currentIndex().row(), 1);
    // A new number is added and shown with "SE-" and an empty name, ready to be filled in.
    EXPECT_TRUE(dialog.SelectOrAdd(QStringLiteral("555")));
    EXPECT_EQ(count(), 3);
    // 555 falls between 22 and 123456, so the new entry takes row 1 and Norrgården moves down.
    EXPECT_EQ(listed(dialog, 1, 0), QStringLiteral("SE-555"));
    EXPECT_EQ(listed(dialog, 1, 1), QString());
    EXPECT_EQ(dialog.Edit(QStringLiteral("SEFILL"))->text(), QStringLiteral("SE-555"));
    QTest::keyClicks(dialog.Edit(QStringLiteral("NAMN")), QStringLiteral("Solgarden"));
    // Choosing another entry stores the change.
    dialog.Grid()->setCurrentIndex(dialog.Grid()->model()->index(0, 0));
    // Typing alone changes the edit; it is the move to row 0 that writes the name to the database.
    EXPECT_EQ(name(555), QStringLiteral("Solgarden"));
    // So does closing.
    QTest::keyClicks(dialog.Edit(QStringLiteral("ADRESS")), QStringLiteral("Byvagen 1"));
    dialog.accept();
    // The selection was moved to row 0, so the address belongs to supplier 22 and not to the one
    // just added.
    EXPECT_EQ(SqliteDb::selectValue(inst.herd(), QStringLiteral("SELECT adress FROM yr_levppn WHERE ppn = 22")).toString(),
              QStringLiteral("Byvagen 1"));
}

TEST_F(SupplierRegister, RemovingAsksFirst)
{
    // A journal row naming supplier 22 makes the first question a warning.
    h.journal("INK", {QStringLiteral("SE"), kHerd, 7, 2, 2020}, "2024-01-01", 7, {{"IDBESML", 22}});
    Ferbo::TLevppnDlg dialog(*inst.db);
    // The answer is lined up before the click, because the question is asked inside it.
    boxes.answer(Host::IdNo);
    dialog.DeleteBtnClick();
    EXPECT_EQ(count(), 2);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().at(0).text.contains(QStringLiteral("Journalen har registreringar med SE-22")));
    boxes.answer(Host::IdYes);
    dialog.DeleteBtnClick();
    EXPECT_EQ(count(), 1);
    // The journal row keeps its supplier number after the register entry is gone.
    EXPECT_EQ(SqliteDb::selectValue(inst.herd(), QStringLiteral("SELECT idbesml FROM yr_journal")).toInt(), 22);
    // An entry no journal row names is asked about plainly.
    boxes.answer(Host::IdYes);
    dialog.DeleteBtnClick();
    EXPECT_EQ(count(), 0);
    // The third box of the test, after the refused and the accepted question about SE-22. The
    // remaining entry became the current one without being selected.
    EXPECT_EQ(boxes.shown().at(2).text, QStringLiteral("Ska SE-123456 tas bort ur registret?"));
}

} // namespace
