// The cow calendar window on a fixture herd under the offscreen platform: driven with
// keys and the mouse as a user would, checking what reaches dv_indakt and the main window.
#include "DravellTestSupport.h"

#include "DravellStartup.h"
#include "IndData.h"
#include "KoKalData.h"
#include "KoKalForm.h"
#include "KoKalFormGrid.h"
#include "MainForm.h"
#include "NewCtrls.h"
#include "YnkBer.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace Dravell;

namespace {

class KoKalFormTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        Globals = globals.get();
        IndDataDM = &indData;
        // Cow 1 and 2 are females with KDANV 1, 2 a heifer; 3 is young stock, 4 has left.
        addAnimal("071234560001152", 1, "2015-04-02", "KDANV, ANLAKT, DAKALV", "1, 3, '2024-03-01'");
        addAnimal("071234560002222", 2, "2022-05-10", "KDANV, ANLAKT", "1, 0");
        addAnimal("071234560003232", 3, "2023-06-01", "KDUD", "'True'");
        addAnimal("071234560004182", 4, "2018-01-01", "KDPAUTG", "'True'");
        main = std::make_unique<TMainForm>(*globals);
        main->show();
        QApplication::setActiveWindow(main.get());
    }
    void TearDown() override
    {
        main.reset();
        QApplication::processEvents();
        IndDataDM = nullptr;
        Globals = nullptr;
        DravellHerdFixture::TearDown();
    }

    void addAnimal(const QString &id, int number, const char *born, const QString &fields, const QString &values)
    {
        exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, DAFOED, KDMAN, ") + fields
                 + QStringLiteral(") VALUES (?, ?, ?, 0, ") + values + u')',
             {id, number, QString::fromLatin1(born)});
    }

    TKoKalForm *open()
    {
        TKoKalForm *form = TKoKalForm::ShowCowCalendar(*main);
        EXPECT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
        QApplication::processEvents();
        return form;
    }
    // Closes the calendar the way the main menu's "Stäng" does.
    void close(TKoKalForm *form)
    {
        QPointer<TKoKalForm> guard(form);
        main->ChildClosing(form->SubWindow());
        for (int i = 0; i < 10 && guard; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        ASSERT_TRUE(guard.isNull());
    }

    int column(TKoKalForm *form, const char *field) { return form->Model()->ColumnOf(QString::fromLatin1(field)); }
    QString shown(TKoKalForm *form, int row, const char *field)
    {
        return form->Model()->data(form->Model()->index(row, column(form, field))).toString();
    }
    int rowOf(TKoKalForm *form, int number)
    {
        for (int r = 0; r < form->Model()->rowCount(); ++r)
            if (shown(form, r, "IDBONR") == QString::number(number)) return r;
        return -1;
    }
    int visual(TKoKalForm *form, const char *field)
    {
        return form->Grid()->horizontalHeader()->visualIndex(column(form, field));
    }

    // Goes to the cell, types the text as a user would (the first key opens the cell's
    // editor), ends with Enter and lets Enter go.
    void type(TKoKalForm *form, int row, const char *field, const QString &text)
    {
        TKoKalGrid *grid = form->Grid();
        grid->setCurrentIndex(form->Model()->index(row, column(form, field)));
        if (text.isEmpty())
            QTest::keyClick(grid, Qt::Key_F2);
        else
            QTest::keyClicks(grid, text.left(1));
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << field;
        if (text.isEmpty())
            editor->clear();
        else
            QTest::keyClicks(editor, text.mid(1));
        QTest::keyPress(editor, Qt::Key_Return);
        QApplication::processEvents(); // the editor hands its text over and closes
        QTest::keyRelease(grid, Qt::Key_Return);
        QApplication::processEvents();
    }

    TIndDataDM indData;
    std::unique_ptr<TMainForm> main;
};

} // namespace

