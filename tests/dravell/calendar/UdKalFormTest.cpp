// The young-stock calendar under the offscreen platform: its rows, the sex and use
// columns typed into as a user would, its colours, and batch entry of the use.
#include "CalendarTestSupport.h"

#include "BatchEntry.h"
#include "DataSetMem.h"
#include "KoKalData.h"
#include "KoKalForm.h"
#include "KoKalFormGrid.h"
#include "UdKal.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Dravell;

namespace {

// Fixture for a herd of four animals, with the calendar opened by its shortcut from the main
// window. The helpers address a cell by animal number and field name, so the tests don't depend on
// row or column order. Edits go in through real key events, and the tests then compare the stored
// rows in dv_indakt and the message texts gathered in boxes.
class UdKalFormTest : public CalendarFixture {
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        // 1: a heifer calf kept for breeding, shown in yellow as a suckler's calf;
        // 2: a bull calf; 3: a cow; 4: a young animal that has left.
        addAnimal("071234560001232", 1, "KDUD, KDANV, KDSHOVERI, KDAMKO", "1, 1, 1, 1");
        // The second string holds values for the columns named in the first, in the same order.
        // Use code 2 here is what the calendar shows as "Slakt".
        addAnimal("071234560002231", 2, "KDUD, KDANV", "1, 2");
        addAnimal("071234560003152", 3, "KDANV, ANLAKT", "1, 2");
        addAnimal("071234560004231", 4, "KDUD, KDPAUTG", "1, 1");
        // The animals are inserted before the windows open, so the calendar's first load already
        // holds them.
        openMain();
        QTest::keyClick(main.get(), Qt::Key_J, Qt::ControlModifier);
        QApplication::processEvents();
        form = TUdKalForm::Find(*main);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use form
        // without checking it.
        ASSERT_NE(form, nullptr);
    }
    int column(const char *field) { return form->Model()->ColumnOf(QString::fromLatin1(field)); }
    // Searches the data row by row and uses the hit as a model row, which relies on both having
    // the same order. An animal that isn't listed gives -1.
    int rowOf(int number)
    {
        for (int r = 0; r < form->Model()->rowCount(); ++r)
            if (form->Data().Value(r, QStringLiteral("IDBONR")).toInt() == number) return r;
        return -1;
    }
    QVariant cell(int number, const char *field, int role = Qt::DisplayRole)
    {
        return form->Model()->data(form->Model()->index(rowOf(number), column(field)), role);
    }
    // Replaces a cell's text through its editor. Nothing here saves the row: the caller does that
    // with PostEdits.
    void type(int number, const char *field, const QString &text)
    {
        TKoKalGrid *grid = form->Grid();
        grid->setFocus();
        grid->setCurrentIndex(form->Model()->index(rowOf(number), column(field)));
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        // The assertion leaves this helper only; the calling test goes on.
        ASSERT_NE(editor, nullptr) << field;
        editor->clear();
        QTest::keyClicks(editor, text);
        // Press and release are sent apart. The press ends the edit in the editor, and the release
        // goes to the grid, because the editor may be gone once the events have run.
        QTest::keyPress(editor, Qt::Key_Return);
        QApplication::processEvents();
        QTest::keyRelease(grid, Qt::Key_Return);
        QApplication::processEvents();
    }
    TUdKalForm *form = nullptr;
};

