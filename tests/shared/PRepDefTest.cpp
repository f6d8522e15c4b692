// The column chooser: the stored slots in YR_RAPPDEF, the page preview's boxes and the
// dialog driven with the mouse.
#include "PRepDef.h"

#include "Errors.h"
#include "SqliteDb.h"
#include "TestSupport.h"
#include "SourceTree.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace PReport;

namespace {

const PrinterPageMetrics kPortrait{210, 5, 5};
const PrinterPageMetrics kLandscape{297, 5, 5};

// A herd database holding YR_RAPPDEF as the herd schema script creates it.
class HerdDb {
public:
    HerdDb()
    {
        db = SqliteDb::open(QStringLiteral("rappdef_test"), dir.filePath(QStringLiteral("SE123456.db")), true);
        QFile script(SourceTreePath(QStringLiteral("sql/CreateSeDbDefaultItems.sql")));
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        for (const QString &statement : SqliteDb::splitStatements(QString::fromUtf8(script.readAll())))
            if (statement.contains(QLatin1String("yr_rappdef ")))
                SqliteDb::exec(db, statement);
    }
    ~HerdDb()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("rappdef_test"));
    }

    void insert(int group, int report, int slot, int selected)
    {
        SqliteDb::exec(db, QStringLiteral("INSERT INTO yr_rappdef VALUES (?, ?, ?, ?)"), {group, report, slot, selected});
    }

    // "slot:selected" for every row of a report, in slot order.
    QStringList slotsOf(int group, int report) const
    {
        QStringList out;
        for (const RappDef::Slot &s : RappDef::ReadSlots(db, group, report))
            out << QStringLiteral("%1:%2").arg(s.idColumn).arg(s.idSelected);
        return out;
    }

    QTemporaryDir dir;
    QSqlDatabase db;
};

QStringList expectedSlots(const QList<int> &chosen, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("%1:%2").arg(i).arg(i < chosen.size() ? chosen[i] : -1);
    return out;
}

class FakePrintCentral : public PrintCentralInterface {
public:
    FakePrintCentral(int group, int report) : group(group), report(report) {}
    int GetSelGroup() const override { return group; }
    int GetSelReport() const override { return report; }
    bool DBCheckLigg() const override { return landscape; }
    int group;
    int report;
    bool landscape = false;
};

PrinterPageMetrics testPage(bool landscape)
{
    return landscape ? kLandscape : kPortrait;
}

QStringList itemsOf(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QPoint itemPoint(QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

void clickItem(QListWidget *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, itemPoint(list, row));
}

int rowOf(const QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return i;
    return -1;
}

void showAndLoad(TPrintDefDlg &dlg)
{
    dlg.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    (void)QTest::qWaitForWindowActive(&dlg);
    QCoreApplication::processEvents();
    dlg.FormActivate();
}

int visibleBoxes(const TPrintDefDlg &dlg)
{
    int n = 0;
    for (int i = 1; i <= ColumnPreview::MaxBoxes; ++i)
        if (dlg.columnPanel(i)->isVisible())
            ++n;
    return n;
}

} // namespace

// ---------------------------------------------------------------------------------------

TEST(ColumnChooserStore, SaveFillsSlotsAndRenumbers)
{
    HerdDb herd;
    // No stored choice: one slot per catalogue column, the chosen first.
    RappDef::SaveChoice(herd.db, 0, 2, {8, 14, 10}, 17);
    EXPECT_EQ(herd.slotsOf(0, 2), expectedSlots({8, 14, 10}, 17));
    EXPECT_EQ(RappDef::ChosenColumnIds(herd.db, 0, 2), (QList<int>{8, 14, 10}));

    // Slots with gaps (0, 1, 5) and more rows than the catalogue has columns: every row
    // stays, renumbered from 0; another report's rows are untouched.
    herd.insert(1, 0, 0, 3);
    herd.insert(1, 0, 1, -1);
    herd.insert(1, 0, 5, 7);
    herd.insert(1, 1, 0, 2);
    RappDef::SaveChoice(herd.db, 1, 0, {7, 3}, 2);
    EXPECT_EQ(herd.slotsOf(1, 0), expectedSlots({7, 3}, 3));
    EXPECT_EQ(herd.slotsOf(1, 1), QStringList{"0:2"});

    // Removing every choice keeps the rows.
    RappDef::SaveChoice(herd.db, 0, 2, {}, 17);
    EXPECT_EQ(herd.slotsOf(0, 2), expectedSlots({}, 17));
    EXPECT_TRUE(RappDef::ChosenColumnIds(herd.db, 0, 2).isEmpty());
}