TEST_F(KoKalFormTest, OpensAsTheActiveChildAndBindsTheMainWindow)
{
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kokalender"));
    EXPECT_EQ(form->property("tag").toInt(), 1);
    EXPECT_TRUE(main->CowCalendarOpen);
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), form->SubWindow());
    ASSERT_EQ(main->TabSet()->count(), 1);
    EXPECT_EQ(main->TabSet()->tabText(0), QStringLiteral("Kokalender"));
    // The young stock and the exited animal are left out.
    EXPECT_EQ(form->Model()->rowCount(), 2);
    EXPECT_EQ(shown(form, 1, "ANLAKT"), QStringLiteral("kv"));

    EXPECT_EQ(main->NavFlags(), 15);
    EXPECT_EQ(main->NavMode(), 0);
    EXPECT_NE(main->Navigator()->DataSource(), nullptr);
    EXPECT_EQ(main->ToolButtonMask() & 2132, 2132);
    EXPECT_EQ(main->Item("EditMoveItem")->text(), QStringLiteral("&Ändra löpnummer"));
    EXPECT_EQ(main->Item("MoveBtn")->toolTip(), QStringLiteral("Ändrar löpnummer"));

    // The running number is the fixed first column; the feed alternative is hidden.
    TKoKalGrid *grid = form->Grid();
    EXPECT_EQ(column(form, "IDBONR"), 0);
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(0), 0);
    EXPECT_FALSE(grid->FrozenView()->isColumnHidden(0));
    EXPECT_TRUE(grid->FrozenView()->isColumnHidden(column(form, "DAFOED")));
    EXPECT_TRUE(grid->isColumnHidden(column(form, "IDFSTGRP")));
    EXPECT_TRUE(grid->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_TRUE(grid->alternatingRowColors());
    // Wider columns for more characters: a birth identity (16) beside a group (3).
    EXPECT_GT(grid->columnWidth(column(form, "SEID")), 4 * grid->columnWidth(column(form, "IDDJGRP")));

    // The cursor stands in the grid, and stays in its column when the table is refreshed.
    grid->setCurrentIndex(form->Model()->index(1, column(form, "BENAMN")));
    main->RefreshNavigatorData();
    EXPECT_EQ(grid->currentIndex(), form->Model()->index(1, column(form, "BENAMN")));

    // The main window's navigator moves the grid's cursor.
    main->Navigator()->BtnClick(nbNext);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    main->Navigator()->BtnClick(nbFirst);
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // Choosing the menu command again opens no second calendar.
    EXPECT_EQ(TKoKalForm::ShowCowCalendar(*main), form);
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
}

TEST_F(KoKalFormTest, TypedDatesEnterMovesOnAndARefusedDateKeepsTheOldValue)
{
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    TKoKalGrid *grid = form->Grid();

    type(form, 0, "DABRUNST", QStringLiteral("24-04-10"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(shown(form, 0, "DABRUNST"), QStringLiteral("24-04-10"));
    // Enter went on to the next column.
    EXPECT_EQ(grid->currentIndex().column(), column(form, "ANBRUNSTCY"));

    // A calving more than 30 days ahead is refused: the old calving stays.
    const QDate ahead = form->Data().Today.addDays(31);
    type(form, 0, "DAKALV", ahead.toString(QStringLiteral("yy-MM-dd")));
    EXPECT_FALSE(boxes.texts().isEmpty());
    EXPECT_EQ(shown(form, 0, "DAKALV"), QStringLiteral("24-03-01"));

    // Leaving the calendar's edits through the main window writes the heat date.
    ASSERT_TRUE(form->PostEdits());
    EXPECT_EQ(rows("SELECT DABRUNST, DAKALV FROM dv_indakt WHERE IDBONR = 1"),
              QStringList{QStringLiteral("2024-04-10|2024-03-01")});
}

TEST_F(KoKalFormTest, EnterSkipsHiddenColumnsAndMovesRowsByKeys)
{
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    TKoKalGrid *grid = form->Grid();
    // Group, then (feed alternative hidden) breed.
    grid->setCurrentIndex(form->Model()->index(0, column(form, "IDDJGRP")));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), column(form, "RASSTR"));
    // Shift+Enter does not move on.
    QTest::keyClick(grid, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentIndex().column(), column(form, "RASSTR"));

    type(form, 0, "BENAMN", QStringLiteral("Rosa"));
    QTest::keyClick(grid, Qt::Key_Down);
    // The row was written when the cursor left it.
    EXPECT_EQ(form->Data().CurrentRow(), 1);
    EXPECT_EQ(rows("SELECT BENAMN FROM dv_indakt WHERE IDBONR = 1"), QStringList{QStringLiteral("Rosa")});
}