TEST_F(UdKalFormTest, ShowsTheYoungStockWithSexUseAndTheirColours)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ungdjurskalender"));
    EXPECT_TRUE(main->YoungStockCalendarOpen);
    EXPECT_EQ(form->CalendarGridKey(), QStringLiteral("UDKAL"));
    // Animals 1 and 2 are listed; the cow and the animal that has left are not.
    EXPECT_EQ(form->Model()->rowCount(), 2);
    EXPECT_EQ(rowOf(3), -1);
    EXPECT_EQ(cell(1, "KDKOEN").toString(), QStringLiteral("2"));
    EXPECT_EQ(cell(2, "KDKOEN", Qt::ToolTipRole).toString(), QStringLiteral("Handjur"));
    EXPECT_EQ(cell(2, "KDANVSTR").toString(), QStringLiteral("Slakt"));
    EXPECT_EQ(cell(1, "IDBONR", Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(cell(2, "IDBONR", Qt::BackgroundRole).isValid());
    // ColumnOf gives -1 for a field that the calendar has no column for.
    EXPECT_EQ(column("DRSTATSTR"), -1);
    EXPECT_EQ(main->Item(QStringLiteral("MoveBtn"))->toolTip(), QStringLiteral("Ändra löpnummer"));
    // The cow calendar is a window of its own.
    EXPECT_EQ(TKoKalForm::Find(*main), nullptr);
}

TEST_F(UdKalFormTest, UseIsTypedByItsWordAndCheckedBySex)
{
    const QString femaleOnly = QStringLiteral(
        "'st' är inte ett godkänt värde för fältet 'Anv'. Tillåtna värden är 'r' ('Rekr') eller 's' ('Slakt').");
    const QString anySex = QStringLiteral(
        "'x' är inte ett godkänt värde för fältet 'Anv'. Tillåtna värden är 'r' ('Rekr'), 's' ('Slakt') eller 'st' ('Stut').");
    // The cases build on each other, since the stored code carries over. Animal 2 goes from 2 to 3
    // with "st" and back to 2 with "S", then keeps 2 after "x" and after an empty text.
    struct Case {
        int number;
        const char *typed;
        const char *stored;
        QString message;
    } cases[] = {
        {1, "st", "1", femaleOnly}, {2, "st", "3", QString()}, {1, "s", "2", QString()},
        {2, "S", "2", QString()},   {2, "x", "2", anySex},     {2, "", "2", QString()},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so that texts() holds the messages of this entry alone.
        boxes.clear();
        type(c.number, "KDANVSTR", QString::fromLatin1(c.typed));
        // Posting succeeds after a refused word too, because the row still has its earlier code.
        ASSERT_TRUE(form->PostEdits());
        EXPECT_EQ(rows("SELECT KDANV FROM dv_indakt WHERE IDBONR = ?", {c.number}), QStringList{QString::fromLatin1(c.stored)})
            << c.number << " " << c.typed;
        EXPECT_EQ(boxes.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.typed;
    }
    EXPECT_EQ(cell(2, "KDANVSTR").toString(), QStringLiteral("Slakt"));
}

TEST_F(UdKalFormTest, AnInseminatedHeiferMovesToTheCowCalendar)
{
    // Counted from today, so the date typed is recent whenever the test runs.
    const QString date = QDate::currentDate().addDays(-5).toString(QStringLiteral("yy-MM-dd"));
    type(1, "DAINSBET", date);
    ASSERT_TRUE(form->PostEdits()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(rows("SELECT DAINSBET IS NOT NULL FROM dv_indakt WHERE IDBONR = 1"), QStringList{"1"});
    // A bull calf has no service date to type.
    EXPECT_FALSE(form->Model()->flags(form->Model()->index(rowOf(2), column("DAINSBET"))) & Qt::ItemIsEditable);

    // Leaving the calendar renews the young-stock marks.
    QTest::keyClick(main.get(), Qt::Key_K, Qt::ControlModifier);
    QApplication::processEvents();
    TKoKalForm *cows = TKoKalForm::Find(*main);
    ASSERT_NE(cows, nullptr);
    bool listed = false;
    // Looks through every row, as the cow's place in the list isn't part of the test.
    for (int r = 0; r < cows->Model()->rowCount(); ++r)
        listed = listed || cows->Data().Value(r, QStringLiteral("IDBONR")).toInt() == 1;
    EXPECT_TRUE(listed);
}

TEST_F(UdKalFormTest, AnExitBeforeTheLastTestIsTaken)
{
    // The test day is 2024-05-10 and the exit typed below is 2024-05-01, nine days earlier. The
    // date must be stored although the animal has a later result.
    exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (2405, '2024-05-10')");
    exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDAVKAST) VALUES ('071234560002231', 2405, 1)");
    type(2, "DAUTG", QStringLiteral("24-05-01"));
    ASSERT_TRUE(form->PostEdits());
    EXPECT_EQ(rows("SELECT DAUTG FROM dv_indakt WHERE IDBONR = 2"), QStringList{"2024-05-01"})
        << boxes.texts().join(u'|').toStdString();
}

TEST_F(UdKalFormTest, BatchEntryOfAnUnknownUseChangesNoAnimal)
{
    // Set up before BatchEntry is called, since it has to work the dialog while that call is still
    // waiting for it.
    whenShown<TBatchEntryDlg>([&](TBatchEntryDlg &dialog) {
        // The dialog's animals can be read once its source is active, which may come after the
        // dialog is shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Source().isActive(); }, 5000));
        EXPECT_EQ(TBatchEntryDlg::RunningNumbers(dialog.Source()), (QList<int>{1, 2}));
        QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
        dialog.Edit->setFocus();
        QTest::keyClicks(dialog.Edit, QStringLiteral("x"));
        QTest::keyClick(dialog.Edit, Qt::Key_Tab);
        EXPECT_EQ(dialog.Edit->text(), QStringLiteral("x"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    // The current cell's column decides which field the batch entry fills; both runs below use it.
    form->Grid()->setCurrentIndex(form->Model()->index(0, column("KDANVSTR")));
    EXPECT_TRUE(form->BatchEntry(QPoint(10, 10)));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "'x' är inte ett godkänt värde. Tillåtna värden är 'r' ('Rekr'), 's' ('Slakt') eller 'st' ('Stut').")});
    EXPECT_EQ(rows("SELECT IDBONR, KDANV FROM dv_indakt WHERE IDBONR IN (1, 2) ORDER BY IDBONR"), (QStringList{"1|1", "2|2"}));

    // "st": the bull becomes a steer, the heifer keeps her use.
    whenShown<TBatchEntryDlg>([&](TBatchEntryDlg &dialog) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Source().isActive(); }, 5000));
        QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
        dialog.Edit->setFocus();
        QTest::keyClicks(dialog.Edit, QStringLiteral("st"));
        QTest::keyClick(dialog.Edit, Qt::Key_Tab);
        EXPECT_EQ(dialog.Edit->text(), QStringLiteral("Stut"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(form->BatchEntry(QPoint(10, 10)));
    // One word for both animals is still judged by each one's sex: the bull goes from 2 to 3 and
    // the heifer stays at 1.
    EXPECT_EQ(rows("SELECT IDBONR, KDANV FROM dv_indakt WHERE IDBONR IN (1, 2) ORDER BY IDBONR"), (QStringList{"1|1", "2|3"}));
}

} // namespace
