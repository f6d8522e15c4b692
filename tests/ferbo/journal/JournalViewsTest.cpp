// The two journal windows offscreen on a fixture herd: the side and filter conditions,
// the eight sort orders, the calculated fields, the colours, the memo columns, the
// activation protocol with the main window and the way back to the neighbouring row
// after a removal.
#include "JournalFixture.h"

#include "Andrareg.h"
#include "Borttag.h"
#include "RegistrationRemoval.h"
#include "CodeListRoutines.h"
#include "GridUtils.h"
#include "SqliteDb.h"
#include "FerboData.h"
#include "FerboMainForm.h"
#include "FixedColumnGrid.h"
#include "IniFile.h"
#include "JournalGridModel.h"
#include "JournalViewRules.h"
#include "TestSupport.h"
#include "Visareg.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QScrollBar>
#include <QTimer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace FerboTest;

namespace JournalViewsTests {

// The AnimalId fields are country, herd, number, sex and year of birth. In these tests sex 1 is
// the male and 2 the female.
const AnimalId cow101{QStringLiteral("SE"), kHerd, 101, 2, 2018};
const AnimalId heifer201{QStringLiteral("SE"), kHerd, 201, 2, 2023};
const AnimalId bull301{QStringLiteral("SE"), kHerd, 301, 1, 2022};
const AnimalId cow401{QStringLiteral("SE"), kHerd, 401, 2, 2017};
// This calf gets a journal row but no yr_harst row, so what the views show for it has to come from
// the journal alone.
const AnimalId stillborn1{QStringLiteral("SE"), kHerd, 1, 1, 2024};

// The expected identities take the digit from SeIdentityCheckDigit, so the tests check where it
// stands in the text, between the number and the year, and not how it is worked out.
QString checkDigit(int herd, int number) { return SeIdentityCheckDigit(QString::number(herd), QString::number(number)); }

// Both memo texts are longer than what their columns show (30 and 60 characters), so a cut text
// can be told from a whole one.
const QString kNote = QStringLiteral("Köpt på auktion i Skara, levererad med egen transport av säljaren");
const QString kTransport = QString(100, u'x');

// Builds one herd with seven registrations and the main window on top of it, anew for each test.
// The counts, orders and side numbers expected below are all worked out from the rows in SetUp, so
// a row added there changes many of them. A test that needs more rows adds them itself before it
// opens a view, as NrColumnFollowsTheGridAfterASideChange does.
class JournalViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The herd must be open before any row is written, and the rows are written before the
        // data module opens its tables and before a view exists.
        inst.openHerd();
        inst.exec(inst.common(), QStringLiteral("INSERT INTO yr_ras (IDRAS, BETEXTL, BETEXTK) VALUES "
                                                "(1, 'Svensk röd och vit boskap', 'SRB'), (2, 'Svensk låglandsboskap', 'SLB')"));
        // This cow has two sources for the father, station 12 with code 345 and stud-book number
        // 9876, so CalculatedFields can tell which one wins. KVKALV 99 stands for an unknown
        // calving number.
        h.animal(cow101, 1, "A",
                 {{"KVKALV", 99}, {"KDRASD2", 1}, {"BEDJUR", "Stjärna"}, {"IDTJC", 12}, {"IDKODNR", 345},
                  {"IDSTAMF", 9876}, {"IDFORM", "SE"}, {"IDBESM", kHerd}, {"IDONRM", 55}, {"IDFAARM", 2012}});
        // Here the father is given by a full identity in the IDFORF to IDFAARF columns, the second
        // of the three ways a father can be shown.
        h.animal(heifer201, 2, "A",
                 {{"KVKALV", 3}, {"IDFORF", "SE"}, {"IDBESF", 54321}, {"IDONRF", 77}, {"IDFAARF", 2015}});
        // Inactive ("U") because of the departure utg301 below; removing that departure has to
        // bring the animal back to "A". The father has only a stud-book number, with breed 2 in
        // KDRASD2F.
        h.animal(bull301, 3, "U", {{"KVKALV", 99}, {"IDSTAMF", 4711}, {"KDRASD2F", 2}});
        h.animal(cow401, 4, "A");
        // Journal numbers run 1 to 7 in the order of these calls, while each side counts on its
        // own: the + side gets 1 to 5 (ib101, ink201, ink301, fod1, ink401) and the - side 1 and 2
        // (utg301, utg401). Changing the order of the calls changes the numbers the tests expect.
        j.ib101 = h.journal("IB", cow101, "2024-01-01", 1);
        j.ink201 = h.journal("INK", heifer201, "2024-02-01", 2,
                             {{"IDBESML", 555555}, {"BEMOTTLEV", kNote}, {"BETRANSP", kTransport}});
        j.ink301 = h.journal("INK", bull301, "2023-05-01", 3);
        j.utg301 = h.journal("UTG", bull301, "2024-03-01", 3);
        j.fod1 = h.journal(QString::fromUtf8("FÖD"), stillborn1, "2024-09-01", 0, {{"KDID", 1}});
        j.ink401 = h.journal("INK", cow401, "2022-01-01", 4);
        j.utg401 = h.journal("UTG", cow401, "2022-06-01", 4);
        // Turns utg401 into a removed registration: IDNRVISA goes to 0 while the side number stays
        // 2. With DAANDR set as well, the row is the one for which the colour of a removal has to
        // win over that of a change.
        h.exec(QStringLiteral("UPDATE yr_journal SET IDNRVISA = 0, DAANDR = '2023-01-01' WHERE IDNRHAND = ?"), {j.utg401});