TEST_F(KoKalFormTest, OptionalSlotsShowTheirKindsField)
{
    // Slot 2 a number of width 4 with one decimal, slot 5 a date, slot 7 yes/no.
    exec("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) VALUES (2, 3, 'Mjölk', 'kg', 1, 4)");
    exec("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) VALUES (5, 1, 'Vaccin', '', NULL, 8)");
    exec("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) VALUES (7, 2, 'Klöv', 'verkad', NULL, 5)");
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    TKoKalGrid *grid = form->Grid();
    const auto visible = [&](const char *field) { return !grid->isColumnHidden(column(form, field)); };

    EXPECT_TRUE(visible("VFFLOAT2"));
    EXPECT_FALSE(visible("VALFRIDV2") || visible("VFDATE2") || visible("VFBOOL2"));
    EXPECT_TRUE(visible("VFDATE5"));
    EXPECT_FALSE(visible("VALFRIDV5") || visible("VFFLOAT5") || visible("VFBOOL5"));
    EXPECT_TRUE(visible("VFBOOL7"));
    // Slots not in use show nothing.
    for (const char *field : {"VFDATE1", "VFBOOL1", "VFFLOAT1", "VALFRIDV1", "VFBOOL3"})
        EXPECT_FALSE(visible(field)) << field;
    EXPECT_EQ(form->Model()->headerData(column(form, "VFFLOAT2"), Qt::Horizontal).toString(),
              QStringLiteral("Mjölk\nkg"));
    EXPECT_EQ(grid->columnWidth(column(form, "VFFLOAT2")), grid->CharsToPixels(4));
    // A slot's hidden fields stay beside the one shown.
    EXPECT_LE(std::abs(visual(form, "VALFRIDV2") - visual(form, "VFFLOAT2")), 3);

    type(form, 0, "VFFLOAT2", QStringLiteral("5"));
    EXPECT_EQ(shown(form, 0, "VFFLOAT2"), QStringLiteral("5,0"));
    type(form, 0, "VFFLOAT2", QStringLiteral("100"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("100 är inte ett giltigt värde för fältet")))
        << boxes.texts().first().toStdString();
    EXPECT_EQ(shown(form, 0, "VFFLOAT2"), QStringLiteral("5,0"));
    type(form, 0, "VFBOOL7", QStringLiteral("j"));
    EXPECT_EQ(shown(form, 0, "VFBOOL7"), QStringLiteral("Ja"));
    ASSERT_TRUE(form->PostEdits());
    EXPECT_EQ(rows("SELECT VALFRIDV2, VALFRIDV7 FROM dv_indakt WHERE IDBONR = 1"),
              QStringList{QStringLiteral("5|T")});

    // A slot redefined elsewhere (the settings dialog) shows its new kind on reload.
    exec("UPDATE dv_besvfdv SET KDTYP = 4, ANDEC = NULL WHERE ID = 2");
    form->ReloadOptionalColumns();
    EXPECT_TRUE(visible("VALFRIDV2"));
    EXPECT_FALSE(visible("VFFLOAT2"));
}

TEST_F(KoKalFormTest, ColumnOrderIsSavedAndAppliedAgain)
{
    exec("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) VALUES (3, 2, 'Klöv', '', NULL, 5)");
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    QHeaderView *header = form->Grid()->horizontalHeader();
    // The user drops the name before the birth date, and the optional yes/no column
    // first after the running number.
    header->moveSection(visual(form, "BENAMN"), 1);
    header->moveSection(visual(form, "VFBOOL3"), 1);
    EXPECT_EQ(visual(form, "VFBOOL3"), 1);
    EXPECT_EQ(visual(form, "BENAMN"), 2);
    // A column dropped before the fixed column lands right after it.
    header->moveSection(visual(form, "DAFOED"), 0);
    EXPECT_EQ(header->logicalIndex(0), column(form, "IDBONR"));
    EXPECT_EQ(visual(form, "DAFOED"), 1);
    EXPECT_EQ(visual(form, "VFBOOL3"), 2);
    const int yesNo = visual(form, "VFBOOL3");
    const int name = visual(form, "BENAMN");
    close(form);
    EXPECT_FALSE(main->CowCalendarOpen);
    EXPECT_EQ(rows("SELECT IDINDEX FROM dv_besgco WHERE BEGRID = 'KOKAL' AND BECOLUMN = 'VFBOOL3'"),
              QStringList{QStringLiteral("2")});

    form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(visual(form, "IDBONR"), 0);
    EXPECT_EQ(visual(form, "DAFOED"), 1);
    EXPECT_EQ(visual(form, "VFBOOL3"), yesNo);
    EXPECT_EQ(visual(form, "BENAMN"), name);

    // The slot made a date keeps the place the user gave it.
    exec("UPDATE dv_besvfdv SET KDTYP = 1, ANBREDD = 8 WHERE ID = 3");
    form->ReloadOptionalColumns();
    EXPECT_EQ(visual(form, "VFDATE3"), yesNo);
    EXPECT_TRUE(form->Grid()->isColumnHidden(column(form, "VFBOOL3")));
}

