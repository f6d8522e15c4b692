// The individual animal data window: its sire texts and panel placement as tables, and
// under the offscreen platform on a fixture herd the animal it follows, its layouts,
// its yields, its tabs and the close key.
#include "CalendarTestSupport.h"

#include "DataSetQuery.h"
#include "DataSetTable.h"
#include "IndDjUpp.h"
#include "IndDjUppTexts.h"
#include "IndFst.h"
#include "IndFstData.h"
#include "IniFile.h"
#include "KoKalData.h"
#include "KoKalForm.h"
#include "PmList.h"
#include "PmListData.h"
#include "SqliteDb.h"
#include "ExtUtils.h"
#include "YnkBer.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Dravell;
using namespace Dravell::IndDjUpp;

namespace {

// Calls the text functions without a window or database. A row with several identities shows which
// goes first: station 12 with code 345 wins over herdbook number 77. The herdbook number comes
// next, with the breed before it, then the SE identity.
TEST(IndDjUppTexts, SireTextsByTheFirstRuleThatApplies)
{
    struct Case {
        // Holds just the columns a case sets. A station number without its code number is not
        // enough, so the last case expects both texts empty.
        std::map<QString, QVariant> row;
        // When true, the same rules read the columns with an M in front, such as MFIDTJC for
        // FIDTJC.
        bool grandsire;
        QString text, origin;
    } cases[] = {
        {{{"FIDTJC", 12}, {"FIDKODNR", 345}, {"FBETJUR", "Pelle"}, {"FIDSTAM", 77}}, false, "12-345 Pelle",
         "Tjurcentral-Kodnr"},
        {{{"MFIDTJC", 12}, {"MFIDKODNR", 345}}, true, "12-345", "Tjurcentral-Kodnr"},
        {{{"FIDSTAM", 4711}, {"FKDRAS2", 2}}, false, "2-4711", "Ras-Stamboksnr"},
        {{{"MFIDSTAM", 4711}, {"MFKDRAS1", 1}, {"MFKDRAS2", 2}}, true, "1/2-4711", "Ras-Stamboksnr"},
        {{{"FIDBES", 123456}, {"FIDONR", 12}, {"FIDFOR", 7}}, false, FormatSeId(7, 123456, 12, true), "SE-identitet"},
        // No association: shown as the cow calendar shows it, never as a foreign identity.
        {{{"FIDBES", 123456}, {"FIDONR", 12}}, false, FormatSeId(0, 123456, 12, true), "SE-identitet"},
        {{{"FIDTJC", 12}}, false, "", ""},
    };
    for (const Case &c : cases) {
        // SireOf asks for its columns by name, so a map can stand for the row; a column missing
        // from the map reads as null.
        const SireText sire = SireOf([&](const char *name) {
            const auto it = c.row.find(QString::fromLatin1(name));
            return it == c.row.end() ? QVariant() : it->second;
        }, c.grandsire);
        EXPECT_EQ(sire.Text, c.text);
        EXPECT_EQ(sire.Origin, c.origin);
    }
    EXPECT_EQ(SourceText(QStringLiteral("DV")), QStringLiteral("Dravell"));
    EXPECT_EQ(SourceText(QStringLiteral("User")), QStringLiteral("Användare"));
    // An unknown source gives an empty text, not the code itself.
    EXPECT_EQ(SourceText(QStringLiteral("X")), QString());
    EXPECT_EQ(NewInfoText(3), QStringLiteral("N"));
    EXPECT_EQ(NewInfoText(4), QString());
    EXPECT_EQ(StationCodeText(5, 0), QString());
    EXPECT_EQ(PositiveText(-1), QString());
}

// PlaceLayout works from sizes and flags alone, so the placement is checked here as plain numbers,
// without a window.
TEST(IndDjUppTexts, PanelsAndButtonsByLayout)
{
    struct Case {
        int mode;
        bool animal, yields;
        // In the grid layouts the minimum is the grid's top plus 103 pixels: 167 gives 270, 86
        // gives 189 and 5 gives 108. A windowHeight of -1 is expected where the client height of
        // 400 is enough, and 126 is the fixed height for young stock.
        int gridTop, animalButtons, yieldButtons, minimum, windowHeight;
    } cases[] = {
        // Young stock: 126 pixels, no grid.
        {1, true, true, 0, 0, 0, 126, 126},
        // Both shown; the yields' buttons at the top of their panel.
        {0, true, true, 167, 7, 88, 270, -1},
        // Only the animal panel: the yields' buttons at the grid's top.
        {0, true, false, 86, 7, 88, 189, -1},
        // Both collapsed: the grid alone, the yields' buttons 4 below the animal's.
        {0, false, false, 5, 7, 27, 108, -1},
    };
    for (const Case &c : cases) {
        LayoutInput in;
        in.Mode = c.mode;
        in.ShowAnimal = c.animal;
        in.ShowYields = c.yields;
        in.ClientWidth = 600;
        in.ClientHeight = 400;
        const LayoutResult r = PlaceLayout(in);
        EXPECT_EQ(r.MinimumHeight, c.minimum) << c.mode << c.animal << c.yields;
        EXPECT_EQ(r.WindowHeight, c.windowHeight);
        // Without a grid there is nothing more to compare for this layout.
        if (c.mode == 1) {
            EXPECT_FALSE(r.GridShown);
            continue;
        }
        EXPECT_EQ(r.GridTop, c.gridTop);
        // The grid takes the rest of the client area: with its top at 167 it is 233 high.
        EXPECT_EQ(r.GridHeight, 400 - c.gridTop);
        EXPECT_EQ(r.AnimalButtonsTop, c.animalButtons);
        EXPECT_EQ(r.YieldButtonsTop, c.yieldButtons);
        // A panel that is shown offers its collapse button, and a hidden one its expand button.
        EXPECT_EQ(r.CollapseYields, c.yields);
        EXPECT_EQ(r.ExpandAnimal, !c.animal);
    }
    // A client area too low for the grid: the window goes to its minimum height.
    LayoutInput low;
    // The other inputs keep their defaults, which give the same minimum as both panels shown. As
    // 200 is below 270, a new height is asked for instead of -1.
    low.ClientHeight = 200;
    EXPECT_EQ(PlaceLayout(low).WindowHeight, 270);
}

// Fixture for the data window. Each test adds its own animals first, then calls openCalendar and
// openSheet in that order, because the sheet takes its animal from the calendar. The helpers box
// and column read the sheet as the user sees it, and need openSheet to have set the pointer.
class IndDjUppFormTest : public CalendarFixture {
protected:
    void openCalendar()
    {
        openMain();
        QTest::keyClick(main.get(), Qt::Key_K, Qt::ControlModifier);
        QApplication::processEvents();
        // On failure the message boxes shown so far are printed, which tells why the calendar
        // didn't open.
        ASSERT_NE(TKoKalForm::Find(*main), nullptr) << boxes.texts().join(u'|').toStdString();
    }
    void openSheet()
    {
        QTest::keyClick(main.get(), Qt::Key_I, Qt::ControlModifier);
        QApplication::processEvents();
        // The main window holds the form under a general type. The cast gives null if there is no
        // form or it is of another class, and the assertion then reports it.
        sheet = qobject_cast<TIndDjurUppForm *>(main->DataSheetForm.data());
        ASSERT_NE(sheet, nullptr) << boxes.texts().join(u'|').toStdString();
    }
    QString box(const char *field) { return sheet->AnimalBox(QString::fromLatin1(field))->text(); }
    // Gives the texts of one field from the top row down, for the tab now chosen. Comparing the
    // whole list checks the number of rows and their order as well as the texts.
    QStringList column(const char *field)
    {
        QStringList texts;
        for (int r = 0; r < sheet->GridModel()->rowCount(); ++r)
            texts << sheet->GridModel()->Text(r, QString::fromLatin1(field));
        return texts;
    }
    TIndDjurUppForm *sheet = nullptr;
};

TEST_F(IndDjUppFormTest, FollowsTheCalendarTheTestDayListAndNoOtherTable)
{
    addAnimal(QStringLiteral("071234560001232"), 1, "ANLAKT, BENAMN, KDRAS1, KDRAS2, FIDTJC, FIDKODNR, FBETJUR",
              "2, 'Rosa', 1, 2, 12, 345, 'Pelle'");
    addAnimal(QStringLiteral("071234560002231"), 2, "ANLAKT, BENAMN", "1, 'Stjärna'");
    exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202606, '2026-06-10')"));
    exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, VIKGMJK) VALUES ('071234560001232', 202606, 30), "
                        "('071234560002231', 202606, 31)"));
    // Has to come after the test day is inserted, and before the windows that may use it are
    // opened.
    globals->LoadLatestTestDay();
    openCalendar();
    openSheet();
    EXPECT_TRUE(main->DataSheetOpen);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Individuella djuruppgifter"));
    EXPECT_EQ(box("IDBONR"), QStringLiteral("1"));
    EXPECT_EQ(sheet->LabelNamn->text(), QStringLiteral("Rosa"));
    // The two breed codes, 1 and 2, are joined with an x.
    EXPECT_EQ(box("RASSTR"), QStringLiteral("1x2"));
    EXPECT_EQ(box("SEID"), FodIdToSeId(QStringLiteral("071234560001232")));
    EXPECT_EQ(box("FIDSTR"), QStringLiteral("12-345 Pelle"));

    // The calendar moves on: the sheet follows at the next idle moment.
    TKoKalForm *calendar = TKoKalForm::Find(*main);
    calendar->Data().SetCurrentRow(1);
    QApplication::processEvents();
    // A move in the calendar just sets this mark. The boxes change in IdleSync, which the test
    // calls itself so as not to depend on when the application becomes idle.
    EXPECT_TRUE(main->DataSheetNeedsSync);
    main->IdleSync();
    EXPECT_EQ(box("IDBONR"), QStringLiteral("2"));

    // The test-day list's view.
    QApplication::setActiveWindow(main.get());
    // The main window is made active first, so that the shortcut is taken there and not by the
    // sheet.
    QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    TPmListForm *list = TPmListForm::Find(*main);
    ASSERT_NE(list, nullptr);
    // The list is put on animal 1 while the sheet shows 2, so the check below can't pass on an old
    // text.
    list->Data().Table().locate(QStringLiteral("IDBONR"), 1);
    // Called directly, this reads the current animal at once, without waiting for the mark and the
    // idle step.
    sheet->SyncToCurrentAnimal();
    EXPECT_EQ(box("IDBONR"), QStringLiteral("1"));

    // The cow card's cow.
    QApplication::setActiveWindow(main.get());
    QTest::keyClick(main.get(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    TIndFstForm *card = TIndFstForm::Find(*main);
    ASSERT_NE(card, nullptr);
    // Again a different animal from the one shown, this time chosen in the card's own table.
    card->Data().Table().locate(QStringLiteral("IDBONR"), 2);
    QApplication::processEvents();
    EXPECT_TRUE(main->DataSheetNeedsSync);
    main->IdleSync();
    EXPECT_EQ(box("IDBONR"), QStringLiteral("2"));

    // Another table bound: no animal.
    TableDataSet other(herd(), QStringLiteral("dv_bespm"));
    other.open();
    // The navigator now points to a table of test days. The sheet must empty its boxes rather than
    // keep the last animal.
    main->BindNavigator(card, &other, 0, 0);
    sheet->SyncToCurrentAnimal();
    EXPECT_EQ(box("IDBONR"), QString());
    EXPECT_EQ(sheet->LabelNamn->text(), QString());
    // The navigator was given the address of a local data set, so it is released before that
    // object goes out of scope.
    main->UnbindNavigator();
}

// A sire with a long name shows whole, from its start, in the window's first size.
TEST_F(IndDjUppFormTest, TheSireShowsWholeFromItsStart)
{
    addAnimal(QStringLiteral("071234560001232"), 1, "ANLAKT, BENAMN, FIDTJC, FIDKODNR, FBETJUR",
              "2, 'Rosalinda Stjärnglans', 11, 2885, 'VIKTORP'");
    openCalendar();
    openSheet();
    QApplication::processEvents();
    for (const char *field : {"FIDSTR", "SEID", "RASSTR"}) {
        QLineEdit *edit = sheet->AnimalBox(QString::fromLatin1(field));
        SCOPED_TRACE(field);
        // A line edit scrolls to keep its cursor in view, so position 0 means that the text is
        // seen from its beginning.
        EXPECT_EQ(edit->cursorPosition(), 0);
        // The box must be as wide as its text in the box's own font, with 4 pixels to spare.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 4);
        // The right edge is converted to the sheet's coordinates, since the box may lie inside a
        // panel. It must not pass the window's edge.
        EXPECT_LE(edit->mapTo(sheet, QPoint(edit->width(), 0)).x(), sheet->width());
    }
    EXPECT_EQ(box("FIDSTR"), QStringLiteral("11-2885 VIKTORP"));
}

TEST_F(IndDjUppFormTest, YoungStockGetsTheSmallLayoutAndACowTheStoredHeight)
{
    addAnimal(QStringLiteral("071234560001232"), 1, "ANLAKT", "2");
    // This animal has no lactation number, and is the one the sheet should find in the young-stock
    // calendar.
    addAnimal(QStringLiteral("071234560009232"), 9, "KDUD", "1");
    // Written before the sheet opens, as the sheet takes its first height from here.
    IniFile(globals->GetIniFileName()).WriteInteger(TIndDjurUppForm::IniSection, QStringLiteral("HeightKo"), 420);
    openCalendar();
    openSheet();
    // The stored 420 covers the whole window with its frame, while height() leaves the frame out;
    // hence the subtraction.
    EXPECT_EQ(sheet->height(), 420 - sheet->NonClientHeight());
    EXPECT_TRUE(sheet->CollapseDjurUppBtn->isVisible());
    EXPECT_TRUE(sheet->PmListPanel->isVisible());

    // The young-stock calendar's animal.
    QApplication::setActiveWindow(main.get());
    QTest::keyClick(main.get(), Qt::Key_J, Qt::ControlModifier);
    QApplication::processEvents();
    sheet->SyncToCurrentAnimal();
    EXPECT_EQ(box("IDBONR"), QStringLiteral("9"));
    EXPECT_EQ(sheet->LayoutMode, 1);
    // Here the frame is counted in, so 126 is the height of the whole window.
    EXPECT_EQ(sheet->frameGeometry().height(), 126);
    for (QToolButton *button : {sheet->ExpandDjurUppBtn, sheet->CollapseDjurUppBtn, sheet->ExpandPmResBtn,
                                sheet->CollapsePmResBtn})
        EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(sheet->PmListPanel->isVisible());
    EXPECT_FALSE(sheet->PmResPanel->isVisible());

    // Back to the cow: the cow layout's stored height.
    QApplication::setActiveWindow(main.get());
    QTest::keyClick(main.get(), Qt::Key_K, Qt::ControlModifier);
    QApplication::processEvents();
    sheet->SyncToCurrentAnimal();
    // The calendars hide the sheet when they lose the frame; the user brings it back.
    sheet->show();
    QApplication::processEvents();
    EXPECT_EQ(sheet->LayoutMode, 0);
    // The cow height must have survived the small layout: had the 126 pixels been stored under the
    // same key, they would come back here.
    EXPECT_EQ(sheet->height(), 420 - sheet->NonClientHeight());

    // Collapsing both upper panels leaves the grid and puts the yields' buttons 4 pixels
    // below the animal panel's.
    QTest::mouseClick(sheet->CollapseDjurUppBtn, Qt::LeftButton);
    QTest::mouseClick(sheet->CollapsePmResBtn, Qt::LeftButton);
    EXPECT_FALSE(sheet->DjurUppPanel->isVisible());
    EXPECT_FALSE(sheet->PmResPanel->isVisible());
    EXPECT_TRUE(sheet->ExpandDjurUppBtn->isVisible());
    EXPECT_TRUE(sheet->ExpandPmResBtn->isVisible());
    // In Qt, bottom() is the last pixel row inside the rectangle. Adding 1 gives the first row
    // below the button, and 4 is the gap.
    EXPECT_EQ(sheet->ExpandPmResBtn->y(), sheet->ExpandDjurUppBtn->geometry().bottom() + 1 + 4);
    // The same grid top as PlaceLayout gives with both panels collapsed.
    EXPECT_EQ(sheet->PmListPanel->y(), 5);
    sheet->close();
    QApplication::processEvents();
    // Opened after the sheet has closed, so that it reads what the closing wrote.
    const IniFile ini(globals->GetIniFileName());
    // The default is true, so false can come only from a stored value.
    EXPECT_FALSE(ini.ReadBool(TIndDjurUppForm::IniSection, QStringLiteral("ShowPmRes"), true));
    EXPECT_FALSE(main->DataSheetOpen);
}

TEST_F(IndDjUppFormTest, YieldsTabsAndDiseaseColours)
{
    const QString id = QStringLiteral("071234560001232");
    addAnimal(id, 1, "ANLAKT, KDMJKIND, REMJKIND, REKOINDEX", "2, 'H', 104, 98");
    exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202605, '2026-05-12'), (202606, '2026-06-10')"));
    // The test days differ on purpose: the first has a cell count with its date and a KDAVKAST of
    // 0, the second has neither count nor date and a KDAVKAST of 2.
    exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDAVKAST, VIKGMJK, PCFETT, KDHULL, DAHULL, KDANBES) "
                        "VALUES (?, 202605, 0, 31.26, 4.21, 3.25, '2026-05-12', 0), (?, 202606, 2, 30, 4.0, NULL, NULL, 1)"),
         {id, id});
    // The row with year 9999 fills the twelve-month boxes, and 2026 those of the control year.
    // Their PNRUPD values, 202605 and 202606, decide which is out of date against the latest test
    // set below.
    exec(QStringLiteral("INSERT INTO dv_indpmaar (IDFODID, IDKONAAR, PNRUPD, VIDKGMJ, PCFETT, PCPROT, VIDKGECM, KDAVBE, "
                        "VIKGAVBE, KVDAGKAR, VIDKGFETT, VIDKGPROT) VALUES "
                        "(?, 9999, 202605, 9876.4, 4.26, 3.41, 10012, 0, -12, 305, 0, 0), "
                        "(?, 2026, 202606, 4000, 0, 0, 4100, 0, 0, 150, 170, 0)"),
         {id, id});
    // Twins on one date, a calving without calves, and the other events.
    exec(QStringLiteral("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV) VALUES "
                        "(?, 2, '2025-10-01', 'DV'), (?, 2, '2024-09-01', 'User'), (?, 3, '2025-08-01', 'X'), "
                        "(?, 0, '2020-01-01', 'DV')"),
         {id, id, id, id});
    // The twins go in with calf number 2 first, so the order shown later can't simply be the order
    // of insertion.
    exec(QStringLiteral("INSERT INTO dv_indkalv (IDFODID, DAHAEND, IDKALVNR, IDKOERA) VALUES "
                        "(?, '2025-10-01', 2, 502), (?, '2025-10-01', 1, 501)"),
         {id, id});
    // The diagnosis texts belong to the common database, not the herd's. REPLACE lets the test set
    // a code that may already be there.
    SqliteDb::exec(common(), QStringLiteral("INSERT OR REPLACE INTO dv_diagnkod (KDDIAGN, BEDIAGNKOD) VALUES (75, 'Klöv'), (80, 'Annat')"));
    exec(QStringLiteral("INSERT INTO dv_indsjukd (IDFODID, DASJUKD, KDDIAGN, KDURSPR) VALUES (?, '2026-06-09', 75, ''), "
                        "(?, '2026-05-12', 75, 'DV')"),
         {id, id});
    // Set before the sheet is opened, because the colour of the yields depends on it: 202605 is
    // older than this and 202606 is not.
    globals->LatestTestNo = 202606;
    openCalendar();
    openSheet();

    // The twelve months were last updated by an older test: grey; the deviation "#0"
    // also when negative; the control year is current and a 0 leaves its box empty.
    EXPECT_EQ(sheet->YieldBox(0, 0)->text(), QStringLiteral("9876"));
    // One decimal, rounded and with a decimal comma: 4.26 becomes "4,3".
    EXPECT_EQ(sheet->YieldBox(0, 1)->text(), QStringLiteral("4,3"));
    EXPECT_EQ(sheet->YieldBox(0, 4)->text(), QStringLiteral("-12"));
    EXPECT_EQ(sheet->YieldBox(0, 5)->text(), QStringLiteral("305"));
    // The index comes from the animal's own row, not from the yearly yields, and is formatted by
    // the shared function.
    EXPECT_EQ(sheet->YieldBox(0, 6)->text(), MjIndexText(QStringLiteral("H"), 104));
    EXPECT_EQ(sheet->YieldBox(0, 7)->text(), QStringLiteral("98"));
    // The colour is read from the disabled group of the palette, which is the one Qt paints a
    // disabled box with.
    EXPECT_EQ(sheet->YieldBox(0, 0)->palette().color(QPalette::Disabled, QPalette::Text), TIndDjurUppForm::StaleColour);
    EXPECT_EQ(sheet->YieldBox(1, 0)->text(), QStringLiteral("4000"));
    // The second box shows kilograms of fat for the control year, 170, where the twelve months
    // show the percentage.
    EXPECT_EQ(sheet->YieldBox(1, 1)->text(), QStringLiteral("170"));
    EXPECT_EQ(sheet->YieldBox(1, 2)->text(), QString());
    EXPECT_EQ(sheet->YieldBox(1, 0)->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));

    // Test days, newest first: a result kept from the analysis shows no date.
    EXPECT_EQ(column("IDPNR"), (QStringList{"202606", "202605"}));
    EXPECT_EQ(column("DAPROVMJK"), (QStringList{"", "26-05-12"}));
    // A KDAVKAST of 0 is shown as an empty cell.
    EXPECT_EQ(column("KDAVKAST"), (QStringList{"2", ""}));
    EXPECT_EQ(column("VIKGMJK"), (QStringList{"30,0", "31,3"}));
    EXPECT_EQ(column("KDHULL"), (QStringList{"", "3,25"}));
    // A disease needn't fall on the test day itself: the one of 9 June appears at the test of 10
    // June.
    EXPECT_EQ(column("BEDIAGNKOD"), (QStringList{"Klöv", "Klöv"}));
    TIndDjUppModel *model = sheet->GridModel();
    const int disease = model->ColumnOf(QStringLiteral("BEDIAGNKOD"));
    // Both rows have the same diagnosis. The one with an empty KDURSPR is blue, and the one with
    // "DV" is black.
    EXPECT_EQ(model->data(model->index(0, disease), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(model->data(model->index(1, disease), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // The cell shows the count, and its tooltip the date from DAHULL.
    EXPECT_EQ(model->data(model->index(1, model->ColumnOf(QStringLiteral("KDHULL"))), Qt::ToolTipRole).toString(),
              DateToShortText(D("2026-05-12")));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Provn\nnr"));

    // Calvings: the twins in calf-number order, the calving without calves one row.
    sheet->TabSet->setCurrentIndex(1);
    EXPECT_EQ(column("IDKOERA"), (QStringList{"501", "502", ""}));
    EXPECT_EQ(column("UPPDAV"), (QStringList{"Dravell", "Dravell", "Användare"}));
    // The tabs share one model, so the pointer fetched earlier now gives the headers of the
    // calvings.
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Kalv\nÖronnr"));
    sheet->TabSet->setCurrentIndex(3);
    QString purchase, dry;
    // The expected texts come from the same function as the program's, so the test doesn't depend
    // on their wording.
    TGlobals::GetEventKindText(0, purchase);
    TGlobals::GetEventKindText(3, dry);
    // Newest first: the event of 2025 stands before the one of 2020, and the calvings are left
    // out.
    EXPECT_EQ(column("HaendStr"), (QStringList{dry, purchase}));
    // The event with source "X" has an empty text, as SourceText gives for a source it doesn't
    // know.
    EXPECT_EQ(column("UPPDAV"), (QStringList{"", "Dravell"}));
}

TEST_F(IndDjUppFormTest, CtrlIClosesOnlyAfterOneTimerTick)
{
    addAnimal(QStringLiteral("071234560001232"), 1, "ANLAKT", "2");
    openCalendar();
    openSheet();
    // Becomes null when the sheet is destroyed, so the test can ask whether it still exists
    // without touching freed memory.
    QPointer<TIndDjurUppForm> guard(sheet);
    // Opening the sheet may already have armed the key. It is disarmed here, and the activation
    // sent below starts the wait again.
    sheet->CloseKeyArmed = false;
    QApplication::setActiveWindow(sheet);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(sheet, &activate);
    // The key that opened the window, before the timer's tick: the window stays.
    QTest::keyRelease(sheet, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(guard);
    // Runs the event loop, so that the timer can tick and arm the key.
    QTest::qWait(20);
    ASSERT_TRUE(sheet->CloseKeyArmed);
    // With Shift held as well it is another key combination, and the armed sheet must stay open.
    QTest::keyRelease(sheet, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(guard);
    EXPECT_TRUE(sheet->isVisible());
    QTest::keyRelease(sheet, Qt::Key_I, Qt::ControlModifier);
    QApplication::processEvents();
    // Qt doesn't deliver deferred deletions in a plain processEvents call made outside an event
    // loop, so they are sent explicitly before the guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    EXPECT_FALSE(main->DataSheetOpen);
}

} // namespace
