#pragma once
// The rows of the test-day list: every animal of the herd outside the young stock with its
// results at the two latest test milkings side by side, read from dv_view_indpm2. Kept
// apart from the window so that its filter, order and titles can be checked without one.
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class TableDataSet;
class TDbGlobals;

namespace Dravell {

class TGlobals;

// One column of the list: its field, its title ("~" breaks the title into two lines),
// its width in characters and its display format ("#0.0", "yy-mm-dd" or none).
struct TPmListColumn {
    const char *Field;
    const char *Title;
    int Width;
    const char *Format;
};

// The shown columns in the order of the grid; IDBONR first, the fixed one.
const std::array<TPmListColumn, 21> &PmListColumns();

// The test number before yearMonth: period 1 steps back to period 12 of the year before.
int PmListPreviousTestNo(int latestTestNo);
// The milk column's title of a test of date: "yy-mm-dd~Mjölk, kg"; "~Mjölk kg" without one.
QString PmListMilkTitle(const QDate &date);
// Whether an animal is listed, from its flags, its lactation number and the herd's two
// show flags of the list (heifers, suckler cows). An animal that has left never is; one
// marked to be shown always is otherwise.
bool PmListShowsAnimal(bool exited, bool alwaysShown, int lactation, bool suckler, bool showHeifers,
                       bool showSucklers);

class TPmListData {
public:
    TPmListData(TGlobals &globals, TDbGlobals &db);
    ~TPmListData();

    // Opens the view on the herd connection for the latest test number of the globals and
    // the one before it, in the list's sort order. Errors of the database rise.
    void Open();
    void Close();
    // Reads the rows again; the same animal stays current where it is still listed.
    void Refresh();
    // Whether the herd database is as the open left it (nothing written since, by this
    // connection or another), so that the first activation need not read the rows again.
    bool UnchangedSinceOpen() const;
    // The two milk titles from the herd's test days: [0] of VIKGMJK1, [1] of VIKGMJK2.
    std::array<QString, 2> MilkTitles() const;

    TableDataSet &Table() const { return *m_table; }
    int PreviousTestNo() const { return m_previous; }
    int LatestTestNo() const { return m_latest; }

private:
    TGlobals &m_globals;
    TDbGlobals &m_db;
    std::unique_ptr<TableDataSet> m_table;
    int m_latest = 0;
    int m_previous = 0;
    qint64 m_changesAtOpen = -1;
    qint64 m_versionAtOpen = -1;

    void herdWriteState(qint64 &changes, qint64 &version) const;
};

} // namespace Dravell