TEST_F(KoKalFormTest, FixedColumnFollowsTheRowsAndTakesClicks)
{
    for (int i = 10; i < 60; ++i)
        addAnimal(QStringLiteral("07123456%1182").arg(i, 4, 10, QLatin1Char('0')), i, "2018-02-02", "KDANV", "1");
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    form->SubWindow()->resize(500, 250);
    QApplication::processEvents();
    TKoKalGrid *grid = form->Grid();
    QTableView *fixed = grid->FrozenView();
    // Scrolled far to the right and down, the running numbers stay beside their rows.
    grid->setCurrentIndex(form->Model()->index(40, column(form, "MFIDSTR")));
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_EQ(fixed->verticalScrollBar()->value(), grid->verticalScrollBar()->value());
    EXPECT_EQ(fixed->visualRect(form->Model()->index(40, 0)).top(),
              grid->visualRect(form->Model()->index(40, column(form, "MFIDSTR"))).top());
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(fixed->isVisible());

    // A click on a running number makes that row current.
    const QRect number = fixed->visualRect(form->Model()->index(41, 0));
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, number.center());
    EXPECT_EQ(grid->currentIndex().row(), 41);
    EXPECT_EQ(form->Data().CurrentRow(), 41);
}

// End, Home and Ctrl+End in a narrow calendar: no column is ever left half under the
// fixed running-number column.
TEST_F(KoKalFormTest, NoColumnIsHalfHiddenUnderTheFixedColumn)
{
    for (int i = 10; i < 40; ++i)
        addAnimal(QStringLiteral("07123456%1182").arg(i, 4, 10, QLatin1Char('0')), i, "2018-02-02", "KDANV", "1");
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    TKoKalGrid *grid = form->Grid();
    const auto straddling = [&] {
        QStringList found;
        const QHeaderView *titles = grid->horizontalHeader();
        const int edge = grid->FrozenView()->columnWidth(0);
        for (int visual = 1; visual < titles->count(); ++visual) {
            const int logical = titles->logicalIndex(visual);
            if (titles->isSectionHidden(logical)) continue;
            const int left = titles->sectionViewportPosition(logical);
            if (left < edge && left + titles->sectionSize(logical) > edge) found << titles->model()->headerData(logical, Qt::Horizontal).toString();
        }
        return found;
    };
    for (const int width : {500, 433, 617}) {
        form->SubWindow()->resize(width, 250);
        QApplication::processEvents();
        grid->setFocus();
        grid->setCurrentIndex(form->Model()->index(0, column(form, "IDBONR")));
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_End, Qt::NoModifier}, {Qt::Key_Home, Qt::NoModifier}, {Qt::Key_End, Qt::ControlModifier},
            {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Home, Qt::ControlModifier}};
        for (const auto &[key, modifiers] : keys) {
            QTest::keyClick(grid, key, modifiers);
            QApplication::processEvents();
            EXPECT_EQ(straddling(), QStringList()) << width << " after key " << key << " scrolled " << grid->horizontalScrollBar()->value();
        }
    }
}

TEST_F(KoKalFormTest, ClosingTheLastChildReleasesTheMainWindow)
{
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    type(form, 0, "BENAMN", QStringLiteral("Stella"));
    close(form);
    EXPECT_EQ(main->Navigator()->DataSource(), nullptr);
    EXPECT_EQ(main->NavFlags(), 0);
    EXPECT_FALSE(main->BoundForm());
    EXPECT_EQ(main->BoundDataSet(), nullptr);
    EXPECT_EQ(main->TabSet()->count(), 0);
    EXPECT_EQ(main->Item("EditMoveItem")->text(), QStringLiteral("&Flytta post"));
    EXPECT_EQ(main->Item("MoveBtn")->toolTip(), QStringLiteral("Flyttar post"));
    // The pending name was written on the way out.
    EXPECT_EQ(rows("SELECT BENAMN FROM dv_indakt WHERE IDBONR = 1"), QStringList{QStringLiteral("Stella")});
}

