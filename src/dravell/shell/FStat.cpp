/*
 * Moves settings between database tables and plain members. One class reads the herd's single
 * settings row, including six groups of chart columns driven by one column table, and writes it
 * back in a transaction; the other reads a short list of urea limits sorted by day and answers
 * lookups in it. Both load in their constructors, fall back on the connections of DbGlobals when
 * given none, and turn exceptions into a false result.
 */
#include "FStat.h"

#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "Globals.h"

namespace Dravell {

namespace {

// The per-chart columns in the order they are read, with the member each one fills.

enum class Kind { Byte, Flag, Integer };
struct ChartColumn {
    const char *name;
    Kind kind;
    quint8 TBesFstChart::*byteMember;
    bool TBesFstChart::*flagMember;
    int TBesFstChart::*intMember;
};

constexpr ChartColumn B(const char *n, quint8 TBesFstChart::*m) { return {n, Kind::Byte, m, nullptr, nullptr}; }
constexpr ChartColumn F(const char *n, bool TBesFstChart::*m) { return {n, Kind::Flag, nullptr, m, nullptr}; }
constexpr ChartColumn I(const char *n, int TBesFstChart::*m) { return {n, Kind::Integer, nullptr, nullptr, m}; }

// Load and Save both walk this table, so a column added here is read and written for all six
// charts. BESVAR must then hold the column six times, numbered 1 to 6.
const ChartColumn kChartColumns[] = {
    B("KDTYPG", &TBesFstChart::KDTYPG),   B("KDMAEG", &TBesFstChart::KDMAEG),   F("KDAMMNG", &TBesFstChart::KDAMMNG),
    F("KDAMMFG", &TBesFstChart::KDAMMFG), F("KDAMFNG", &TBesFstChart::KDAMFNG), F("KDAMFFG", &TBesFstChart::KDAMFFG),
    F("KDAMPNG", &TBesFstChart::KDAMPNG), F("KDAMPFG", &TBesFstChart::KDAMPFG), F("KDAMCNG", &TBesFstChart::KDAMCNG),
    F("KDAMCFG", &TBesFstChart::KDAMCFG), B("KDMBLG", &TBesFstChart::KDMBLG),   F("KDTGUG", &TBesFstChart::KDTGUG),
    F("KDTGHG", &TBesFstChart::KDTGHG),   F("KDMMFG", &TBesFstChart::KDMMFG),   F("KDMMFBG", &TBesFstChart::KDMMFBG),
    F("KDE12G", &TBesFstChart::KDE12G),   F("KDE12BG", &TBesFstChart::KDE12BG), F("KDSLBG", &TBesFstChart::KDSLBG),
    I("KDGALG", &TBesFstChart::KDGALG),   F("KDC3DG", &TBesFstChart::KDC3DG),
};

QString columnOf(const ChartColumn &column, int chart)
{
    // Charts count from 0 in memory and from 1 in the column names: KDTYPG of chart 0 is the
    // column KDTYPG1, that of chart 5 is KDTYPG6.
    return QString::fromLatin1(column.name) + QString::number(chart + 1);
}

// The cast keeps the low eight bits, so a stored 256 would read as 0.
quint8 byteOf(TableDataSet &t, const QString &name) { return quint8(t.fieldByName(name).asInteger()); }
bool flagOf(TableDataSet &t, const QString &name) { return t.fieldByName(name).asBoolean(); }
int intOf(TableDataSet &t, const QString &name) { return t.fieldByName(name).asInteger(); }

} // namespace

// ---- TBesFst -----------------------------------------------------------------------------

TBesFst::TBesFst(QObject *owner, const QSqlDatabase &herd) : m_owner(owner), m_herd(herd)
{
    // The result is dropped here: after a failed load the members not yet read keep their
    // defaults. A user who must know the outcome calls Load again.
    Load();
}

QSqlDatabase TBesFst::connection() const
{
    // Asked anew on each Load and Save, so an object made without a connection follows DbGlobals
    // to whichever herd connection is current. Without DbGlobals the invalid connection is
    // returned.
    if (m_herd.isValid() || !DbGlobals)
        return m_herd;
    return DbGlobals->HerdConnection();
}

bool TBesFst::Load()
{
    try {
        TableDataSet table(connection(), MakeTableName(2, QStringLiteral("BESVAR")), m_owner);
        table.setReadOnly(true);
        table.open();
        KDBERLEVV = byteOf(table, QStringLiteral("KDBERLEVV"));
        KDBERLVUD = byteOf(table, QStringLiteral("KDBERLVUD"));
        KDDRTILL = byteOf(table, QStringLiteral("KDDRTILL"));
        KDFKTILL = byteOf(table, QStringLiteral("KDFKTILL"));
        ANBERDAGFR = intOf(table, QStringLiteral("ANBERDAGFR"));
        KDGRAFCELL = byteOf(table, QStringLiteral("KDGRAFCELL"));
        for (int chart = 0; chart < 6; ++chart) {
            TBesFstChart &c = Charts[size_t(chart)];
            for (const ChartColumn &column : kChartColumns) {
                const QString name = columnOf(column, chart);
                switch (column.kind) {
                case Kind::Byte: c.*column.byteMember = byteOf(table, name); break;
                case Kind::Flag: c.*column.flagMember = flagOf(table, name); break;
                case Kind::Integer: c.*column.intMember = intOf(table, name); break;
                }
            }
        }
        const DataSetField axis = table.fieldByName(QStringLiteral("VIKGGRAFY"));
        // A null axis value becomes 80, the same as the member's default.
        VIKGGRAFY = axis.isNull() ? 80 : axis.asInteger();
        ANDASINKO = intOf(table, QStringLiteral("ANDASINKO"));
        ANDASINFK = intOf(table, QStringLiteral("ANDASINFK"));
        KDFRSINBEH = flagOf(table, QStringLiteral("KDFRSINBEH"));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TBesFst::Save()
{
    const QSqlDatabase db = connection();
    TSqlTransaction transaction;
    try {
        // Begun before the table is opened, so that reading the row and changing it belong to the
        // same transaction.
        BeginSqlTransaction(db, transaction);
        TableDataSet table(db, MakeTableName(2, QStringLiteral("BESVAR")), m_owner);
        table.open();
        table.edit();
        table.setValue(QStringLiteral("KDBERLEVV"), int(KDBERLEVV));
        table.setValue(QStringLiteral("KDBERLVUD"), int(KDBERLVUD));
        table.setValue(QStringLiteral("KDDRTILL"), int(KDDRTILL));
        table.setValue(QStringLiteral("KDFKTILL"), int(KDFKTILL));
        table.setValue(QStringLiteral("ANBERDAGFR"), ANBERDAGFR);
        table.setValue(QStringLiteral("KDGRAFCELL"), int(KDGRAFCELL));
        for (int chart = 0; chart < 6; ++chart) {
            const TBesFstChart &c = Charts[size_t(chart)];
            for (const ChartColumn &column : kChartColumns) {
                const QString name = columnOf(column, chart);
                switch (column.kind) {
                // Bytes go out as int, since a quint8 is a character type in C++ and could be
                // taken for one.
                case Kind::Byte: table.setValue(name, int(c.*column.byteMember)); break;
                case Kind::Flag: table.setValue(name, c.*column.flagMember); break;
                case Kind::Integer: table.setValue(name, c.*column.intMember); break;
                }
            }
        }
        table.setValue(QStringLiteral("ANDASINKO"), ANDASINKO);
        table.setValue(QStringLiteral("ANDASINFK"), ANDASINFK);
        table.setValue(QStringLiteral("KDFRSINBEH"), KDFRSINBEH);
        // The row must be posted before the commit; until then the changes sit in the data set's
        // edit.
        table.post();
        CommitSqlTransaction(transaction);
        return true;
    } catch (const std::exception &) {
        // The table object is already destroyed when this handler runs. If the begin itself failed
        // there is no transaction to roll back, hence the test.
        if (SqlTransactionAssigned(transaction)) {
            try {
                RollbackSqlTransaction(transaction);
            } catch (const std::exception &) {
                // The failure is reported by the result.
            }
        }
        return false;
    }
}

// ---- TTgUrea -------------------------------------------------------------------------------

TTgUrea::TTgUrea(QObject *owner, const QSqlDatabase &common) : m_owner(owner), m_common(common)
{
    Load();
}

bool TTgUrea::Load()
{
    // The conditional covers the whole "or": the given connection is used when it is valid or when
    // DbGlobals is missing, otherwise the common connection.
    const QSqlDatabase db = m_common.isValid() || !DbGlobals ? m_common : DbGlobals->CommonConnection();
    Count = 0;
    // Clearing first keeps points of an earlier load from surviving when the table has become
    // shorter or cannot be read.
    Points.fill(TTgUreaPoint());
    try {
        TableDataSet table(db, MakeTableName(2, QStringLiteral("TGUREA")), m_owner);
        table.setReadOnly(true);
        // PointBefore relies on this ascending order.
        table.setIndexFieldNames(QStringLiteral("ANDAG"));
        table.open();
        for (table.first(); !table.eof() && Count < MaxPoints; table.next()) {
            TTgUreaPoint &point = Points[size_t(Count)];
            point.Day = table.fieldByName(QStringLiteral("ANDAG")).asInteger();
            point.Min = table.fieldByName(QStringLiteral("UREAMIN")).asInteger();
            point.Max = table.fieldByName(QStringLiteral("UREAMAX")).asInteger();
            // Counted only after all three fields are read, so a failure in the middle of a row
            // leaves Count at the number of complete points.
            ++Count;
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

const TTgUreaPoint *TTgUrea::PointBefore(int lactationDay) const
{
    const TTgUreaPoint *found = nullptr;
    // Later hits replace earlier ones, so the last smaller day wins. With points at days 10, 60
    // and 120, lactation day 60 gives the point of day 10, day 61 that of day 60, and day 10 gives
    // nullptr. The pointer leads into Points, whose contents the next Load overwrites.
    for (int i = 0; i < Count; ++i)
        if (Points[size_t(i)].Day < lactationDay)
            found = &Points[size_t(i)];
    return found;
}

} // namespace Dravell
