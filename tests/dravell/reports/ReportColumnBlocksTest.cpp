// The column blocks of the animal lists and the walk of their rows in bands.
#include "ReportColumnBlocks.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Dravell;

namespace {

std::vector<std::pair<int, int>> blocksOf(const TColumnBlocks &blocks)
{
    std::vector<std::pair<int, int>> out;
    for (int b = 1; blocks.InUse(b); ++b)
        out.emplace_back(blocks.First(b), blocks.Last(b));
    return out;
}

using Pairs = std::vector<std::pair<int, int>>;

} // namespace

TEST(ReportColumnBlocks, ColumnsGoIntoBlocksThatRepeatTheFirstColumn)
{
    TColumnBlocks blocks(60);
    // Width 100: 20 + 30 + 40 fit; 50 opens block 2 at 20 + 50; 40 more would be 110.
    blocks.Layout({20, 30, 40, 50, 40, 10}, 100);
    EXPECT_EQ(blocksOf(blocks), (Pairs{{1, 3}, {4, 4}, {5, 6}}));
    EXPECT_EQ(blocks.Count(), 3);
    EXPECT_EQ(blocks.Positions(1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(blocks.Positions(2), (std::vector<int>{1, 4}));
    EXPECT_EQ(blocks.Positions(3), (std::vector<int>{1, 5, 6}));
    // Exactly the width still fits.
    blocks.Layout({50, 50}, 100);
    EXPECT_EQ(blocksOf(blocks), (Pairs{{1, 2}}));
    // Nothing chosen: no block.
    blocks.Layout({}, 100);
    EXPECT_EQ(blocks.Count(), 0);
    // A first column wider than the page leaves block 1 without columns.
    blocks.Layout({120, 10}, 100);
    EXPECT_FALSE(blocks.InUse(1));
    EXPECT_EQ(blocks.Count(), 0);
    // The last block takes the rest.
    TColumnBlocks two(2);
    two.Layout({60, 60, 60, 60}, 100);
    EXPECT_EQ(blocksOf(two), (Pairs{{1, 1}, {2, 4}}));
}

TEST(ReportColumnBlocks, ABlockDefinesEachPartWithItsHeadingsAfterATab)
{
    TListColumn number;
    number.PartCount = 1;
    number.Parts[0] = {{QStringLiteral("Löpnr"), QString(), QString()}, QStringLiteral("9999"), -1, 2};
    TListColumn cycle;
    cycle.PartCount = 2;
    cycle.Parts[0] = {{QString(), QStringLiteral("  dagar"), QString()}, QStringLiteral("999"), -1, 2};
    cycle.Parts[1] = {{QStringLiteral("Brunstcykel"), QStringLiteral("nr"), QString()}, QStringLiteral("99"), -1, 2};
    TListColumn blank;
    blank.PartCount = 1;
    blank.Parts[0].FixedWidth = 8;
    const TTextMeasure measure = [](const QString &text, bool bold) { return text.size() * (bold ? 2.0 : 1.5); };
    const TBlockColumns block = DefineBlockColumns({&number, &cycle, &blank, nullptr}, measure, 1, 60);
    ASSERT_EQ(block.Defs.size(), 4u);
    EXPECT_DOUBLE_EQ(block.Defs[0].Width, 11);
    EXPECT_DOUBLE_EQ(block.Defs[1].Width, 15);
    EXPECT_DOUBLE_EQ(block.Defs[1].Width + block.Defs[2].Width, 23);
    EXPECT_DOUBLE_EQ(block.Defs[3].Width, 9);
    EXPECT_EQ(block.Headings[0], QStringLiteral("\tLöpnr\t\tBrunstcykel\t"));
    EXPECT_EQ(block.Headings[1], QStringLiteral("\t\t  dagar\tnr\t"));
    EXPECT_EQ(block.Headings[2], QStringLiteral("\t\t\t\t"));
    // At most maxDefs parts are defined.
    EXPECT_EQ(DefineBlockColumns({&number, &cycle}, measure, 1, 2).Defs.size(), 2u);
}

namespace {

// A walk over rows of which some are selected; a page holds `perPage` printed rows. It
// records what each block printed on which page.
struct BandRecorder {
    int perPage = 3;
    std::vector<bool> selected;
    int page = 1, onPage = 0;
    bool newPageMark = false;
    QStringList printed;

    TBandSteps steps()
    {
        TBandSteps s;
        s.PrintRow = [this](int row, int block) {
            if (!selected[size_t(row)])
                return TRowOutcome::Skipped;
            if (newPageMark) {
                newPageMark = false;
                ++page;
                onPage = 0;
            }
            ++onPage;
            printed << QStringLiteral("p%1 b%2 r%3").arg(page).arg(block).arg(row);
            return TRowOutcome::Printed;
        };
        s.BandFull = [this](int) { return !newPageMark && onPage >= perPage; };
        s.PassEnd = [this](int, bool) { newPageMark = true; };
        return s;
    }
};

} // namespace

TEST(ReportColumnBlocks, EachBandIsPrintedOncePerBlockOnAPageOfItsOwn)
{
    BandRecorder recorder;
    recorder.selected = {true, false, true, true, true, true};
    WalkBands(6, 2, recorder.steps());
    EXPECT_EQ(recorder.printed,
              QStringList({"p1 b1 r0", "p1 b1 r2", "p1 b1 r3", "p2 b2 r0", "p2 b2 r2", "p2 b2 r3", "p3 b1 r4",
                           "p3 b1 r5", "p4 b2 r4", "p4 b2 r5"}));
    // With one block the bands are plain pages.
    BandRecorder single;
    single.selected = std::vector<bool>(4, true);
    WalkBands(4, 1, single.steps());
    EXPECT_EQ(single.printed, QStringList({"p1 b1 r0", "p1 b1 r1", "p1 b1 r2", "p2 b1 r3"}));
    // No block: nothing.
    BandRecorder none;
    none.selected = std::vector<bool>(4, true);
    WalkBands(4, 0, none.steps());
    EXPECT_TRUE(none.printed.isEmpty());
}

TEST(ReportColumnBlocks, ARefusedRowEndsTheBandAndIsPrintedFirstOnTheNext)
{
    // A printer that refuses a row once when its page is full, then breaks the page.
    int page = 1, onPage = 0;
    bool pageBreak = false;
    QStringList printed;
    TBandSteps steps;
    steps.PrintRow = [&](int row, int block) {
        if (pageBreak) {
            pageBreak = false;
            ++page;
            onPage = 0;
        } else if (onPage >= 2) {
            pageBreak = true;
            return TRowOutcome::Refused;
        }
        ++onPage;
        printed << QStringLiteral("p%1 b%2 r%3").arg(page).arg(block).arg(row);
        return TRowOutcome::Printed;
    };
    // The next band, or the next block, starts on a new page.
    steps.PassEnd = [&](int block, bool rowsEnded) {
        if (!rowsEnded || block < 2)
            pageBreak = true;
    };
    WalkBands(3, 2, steps);
    EXPECT_EQ(printed, QStringList({"p1 b1 r0", "p1 b1 r1", "p2 b2 r0", "p2 b2 r1", "p3 b1 r2", "p4 b2 r2"}));
}