TEST_F(KoKalFormTest, AnotherProgramTakingTheFocusKeepsTheBinding)
{
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    // The relayed calls of the main window leave everything as it is.
    main->AppDeactivate();
    EXPECT_EQ(main->Item("EditMoveItem")->text(), QStringLiteral("&Ändra löpnummer"));
    // A deactivation while the calendar is still the area's child keeps the navigator.
    form->ChildDeactivate(form);
    EXPECT_NE(main->Navigator()->DataSource(), nullptr);
    EXPECT_EQ(main->NavFlags(), 15);
}

TEST_F(KoKalFormTest, PointerHintsFollowTheCellUnderThePointer)
{
    exec("UPDATE dv_indakt SET FIDTJC = 12, FIDKODNR = 345, FBETJUR = 'Bamse' WHERE IDBONR = 1");
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    TKoKalGrid *grid = form->Grid();
    grid->scrollTo(form->Model()->index(0, column(form, "FIDSTR")));
    QHeaderView *header = grid->horizontalHeader();
    const int x = header->sectionViewportPosition(column(form, "FIDSTR")) + 5;
    QTest::mouseMove(header->viewport(), QPoint(x, 5));
    EXPECT_EQ(grid->Hint(),
              QStringLiteral("Faderns identitet kan vara tjc-kodnr med namn eller ras-stambnr eller födelseidentitet"));
    const QRect cell = grid->visualRect(form->Model()->index(0, column(form, "FIDSTR")));
    QTest::mouseMove(grid->viewport(), cell.center());
    EXPECT_EQ(grid->Hint(), QStringLiteral("Tjurcentral-Kodnr"));
    const QRect name = grid->visualRect(form->Model()->index(0, column(form, "BENAMN")));
    if (name.isValid() && grid->viewport()->rect().contains(name.center())) {
        QTest::mouseMove(grid->viewport(), name.center());
        EXPECT_TRUE(grid->Hint().isEmpty());
    }
}

TEST(KoKalFormStartup, TheCalendarDataModuleLivesWithTheStart)
{
    {
        DravellStartup startup({});
        TIndDataDM *module = startup.CreateIndDataDM();
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(IndDataDM, module);
        // Made once for the program.
        EXPECT_EQ(startup.CreateIndDataDM(), module);
    }
    EXPECT_EQ(IndDataDM, nullptr);
}

TEST_F(KoKalFormTest, HeiferShowsKvAndHerAgeInMonthsUntilHerFirstCalving)
{
    // Born on the first of the month 16 months ago: 16 months and (day - 1) days old.
    const QDate today = QDate::currentDate();
    const QDate born = QDate(today.year(), today.month(), 1).addMonths(-16);
    const QString days = QStringLiteral("%1").arg(today.day() - 1, 2, 10, QLatin1Char('0'));
    exec("UPDATE dv_indakt SET DAFOED = ? WHERE IDBONR = 2", {born});
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    const int heifer = rowOf(form, 2);
    ASSERT_GE(heifer, 0);
    EXPECT_EQ(shown(form, heifer, "ANLAKT"), QStringLiteral("kv"));
    EXPECT_EQ(shown(form, heifer, "AALDER"), QStringLiteral("16/") + days);

    // Her first calving typed in the window: lactation 1 and the age in years.
    for (int i = 0; i < 4; ++i) boxes.answer(Host::IdYes);
    type(form, heifer, "DAKALV", today.addDays(-3).toString(QStringLiteral("yy-MM-dd")));
    EXPECT_EQ(shown(form, heifer, "DAKALV"), today.addDays(-3).toString(QStringLiteral("yy-MM-dd")))
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(shown(form, heifer, "ANLAKT"), QStringLiteral("1"));
    EXPECT_EQ(shown(form, heifer, "AALDER"), QStringLiteral("1/04/") + days);
    ASSERT_TRUE(form->PostEdits());
    EXPECT_EQ(rows("SELECT ANLAKT FROM dv_indakt WHERE IDBONR = 2"), QStringList{QStringLiteral("1")});
}

