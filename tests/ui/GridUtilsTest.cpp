/*
 * Checks helpers for table grids: the text entry that describes a column, the header switches, and
 * the sorting of mouse positions into kinds of cell. The mouse test shows a real grid and takes
 * its points from the laid-out widgets. GridMouseCellKind remembers the last cell between calls,
 * across grids too, so the order of its calls decides the results.
 */
#include "GridUtils.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

// The parts are joined by tabs in the order of the arguments, with the flag as T or F. An empty
// last part still leaves its tab, and the ~ in the title passes through unchanged.
TEST(GridUtils, SelectedEntry)
{
    EXPECT_EQ(BuildGridSelectedEntry(QStringLiteral("IDPNR"), 6, QStringLiteral("Provn~nr"), true, QString()),
              QStringLiteral("IDPNR\t6\tProvn~nr\tT\t"));
    EXPECT_EQ(BuildGridSelectedEntry(QStringLiteral("KG"), 12, QStringLiteral("Mjölk~kg"), false, QStringLiteral("Dag")),
              QStringLiteral("KG\t12\tMjölk~kg\tF\tDag"));
}

TEST(GridUtils, ColumnOptions)
{
    QStandardItemModel model(2, 2);
    QTableView grid;
    grid.setModel(&model);
    // The second argument decides whether columns can be moved and the third whether they can be
    // resized; the two calls swap them to show that they are independent.
    SetGridColumnOptions(&grid, true, false);
    EXPECT_TRUE(grid.horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    SetGridColumnOptions(&grid, false, true);
    EXPECT_FALSE(grid.horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

namespace {

// A grid of three columns (A, B in the title group "Dag", C) and four rows, with titles
// and an indicator column.
struct GridFixture {
    // Declared before the grid, so the view is destroyed before the model it shows.
    QStandardItemModel model{4, 3};
    QTableView grid;

    GridFixture()
    {
        const char *fields[] = {"A", "B", "C"};
        for (int c = 0; c < 3; ++c) {
            model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(fields[c]), GridFieldNameRole);
            model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(fields[c]), Qt::DisplayRole);
        }
        grid.setModel(&model);
        SetGridSelected(&grid, {BuildGridSelectedEntry("A", 5, "A", false, QString()),
                                BuildGridSelectedEntry("B", 5, "B", false, QStringLiteral("Dag")),
                                BuildGridSelectedEntry("C", 5, "C", false, QString())});
        grid.resize(400, 300);
        grid.show();
        // Positions are dependable once the window is shown and laid out, so the fixture waits
        // here.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Column positions count from the viewport, so its offset within the grid is added; the 5
    // pixels move the point inside the cell.
    int X(int column) const
    {
        return grid.viewport()->geometry().left() + grid.columnViewportPosition(column) + 5;
    }
    int Y(int row) const { return grid.viewport()->geometry().top() + grid.rowViewportPosition(row) + 3; }
    int TitleUpper() const { return grid.horizontalHeader()->geometry().top() + 2; }
    int TitleLower() const { return grid.viewport()->geometry().top() - 3; }
    int Indicator() const { return grid.verticalHeader()->geometry().left() + 2; }
};

} // namespace

TEST(GridUtils, MouseCellKind)
{
    GridFixture f;
    ASSERT_GT(f.TitleLower(), f.grid.viewport()->geometry().top() / 2);

    struct C { const char *name; int x, y, kind, column, row; };
    // The cases depend on their order. The second repeats the first point and gets 0 with column
    // and row -1, because nothing has changed since the last call. The lower half of title A gives
    // 1, but that of B gives 2, since B lies in the group "Dag".
    const C cases[] = {
        {"upper half of a title", f.X(0), f.TitleUpper(), 3, 0, -1},
        {"the same point again", f.X(0), f.TitleUpper(), 0, -1, -1},
        {"lower half of an ungrouped title", f.X(0), f.TitleLower(), 1, 0, -1},
        {"lower half of a grouped title", f.X(1), f.TitleLower(), 2, 1, -1},
        {"upper half of the grouped title", f.X(1), f.TitleUpper(), 3, 1, -1},
        {"a data cell", f.X(2), f.Y(3), 4, 2, 3},
        {"another point in the same cell", f.X(2) + 4, f.Y(3) + 2, 0, -1, -1},
        {"the indicator", f.Indicator(), f.Y(1), 1, -1, 1},
        {"below the last row", f.X(1), 290, 1, -1, -1},
        {"back to a data cell", f.X(0), f.Y(0), 4, 0, 0},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        // The value 99 is no expected result, so it shows that both outputs are written in every
        // case, even when the kind is 0.
        int column = 99, row = 99;
        EXPECT_EQ(GridMouseCellKind(&f.grid, c.x, c.y, column, row), c.kind);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }

    // The last cell is remembered for every grid alike.
    GridFixture other;
    int column = 0, row = 0;
    // The loop ended on cell 0, 0 of the first grid, so the same cell in this one counts as
    // unchanged and gives 0.
    EXPECT_EQ(GridMouseCellKind(&other.grid, other.X(0), other.Y(0), column, row), 0);
}