        dm = std::make_unique<Ferbo::TDataModule1>(*inst.db, *inst.globals);
        dm->OpenTables(1);
        form = std::make_unique<Ferbo::TMainForm>(*inst.globals, *inst.db);
        // The form gets a plain pointer, so the data module must outlive it.
        form->SetDataModule(dm.get());
        // The size matters to NrColumnStaysWhenTheGridScrollsSideways, which needs a window too
        // narrow for all the columns.
        form->resize(1000, 700);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        // The form goes first because it still points to the data module.
        form.reset();
        dm.reset();
    }

    // The journal numbers of the view's rows in their order.
    static QList<int> order(Ferbo::TJournalView &view)
    {
        QList<int> numbers;
        // Looked up once, as the field's place is the same for all rows.
        const int f = view.uteJournal.fieldIndex(QStringLiteral("IDNRHAND"));
        for (int row = 0; row < view.uteJournal.recordCount(); ++row) numbers << view.uteJournal.valueAt(row, f).toInt();
        return numbers;
    }
    // Makes the registration the current row, which both shown() and the animal data set work
    // from. Wrap the call in ASSERT_TRUE: after a failed search the checks that follow would read
    // some other row.
    static bool goTo(Ferbo::TJournalView &view, int journalNo)
    {
        return view.uteJournal.locate(QStringLiteral("IDNRHAND"), journalNo);
    }
    // Gives the text the journal grid shows for a field in the current row, after calculation and
    // cutting, and not the stored value. The column is found by its field name, so the helper does
    // not depend on the column order.
    static QString shown(Ferbo::TJournalView &view, const char *field)
    {
        auto *model = view.JournalModel();
        // recNo() counts from 1 and model rows from 0, hence the minus one below.
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal, GridFieldNameRole).toString() == QLatin1String(field))
                return model->index(view.uteJournal.recNo() - 1, c).data().toString();
        // A field without a column gives "?" and not an empty text, so a check for an empty cell
        // cannot pass just because the column is gone.
        return QStringLiteral("?");
    }

    // Declared before h, which keeps a reference to it.
    FerboInstallation inst;
    JournalHerd h{inst};
    std::unique_ptr<Ferbo::TDataModule1> dm;
    std::unique_ptr<Ferbo::TMainForm> form;
    TestSupport::MessageBoxRecorder boxes;
    // Journal numbers by category and animal, filled in by SetUp; utg301 is the departure of
    // bull301.
    struct {
        int ib101, ink201, ink301, utg301, fod1, ink401, utg401;
    } j{};
};

