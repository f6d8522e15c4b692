// The batch-entry dialog on its own under the offscreen platform: the value editor by the
// column's type, the two lists moved with buttons, several selected rows and a drop, and
// what OK writes into dv_indakt, all or nothing.
#include "DravellTestSupport.h"

#include "BatchEntry.h"
#include "DataSetMem.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

using namespace Dravell;

namespace {

class BatchEntryTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        // Five cows (running numbers 1..5), a young animal (6) and one that has left (7).
        for (int n = 1; n <= 5; ++n)
            exec("INSERT INTO dv_indakt (IDFODID, IDBONR, PTSNR) VALUES (?, ?, 10)",
                 {QStringLiteral("07123456%1152").arg(n, 4, 10, QLatin1Char('0')), n});
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, KDUD) VALUES ('071234560006232', 6, 'True')");
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, KDPAUTG) VALUES ('071234560007182', 7, 'True')");
    }
    std::unique_ptr<TBatchEntryDlg> dialog(const TBatchField &field, int kinds = 1)
    {
        auto d = std::make_unique<TBatchEntryDlg>(*suite.db);
        d->Field = field;
        d->SetAnimalKinds(kinds);
        d->resize(500, 500);
        d->show();
        QApplication::setActiveWindow(d.get());
        // The lists are filled once the dialog is on the screen; a busy machine can take a
        // while to get there, so wait for it rather than for a fixed time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->Source().isActive(); }, 5000));
        return d;
    }
    static TBatchField smallInt(const char *name, double low, double high)
    {
        TBatchField f;
        f.Name = QString::fromLatin1(name);
        f.Title = QStringLiteral("Pts~nr");
        f.Type = FieldType::SmallInt;
        f.MinValue = low;
        f.MaxValue = high;
        return f;
    }
    static void select(QAbstractItemView *grid, std::initializer_list<int> rowsToSelect)
    {
        grid->clearSelection();
        for (int row : rowsToSelect)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void leaveEdit(TBatchEntryDlg &d)
    {
        QTest::keyClick(d.Edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST_F(BatchEntryTest, OkNeedsAValueAndAChosenAnimal)
{
    auto d = dialog(smallInt("PTSNR", 0, 0));
    EXPECT_EQ(TBatchEntryDlg::RunningNumbers(d->Source()), (QList<int>{1, 2, 3, 4, 5}));
    // Both lists show many rows at once, and the dialog still fits a small screen.
    for (QTableView *grid : {static_cast<QTableView *>(d->SourceGrid()), static_cast<QTableView *>(d->DestinationGrid())}) {
        EXPECT_GE(grid->viewport()->height(), grid->verticalHeader()->defaultSectionSize() * TBatchEntryDlg::VisibleListRows);
    }
    EXPECT_LE(d->frameGeometry().height(), 740);
    EXPECT_FALSE(d->OKBtn->isEnabled());
    EXPECT_TRUE(d->Edit->hasFocus());
    QTest::keyClicks(d->Edit, QStringLiteral("9x9"));
    EXPECT_EQ(d->Edit->text(), QStringLiteral("99")); // digits only
    EXPECT_FALSE(d->OKBtn->isEnabled());
    QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
    EXPECT_TRUE(d->OKBtn->isEnabled());
    QTest::mouseClick(d->ExAllBtn, Qt::LeftButton);
    EXPECT_FALSE(d->OKBtn->isEnabled());

    // A yes/no column: until the box has been clicked once.
    TBatchField yes;
    yes.Name = QStringLiteral("KDUTSLAG");
    yes.Title = QStringLiteral("Utsl~ ");
    yes.Type = FieldType::Boolean;
    auto y = dialog(yes);
    EXPECT_FALSE(y->Edit->isVisible());
    EXPECT_EQ(y->CheckBox->checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(y->IncAllBtn, Qt::LeftButton);
    EXPECT_FALSE(y->OKBtn->isEnabled());
    y->CheckBox->click();
    y->CheckBox->click();
    EXPECT_NE(y->CheckBox->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(y->OKBtn->isEnabled());
    y->CheckBox->setChecked(true);
    QTest::mouseClick(y->OKBtn, Qt::LeftButton);
    EXPECT_EQ(rows("SELECT IDBONR FROM dv_indakt WHERE KDUTSLAG = 1 ORDER BY IDBONR"), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_F(BatchEntryTest, RangesOfNumbers)
{
    // 0..0 is no range; 1..99 refuses 100 and keeps the focus.
    auto open = dialog(smallInt("PTSNR", 0, 0));
    QTest::keyClicks(open->Edit, QStringLiteral("12345"));
    EXPECT_TRUE(open->EditExit());
    EXPECT_TRUE(boxes.texts().isEmpty());

    auto d = dialog(smallInt("PTSNR", 1, 99));
    QTest::keyClicks(d->Edit, QStringLiteral("100"));
    EXPECT_EQ(d->Edit->text(), QStringLiteral("10")); // two digits, as wide as 99
    leaveEdit(*d);
    EXPECT_TRUE(boxes.texts().isEmpty());
    open.reset();
    d.reset();
    auto wide = dialog(smallInt("PTSNR", 1, 99));
    wide->Field.MaxValue = 99;
    wide->Edit->setMaxLength(3);
    QTest::keyClicks(wide->Edit, QStringLiteral("100"));
    leaveEdit(*wide);
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "'100' är inte ett giltigt värde för fältet 'Pts nr'. Giltigt område är '1' till '99'")});
    EXPECT_TRUE(wide->Edit->hasFocus());
}

TEST_F(BatchEntryTest, DatesAreRewrittenAndAnUnreadableOneKeepsTheFocus)
{
    TBatchField date;
    date.Name = QStringLiteral("DAINK");
    date.Title = QStringLiteral("Inköps-~datum");
    date.Type = FieldType::Date;
    auto d = dialog(date);
    QTest::keyClicks(d->Edit, QStringLiteral("20240315"));
    leaveEdit(*d);
    EXPECT_EQ(d->Edit->text(), QStringLiteral("2024-03-15"));
    EXPECT_FALSE(d->Edit->hasFocus());

    d->Edit->setFocus();
    d->Edit->setText(QStringLiteral("20241315"));
    leaveEdit(*d);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(d->Edit->hasFocus());
    // Leaving for "Avbryt" checks nothing and runs no hook.
    bool hookRan = false;
    d->OnValidateValue = [&](const TBatchField &, QString &, bool &) { hookRan = true; };
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(hookRan);
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

TEST_F(BatchEntryTest, SelectedAnimalsMoveTogetherAndDropsComeFromTheOtherList)
{
    auto d = dialog(smallInt("PTSNR", 0, 0));
    QAbstractItemView *source = d->SourceGrid();
    select(source, {0, 2, 3});
    QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
    EXPECT_EQ(TBatchEntryDlg::RunningNumbers(d->Destination()), (QList<int>{1, 3, 4}));
    EXPECT_EQ(TBatchEntryDlg::RunningNumbers(d->Source()), (QList<int>{2, 5}));
    // The animal after the moved ones is selected.
    const auto selected = source->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(d->Source().valueAt(selected.first().row(), d->Source().fieldIndex(QStringLiteral("IDBONR"))).toInt(), 5);

    // A drop from the chosen list goes back; one from elsewhere does nothing.
    QAbstractItemView *destination = d->DestinationGrid();
    select(destination, {1});
    d->DropOn(d->SourceGrid(), d->DestinationGrid());
    EXPECT_EQ(TBatchEntryDlg::RunningNumbers(d->Destination()), (QList<int>{1, 4}));
    d->DropOn(d->SourceGrid(), d->SourceGrid());
    EXPECT_EQ(TBatchEntryDlg::RunningNumbers(d->Source()), (QList<int>{2, 3, 5}));
    // A double click moves the current animal.
    const QPoint first = destination->visualRect(destination->model()->index(0, 0)).center();
    QTest::mouseClick(destination->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(destination->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(TBatchEntryDlg::RunningNumbers(d->Destination()), (QList<int>{4}));
}

TEST_F(BatchEntryTest, ARefusedRowKeepsItsValueAndAFailureUndoesTheWholeBatch)
{
    {
        auto d = dialog(smallInt("PTSNR", 0, 0));
        d->OnCheckRecord = [](const TBatchField &, DataSet &row, bool &post) { post = row.value("IDBONR").toInt() != 2; };
        QTest::mouseClick(d->IncAllBtn, Qt::LeftButton);
        d->Edit->setText(QStringLiteral("20"));
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    EXPECT_EQ(rows("SELECT IDBONR, PTSNR FROM dv_indakt WHERE IDBONR <= 6 ORDER BY IDBONR"),
              (QStringList{"1|20", "2|10", "3|20", "4|20", "5|20", "6|NULL"}));

    // A history write fails at the third animal: no animal and no history changes.
    auto d = dialog(smallInt("PTSNR", 0, 0));
    int count = 0;
    d->OnCheckRecord = [&](const TBatchField &, DataSet &row, bool &) {
        globals->SaveUserEvent(0, row.value("IDFODID").toString(), QDate(), QDate(2024, 1, 1));
        if (++count == 3)
            throw DbError(QStringLiteral("disk full"));
    };
    QTest::mouseClick(d->IncAllBtn, Qt::LeftButton);
    d->Edit->setText(QStringLiteral("30"));
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indakt WHERE PTSNR = 30"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indhaend"), QStringList{"0"});
    // Put right, the same dialog writes them all.
    d->OnCheckRecord = nullptr;
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indakt WHERE PTSNR = 30"), QStringList{"5"});
}

TEST_F(BatchEntryTest, YoungStockOnlyWhenAskedFor)
{
    auto d = dialog(smallInt("PTSNR", 0, 0), 2);
    EXPECT_EQ(TBatchEntryDlg::RunningNumbers(d->Source()), (QList<int>{6}));
    QTest::mouseClick(d->IncAllBtn, Qt::LeftButton);
    EXPECT_EQ(TBatchEntryDlg::RunningNumbers(d->Destination()), (QList<int>{6}));
    EXPECT_FALSE(d->CheckBoxKor->isChecked());
}

} // namespace
