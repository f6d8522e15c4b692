// Dravell's grid: last-column widening, OnClick after paging keys and mouse releases,
// and the drag threshold.
#include "GridNew.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dravell;

namespace {

// Counts the drag starts and does not call the base class, so no real drag runs during the test.
class RecordingGrid : public TDBGridNew {
public:
    int drags = 0;

protected:
    void beginRowDrag() override { ++drags; }
};

QStandardItemModel *makeModel(QObject *parent, int columns)
{
    // The parent owns the model, since setModel does not take ownership. A model that has been
    // replaced therefore lives on until the grid is destroyed.
    auto *model = new QStandardItemModel(20, columns, parent);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < columns; ++c) model->setItem(r, c, new QStandardItem(QString::number(r * 10 + c)));
    return model;
}

} // namespace

TEST(GridNewTest, StartsWithoutScrollBarsAndWidensTheLastColumn)
{
    TDBGridNew grid;
    EXPECT_EQ(grid.ScrollBars(), TDBGridNew::ssNone);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    grid.resize(400, 200);
    grid.setModel(makeModel(&grid, 1));
    grid.show();
    // The widths are settled once the pending show and layout events have been handled; before
    // that the viewport width is not reliable.
    QApplication::processEvents();
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(0), grid.viewport()->width());

    grid.setModel(makeModel(&grid, 3));
    grid.horizontalHeader()->resizeSection(0, 100);
    grid.horizontalHeader()->resizeSection(1, 120);
    // The first two columns take 100 + 120 = 220, and the last one gets the rest of the viewport.
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(2), grid.viewport()->width() - 220);

    // Columns that already overflow: the last keeps its width.
    grid.horizontalHeader()->resizeSection(2, 77);
    // 300 + 300 already exceeds the 400 wide grid, so there is no room left to hand out and the 77
    // stays.
    grid.horizontalHeader()->resizeSection(0, 300);
    grid.horizontalHeader()->resizeSection(1, 300);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(2), 77);
}

TEST(GridNewTest, ClickFollowsPagingKeysAndMouseReleases)
{
    RecordingGrid grid;
    grid.resize(400, 200);
    grid.setModel(makeModel(&grid, 3));
    grid.show();
    // Starting in the middle leaves rows in both directions for the keys.
    grid.setCurrentIndex(grid.model()->index(5, 1));
    int clicks = 0;
    grid.OnClick = [&](TDBGridNew &) { ++clicks; };
    const struct {
        Qt::Key key;
        bool fires;
    } keys[] = {{Qt::Key_Up, true},    {Qt::Key_Down, true},    {Qt::Key_PageUp, true}, {Qt::Key_PageDown, true},
                {Qt::Key_Home, true},  {Qt::Key_End, true},     {Qt::Key_Left, false},  {Qt::Key_Right, false},
                {Qt::Key_Tab, false}};
    for (const auto &k : keys) {
        clicks = 0;
        QTest::keyClick(&grid, k.key);
        // Keys that move between rows call OnClick exactly once; moving sideways within a row does
        // not call it.
        EXPECT_EQ(clicks, k.fires ? 1 : 0) << k.key;
    }
    clicks = 0;
    const QPoint cell = grid.visualRect(grid.model()->index(2, 0)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    // The release of the right button counts as well, which makes the total 2.
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

TEST(GridNewTest, DragBeginsOnlyPastTheDragDistance)
{
    RecordingGrid grid;
    grid.resize(400, 200);
    grid.setModel(makeModel(&grid, 3));
    grid.show();
    const QPoint start = grid.visualRect(grid.model()->index(1, 0)).center();
    const int distance = QApplication::startDragDistance();

    auto pressMoveRelease = [&](int dx) {
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, start);
        // Built by hand so that the left button is reported as held during the move, which is how
        // a drag is recognised. The release afterwards ends the attempt, so the next call starts
        // afresh.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)), grid.viewport()->mapToGlobal(QPointF(start + QPoint(dx, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, start + QPoint(dx, 0));
    };
    pressMoveRelease(distance + 2);
    EXPECT_EQ(grid.drags, 0); // not enabled
    grid.DragEnabled = true;
    // One pixel short of the platform's drag distance is still a click; two pixels beyond it
    // starts one drag.
    pressMoveRelease(distance - 1);
    EXPECT_EQ(grid.drags, 0);
    pressMoveRelease(distance + 2);
    EXPECT_EQ(grid.drags, 1);
}