TEST_F(KoKalFormTest, TypedValuesOfTheListsAreTakenOrRefusedInTheWindow)
{
    // Slot 2: a number of width 4 with one decimal. The herd does not weigh (girth typed).
    exec("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) VALUES (2, 3, 'Mjölk', 'kg', 1, 4)");
    exec("UPDATE dv_besvar SET KDBERLEVV = 0");
    exec("UPDATE dv_indakt SET KDRAS1 = 0, KDRAS2 = 1, KDUTSLAG = 0 WHERE IDBONR = 1");
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    const int row = rowOf(form, 1);
    ASSERT_GE(row, 0);

    const QString yesRefused = "'nej' är inte ett godkänt värde för fältet 'Utsl'. Tillåtet värde är 'j' eller 'Ja'.";
    const QString breedRefused = "'%1' är inte ett godkänt värde för fältet 'Ras nr'. Tillåtet värde är '1-99/1-99'.";
    const QString weight = QString::number(GirthToWeight(180, 2, 1));
    const struct {
        const char *field;
        QString typed;
        QString shown;   // the cell afterwards
        QString message; // empty: none
        QString stored;  // the row's fields after a post ("" when the text is refused)
        const char *fields;
    } cases[] = {
        {"VFFLOAT2", "99.9", "99,9", "", "99.9", "VALFRIDV2"},
        {"VFFLOAT2", "-9,9", "-9,9", "", "-9.9", "VALFRIDV2"}, // shown with a comma, stored with a point
        {"VFFLOAT2", "100", "-9,9", "100 är inte ett giltigt värde för fältet 'Mjölk kg'. Giltigt område är -9,9 till 99,9", "", ""},
        {"VFFLOAT2", "5", "5,0", "", "5", "VALFRIDV2"},
        {"KDUTSLAG", "ja", "Ja", "", "1", "KDUTSLAG"},
        {"KDUTSLAG", "", "", "", "NULL", "KDUTSLAG"},
        {"KDUTSLAG", "JA", "Ja", "", "1", "KDUTSLAG"},
        {"KDUTSLAG", "nej", "Ja", yesRefused, "", ""},
        {"KDUTSLAG", "", "", "", "NULL", "KDUTSLAG"},
        {"KDUTSLAG", "j", "Ja", "", "1", "KDUTSLAG"},
        {"VILEVVIKT", "180", weight, "", weight, "VILEVVIKT"},
        {"VILEVVIKT", "2000", weight, "2000 är inte ett godkänt värde för fältet 'Lev vikt'. Tillåtet område är 1 till 1999", "", ""},
        {"RASSTR", "3", "3", "", "0|3", "KDRAS1, KDRAS2"},
        {"RASSTR", "12x5", "12x5", "", "12|5", "KDRAS1, KDRAS2"},
        {"RASSTR", "3x3", "3", "", "3|NULL", "KDRAS1, KDRAS2"},
        {"RASSTR", "150x5", "3", breedRefused.arg("150x5"), "", ""},
        {"RASSTR", "x5", "3", breedRefused.arg("x5"), "", ""},
        {"RASSTR", "0", "3", breedRefused.arg("0"), "", ""},
        {"RASSTR", "100", "3", breedRefused.arg("100"), "", ""},
    };
    for (const auto &c : cases) {
        const std::string label = std::string(c.field) + " '" + c.typed.toStdString() + "'";
        boxes.clear();
        type(form, row, c.field, c.typed);
        EXPECT_EQ(shown(form, row, c.field), c.shown) << label;
        EXPECT_EQ(boxes.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << label << ": " << boxes.texts().join(u'|').toStdString();
        if (c.stored.isEmpty()) continue;
        ASSERT_TRUE(form->PostEdits()) << label;
        EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM dv_indakt WHERE IDBONR = 1").arg(QLatin1String(c.fields))),
                  QStringList{c.stored})
            << label;
    }
}

