/*
 * Drives a table model laid over a database table and checks that the two stay in step. The tests
 * open a TableDataSet on yr_harst, hand it to a DataSetModel and then steer the data set while
 * reading the model, its signals and the stored rows. Changes are followed in both directions:
 * filter, index and open state reach the model, and edits made through the model or a view reach
 * the database. The data set is declared before the model and the model before the view, so
 * destruction runs in the reverse order.
 */
#include "DataSetModel.h"
#include "DataSetTable.h"
#include "core/DataSetTestDb.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using DataSetGrid = DataSetDbTest;

TEST_F(DataSetGrid, ShowsTheVisibleRowsInIndexOrderAndFollowsTheDataSet)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("NAMN CIS"));
    DataSetModel model(&t);
    model.setColumns({QStringLiteral("IDONR"), QStringLiteral("NAMN"), QStringLiteral("KDPAUTG"), QStringLiteral("DAFOED")});
    model.setDisplayLabel(QStringLiteral("NAMN"), QStringLiteral("Namn"));
    EXPECT_EQ(model.rowCount(), 0);
    t.open();
    ASSERT_EQ(model.rowCount(), 7);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Namn"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("IDONR"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("apa"));
    // Rows 0 and 6 are the two ends of the index order. Plain byte order would put "apa" after
    // "Zeta", since small letters have higher codes than capitals.
    EXPECT_EQ(model.data(model.index(6, 1)).toString(), QString::fromUtf8("Örn"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("2019-01-15"));
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy current(&model, &DataSetModel::currentRowChanged);
    t.setFilterText(QStringLiteral("KDAKTIV = 'A'"));
    t.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_GE(resets.count(), 1);
    t.last();
    ASSERT_FALSE(current.isEmpty());
    // The filter leaves 4 rows, so the last one is row 3: the signal counts visible rows, not the
    // 7 of the table.
    EXPECT_EQ(current.last().at(0).toInt(), 3);

    // While the controls are disabled the grid hears nothing, then one reset.
    resets.clear();
    t.disableControls();
    t.setFiltered(false);
    t.setIndexFieldNames(QStringLiteral("IDONR"));
    EXPECT_EQ(resets.count(), 0);
    t.enableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 7);
    t.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DataSetGrid, EditingACellInTheViewPostsThroughTheDataSet)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("IDONR"));
    t.open();
    DataSetModel model(&t);
    QTableView view;
    view.setModel(&model);
    view.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    view.resize(800, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const int nameColumn = t.fieldIndex(QStringLiteral("NAMN"));
    const QModelIndex cell = model.index(2, nameColumn); // IDONR 3, "Zeta"
    view.setCurrentIndex(cell);
    QTest::keyClick(view.viewport(), Qt::Key_F2);
    QLineEdit *editor = view.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The editor opens with the old name in it; selecting it all makes the typed text replace it.
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromUtf8("Åke"));
    EXPECT_EQ(editor->text(), QString::fromUtf8("Åke"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's standard delegate queues the commit for Return, so events must run before the database
    // is read.
    QApplication::processEvents();
    EXPECT_EQ(select("SELECT NAMN FROM yr_harst WHERE IDONR = 3").toString(), QString::fromUtf8("Åke"));
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(model.data(model.index(2, nameColumn)).toString(), QString::fromUtf8("Åke"));

    // A value the field refuses leaves the row as it was.
    const int weightColumn = t.fieldIndex(QStringLiteral("VIKT"));
    TestSupport::MessageBoxRecorder boxes;
    EXPECT_FALSE(model.setData(model.index(2, weightColumn), QStringLiteral("tung")));
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("\"tung\" är inte ett giltigt värde för VIKT.")});
    // Read from the database and not from the model, to show that nothing of the refused value was
    // stored.
    EXPECT_DOUBLE_EQ(select("SELECT VIKT FROM yr_harst WHERE IDONR = 3").toDouble(), 300.25);
    EXPECT_TRUE(model.setData(model.index(0, t.fieldIndex(QStringLiteral("KDPAUTG"))), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(select("SELECT KDPAUTG FROM yr_harst WHERE IDONR = 1").toInt(), 1);

    t.close();
    // Set while the data set is closed; the cell flags follow after the next open.
    t.setReadOnly(true);
    t.open();
    EXPECT_FALSE(model.flags(model.index(0, nameColumn)) & Qt::ItemIsEditable);
}