TEST_F(JournalViews, SideBoxesAndJournalFilter)
{
    Ferbo::TAndraRegDlg *view = Ferbo::ShowAndraReg(*form);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->uteJournal.filterText(), QStringLiteral("IDNRVISA <> 0"));
    // Seven registrations less the removed utg401.
    EXPECT_EQ(view->uteJournal.recordCount(), 6);
    view->ChooseSide(Ferbo::jsPlus);
    EXPECT_EQ(view->uteJournal.filterText(), QStringLiteral("IDNRVISA <> 0 AND IDSIDA = '+'"));
    EXPECT_EQ(view->uteJournal.recordCount(), 5);
    view->ChooseSide(Ferbo::jsMinus);
    // Showing removed rows drops the IDNRVISA condition, so the - side goes from one row to two.
    QTest::mouseClick(view->chbShowDeleted, Qt::LeftButton);
    EXPECT_EQ(order(*view).size(), 2); // both departures, the removed one too

    // The journal filter applies while its box is ticked.
    IniFile(inst.globals->IniFileName()).WriteString(QStringLiteral("Filter"), QStringLiteral("Datelow"), QStringLiteral("2024-01-01"));
    // The form holds the filter it has read; a new value in the ini file counts only after this
    // call.
    form->ReadJournalFilter();
    // Unticks the box again, which brings the IDNRVISA condition back for the expected text below.
    QTest::mouseClick(view->chbShowDeleted, Qt::LeftButton);
    QTest::mouseClick(view->chbUseFilter, Qt::LeftButton);
    EXPECT_EQ(view->uteJournal.filterText(), QStringLiteral("DAHAND >= '2024-01-01' AND IDNRVISA <> 0 AND IDSIDA = '-'"));
    // utg301 is dated 2024-03-01 and passes the lower date limit. The other departure fails twice,
    // by its date in 2022 and by its number 0.
    EXPECT_EQ(order(*view), QList<int>{j.utg301});

    // A stored value that is no date cannot widen the filter: it is reported and left out.
    IniFile(inst.globals->IniFileName()).WriteString(QStringLiteral("Filter"), QStringLiteral("Datelow"), QStringLiteral("x' OR '1'='1"));
    form->ReadJournalFilter();
    // No box is clicked this time, so the filter has to be built again by hand.
    view->SetJournalTableFilters();
    // The recorder has run since the start of the test, so this also says that the valid date gave
    // no message.
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(view->uteJournal.filterText(), QStringLiteral("IDNRVISA <> 0 AND IDSIDA = '-'"));
}

TEST_F(JournalViews, EightSortOrdersFollowTheCatalogue)
{
    Ferbo::TAndraRegDlg *view = Ferbo::ShowAndraReg(*form);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->SortIndex, Ferbo::DefaultJournalSort);
    // With removed rows shown, all seven registrations take part in each order.
    QTest::mouseClick(view->chbShowDeleted, Qt::LeftButton);
    // Items 2 and 3 go by date, from ink401 (2022-01-01) to fod1 (2024-09-01) and back. Item 5
    // groups by category: FÖD, IB, INK, UTG. Items 4, 6 and 7 give the same list in this herd,
    // with the animals by rising number and the stillborn calf at the end.
    const QList<int> expected[] = {
        {j.ib101, j.utg301, j.ink201, j.utg401, j.ink301, j.fod1, j.ink401}, // Nr: the number within the side
        {j.ink401, j.fod1, j.ink301, j.ink201, j.utg401, j.ib101, j.utg301},
        {j.ink401, j.utg401, j.ink301, j.ib101, j.ink201, j.utg301, j.fod1},
        {j.fod1, j.utg301, j.ink201, j.ib101, j.ink301, j.utg401, j.ink401},
        {j.ib101, j.ink201, j.ink301, j.utg301, j.ink401, j.utg401, j.fod1}, // stillborn (KDID 1) last
        {j.fod1, j.ib101, j.ink201, j.ink301, j.ink401, j.utg301, j.utg401},
        {j.ib101, j.ink201, j.ink301, j.utg301, j.ink401, j.utg401, j.fod1},
        {j.ib101, j.ink201, j.ink301, j.utg301, j.ink401, j.utg401, j.fod1},
    };
    for (int item = 0; item < Ferbo::JournalSortCount; ++item) {
        // The button's id in the group is the sort item's index, so the buttons must keep the
        // order of the catalogue.
        view->rgpSort->button(item)->click();
        EXPECT_EQ(view->SortIndex, item);
        EXPECT_EQ(view->property("sortIndex").toInt(), item);
        const QList<int> rows = order(*view);
        if (item == 0 || item == 1) {
            // Numbers within the side repeat on both sides: only the numbers are ordered.
            QList<int> sideNumbers;
            const int f = view->uteJournal.fieldIndex(QStringLiteral("IDNRSIDA"));
            for (int r = 0; r < rows.size(); ++r) sideNumbers << view->uteJournal.valueAt(r, f).toInt();
            // The same numbers sorted by the test itself serve as the expectation: 1, 1, 2, 2, 3,
            // 4, 5, and the reverse for item 1.
            QList<int> sortedNumbers = sideNumbers;
            std::sort(sortedNumbers.begin(), sortedNumbers.end());
            if (item == 1) std::reverse(sortedNumbers.begin(), sortedNumbers.end());
            EXPECT_EQ(sideNumbers, sortedNumbers) << item;
        } else {
            EXPECT_EQ(rows, expected[item]) << Ferbo::JournalSort(item).Text;
        }
    }
    // "Nr" shows the number shown, 0 for a removed row, while it sorts by the side number.
    ASSERT_TRUE(goTo(*view, j.utg401));
    EXPECT_EQ(shown(*view, "IDNRVISA"), QStringLiteral("0"));
}