TEST_F(KoKalFormTest, RedRowsAndBodyConditionInTheWindow)
{
    // Cow 1 was scored before her latest calving (2024-03-01); cow 2 came from elsewhere.
    exec("UPDATE dv_indakt SET KDHULL = 3, DAHULL = '2024-01-15', KDHULLMAN = 1 WHERE IDBONR = 1");
    exec("UPDATE dv_indakt SET KDMAN = 2 WHERE IDBONR = 2");
    exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202405, '2024-05-20')");
    exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDHULL, DAHULL) VALUES ('071234560001152', 202405, 3.5, '2024-05-20')");
    globals->LatestTestNo = 202405;
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    TKoKalModel *model = form->Model();
    const auto color = [&](int row, const char *field) {
        return model->data(model->index(row, column(form, field)), Qt::ForegroundRole).value<QColor>();
    };
    const int cow = rowOf(form, 1);
    const int bought = rowOf(form, 2);

    // Every column shown of the bought-in animal is red.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (form->Grid()->isColumnHidden(c)) continue;
        EXPECT_EQ(model->data(model->index(bought, c), Qt::ForegroundRole).value<QColor>(), TKoKalData::Red)
            << model->FieldOf(c).toStdString();
    }
    EXPECT_EQ(color(cow, "KDHULL"), TKoKalData::Red);
    EXPECT_EQ(color(cow, "DAHULL"), TKoKalData::Red);
    EXPECT_FALSE(color(cow, "BENAMN").isValid());

    // Emptied, the score of the latest test comes back with its date, in the grid's colour.
    type(form, cow, "KDHULL", QString());
    EXPECT_EQ(shown(form, cow, "KDHULL"), QStringLiteral("3,50"));
    EXPECT_EQ(shown(form, cow, "DAHULL"), QStringLiteral("24-05-20"));
    EXPECT_FALSE(color(cow, "KDHULL").isValid());
    EXPECT_FALSE(color(cow, "DAHULL").isValid());

    // A typed score is dated today and marked in blue.
    type(form, cow, "KDHULL", QStringLiteral("3.25"));
    EXPECT_EQ(shown(form, cow, "KDHULL"), QStringLiteral("3,25"));
    EXPECT_EQ(shown(form, cow, "DAHULL"), form->Data().Today.toString(QStringLiteral("yy-MM-dd")));
    EXPECT_EQ(color(cow, "KDHULL"), TKoKalData::Blue);
    EXPECT_EQ(color(cow, "DAHULL"), TKoKalData::Blue);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    ASSERT_TRUE(form->PostEdits());
    EXPECT_EQ(rows("SELECT KDHULL, DAHULL, KDHULLMAN FROM dv_indakt WHERE IDBONR = 1"),
              QStringList{QStringLiteral("3.25|%1|1").arg(form->Data().Today.toString(Qt::ISODate))});
}

TEST_F(KoKalFormTest, AnotherProgramWritesTheHerdWhileANewCalvingIsInEdit)
{
    exec("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV) VALUES ('071234560001152', 2, '2024-03-01', 'User')");
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    const QDate calving = form->Data().Today.addDays(-2);
    for (int i = 0; i < 4; ++i) boxes.answer(Host::IdYes);
    type(form, rowOf(form, 1), "DAKALV", calving.toString(QStringLiteral("yy-MM-dd")));
    ASSERT_EQ(shown(form, rowOf(form, 1), "ANLAKT"), QStringLiteral("4")) << boxes.texts().join(u'|').toStdString();
    ASSERT_TRUE(form->Data().Editing());

    // A second program renames cow 2 and records a heat for her, while the row is in edit.
    QProcess other;
    other.start(TestSupport::helperProgram(QStringLiteral("herd_writer")),
                {herd().databaseName(), QStringLiteral("2"), QStringLiteral("Annan"), QStringLiteral("2024-05-05")});
    ASSERT_TRUE(other.waitForStarted(10000)) << other.errorString().toStdString();
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("1"));
    EXPECT_TRUE(form->Data().Editing());

    // The cursor leaves the row: the calving is written with its history beside the other writes.
    form->Grid()->setFocus();
    QTest::keyClick(form->Grid(), Qt::Key_Down);
    EXPECT_FALSE(form->Data().Editing());
    close(form);
    EXPECT_EQ(rows("SELECT IDBONR, DAKALV, ANLAKT, BENAMN FROM dv_indakt WHERE IDBONR IN (1, 2) ORDER BY IDBONR"),
              (QStringList{QStringLiteral("1|%1|4|NULL").arg(calving.toString(Qt::ISODate)), QStringLiteral("2|NULL|0|Annan")}));
    EXPECT_EQ(rows("SELECT IDFODID, KDHAEND, DAHAEND FROM dv_indhaend ORDER BY IDFODID, KDHAEND, DAHAEND"),
              (QStringList{QStringLiteral("071234560001152|2|2024-03-01"),
                           QStringLiteral("071234560001152|2|%1").arg(calving.toString(Qt::ISODate)),
                           QStringLiteral("071234560002222|1|2024-05-05")}));
}