TEST(ColumnChooserStore, FailedSaveLeavesTheTableAsItWas)
{
    HerdDb herd;
    herd.insert(0, 3, 0, 4);
    herd.insert(0, 3, 2, 6);
    SqliteDb::exec(herd.db, QStringLiteral(
        "CREATE TRIGGER no_slot_9 BEFORE INSERT ON yr_rappdef WHEN NEW.IDCOLUMN = 9 "
        "BEGIN SELECT RAISE(ABORT, 'slot 9 refused'); END"));
    EXPECT_THROW(RappDef::SaveChoice(herd.db, 0, 3, {1, 2, 3}, 18), DbError);
    EXPECT_EQ(herd.slotsOf(0, 3), (QStringList{"0:4", "2:6"}));
    EXPECT_FALSE(SqliteDb::inTransaction(herd.db));
}

// ---------------------------------------------------------------------------------------

TEST(ColumnChooserPreview, BoxesFollowTheColumnsAndTurnRedBeyondThePage)
{
    EXPECT_EQ(ColumnPreview::PrintableWidth(kPortrait), 200);
    EXPECT_EQ(ColumnPreview::PrintableWidth({210, 4.25, 5.25}), 200);  // 200.5: halves to even
    EXPECT_EQ(ColumnPreview::PrintableWidth({210, 4.25, 4.25}), 202);  // 201.5

    // The application's page: A4 across or along, with strips that cannot be negative.
    const PrinterPageMetrics portrait = DefaultPrinterPage(false);
    const PrinterPageMetrics landscape = DefaultPrinterPage(true);
    EXPECT_NEAR(portrait.pageWidth, 210, 0.5);
    EXPECT_NEAR(landscape.pageWidth, 297, 0.5);
    EXPECT_GE(portrait.unprintableLeft, 0);
    EXPECT_GE(landscape.unprintableRight, 0);

    ColumnCatalogue fixed, animal, weighing;
    BuildReportColumns(fixed, 0, 2);
    BuildAnimalColumns(animal, 0, 2);
    BuildWeighingColumns(weighing, 0, 2);
    const QStringList chosen{"Moderns identitet", "Gone from the catalogue", "Faderns identitet",
                             "Djurets namn"};
    auto boxes = ColumnPreview::LayOutBoxes(fixed, animal, chosen, weighing, kPortrait);
    ASSERT_EQ(boxes.size(), 9u);
    // Nr "R" 12, Kön "L" 7+1, ID "L" 30+1 ... at 1.92 pixels per millimetre.
    const int widths[] = {23, 15, 60, 36, 21, 36, 60, 60, 50};
    int left = ColumnPreview::FirstBoxLeft;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].left, left) << i;
        EXPECT_EQ(boxes[i].width, widths[i]) << i;
        left += boxes[i].width;
    }
    EXPECT_EQ(boxes[0].text, QStringLiteral("Nr"));
    EXPECT_EQ(boxes[6].text, QStringLiteral("IDMor"));
    EXPECT_EQ(boxes[0].tint, ColumnPreview::Tint::Shadow);
    EXPECT_EQ(boxes[7].tint, ColumnPreview::Tint::Face);
    // Page 200 mm = 384 px; the last box ends at 381 + 19 px of strips.
    EXPECT_EQ(boxes[8].tint, ColumnPreview::Tint::Red);

    boxes = ColumnPreview::LayOutBoxes(fixed, animal, chosen, weighing, kLandscape);
    EXPECT_EQ(boxes[8].tint, ColumnPreview::Tint::Face);

    // Forecast columns are drawn lighter; the weighing list of 10.0 is not a forecast.
    BuildReportColumns(fixed, 10, 3);
    BuildAnimalColumns(animal, 10, 3);
    BuildWeighingColumns(weighing, 10, 3);
    boxes = ColumnPreview::LayOutBoxes(fixed, animal, {}, weighing, kLandscape);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("ViBe"));
    EXPECT_EQ(boxes[1].tint, ColumnPreview::Tint::LightEdge);
    BuildWeighingColumns(weighing, 10, 0);
    boxes = ColumnPreview::LayOutBoxes(fixed, animal, {}, weighing, kLandscape);
    EXPECT_EQ(boxes[1].tint, ColumnPreview::Tint::Shadow);
}