// Each goTo moves the journal's current row and the animal data set follows by itself, so journal
// fields are read through shown() and animal fields through animal() with no step in between.
TEST_F(JournalViews, CalculatedFields)
{
    Ferbo::TVisaRegDlg *view = Ferbo::ShowVisaReg(*form);
    ASSERT_TRUE(view);
    ASSERT_TRUE(goTo(*view, j.fod1));
    // KDID 1 puts this word in place of the herd number, and the other parts of the identity stay
    // empty.
    EXPECT_EQ(shown(*view, "VISBES"), QStringLiteral("Dödfödd"));
    for (const char *empty : {"VISFOR", "VISIDONR", "VISBONR"}) EXPECT_EQ(shown(*view, empty), QString()) << empty;
    EXPECT_EQ(shown(*view, "BKON"), QStringLiteral("T"));

    ASSERT_TRUE(goTo(*view, j.ink201));
    EXPECT_EQ(shown(*view, "VISBES"), QStringLiteral("12345"));
    EXPECT_EQ(shown(*view, "LEVMOTID"), QStringLiteral("SE-555555"));
    EXPECT_EQ(shown(*view, "BKON"), QStringLiteral("K"));
    // Memo columns show as much as 1.5 times their width: 30 and 60 characters.
    EXPECT_EQ(shown(*view, "BEMOTTLEV"), kNote.left(30));
    EXPECT_EQ(shown(*view, "BETRANSP"), kTransport.left(60));

    const auto animal = [view](const char *field) { return view->uteHarst.value(QLatin1String(field)).toString(); };
    EXPECT_EQ(animal("ONUMMER"), QStringLiteral("3"));
    // The calculated text puts the check digit between the animal's number and the year.
    EXPECT_EQ(animal("IDFADER"), QStringLiteral("SE-54321-77-") + checkDigit(54321, 77) + QStringLiteral("-2015"));
    ASSERT_TRUE(goTo(*view, j.ib101));
    // KVKALV 99 becomes a word for a cow. bull301 has 99 too but shows nothing, as the check
    // further down says.
    EXPECT_EQ(animal("ONUMMER"), QStringLiteral("Okänt"));
    EXPECT_EQ(animal("IDFADER"), QStringLiteral("12-345")); // station and code before the stud-book number
    EXPECT_EQ(animal("IDMODER"), QStringLiteral("SE-12345-55-") + checkDigit(12345, 55) + QStringLiteral("-2012"));
    EXPECT_EQ(animal("BERAS"), QStringLiteral("SRB"));
    // The show view writes the animal's short name to the status line.
    EXPECT_EQ(form->StatusInfoText()->text(), QStringLiteral("Stjärna"));
    ASSERT_TRUE(goTo(*view, j.ink301));
    EXPECT_EQ(animal("ONUMMER"), QString()); // a male has no calving number
    // With neither an identity nor a station and code, the stud-book number is used, after the
    // short name of the breed in KDRASD2F (2 is SLB).
    EXPECT_EQ(animal("IDFADER"), QStringLiteral("SLB-4711"));
    EXPECT_EQ(animal("IDMODER"), QString());
    ASSERT_TRUE(goTo(*view, j.ink401));
    EXPECT_EQ(animal("IDFADER"), QString()); // nothing known of the father
    // Two title lines in the animal grid.
    EXPECT_EQ(view->HarstModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Födelse-\ndatum"));
}

// Each case gives a category, whether the row is changed or removed, and the two colour settings.
// Removal is tested first and depends on fargabort alone, so it is red even with fargareg off.
// With fargabort off, a row both changed and removed falls back to the silver of a change. Only
// then does the category decide, and no value means the row gets no colour of its own.
TEST(JournalRowColours, RulesInOrder)
{
    const QColor silver(192, 192, 192), red(255, 0, 0);
    const struct {
        const char *category;
        bool changed, removed, fargareg, fargabort;
        std::optional<QColor> colour;
    } cases[] = {
        {"INK", false, false, true, true, QColor(0, 0, 255)},
        {"UTG", false, false, true, true, QColor(128, 0, 0)},
        {"T-U", false, false, true, true, QColor(128, 0, 128)},
        {"RET", false, false, true, true, QColor(128, 128, 0)},
        {"FÖD", false, false, true, true, QColor(0, 128, 0)},
        {"IB", false, false, true, true, QColor(0, 0, 128)},
        {"T-I", false, false, true, true, QColor(255, 0, 255)},
        {"RTI", false, false, true, true, QColor(0, 128, 128)},
        {"INK", true, false, true, true, silver},
        {"UTG", true, true, true, true, red}, // removed wins over changed
        {"UTG", true, true, false, true, red},
        {"UTG", true, true, true, false, silver},
        {"INK", false, false, false, true, std::nullopt},
        {"XYZ", false, false, true, true, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Ferbo::JournalRowColour(QString::fromUtf8(c.category), c.changed, c.removed, c.fargareg, c.fargabort),
                  c.colour)
            << c.category << c.changed << c.removed << c.fargareg << c.fargabort;
    // Half characters round to the even neighbour: 5 gives 7.5 and so 8, but 3 gives 4.5 and so 4.
    // Rounding halves up would give 5 there.
    const int widths[][2] = {{20, 30}, {40, 60}, {5, 8}, {3, 4}, {1, 2}, {0, 0}};
    for (const auto &w : widths) EXPECT_EQ(Ferbo::MemoDisplayChars(w[0]), w[1]) << w[0];
}

TEST_F(JournalViews, RemovedDepartureIsRedInTheGrid)
{
    Ferbo::TAndraRegDlg *view = Ferbo::ShowAndraReg(*form);
    QTest::mouseClick(view->chbShowDeleted, Qt::LeftButton);
    ASSERT_TRUE(goTo(*view, j.utg401));
    // The colour belongs to the row, so the first column will do.
    const QModelIndex cell = view->JournalModel()->index(view->uteJournal.recNo() - 1, 0);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Column 11 is the memo BEMOTTLEV, the one the double-click test opens; column 10 is an
    // ordinary one and has no hint. A column put in before them shifts both numbers.
    const QModelIndex memo = view->JournalModel()->index(0, 11);
    EXPECT_EQ(memo.data(Qt::ToolTipRole).toString(), QStringLiteral("Dubbelklicka för att öppna dialogruta"));
    EXPECT_FALSE(view->JournalModel()->index(0, 10).data(Qt::ToolTipRole).isValid());
    // A removed row cannot be removed again.
    view->bbnDeleteClick();
    EXPECT_EQ(boxes.texts(), QStringList{"Denna registrering har redan tagits bort"});
    EXPECT_FALSE(form->IsBorttagOpen());
}

TEST_F(JournalViews, ActivationBindsTheMainWindow)
{
    form->Item(QStringLiteral("RegVisaJournalItem"))->trigger();
    // The second trigger must bring forward the window already open, not make another.
    form->Item(QStringLiteral("RegVisaJournalItem"))->trigger();
    ASSERT_EQ(form->MdiArea()->subWindowList().size(), 1);
    auto *view = qobject_cast<Ferbo::TVisaRegDlg *>(form->ActiveChild());
    ASSERT_TRUE(view);
    EXPECT_TRUE(form->JournalViewBound);
    EXPECT_EQ(form->BoundDataSet(), &view->uteJournal);
    EXPECT_TRUE(form->Item(QStringLiteral("EditNextItem"))->isEnabled());
    form->Item(QStringLiteral("RegAndraJournalItem"))->trigger();
    EXPECT_TRUE(form->IsAndraRegOpen());
    auto *andra = qobject_cast<Ferbo::TAndraRegDlg *>(form->ActiveChild());
    ASSERT_TRUE(andra);
    // Only one view is bound at a time: activating the other journal window moves the binding to
    // its data set.
    EXPECT_EQ(form->BoundDataSet(), &andra->uteJournal);
    QTest::mouseClick(andra->bbnClose, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(form->IsAndraRegOpen());
    form->CloseAllChildren();
    EXPECT_FALSE(form->JournalViewBound);
    // uteJournal is a member of the view, so the binding has to be cleared when the last view
    // closes or it would point into a deleted window.
    EXPECT_EQ(form->BoundDataSet(), nullptr);
}

TEST_F(JournalViews, RemovingTheLastRowReturnsToTheRowBefore)
{
    Ferbo::TAndraRegDlg *view = Ferbo::ShowAndraReg(*form);
    ASSERT_TRUE(view);
    // "Regdatum (omvänt)": the oldest registration that is not removed comes last.
    view->uteJournal.last();
    ASSERT_EQ(view->uteJournal.value(QStringLiteral("IDNRHAND")).toInt(), j.ink401);
    QTest::mouseClick(view->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(view->JournalNo, QString::number(j.ink401));
    EXPECT_EQ(view->BookmarkRow.KeyValues.value(0).toInt(), j.ink401);
    // There is no row after ink401, so the neighbour is the one before. By date that would be
    // utg401 (2022-06-01), but it is removed and hidden, which leaves ink301 (2023-05-01).
    EXPECT_EQ(view->BookmarkNeighbour.KeyValues.value(0).toInt(), j.ink301);
    EXPECT_TRUE(view->GoBack);
    auto *removal = qobject_cast<Ferbo::TBorttagDlg *>(form->ActiveChild());
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->lblHandelse->text(), QStringLiteral("Inköp"));

    // No: nothing changes.
    boxes.answer(Host::IdNo);
    // The question is answered inside this click, which is why the answer is set before it.
    QTest::mouseClick(removal->bbnOk, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(form->IsBorttagOpen());
    EXPECT_EQ(SqliteDb::selectValue(inst.herd(), QStringLiteral("SELECT IDNRVISA FROM yr_journal WHERE IDNRHAND = ?"), {j.ink401}).toInt(), 5);

    // Nothing moves the current row after the No, so this also relies on the view still standing
    // on ink401.
    QTest::mouseClick(view->bbnDelete, Qt::LeftButton);
    // The first removal window is closed, so its pointer is of no more use and the new one has to
    // be fetched.
    removal = qobject_cast<Ferbo::TBorttagDlg *>(form->ActiveChild());
    ASSERT_TRUE(removal);
    boxes.answer(Host::IdYes);
    QTest::mouseClick(removal->bbnOk, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(form->StatusInfoText()->text(), QStringLiteral("Registreringen borttagen"));
    // The row stays in the journal; a removal shows as number 0.
    EXPECT_EQ(SqliteDb::selectValue(inst.herd(), QStringLiteral("SELECT IDNRVISA FROM yr_journal WHERE IDNRHAND = ?"), {j.ink401}).toInt(), 0);
    ASSERT_EQ(form->ActiveChild(), view);
    EXPECT_FALSE(order(*view).contains(j.ink401));
    // ink401 no longer passes the filter, so the view goes to the neighbour it noted before the
    // removal.
    EXPECT_EQ(view->uteJournal.value(QStringLiteral("IDNRHAND")).toInt(), j.ink301);
    // Every later activation returns there too.
    view->uteJournal.first();
    view->ChildActivate(view);
    EXPECT_EQ(view->uteJournal.value(QStringLiteral("IDNRHAND")).toInt(), j.ink301);
}

// A transaction left open on the herd connection: the removal is refused with its reason
// rather than done inside it, where a later rollback would take it back unseen.
TEST_F(JournalViews, RemovalIsNotDoneInsideAnotherTransaction)
{
    Ferbo::TAndraRegDlg *view = Ferbo::ShowAndraReg(*form);
    ASSERT_TRUE(view);
    view->uteJournal.last();
    ASSERT_EQ(view->uteJournal.value(QStringLiteral("IDNRHAND")).toInt(), j.ink401);
    QSqlDatabase herd = inst.herd();
    // Opened on the same connection the removal works on.
    SqliteDb::beginImmediate(herd);
    QTest::mouseClick(view->bbnDelete, Qt::LeftButton);
    auto *removal = qobject_cast<Ferbo::TBorttagDlg *>(form->ActiveChild());
    ASSERT_TRUE(removal);
    // Drops earlier messages so the list below holds just the question and the refusal, in that
    // order.
    boxes.clear();
    boxes.answer(Host::IdYes);
    QTest::mouseClick(removal->bbnOk, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Ska borttag ske?"), Ferbo::RemovalBusyMessage()}));
    EXPECT_NE(form->StatusInfoText()->text(), QStringLiteral("Registreringen borttagen"));
    // The transaction is the test's own and is ended here. The 5 checked next is ink401's number
    // on the + side, unchanged.
    SqliteDb::rollback(herd);
    EXPECT_EQ(SqliteDb::selectValue(herd, QStringLiteral("SELECT IDNRVISA FROM yr_journal WHERE IDNRHAND = ?"), {j.ink401}).toInt(), 5);
}

TEST_F(JournalViews, RemovalWindowOutlivesItsView)
{
    Ferbo::TAndraRegDlg *view = Ferbo::ShowAndraReg(*form);
    ASSERT_TRUE(goTo(*view, j.utg301));
    view->bbnDeleteClick();
    auto *removal = qobject_cast<Ferbo::TBorttagDlg *>(form->ActiveChild());
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->View().box(QStringLiteral("Utgång"))->value(QStringLiteral("Kön")), QStringLiteral("Handjur"));
    // From here on the view pointer must not be used; the removal window has to manage with what
    // it took over when it opened.
    form->ChildClosing(view->SubWindow());
    QApplication::processEvents();
    ASSERT_FALSE(form->IsAndraRegOpen());
    boxes.answer(Host::IdYes);
    // The handler is called directly, and with the view gone the whole removal must still go
    // through: bull301 was written as "U" and has to end up active.
    removal->bbnOkClick();
    QApplication::processEvents();
    EXPECT_EQ(SqliteDb::selectValue(inst.herd(), QStringLiteral("SELECT KDAKTIV FROM yr_harst WHERE IDONR = 301")).toString(),
              QStringLiteral("A"));
}

TEST_F(JournalViews, DoubleClickOnAMemoOpensTheWholeText)
{
    Ferbo::TVisaRegDlg *view = Ferbo::ShowVisaReg(*form);
    ASSERT_TRUE(goTo(*view, j.ink201));
    QApplication::processEvents();
    QString title, text;
    // The double click opens a modal dialog and does not return until it closes, so a timer
    // running in the dialog's own event loop reads the texts and closes it. If no dialog comes,
    // title and text stay empty and the checks fail. The timer is declared after the strings it
    // writes to, so it is destroyed before them.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            if (auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("MemoText"))) text = memo->toPlainText();
            dialog->reject();
        }
    });
    poll.start();
    const QModelIndex cell = view->JournalModel()->index(view->uteJournal.recNo() - 1, 11);
    view->dbgJournal->scrollTo(cell);
    emit view->dbgJournal->doubleClicked(cell);
    EXPECT_EQ(title, QStringLiteral("Anteckning"));
    // The dialog shows all of the note, of which the cell shows 30 characters.
    EXPECT_EQ(text, kNote);
}

// Ten registrations and more on one side, fewer on the other: the row numbers at the left
// get narrower on the side change, and the fixed "Nr" column moves with the grid instead
// of covering "Löpnr".
TEST_F(JournalViews, NrColumnFollowsTheGridAfterASideChange)
{
    // Six more purchases bring the + side to 11 rows and both sides to 12, against one visible row
    // on the - side, so the row numbers switch between two digits and one.
    for (int ear = 700; ear < 706; ++ear) {
        const AnimalId animal{QStringLiteral("SE"), kHerd, ear, 2, 2021};
        h.animal(animal, ear - 600, "A");
        h.journal(QStringLiteral("INK"), animal, "2024-05-01", ear - 600);
    }
    Ferbo::TAndraRegDlg *view = Ferbo::ShowAndraReg(*form);
    auto *grid = qobject_cast<Ferbo::TFixedColumnGrid *>(view->dbgJournal);
    ASSERT_TRUE(grid);
    QApplication::processEvents();
    ASSERT_GE(view->uteJournal.recordCount(), 10);
    QTableView *fixed = grid->FixedColumn();
    // Goes from wide to narrow, back to wide and to narrow again, so the column has to follow in
    // both directions.
    for (int side : {Ferbo::jsMinus, Ferbo::jsBoth, Ferbo::jsMinus}) {
        QAbstractButton *button = view->rgpSida->button(side);
        // Clicks near the left edge, since the default point is the middle, which can miss the
        // mark and text of a stretched radio button.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        QApplication::processEvents();
        // The viewport starts to the right of the row numbers, so its x changes with their width.
        EXPECT_EQ(fixed->geometry().x(), grid->viewport()->geometry().x() + grid->columnViewportPosition(0)) << side;
        EXPECT_EQ(fixed->columnWidth(0), grid->columnWidth(0)) << side;
    }
}

// Every heading of both grids is whole, also the short columns under a long heading.
TEST_F(JournalViews, HeadingsAreWhole)
{
    Ferbo::TAndraRegDlg *view = Ferbo::ShowAndraReg(*form);
    ASSERT_TRUE(view);
    QApplication::processEvents();
    for (QTableView *grid : {view->dbgJournal, view->dbgHarst}) {
        const QFontMetrics metrics = grid->horizontalHeader()->fontMetrics();
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (grid->isColumnHidden(column)) continue;
            // A heading may have several lines, as "Födelse-\ndatum" does, and each must fit by
            // itself.
            for (const QString &line : grid->model()->headerData(column, Qt::Horizontal).toString().split(u'\n'))
                EXPECT_GT(grid->columnWidth(column), metrics.horizontalAdvance(line))
                    << grid->objectName().toStdString() << ": " << line.toStdString();
        }
    }
}

TEST_F(JournalViews, NrColumnStaysWhenTheGridScrollsSideways)
{
    Ferbo::TAndraRegDlg *view = Ferbo::ShowAndraReg(*form);
    auto *grid = qobject_cast<Ferbo::TFixedColumnGrid *>(view->dbgJournal);
    ASSERT_TRUE(grid);
    QApplication::processEvents();
    QScrollBar *sideways = grid->horizontalScrollBar();
    // Without room to scroll, the checks below would hold for a grid that never moved.
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    QTableView *fixed = grid->FixedColumn();
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_FALSE(fixed->isColumnHidden(0));
    // The fixed table lies over the grid and shows column 0 only.
    EXPECT_TRUE(fixed->isColumnHidden(1));
    // The place is reckoned from the row header and the frame, not from column 0 of the grid,
    // which has now scrolled out to the left.
    EXPECT_EQ(fixed->geometry().x(), grid->verticalHeader()->width() + grid->frameWidth());
    EXPECT_EQ(fixed->columnWidth(0), grid->columnWidth(0));
    // One shared selection model keeps the marked row the same in both tables.
    EXPECT_EQ(fixed->selectionModel(), grid->selectionModel());
}

} // namespace