TEST_F(KoKalFormTest, CtrlKOpensTheCalendarOnce)
{
    QTest::keyClick(main.get(), Qt::Key_K, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(main->MdiArea()->subWindowList().size(), 1);
    auto *form = qobject_cast<TKoKalForm *>(main->MdiArea()->subWindowList().first()->widget());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(main->CowCalendarOpen);
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), form->SubWindow());

    QTest::keyClick(main.get(), Qt::Key_K, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->TabSet()->count(), 1);
}

TEST_F(KoKalFormTest, ColumnDraggedByItsTitleKeepsItsPlaceAfterReopening)
{
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    QHeaderView *header = form->Grid()->horizontalHeader();
    form->Grid()->scrollTo(form->Model()->index(0, column(form, "DAFOED")));
    ASSERT_EQ(visual(form, "DAFOED"), 1);
    const int target = visual(form, "PTSNR");
    ASSERT_GT(target, 1);

    // The birth date's title is dragged onto the right half of the Pts nr title.
    const int y = header->height() / 2;
    const QPoint from(header->sectionViewportPosition(column(form, "DAFOED")) + 5, y);
    const QPoint to(header->sectionViewportPosition(column(form, "PTSNR")) + header->sectionSize(column(form, "PTSNR")) - 3, y);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(header->viewport(), from + (to - from) * step / 10);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    ASSERT_EQ(visual(form, "DAFOED"), target);
    EXPECT_EQ(visual(form, "IDBONR"), 0);

    close(form);
    form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(visual(form, "IDBONR"), 0);
    EXPECT_EQ(visual(form, "DAFOED"), target);
    EXPECT_EQ(visual(form, "PTSNR"), target - 1);
}

TEST_F(KoKalFormTest, ARefusedValueGivesTheFocusBackToItsCell)
{
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // A message box that takes the focus while it is open, as the program's own does.
    const Host::MessageBoxHandler recorder = Host::SetMessageBoxHandler([&](const Host::MessageBoxRequest &) {
        QDialog box(main.get());
        auto *ok = new QPushButton(QStringLiteral("OK"), &box);
        ok->setFocus();
        QTimer::singleShot(20, &box, &QDialog::accept);
        box.exec();
        return int(Host::IdOk);
    });
    TKoKalGrid *grid = form->Grid();
    const QModelIndex calving = form->Model()->index(0, column(form, "DAKALV"));
    grid->setFocus();
    type(form, 0, "DAKALV", form->Data().Today.addDays(31).toString(QStringLiteral("yy-MM-dd")));
    Host::SetMessageBoxHandler(recorder);
    // The window system gives the main window back its activation.
    QApplication::setActiveWindow(main.get());
    QApplication::processEvents();
    EXPECT_EQ(shown(form, 0, "DAKALV"), QStringLiteral("24-03-01"));
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentIndex(), calving);
    // Typing goes on in that cell, as does the arrow key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(grid->currentIndex().column(), column(form, "ANLAKT"));
}

TEST_F(KoKalFormTest, TitlesFitTheirColumnsAndTheWindowFitsTheWorkArea)
{
    // A small main window: the calendar's stored size does not fit, so it fills the area.
    main->resize(700, 500);
    QApplication::processEvents();
    TKoKalForm *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->SubWindow()->isMaximized());
    const QRect area = main->MdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(form->SubWindow()->geometry())) << area.width() << "x" << area.height();

    // Columns cannot be sized by the user: every title line fits its column.
    TKoKalGrid *grid = form->Grid();
    QHeaderView *titles = grid->horizontalHeader();
    const int margins = 2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
    for (int c = 0; c < form->Model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const QString title = form->Model()->headerData(c, Qt::Horizontal).toString();
        for (const QString &line : title.split(u'\n'))
            EXPECT_GE(grid->columnWidth(c), titles->fontMetrics().horizontalAdvance(line) + margins)
                << form->Model()->FieldOf(c).toStdString() << " '" << line.toStdString() << "'";
    }
    close(form);

    // A main window with room: the stored size.
    main->resize(1400, 900);
    QApplication::processEvents();
    form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->SubWindow()->isMaximized());
    EXPECT_EQ(form->SubWindow()->size(), QSize(938, 478));
}