// ---------------------------------------------------------------------------------------

TEST(ColumnChooserDialog, ChoosesThreeOfSeventeenAndSavesSlots)
{
    HerdDb herd;
    FakePrintCentral central(0, 2);
    TPrintDefDlg dlg(central, herd.db, nullptr, testPage);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Definiera kolumner"));
    showAndLoad(dlg);

    // Nothing stored: every animal column to choose, in catalogue order.
    EXPECT_EQ(dlg.lbxDst()->count(), 0);
    ASSERT_EQ(dlg.lbxSrc()->count(), 17);
    EXPECT_EQ(dlg.lbxSrc()->item(0)->text(), QStringLiteral("Djurtyp (kön)"));
    EXPECT_EQ(dlg.allColumnNames().size(), 17);
    EXPECT_FALSE(dlg.sbnExclude()->isEnabled());
    EXPECT_FALSE(dlg.sbnExAll()->isEnabled());
    EXPECT_TRUE(dlg.sbnInclude()->isEnabled());
    EXPECT_EQ(dlg.printableWidth(), 200);
    EXPECT_EQ(visibleBoxes(dlg), 6);

    // One by double click, then two selected together arrive bottom-up.
    clickItem(dlg.lbxSrc(), 8);
    QTest::mouseDClick(dlg.lbxSrc()->viewport(), Qt::LeftButton, {}, itemPoint(dlg.lbxSrc(), 8));
    EXPECT_EQ(itemsOf(dlg.lbxDst()), QStringList{"Moderns identitet"});
    clickItem(dlg.lbxSrc(), rowOf(dlg.lbxSrc(), "Faderns identitet"));
    clickItem(dlg.lbxSrc(), rowOf(dlg.lbxSrc(), "Djurets namn"), Qt::ControlModifier);
    QTest::mouseClick(dlg.sbnInclude(), Qt::LeftButton);
    EXPECT_EQ(itemsOf(dlg.lbxDst()),
              (QStringList{"Moderns identitet", "Djurets namn", "Faderns identitet"}));
    EXPECT_EQ(dlg.lbxSrc()->count(), 14);
    EXPECT_TRUE(dlg.sbnExclude()->isEnabled());

    // In portrait the last chosen column runs off the page.
    EXPECT_EQ(visibleBoxes(dlg), 9);
    EXPECT_EQ(dlg.columnLabel(9)->text(), QStringLiteral("IDFar"));
    EXPECT_EQ(dlg.columnTint(8), ColumnPreview::Tint::Face);
    EXPECT_EQ(dlg.columnTint(9), ColumnPreview::Tint::Red);
    EXPECT_EQ(dlg.columnTint(1), ColumnPreview::Tint::Shadow);

    QTest::mouseClick(dlg.bbnOk(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(herd.slotsOf(0, 2), expectedSlots({8, 14, 10}, 17));

    // Opened again with "Liggande utskrift" checked: the stored choice, and it fits.
    central.landscape = true;
    TPrintDefDlg again(central, herd.db, nullptr, testPage);
    showAndLoad(again);
    EXPECT_EQ(itemsOf(again.lbxDst()),
              (QStringList{"Moderns identitet", "Djurets namn", "Faderns identitet"}));
    EXPECT_EQ(again.printableWidth(), 287);
    EXPECT_EQ(again.columnTint(9), ColumnPreview::Tint::Face);
    again.reject();
}

TEST(ColumnChooserDialog, CancelWritesNothingAndRemovingAllKeepsTheRows)
{
    HerdDb herd;
    herd.insert(0, 3, 0, 4);
    herd.insert(0, 3, 1, 99);  // a column the catalogue no longer has
    herd.insert(0, 3, 5, 0);
    FakePrintCentral central(0, 3);
    {
        TPrintDefDlg dlg(central, herd.db, nullptr, testPage);
        showAndLoad(dlg);
        EXPECT_EQ(itemsOf(dlg.lbxDst()), (QStringList{"Kalvningsnummer", "Födelsedatum"}));
        EXPECT_EQ(dlg.lbxSrc()->count(), 16);
        QTest::mouseClick(dlg.sbnIncAll(), Qt::LeftButton);
        EXPECT_EQ(dlg.lbxDst()->count(), 18);
        EXPECT_EQ(dlg.lbxSrc()->count(), 0);
        EXPECT_FALSE(dlg.sbnInclude()->isEnabled());
        QTest::mouseClick(dlg.bbnCancel(), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(herd.slotsOf(0, 3), (QStringList{"0:4", "1:99", "5:0"}));

    TPrintDefDlg dlg(central, herd.db, nullptr, testPage);
    showAndLoad(dlg);
    QTest::mouseClick(dlg.sbnExAll(), Qt::LeftButton);
    EXPECT_EQ(dlg.lbxDst()->count(), 0);
    // The source list is rebuilt in catalogue order.
    EXPECT_EQ(dlg.lbxSrc()->item(0)->text(), QStringLiteral("Födelsedatum"));
    EXPECT_EQ(dlg.lbxSrc()->item(17)->text(), QStringLiteral("Kontrollsiffra"));
    QTest::mouseClick(dlg.bbnOk(), Qt::LeftButton);
    EXPECT_EQ(herd.slotsOf(0, 3), expectedSlots({}, 18));
}

TEST(ColumnChooserDialog, ExcludeAndDragReorder)
{
    HerdDb herd;
    FakePrintCentral central(1, 0);
    for (int slot = 0; slot < 5; ++slot)
        herd.insert(1, 0, slot, slot);  // Identitet, Tillfälligt ute, Ingångsdatum, ...
    TPrintDefDlg dlg(central, herd.db, nullptr, testPage);
    showAndLoad(dlg);
    QListWidget *dst = dlg.lbxDst();
    QListWidget *src = dlg.lbxSrc();
    ASSERT_EQ(dst->count(), 5);

    // A press on an item remembers it for a drag.
    QTest::mousePress(dst->viewport(), Qt::LeftButton, {}, itemPoint(dst, 3));
    QTest::mouseRelease(dst->viewport(), Qt::LeftButton, {}, itemPoint(dst, 3));
    EXPECT_EQ(dlg.dragIndex(), 3);
    // Dragging the fourth chosen column onto the first moves it to the top.
    dlg.lbxDstDragDrop(dst, itemPoint(dst, 0));
    EXPECT_EQ(itemsOf(dst), (QStringList{"Senaste kalvning", "Identitet", "Tillfälligt ute",
                                         "Ingångsdatum", "Kalvningsnummer"}));
    // Dropping a source item below the last chosen one appends it.
    clickItem(src, rowOf(src, "Hornstatus"));
    dlg.lbxDstDragDrop(src, QPoint(5, dst->viewport()->height() - 2));
    EXPECT_EQ(dst->item(5)->text(), QStringLiteral("Hornstatus"));
    EXPECT_EQ(rowOf(src, "Hornstatus"), -1);
    // The first chosen item dropped onto the fourth ends up third.
    clickItem(dst, 0);
    dlg.lbxDstDragDrop(dst, itemPoint(dst, 3));
    EXPECT_EQ(itemsOf(dst).mid(0, 4), (QStringList{"Identitet", "Tillfälligt ute",
                                                   "Senaste kalvning", "Ingångsdatum"}));

    // ">" returns the selected column to its place in the source list and selects the next.
    clickItem(dst, 1);
    QTest::mouseClick(dlg.sbnExclude(), Qt::LeftButton);
    EXPECT_EQ(rowOf(dst, "Tillfälligt ute"), -1);
    EXPECT_EQ(src->item(0)->text(), QStringLiteral("Tillfälligt ute"));
    ASSERT_EQ(dst->selectedItems().size(), 1);
    EXPECT_EQ(dst->selectedItems()[0]->text(), QStringLiteral("Senaste kalvning"));
    // A drop from the chosen list onto the source list works as ">".
    dlg.lbxSrcDragDrop(dst);
    EXPECT_EQ(rowOf(dst, "Senaste kalvning"), -1);

    QTest::mouseClick(dlg.bbnOk(), Qt::LeftButton);
    EXPECT_EQ(RappDef::ChosenColumnIds(herd.db, 1, 0), (QList<int>{0, 2, 4, 15}));
    EXPECT_EQ(herd.slotsOf(1, 0).size(), 18);
}

TEST(ColumnChooserDialog, AtMostThirtyBoxesAndUnusedOnesHidden)
{
    HerdDb herd;
    FakePrintCentral central(10, 0);
    central.landscape = true;
    TPrintDefDlg dlg(central, herd.db, nullptr, testPage);
    showAndLoad(dlg);
    EXPECT_EQ(dlg.lbxSrc()->count(), 91);
    EXPECT_EQ(dlg.lbxSrc()->item(1)->text(), QStringLiteral("Djurets namn"));  // IDCOLUMN order
    EXPECT_EQ(visibleBoxes(dlg), 2);  // "Löpnummer" and "Aktuell vägning"
    EXPECT_EQ(dlg.columnLabel(2)->text(), QStringLiteral("AktVag"));

    QTest::mouseClick(dlg.sbnIncAll(), Qt::LeftButton);
    EXPECT_EQ(visibleBoxes(dlg), 30);
    EXPECT_EQ(dlg.columnTint(30), ColumnPreview::Tint::Red);

    QTest::mouseClick(dlg.sbnExAll(), Qt::LeftButton);
    EXPECT_EQ(visibleBoxes(dlg), 2);
    EXPECT_FALSE(dlg.columnPanel(3)->isVisible());
    EXPECT_FALSE(dlg.columnPanel(30)->isVisible());
    dlg.reject();
}

TEST(ColumnChooserDialog, DatabaseErrorsAreShownAndLoseNothing)
{
    TestSupport::MessageBoxRecorder boxes;
    HerdDb herd;
    FakePrintCentral central(2, 3);
    herd.insert(2, 3, 0, 6);
    SqliteDb::exec(herd.db, QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON yr_rappdef "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    TPrintDefDlg dlg(central, herd.db, nullptr, testPage);
    int helpContext = 0;
    QObject::connect(&dlg, &TPrintDefDlg::helpRequested, [&](int context) { helpContext = context; });
    showAndLoad(dlg);
    ASSERT_EQ(itemsOf(dlg.lbxDst()), QStringList{"Djurtyp (kön)"});

    // A failed save shows the database's text, keeps the dialog and the user's lists open,
    // and leaves the table as it was.
    QTest::mouseClick(dlg.sbnIncAll(), Qt::LeftButton);
    QTest::mouseClick(dlg.bbnOk(), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QLatin1String("disk full")));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.lbxDst()->count(), 11);
    EXPECT_EQ(herd.slotsOf(2, 3), QStringList{"0:6"});

    EXPECT_EQ(dlg.bbnHelp()->text(), QStringLiteral("&Hjälp"));
    QTest::mouseClick(dlg.bbnHelp(), Qt::LeftButton);
    EXPECT_EQ(helpContext, 59);

    // Without the table there is nothing to choose from: one message, and the dialog closes.
    SqliteDb::exec(herd.db, QStringLiteral("DROP TABLE yr_rappdef"));
    boxes.clear();
    dlg.FormActivate();
    dlg.FormActivate();
    EXPECT_EQ(boxes.shown().size(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}
