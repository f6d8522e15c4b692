/*
 * Reads the rows of the test-day list from a database view and decides which animals appear and in
 * what order. Open prepares a fresh read-only table completely (sort fields, pair of tests,
 * filters) before opening it, then sorts it and records the herd database's write state.
 * UnchangedSinceOpen compares against that record, while Refresh reads the same table again under
 * the same pair of tests. The free functions hold the column list, title and row rules without
 * needing an open table.
 */
#include "PmListData.h"

#include "DataSetFilter.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "SqliteDb.h"

#include <sqlite3.h>

namespace Dravell {

namespace {

// Fields ending in 2 belong to the latest test, those ending in 1 to the one before. The grid
// model matches the format texts exactly; any other text leaves the value to the default display.
const std::array<TPmListColumn, 21> kPmListColumns{{
    {"IDBONR", "Löp~nr", 4, ""},
    {"PTSNR", "Pts~nr", 4, ""},
    {"IDDJGRP", "Grp~nr", 3, ""},
    {"IDFSTGRP", "Fst~alt", 3, ""},
    {"DAKALV", "Senaste~kalvning", 8, "yy-mm-dd"},
    {"ANLAKT", "Kalvn~nr", 4, ""},
    {"VIKGMJK2", "~Mjölk kg", 9, "#0.0"},
    {"PCFETT2", "Fett~%", 4, "#0.0"},
    {"PCPROT2", "Prot~%", 4, "#0.0"},
    {"VIKGECM2", "ECM~kg", 5, ""},
    {"UREA2", "Urea~mmol/l", 6, ""},
    {"ANCELL2", "Celler~okorr", 5, ""},
    {"ANCELLKORR2", "Celler~korr", 5, ""},
    {"KDJUVKLASS2", "Juvh~klass", 5, ""},
    {"VIKGMJK1", "~Mjölk kg", 9, "#0.0"},
    {"PCFETT1", "Fett~%", 4, "#0.0"},
    {"PCPROT1", "Prot~%", 4, "#0.0"},
    {"VIKGECM1", "ECM~kg", 5, ""},
    {"ANCELL1", "Celler~okorr", 5, ""},
    {"ANCELLKORR1", "Celler~korr", 5, ""},
    {"KDJUVKLASS1", "Juvh~klass", 5, ""},
}};

// Young stock and animals that have left are dropped before the row rule runs.
const QString kPmListClientFilter = QStringLiteral("KDPAUTG <> 'True' AND KDUD <> 'True'");

// Missing values sort after the real ones: the "_SF" twins of the sort fields.
struct TPmListSortField {
    const char *Field;
    // The number sorted on instead of a missing value; real values must stay below it for the
    // missing ones to come last.
    int Missing;
    bool ZeroIsMissing;
};
// With these, an IDDJGRP of 0 sorts as 100 and one of 7 as 7, while a PTSNR of 0 stays 0 and only
// a null becomes 1000.
const TPmListSortField kPmListSortFields[] = {
    {"PTSNR", 1000, false}, {"IDDJGRP", 100, true}, {"IDFSTGRP", 100, false}, {"ANLAKT", 100, false}};

bool pmListFlag(const DataSet &table, const char *field)
{
    return table.value(QString::fromLatin1(field)).toBool();
}

} // namespace

const std::array<TPmListColumn, 21> &PmListColumns() { return kPmListColumns; }

int PmListPreviousTestNo(int latestTestNo) { return DecYearMonth(latestTestNo, 1); }

QString PmListMilkTitle(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("~Mjölk kg");
    // Capital MM is the month in Qt's formats: 5 March 2024 gives "24-03-05~Mjölk, kg".
    return date.toString(QStringLiteral("yy-MM-dd")) + QStringLiteral("~Mjölk, kg");
}

bool PmListShowsAnimal(bool exited, bool alwaysShown, int lactation, bool suckler, bool showHeifers, bool showSucklers)
{
    if (exited)
        return false;
    if (alwaysShown)
        return true;
    // Both halves must hold: a suckler with lactation 0 needs both show flags.
    return (lactation > 0 || showHeifers) && (!suckler || showSucklers);
}

TPmListData::TPmListData(TGlobals &globals, TDbGlobals &db) : m_globals(globals), m_db(db) {}

TPmListData::~TPmListData() { Close(); }

void TPmListData::Open()
{
    Close();
    m_table = std::make_unique<TableDataSet>(m_db.HerdConnection(), QStringLiteral("dv_view_indpm2"));
    m_table->setObjectName(QStringLiteral("uteIndPm2"));
    m_table->setReadOnly(true);
    for (const TPmListSortField &sort : kPmListSortFields)
        m_table->addCalculatedField(QString::fromLatin1(sort.Field) + QStringLiteral("_SF"), FieldType::SmallInt);
    m_table->OnCalcFields = [](DataSet &row) {
        for (const TPmListSortField &sort : kPmListSortFields) {
            const QVariant value = row.value(QString::fromLatin1(sort.Field));
            const bool missing = value.isNull() || (sort.ZeroIsMissing && value.toInt() == 0);
            row.setValue(QString::fromLatin1(sort.Field) + QStringLiteral("_SF"), missing ? sort.Missing : value.toInt());
        }
    };
    // The pair of tests is taken once: the list stays on it until it is opened again.
    m_latest = m_globals.LatestTestNo;
    m_previous = PmListPreviousTestNo(m_latest);
    // The older test is bound to IDPNR1 and the latest to IDPNR2, which is what gives the 1 and 2
    // field suffixes their meaning.
    m_table->setServerCondition(SqlCondition{QStringLiteral("IDPNR1 = ? AND IDPNR2 = ?"), {m_previous, m_latest},
                                             QStringLiteral("idpnr1 = %1 AND idpnr2 = %2").arg(m_previous).arg(m_latest)});
    m_table->setFilterText(kPmListClientFilter);
    // The show flags are read from the globals at each call, so a changed flag counts the next
    // time the rows are filtered.
    m_table->OnFilterRecord = [this](DataSet &row) {
        const DataSet &table = row;
        return PmListShowsAnimal(pmListFlag(table, "KDPAUTG"), pmListFlag(table, "KDSHOVERI"),
                                 table.value(QStringLiteral("ANLAKT")).toInt(), pmListFlag(table, "KDAMKO"),
                                 m_globals.ShowFlags[1], m_globals.ShowFlags[4]);
    };
    m_table->setFiltered(true);
    m_table->open();
    const QString index = m_globals.SortIndexes[3].trimmed();
    // A blank sort setting falls back to the index KO.
    m_db.SetIndex(*m_table, index.isEmpty() ? QStringLiteral("KO") : index);
    m_table->first();
    // Taken last, so that nothing done while opening counts as a later change.
    herdWriteState(m_changesAtOpen, m_versionAtOpen);
}

// Two counters are needed: SQLite's total changes cover rows written by this connection, while
// data_version moves only when another connection commits.
void TPmListData::herdWriteState(qint64 &changes, qint64 &version) const
{
    // Without a handle both stay -1, which UnchangedSinceOpen treats as changed, so the rows are
    // read again rather than assumed current.
    changes = version = -1;
    const QSqlDatabase herd = m_db.HerdConnection();
    sqlite3 *handle = SqliteDb::handle(herd);
    if (!handle)
        return;
    changes = sqlite3_total_changes64(handle);
    version = SqliteDb::selectValue(herd, QStringLiteral("PRAGMA data_version")).toLongLong();
}

bool TPmListData::UnchangedSinceOpen() const
{
    if (!m_table || !m_table->isActive() || m_changesAtOpen < 0)
        return false;
    qint64 changes = 0, version = 0;
    herdWriteState(changes, version);
    return changes == m_changesAtOpen && version == m_versionAtOpen;
}

void TPmListData::Close()
{
    if (m_table)
        m_table->close();
    // Table() dereferences this pointer, so it must not be called again until the next Open.
    m_table.reset();
}

// The recorded write state is left alone: after a write, UnchangedSinceOpen stays false until the
// list is opened again.
void TPmListData::Refresh()
{
    if (!m_table || !m_table->isActive())
        return;
    const QVariant animal = m_table->isEmpty() ? QVariant() : m_table->value(QStringLiteral("IDFODID"));
    // Attached views are held still so that they do not follow the cursor while it moves through
    // the reread and the search.
    m_table->disableControls();
    try {
        m_table->refresh();
        if (!animal.isNull())
            m_table->locate(QStringLiteral("IDFODID"), animal);
    } catch (...) {
        // Without this a failed read would leave the views disabled after the error has risen.
        m_table->enableControls();
        throw;
    }
    m_table->enableControls();
}

// Neither date comes from the table, so this also works before Open.
std::array<QString, 2> TPmListData::MilkTitles() const
{
    const QSqlDatabase herd = m_db.HerdConnection();
    const QDate previous = GetPreviousTestDate(herd);
    return {PmListMilkTitle(previous), PmListMilkTitle(m_globals.LatestTestDate)};
}

} // namespace Dravell
