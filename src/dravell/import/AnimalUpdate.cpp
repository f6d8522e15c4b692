// The animal rows of a result import: new cows, the service's values for known animals,
// yields and targets, the service count and the pregnancy-check mark.
#include "AnimalUpdate.h"
#include "AnimalValues.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "SqliteDb.h"
#include "StagingIds.h"
#include "YnkBer.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// AnimalValueDiffers, inlined where a post compares each column it looks at.
Q_ALWAYS_INLINE bool differsAsRead(const QVariant &now, const QVariant &was)
{
    const bool nowNull = IsNullValue(now), wasNull = IsNullValue(was);
    if (nowNull || wasNull)
        return nowNull != wasNull;
    const int type = TypeIdOf(now);
    if (type != TypeIdOf(was))
        return true;
    // The types a read gives, compared without QVariant's general comparison.
    switch (type) {
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(now.constData()) != *static_cast<const qlonglong *>(was.constData());
    case QMetaType::Double:
        return *static_cast<const double *>(now.constData()) != *static_cast<const double *>(was.constData());
    case QMetaType::QString:
        return *static_cast<const QString *>(now.constData()) != *static_cast<const QString *>(was.constData());
    default: return now != was;
    }
}

} // namespace

bool AnimalValueDiffers(const QVariant &now, const QVariant &was) { return differsAsRead(now, was); }

bool IsStoredDateText(const QDate &date, const QString &text)
{
    if (date.year() < 1000)
        return false;
    char stored[16];
    const char *end = PutIsoDate(stored, date);
    return end && text == QLatin1String(stored, end);
}

bool StagingValueBlank(const QVariant &v)
{
    if (IsNullValue(v))
        return true;
    switch (TypeIdOf(v)) {
    case QMetaType::LongLong:
    case QMetaType::Double: return false; // a number's text is never blank
    case QMetaType::QString: return QStringView(*static_cast<const QString *>(v.constData())).trimmed().isEmpty();
    default: return v.toString().trimmed().isEmpty();
    }
}

namespace {

const QString DV = QStringLiteral("DV");

// The same value, two empty values counting as equal.
bool SameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return NumberOf(a) == NumberOf(b);
}

// Days between two dates; an empty date lies infinitely far away.
int DaysApart(const QDate &a, const QDate &b)
{
    return a.isValid() && b.isValid() ? DaysBetweenDates(a, b) : INT_MAX;
}

// The whole number of an integer or a truth value, read in place: what toLongLong gives,
// without its general conversion.
inline qlonglong WholeOf(const QVariant &v)
{
    switch (TypeIdOf(v)) {
    case QMetaType::Int: return *static_cast<const int *>(v.constData());
    case QMetaType::UInt: return *static_cast<const uint *>(v.constData());
    case QMetaType::Bool: return *static_cast<const bool *>(v.constData()) ? 1 : 0;
    case QMetaType::LongLong: return *static_cast<const qlonglong *>(v.constData());
    default: return v.toLongLong();
    }
}

// How SQLite stores a value in a column of a declared type (its affinity).
// Unknown: a column the table does not describe.
enum class TAffinity { Integer, Text, Blob, Real, Numeric, Unknown };

TAffinity AffinityOf(const QString &declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return TAffinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return TAffinity::Text;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return TAffinity::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return TAffinity::Real;
    return TAffinity::Numeric;
}

// The value a read of the column gives back after the value was written to it, as
// GlobalsSql binds and reads values; false where that is not plain to see (a number
// into a text column, a text that may read as a number), and the row is read again.
bool StoredForm(TAffinity affinity, const QVariant &written, QVariant &read)
{
    if (affinity == TAffinity::Unknown)
        return false;
    const auto null = [&read] {
        read = QVariant(QMetaType::fromType<QString>());
        return true;
    };
    if (IsNullValue(written))
        return null();
    const int type = TypeIdOf(written);
    switch (type) {
    case QMetaType::QString:
        if (static_cast<const QString *>(written.constData())->isNull())
            return null();
        break;
    case QMetaType::QDate: {
        const QDate &date = *static_cast<const QDate *>(written.constData());
        if (date.isNull())
            return null();
        // A date's text (yyyy-MM-dd) never reads as a number, so every column keeps it.
        if (date.year() >= 1000 && date.year() <= 9999) {
            char text[16];
            const char *end = PutIsoDate(text, date);
            read = QString::fromLatin1(text, end - text);
            return true;
        }
        break;
    }
    default: break;
    }
    const auto number = [&](double d) {
        // SQLite stores a NaN as NULL: left to a read.
        if (std::isnan(d))
            return false;
        if (affinity == TAffinity::Real) {
            read = d;
            return true;
        }
        if (affinity == TAffinity::Text)
            return false;
        // An integer and numeric column keeps a whole number as an integer; SQLite does
        // so up to the limits of a 64-bit integer, so a larger whole number than is plain
        // to see here is left to a read.
        if (affinity != TAffinity::Blob && std::trunc(d) == d) {
            if (std::fabs(d) >= 9.0e15)
                return false;
            read = qlonglong(d);
            return true;
        }
        read = d;
        return true;
    };
    switch (type) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        const qlonglong i = WholeOf(written);
        if (affinity == TAffinity::Real) {
            read = double(i);
            return true;
        }
        if (affinity == TAffinity::Text)
            return false;
        read = i;
        return true;
    }
    case QMetaType::Double: return number(*static_cast<const double *>(written.constData()));
    case QMetaType::QDate:
    case QMetaType::QString: {
        const QString text = written.toString();
        if (affinity != TAffinity::Text && affinity != TAffinity::Blob) {
            // A text that SQLite may take for a number is left to a read.
            bool numeric = false;
            text.toDouble(&numeric);
            if (numeric || text.trimmed() != text || text.isEmpty())
                return false;
        }
        read = text;
        return true;
    }
    default: return false;
    }
}

QVariant NonZeroOrEmpty(const QVariant &v) { return v.isNull() || IntOf(v) == 0 ? QVariant() : QVariant(IntOf(v)); }

} // namespace

QDate TAnimalRow::date(const QString &column) const { return DateOf(values.value(column)); }
QDate TAnimalRow::oldDate(const QString &column) const { return DateOf(old.value(column)); }

QDate TAnimalRow::date(const TColumn &column) const { return DateOf(values.value(column)); }
QDate TAnimalRow::oldDate(const TColumn &column) const { return DateOf(old.value(column)); }

QDate TStagingRow::date(const QString &column) const { return DateOf(values.value(column)); }
QDate TStagingRow::date(const TColumn &column) const { return DateOf(values.value(column)); }


bool TStagingRow::isEmpty(const QString &column) const { return StagingValueBlank(values.at(values.position(column))); }
bool TStagingRow::isEmpty(const TColumn &column) const { return StagingValueBlank(values.value(column)); }

namespace {

// The identity of a staging row from its parts; the sex from the row's KDKOEN, else a
// female. A row that names a part in another case than upper goes the general way.
QString StagingRowFodId(const TNamedRow &row, const QString &table, bool sexInRow)
{
    static const TColumn *const parts[] = {&"IDFOR"_col, &"IDBES"_col, &"IDONR"_col, &"IDFAAR"_col, &"KDKOEN"_col};
    int values[5] = {0, 0, 0, 0, 2};
    for (int i = 0; i < (sexInRow ? 5 : 4); ++i) {
        const int p = row.position(*parts[i]);
        if (!row.has(p))
            return StagingIds::StagingFodId(table, row.toMap());
        values[i] = qRound(NumberOf(row.at(p)));
    }
    return FormatFodId(values[0], values[1], values[2], values[3], values[4]);
}

} // namespace

QString TStagingRow::animalId() const { return StagingRowFodId(values, QStringLiteral("dv_b86010"), false); }

QString TStagingRow::registerAnimalId() const { return StagingRowFodId(values, QStringLiteral("dv_b86007"), true); }

// The animal rows a run keeps, by identity, and the affinity of each column by its
// position among the read columns.
struct TAnimalUpdate::TKeptRows {
    sqlite3 *handle = nullptr;
    // A look-up hashes the identity asked for once (std::unordered_map over a QString
    // hashes again each row's identity it passes in the bucket).
    QHash<QString, TAnimalRow> rows;
    // Animals read and found missing: the herd lacks them.
    QSet<QString> absent;
    std::vector<TAffinity> affinity;
    bool posting = false;
    // The rows as the table holds them of the animals whose changes are held (their kept
    // rows hold the changes), and their identities in the order first held.
    QHash<QString, TNamedRow> held;
    QStringList heldOrder;
    // The table was written past held changes: they can no longer be written as they
    // stand, so every later call raises.
    bool lost = false;
    // Told of the rows other statements write: what their reads left out can no longer
    // be read as it was.
    TLateColumns *late = nullptr;
    // The identity column keeps texts that match only the same bytes (TEXT affinity,
    // binary collation): a row's identity read as text is then asked for exactly when
    // SQLite's IN over the identities asked for would find it.
    bool idsMatchAsRead = false;

    static void onChange(void *self, int, const char *, const char *table, sqlite3_int64 rowid);
    void forget(const QString &id)
    {
        rows.remove(id);
        absent.remove(id);
    }
};

namespace {

// The read of one animal; with no identity bound it gives the columns alone.
const QString ReadAnimalSql = QStringLiteral("SELECT * FROM dv_indakt WHERE IDFODID = ?");

// The columns of the animal table that no pass of an import names: the user's own
// fields and notes. The read of the file's animals leaves them to a later read of the
// row, which a pass makes only when it asks for one of them (or walks the whole row).
const char *const UnnamedColumns[] = {
    "IDFSTGRP", "KDFKTILL", "DABRUNST", "ANBRUNSTCY", "KDSINBEH", "KDSHOVERI", "BEDJURKAT", "MEMO", "FSMGRP",
    "MJKPRINDEX", "PCNEFF", "VITSTOT", "VITSKRF", "VITSGRF", "VALFRIDV1", "VALFRIDV2", "VALFRIDV3", "VALFRIDV4",
    "VALFRIDV5", "VALFRIDV6", "VALFRIDV7", "VALFRIDV8", "VALFRIDV9", "VALFRIDV10", "VFDATE1", "VFDATE2", "VFDATE3",
    "VFDATE4", "VFDATE5", "VFDATE6", "VFDATE7", "VFDATE8", "VFDATE9", "VFDATE10", "VFBOOL1", "VFBOOL2", "VFBOOL3",
    "VFBOOL4", "VFBOOL5", "VFBOOL6", "VFBOOL7", "VFBOOL8", "VFBOOL9", "VFBOOL10", "VFFLOAT1", "VFFLOAT2", "VFFLOAT3",
    "VFFLOAT4", "VFFLOAT5", "VFFLOAT6", "VFFLOAT7", "VFFLOAT8", "VFFLOAT9", "VFFLOAT10"};

} // namespace

// Reads the columns left out of the kept rows by their row ids. A row is read as it was
// when kept: Post reads the columns it is about to write first (beforeWrite), and a row
// that another statement wrote since raises instead.
class TAnimalUpdate::TLateColumns : public TRowLoader {
public:
    TLateColumns(QSqlDatabase herd, const TColumnIndex &columns) : m_herd(std::move(herd))
    {
        std::vector<quint8> left(size_t(columns.size()), 0);
        if (!columns.hasRepeats())
            for (const char *name : UnnamedColumns) {
                const int p = columns.position(QLatin1String(name));
                if (p >= 0)
                    left[size_t(p)] = 1;
            }
        QStringList read, later;
        for (int p = 0; p < columns.size(); ++p)
            (left[size_t(p)] ? later : read) << columns.name(p);
        if (later.isEmpty())
            return;
        m_readText = read.join(QStringLiteral(", "));
        m_loadText = QStringLiteral("SELECT %1 FROM dv_indakt WHERE rowid = ?").arg(later.join(QStringLiteral(", ")));
        m_later = std::make_shared<const TLoadedLater>(std::move(left));
    }

    // The columns a read of the kept rows names, in the order of the table; empty when
    // it reads them all.
    const QString &readColumns() const { return m_readText; }
    const std::shared_ptr<const TLoadedLater> &later() const { return m_later; }

    // Leaves the animal's row's unnamed columns to a later read.
    void leaveLater(const std::shared_ptr<TLateColumns> &self, const QString &id,
                    const std::shared_ptr<TRowValues> &values, qint64 rowid)
    {
        values->leaveToLoader(self, m_later, rowid);
        m_rows[id].push_back(values);
    }

    // The animal's columns are about to be written at the positions: each row of it
    // that still leaves one of them to a read takes them all from the table now.
    void beforeWrite(const QString &id, const std::vector<int> *positions)
    {
        if (!m_later)
            return;
        if (positions && std::none_of(positions->begin(), positions->end(), [this](int p) {
                return p >= 0 && size_t(p) < m_later->left.size() && m_later->left[size_t(p)];
            }))
            return;
        const auto it = m_rows.find(id);
        if (it == m_rows.end())
            return;
        for (const std::weak_ptr<const TRowValues> &row : *it)
            if (const auto values = row.lock())
                values->loadLeft();
    }

    void markWritten(qint64 rowid) { m_writtenBehind.insert(rowid); }

    // The rows stop being kept: what is still left to read of a row something holds is
    // read now, as long as no other statement wrote it; later reads raise.
    void close()
    {
        if (!m_open)
            return;
        for (const auto &rows : std::as_const(m_rows))
            for (const std::weak_ptr<const TRowValues> &row : rows)
                if (const auto values = row.lock()) {
                    try {
                        values->loadLeft();
                    } catch (const std::exception &) {
                        // raised again when the value is asked for
                    }
                }
        m_rows.clear();
        m_open = false;
    }

    void load(const TRowValues &values) override
    {
        const qint64 rowid = values.loaderKey();
        if (!m_open || m_writtenBehind.contains(rowid))
            throw DbError(QStringLiteral("Djurets rad kan inte längre läsas som den var när den lästes; "
                                         "uppdateringen avbryts."));
        auto row = Select(m_herd, m_loadText, {rowid});
        if (!row.next())
            throw DbError(QStringLiteral("Djurets rad finns inte längre; uppdateringen avbryts."));
        const std::vector<int> &positions = m_later->positions;
        for (size_t i = 0; i < positions.size(); ++i)
            values.putLoaded(size_t(positions[i]), row.value(int(i)));
        row.finish();
    }

private:
    QSqlDatabase m_herd;
    QString m_readText;
    QString m_loadText;
    std::shared_ptr<const TLoadedLater> m_later;
    // The rows read, by animal, while they live.
    QHash<QString, std::vector<std::weak_ptr<const TRowValues>>> m_rows;
    QSet<qint64> m_writtenBehind;
    bool m_open = true;
};

void TAnimalUpdate::TKeptRows::onChange(void *self, int, const char *, const char *table, sqlite3_int64 rowid)
{
    auto *kept = static_cast<TKeptRows *>(self);
    if (!kept->posting && sqlite3_stricmp(table, "dv_indakt") == 0) {
        if (kept->late)
            kept->late->markWritten(rowid);
        // Raising here would unwind through SQLite: the next call raises instead.
        if (!kept->held.isEmpty())
            kept->lost = true;
        kept->rows.clear();
        kept->absent.clear();
    }
}

TAnimalUpdate::TAnimalUpdate(TGlobals &globals, QSqlDatabase herd, QSqlDatabase common, int forBesKey)
    : m_globals(globals), m_herd(std::move(herd)), m_common(std::move(common)), m_forBesKey(forBesKey)
{
}

TAnimalUpdate::~TAnimalUpdate() { KeepRows(false); }

void TAnimalUpdate::KeepRows(bool on)
{
    if (!on) {
        // Held changes go with the kept rows: a run writes them before (PostHeld), and a
        // run that fails rolls back what it wrote.
        // Only while the connection is still the one hooked.
        if (m_kept && m_kept->handle && SqliteDb::handle(m_herd) == m_kept->handle)
            sqlite3_update_hook(m_kept->handle, nullptr, nullptr);
        m_kept.reset();
        if (const std::shared_ptr<TLateColumns> late = std::exchange(m_late, nullptr))
            late->close();
        return;
    }
    if (m_kept)
        return;
    auto kept = std::make_unique<TKeptRows>();
    kept->handle = SqliteDb::handle(m_herd);
    if (!kept->handle)
        return;
    if (!m_columns) {
        auto none = Select(m_herd, ReadAnimalSql, {QVariant()});
        m_columns = none.columnIndex();
    }
    kept->affinity.assign(size_t(m_columns->size()), TAffinity::Unknown);
    auto info = Select(m_herd, QStringLiteral("SELECT name, type FROM pragma_table_info('dv_indakt')"));
    // A column the table does not describe stays Unknown: it is read back after a write.
    while (info.next()) {
        const int p = m_columns->position(info.value(0).toString().toUpper());
        if (p >= 0 && size_t(p) < kept->affinity.size())
            kept->affinity[size_t(p)] = AffinityOf(info.value(1).toString());
    }
    const char *declared = nullptr, *collation = nullptr;
    if (sqlite3_table_column_metadata(kept->handle, nullptr, "dv_indakt", "IDFODID", &declared, &collation, nullptr,
                                      nullptr, nullptr) == SQLITE_OK)
        kept->idsMatchAsRead = declared && collation && AffinityOf(QString::fromUtf8(declared)) == TAffinity::Text &&
                               sqlite3_stricmp(collation, "BINARY") == 0;
    m_late = std::make_shared<TLateColumns>(m_herd, *m_columns);
    kept->late = m_late.get();
    sqlite3_update_hook(kept->handle, &TKeptRows::onChange, kept.get());
    m_kept = std::move(kept);
}

namespace {

// The text as a JSON string appended to the array's text: quote, backslash and control
// characters escaped, the rest as it is.
void AppendJsonString(QString &json, const QString &text)
{
    json += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            json += u'\\';
            json += c;
        } else if (c.unicode() < 0x20) {
            json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            json += c;
        }
    }
    json += u'"';
}

} // namespace

QString AnimalIdsJson(const QStringList &ids)
{
    QString json;
    json.reserve(ids.size() * 18 + 2);
    json += u'[';
    for (const QString &id : ids) {
        if (json.size() > 1)
            json += u',';
        // An identity holds no character JSON escapes: it goes in whole.
        const bool plain = std::none_of(id.cbegin(), id.cend(), [](QChar c) {
            return c == u'"' || c == u'\\' || c.unicode() < 0x20;
        });
        if (plain) {
            json += u'"';
            json += id;
            json += u'"';
        } else {
            AppendJsonString(json, id);
        }
    }
    json += u']';
    return json;
}

void TAnimalUpdate::KeepAnimals(const QStringList &ids) const
{
    if (!m_kept)
        return;
    checkHeld();
    QStringList wanted;
    QSet<QString> asked;
    for (const QString &id : ids)
        if (!id.isNull() && !m_kept->rows.contains(id) && !m_kept->absent.contains(id) && !asked.contains(id)) {
            asked.insert(id);
            wanted << id;
        }
    if (wanted.isEmpty())
        return;
    // One statement for all the animals instead of one for each.
    QString json;
    bool readAll = !m_late || m_late->readColumns().isEmpty();
    if (!readAll) {
        try {
            keepAnimalsLeavingUnnamedColumns(wanted, json, asked);
        } catch (const DbError &) {
            // A table the read by row id does not suit: the animals not kept yet are read whole.
            readAll = true;
        }
    }
    if (readAll) {
        if (json.isNull())
            json = AnimalIdsJson(wanted);
        auto rows = Select(m_herd, QStringLiteral("SELECT * FROM dv_indakt WHERE IDFODID IN (SELECT value FROM json_each(?))"),
                           {json});
        while (rows.next()) {
            TAnimalRow animal;
            animal.values = readRow(rows);
            keepRead(std::move(animal), asked);
        }
    }
    for (const QString &id : std::as_const(asked))
        m_kept->absent.insert(id);
}

void TAnimalUpdate::keepAnimalsLeavingUnnamedColumns(const QStringList &wanted, QString &json,
                                                     QSet<QString> &asked) const
{
    const TLoadedLater &later = *m_late->later();
    // The row id, then the columns read.
    const int count = 1 + m_columns->size() - int(later.positions.size());
    const int idColumn = "IDFODID"_col.position(*m_columns);
    // Where the identity is among the columns read.
    const int idRead = idColumn < 0 ? -1 : 1 + int(std::count(later.left.begin(), later.left.begin() + idColumn, 0));
    // Finding each animal by its identity costs SQLite about half as much again as
    // reading its row in a pass over the table. Where the animals asked for are most of
    // the table's rows (the file names most of the herd), one pass reads them for less;
    // the rows not asked for are passed over after their identity.
    bool pass = false;
    if (m_kept->idsMatchAsRead && idRead > 0) {
        auto size = Select(m_herd, QStringLiteral("SELECT count(*) FROM dv_indakt"));
        pass = size.next() && size.value(0).toLongLong() * 4 <= qlonglong(asked.size()) * 5;
    }
    if (!pass && json.isNull())
        json = AnimalIdsJson(wanted);
    auto rows = pass ? Select(m_herd, QStringLiteral("SELECT rowid, %1 FROM dv_indakt").arg(m_late->readColumns()))
                     : Select(m_herd,
                              QStringLiteral("SELECT rowid, %1 FROM dv_indakt WHERE IDFODID IN (SELECT value FROM json_each(?))")
                                  .arg(m_late->readColumns()),
                              {json});
    while (rows.next()) {
        if (pass) {
            // A NULL or a blob matches no identity asked for.
            const QVariant id = rows.value(idRead);
            if (IsNullValue(id) || TypeIdOf(id) != QMetaType::QString ||
                !asked.contains(*static_cast<const QString *>(id.constData())))
                continue;
        }
        TRowValues got{size_t(count)};
        rows.appendValues(got, count);
        const qlonglong rowid = got[0].toLongLong();
        auto values = std::make_shared<TRowValues>(TRowValues::Spread(std::move(got), 1, later));
        // The table's key: each row has a text the read found it by.
        const QString id = idColumn >= 0 ? (*values)[size_t(idColumn)].toString() : QString();
        if (!asked.contains(id))
            continue;
        m_late->leaveLater(m_late, id, values, rowid);
        TAnimalRow animal;
        animal.values = TNamedRow(m_columns, std::move(values));
        keepRead(std::move(animal), asked);
    }
}

void TAnimalUpdate::keepRead(TAnimalRow &&animal, QSet<QString> &asked) const
{
    animal.old = animal.values;
    animal.isNew = false;
    // The table's key: each row has a text the read found it by.
    const QString id = animal.values.value("IDFODID"_col).toString();
    if (asked.remove(id))
        m_kept->rows.emplace(id, std::move(animal));
}

TAnimalUpdate::TAnimalUpdate(TAnimalUpdate &&) noexcept = default;

TNamedRow TAnimalUpdate::readRow(TRows &rows) const
{
    if (!m_columns)
        m_columns = rows.columnIndex();
    return rows.namedRow(m_columns);
}

TAnimalRow TAnimalUpdate::ReadAnimal(const QString &animalId) const
{
    checkHeld();
    if (m_kept && !animalId.isNull()) {
        const auto it = std::as_const(m_kept->rows).find(animalId);
        if (it != m_kept->rows.cend())
            return *it;
        if (m_kept->absent.contains(animalId)) {
            TAnimalRow animal;
            animal.values = TNamedRow(m_columns);
            animal.old = animal.values;
            return animal;
        }
    }
    // Outside a run (or once another statement wrote the table) the animal is read on
    // its own, through the run's kept statement when there is one.
    auto row = Select(m_herd, ReadAnimalSql, {animalId});
    TAnimalRow animal;
    if (row.next()) {
        animal.values = readRow(row);
        animal.isNew = false;
    } else if (m_columns) {
        animal.values = TNamedRow(m_columns);
    }
    // Lets go of the statement, so that it holds no read open between the passes.
    row.finish();
    animal.old = animal.values;
    if (m_kept && !animalId.isNull()) {
        if (animal.isNew)
            m_kept->absent.insert(animalId);
        else
            m_kept->rows.insert(animalId, animal);
    }
    return animal;
}

struct TAnimalUpdate::TPostWrite {
    std::vector<int> written;
    std::vector<QVariant> stored;
    QVariantList values;
    bool readColumns = false;
    // Whether the values written are wanted (a post binds them; a hold keeps only what
    // a read would give).
    bool withValues = true;
};

bool TAnimalUpdate::columnsToWrite(const TAnimalRow &animal, TPostWrite &write) const
{
    const TNamedRow &now = animal.values;
    const TNamedRow &was = animal.old;
    const int columns = now.index() ? now.index()->size() : 0;
    // The positions of the columns written, and whether they are those of the read rows.
    const bool readColumns = m_columns && now.index() == m_columns;
    write.readColumns = readColumns;
    const bool sameIndex = now.index() == was.index();
    // Rows made from the same read differ only where one of them was set since.
    const bool onlySet = sameIndex && now.sameOrigin(was);
    const int idColumn = now.position("IDFODID"_col);
    // The columns to look at, in the order of their positions: only those set since the
    // read where that is all that can differ. The list is the update's own, kept from
    // call to call so that a post allocates none.
    std::vector<int> &candidates = m_candidates;
    candidates.clear();
    if (onlySet && !animal.isNew) {
        now.appendSetPositions(candidates);
        was.appendSetPositions(candidates);
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    } else {
        candidates.resize(size_t(std::max(columns, 0)));
        std::iota(candidates.begin(), candidates.end(), 0);
    }
    std::vector<int> &written = write.written;
    std::vector<QVariant> &stored = write.stored;
    QVariantList &values = write.values;
    const bool withValues = write.withValues;
    written.reserve(candidates.size());
    if (withValues)
        values.reserve(qsizetype(candidates.size()) + 1);
    if (m_kept)
        stored.reserve(candidates.size());
    for (const int p : candidates) {
        if (!now.has(p))
            continue;
        QVariant read;
        if (!animal.isNew) {
            if (p == idColumn)
                continue;
            const int wasAt = sameIndex ? p : was.position(now.index()->name(p));
            const int column = readColumns ? p : m_columns ? m_columns->position(now.index()->name(p)) : -1;
            if (was.has(wasAt) && !writesNewValue(column, now.at(p), was.at(wasAt), m_kept ? &read : nullptr))
                continue;
        }
        written.push_back(p);
        if (withValues)
            values << now.at(p);
        if (m_kept)
            stored.push_back(std::move(read));
    }
    return !written.empty();
}

void TAnimalUpdate::checkHeld() const
{
    if (m_kept && m_kept->lost)
        throw DbError(QStringLiteral("Djurtabellen skrevs av en annan sats medan ändringar av djuren väntade på att "
                                     "skrivas; uppdateringen avbryts."));
}

void TAnimalUpdate::takeHeld(TAnimalRow &animal) const
{
    const auto held = m_kept->held.find(animal.old.value("IDFODID"_col).toString());
    if (held == m_kept->held.end())
        return;
    TNamedRow stored = std::move(*held);
    m_kept->held.erase(held);
    // The kept row goes back to what the table holds; the post keeps what it writes.
    const auto it = m_kept->rows.find(stored.value("IDFODID"_col).toString());
    if (it != m_kept->rows.end()) {
        it->values = stored;
        it->old = stored;
    }
    animal.old = std::move(stored);
}

void TAnimalUpdate::Post(TAnimalRow &animal) const
{
    if (m_kept) {
        checkHeld();
        if (!animal.isNew && !m_kept->held.isEmpty())
            takeHeld(animal);
    }
    // Nothing set since the read or the last post: the row is as the herd has it.
    if (!animal.isNew && animal.values.isSharedWith(animal.old))
        return;
    TPostWrite write;
    if (!columnsToWrite(animal, write))
        return;
    const TNamedRow &now = animal.values;
    const TNamedRow &was = animal.old;
    const bool readColumns = write.readColumns;
    const std::vector<int> &written = write.written;
    QVariantList &values = write.values;
    const bool inserted = animal.isNew;
    const QString id = (inserted ? now : was).value("IDFODID"_col).toString();
    const TColumnIndex &index = *now.index();
    const auto columnNames = [&] {
        QStringList names;
        for (const int p : written)
            names << index.name(p);
        return names;
    };
    const auto updateText = [&] {
        const auto text = [&] {
            QStringList sets;
            for (const QString &name : columnNames())
                sets << name + QStringLiteral(" = ?");
            return QStringLiteral("UPDATE dv_indakt SET %1 WHERE IDFODID = ?").arg(sets.join(QStringLiteral(", ")));
        };
        if (!readColumns)
            return text();
        auto it = m_updateTexts.find(written);
        if (it == m_updateTexts.end())
            it = m_updateTexts.emplace(written, text()).first;
        return it->second;
    };
    // A row of the animal that left a column written now to a later read takes it first.
    if (!inserted && m_late)
        m_late->beforeWrite(id, readColumns ? &written : nullptr);
    if (m_kept)
        m_kept->posting = true;
    try {
        if (inserted) {
            const QStringList names = columnNames();
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            Exec(m_herd,
                 QStringLiteral("INSERT INTO dv_indakt (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')),
                 values);
        } else {
            values << was.value("IDFODID"_col);
            Exec(m_herd, updateText(), values);
        }
    } catch (...) {
        if (m_kept) {
            m_kept->posting = false;
            m_kept->forget(id);
        }
        throw;
    }
    animal.isNew = false;
    animal.old = animal.values;
    if (m_kept) {
        m_kept->posting = false;
        keepPosted(id, animal, inserted, written, write.stored);
    }
}

void TAnimalUpdate::Hold(TAnimalRow &animal) const
{
    if (!m_kept || animal.isNew) {
        Post(animal);
        return;
    }
    checkHeld();
    if (animal.values.isSharedWith(animal.old))
        return;
    const auto it = m_kept->rows.find(animal.old.value("IDFODID"_col).toString());
    // Held only over the kept row the animal was read as, by the read columns.
    if (it == m_kept->rows.end() || !animal.values.sameOrigin(animal.old) || animal.values.index() != m_columns) {
        Post(animal);
        return;
    }
    TPostWrite write;
    write.withValues = false;
    if (!columnsToWrite(animal, write))
        return;
    // A read must give each held value as the table would store it; where that is not
    // plain to see, the row is written now and read again.
    for (size_t i = 0; i < write.written.size(); ++i) {
        const int p = write.written[i];
        if (size_t(p) >= m_kept->affinity.size() ||
            (!write.stored[i].isValid() && !StoredForm(m_kept->affinity[size_t(p)], animal.values.at(p), write.stored[i]))) {
            Post(animal);
            return;
        }
    }
    const QString &id = it.key();
    if (!m_kept->held.contains(id)) {
        m_kept->held.insert(id, it->values);
        m_kept->heldOrder << id;
    }
    // The kept row takes the values as a read of the table would give them once written.
    TNamedRow values = std::move(it->values);
    it->old = TNamedRow();
    for (size_t i = 0; i < write.written.size(); ++i)
        values.setAt(write.written[i], std::move(write.stored[i]));
    it->values = values;
    it->old = it->values;
    animal.old = animal.values;
}

void TAnimalUpdate::PostHeld() const
{
    if (!m_kept)
        return;
    checkHeld();
    const QStringList order = std::exchange(m_kept->heldOrder, QStringList());
    for (const QString &id : order) {
        if (!m_kept->held.contains(id))
            continue;
        const auto it = m_kept->rows.constFind(id);
        if (it == m_kept->rows.cend()) {
            m_kept->lost = true;
            checkHeld();
        }
        TAnimalRow animal = *it;
        Post(animal);
    }
}

bool TAnimalUpdate::writesNewValue(int column, const QVariant &now, const QVariant &was, QVariant *stored) const
{
    if (!differsAsRead(now, was))
        return false;
    // A value of another type that the column stores as the one it holds (the integer 1
    // where 1 was read, a date where its text was read) changes nothing: a monthly file
    // repeats most of what the herd has.
    if (!m_kept || column < 0 || size_t(column) >= m_kept->affinity.size())
        return true;
    const TAffinity affinity = m_kept->affinity[size_t(column)];
    const int nowType = TypeIdOf(now);
    const int wasType = TypeIdOf(was);
    // The usual cases, compared as StoredForm would store them without going the general
    // way: a whole number over one read as such, and a date over the text it was read as.
    if (wasType == QMetaType::LongLong && !IsNullValue(now) && !IsNullValue(was) &&
        (affinity == TAffinity::Integer || affinity == TAffinity::Numeric || affinity == TAffinity::Blob)) {
        switch (nowType) {
        case QMetaType::Int:
        case QMetaType::Bool:
        case QMetaType::LongLong:
        case QMetaType::UInt: {
            const qlonglong whole = WholeOf(now);
            if (whole == *static_cast<const qlonglong *>(was.constData()))
                return false;
            if (stored)
                *stored = whole;
            return true;
        }
        default: break;
        }
    }
    if (nowType == QMetaType::QDate && wasType == QMetaType::QString && affinity != TAffinity::Unknown &&
        !IsNullValue(now) &&
        IsStoredDateText(*static_cast<const QDate *>(now.constData()), *static_cast<const QString *>(was.constData())))
        return false;
    QVariant read;
    if (!StoredForm(affinity, now, read))
        return true;
    // Stored as it is given (a real in a real column, a text in a text column): it
    // differs as the value itself does.
    if (TypeIdOf(read) == nowType && (nowType == QMetaType::Double || nowType == QMetaType::LongLong)) {
        if (stored)
            *stored = std::move(read);
        return true;
    }
    if (!differsAsRead(read, was))
        return false;
    if (stored)
        *stored = std::move(read);
    return true;
}

bool TAnimalUpdate::keptColumn(int column) const
{
    return m_kept && column >= 0 && size_t(column) < m_kept->affinity.size();
}

bool TAnimalUpdate::keptColumnTyped(int column) const
{
    return keptColumn(column) && m_kept->affinity[size_t(column)] != TAffinity::Unknown;
}

void TAnimalUpdate::keepPosted(const QString &id, const TAnimalRow &animal, bool inserted,
                               const std::vector<int> &written, std::vector<QVariant> &stored) const
{
    const auto it = m_kept->rows.find(id);
    // A new row takes its columns' defaults: the next read gives them.
    if (inserted || it == m_kept->rows.end()) {
        m_kept->forget(id);
        return;
    }
    TAnimalRow &kept = *it;
    const bool readColumns = animal.values.index() == m_columns && kept.values.index() == m_columns;
    // Taken out of the kept row, so that setting its columns copies no values that
    // nothing else holds.
    TNamedRow values = std::move(kept.values);
    kept.old = TNamedRow();
    for (size_t i = 0; i < written.size(); ++i) {
        const int p = written[i];
        const int column = readColumns ? p : m_columns->position(animal.values.index()->name(p));
        QVariant &read = stored[i];
        if (column < 0 || size_t(column) >= m_kept->affinity.size() ||
            (!read.isValid() && !StoredForm(m_kept->affinity[size_t(column)], animal.values.at(p), read))) {
            m_kept->forget(id);
            return;
        }
        values.setAt(column, std::move(read));
    }
    kept.values = values;
    kept.old = kept.values;
    kept.isNew = false;
}

QVariant TAnimalUpdate::LiveWeight(const TAnimalRow &animal, const TStagingRow &row) const
{
    if (!UpdWeightFromGirth || row.intValue("LAKTNRBROM"_col) != row.intValue("LAKTNR"_col))
        return {};
    const int weight = row.intValue("VILEVVIKT"_col);
    if (weight > 25)
        return weight;
    const int girth = row.intValue("KVBROMFS"_col);
    if (girth != 0)
        return GirthToWeight(girth, 2,
                             NonZeroOr(animal.intValue("KDRAS1"_col), animal.intValue("KDRAS2"_col)));
    return {};
}

bool TAnimalUpdate::DrTillFlag(const TAnimalRow &animal) const
{
    return HerdDrTill == 1 && !IsEjDrStatus(animal.intValue("KDDRSTAT"_col));
}

void TAnimalUpdate::ClearServiceState(TAnimalRow &animal)
{
    animal.set("DAINSBET"_col, QVariant());
    animal.set("ANINSBET"_col, QVariant());
    animal.set("KDDRSTAT"_col, 0);
    animal.set("ANBEH"_col, QVariant());
}

void TAnimalUpdate::SetServiceCount(TAnimalRow &animal, int type, int count) const
{
    const TColumn &column = "ANINSBET"_col;
    if (count == 0)
        animal.set(column, type == 2 ? QVariant(99) : QVariant()); // 99: a natural mating
    else
        animal.set(column, type == 1 && count == 99 ? QVariant() : QVariant(count));
}

void TAnimalUpdate::SetDrTill(TAnimalRow &animal, bool flag) const
{
    const QVariant mark = animal.value("KDDRTILL"_col);
    const bool serviceAppeared = animal.date("DAINSBET"_col).isValid() &&
                                 !animal.oldDate("DAINSBET"_col).isValid();
    const bool calvingLater = Later(animal.date("DAKALV"_col), animal.oldDate("DAKALV"_col));
    const bool statusSame = SameValue(animal.value("KDDRSTAT"_col), animal.old.value("KDDRSTAT"_col));
    // The mark is only recomputed when something it depends on changed, or it was never set.
    if (!mark.isNull() && !serviceAppeared && !calvingLater && statusSame)
        return;
    if (!mark.isNull() && mark.toBool() == flag)
        return;
    animal.set("KDDRTILL"_col, Flag(flag));
}

bool TAnimalUpdate::CalvingAccepted(const TAnimalRow &animal, const QDate &calving, double milkKg) const
{
    const QDate exit = animal.date("DAUTG"_col);
    if (exit.isValid() && exit < calving)
        return milkKg > 0; // an exited animal still in milk
    int association, herd, number, birthYear, sex;
    if (!SplitFodId(animal.value("IDFODID"_col).toString(), association, herd, number, birthYear, sex))
        return true;
    auto rows = Select(m_common,
                            QStringLiteral("SELECT DAUTGANG FROM dv_b86009 WHERE IDBFORBES = ? AND IDFOR = ? AND IDBES = ? "
                                           "AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ?"),
                            {m_forBesKey, association, herd, number, birthYear, sex});
    bool any = false;
    QDate latest;
    while (rows.next()) {
        any = true;
        if (Later(DateOf(rows.value(0)), latest))
            latest = DateOf(rows.value(0));
    }
    return !any || !Later(calving, latest);
}

void TAnimalUpdate::UpdateYieldTargets(TAnimalRow &animal, const QVariant &yieldCode, int lactation, double protein,
                                       double fat, double milk, const QVariant &miscCode) const
{
    const bool codeEmpty = yieldCode.isNull();
    const int code = IntOf(yieldCode);
    if (!codeEmpty && code != 5 && code != 8 && lactation > 0 && milk > 0) {
        const bool noTargets = animal.value("VIKGMJKMAL"_col).isNull();
        animal.set("VIKGMJK"_col, milk);
        try {
            animal.set("VIKGECM"_col, EcmKg(milk, fat, protein));
        } catch (const TavoError &) {
            // a yield the formula cannot take keeps the ECM the animal had
        }
        animal.set("PCPROT"_col, protein);
        animal.set("PCFETT"_col, fat);
        if (noTargets) {
            animal.set("VIKGMJKMAL"_col, milk);
            animal.set("PCPROTMAL"_col, protein);
            animal.set("PCFETTMAL"_col, fat);
            try {
                animal.set("UTFAVK"_col, EcmKg(milk, fat, protein));
            } catch (const TavoError &) {
            }
        }
    } else {
        for (const TColumn *column : {&"VIKGMJK"_col, &"VIKGECM"_col, &"PCPROT"_col, &"PCFETT"_col})
            animal.set(*column, QVariant());
    }
    animal.set("KDAMKO"_col, Flag(!miscCode.isNull() && IntOf(miscCode) == 4));
    const QDate exit = animal.date("DAUTG"_col);
    if (!codeEmpty && exit.isValid() && exit < FileTestDate && code != 8) {
        // tested after its exit date: the animal is back in the herd
        animal.set("DAUTG"_col, QVariant());
        animal.set("KDPAUTG"_col, Flag(false));
    }
}

void TAnimalUpdate::InsertAnimal(TAnimalRow &animal, const TStagingRow &row)
{
    const QString id = row.animalId();
    animal = TAnimalRow();
    animal.set("KDMAN"_col, 0);
    animal.set("IDFODID"_col, id);
    animal.set("IDBONR"_col, row.value("IDBONR"_col));
    animal.set("IDDJGRP"_col, 0);
    animal.set("PTSNR"_col, QVariant());

    const QDate calving = row.date("DASENKALV"_col);
    const bool accepted = calving.isValid() && CalvingAccepted(animal, calving, row.number("VIKGMJS"_col));
    animal.set("DAKALV"_col, accepted ? Bound(calving) : QVariant());
    animal.set("KDAMKO"_col, Flag(!row.isEmpty("KDDIVMASS"_col) &&
                                              row.intValue("KDDIVMASS"_col) == 4));
    if (row.intValue("LAKTNR"_col) > 0)
        animal.set("ANLAKT"_col, row.intValue("LAKTNR"_col));
    animal.set("KDRAS1"_col, row.value("KDRAS1"_col));
    animal.set("KDRAS2"_col, row.value("KDRAS2"_col));
    const QVariant weight = LiveWeight(animal, row);
    if (weight.isValid())
        animal.set("VILEVVIKT"_col, weight);

    const QDate service = row.date("DASENINS"_col);
    if (!Later(service, calving)) {
        animal.set("ANBEH"_col, QVariant());
        animal.set("ANINSBET"_col, QVariant());
        animal.set("KDDRSTAT"_col, 0);
    } else {
        animal.set("ANBEH"_col, NonZeroOrEmpty(row.value("ANBEH"_col)));
        animal.set("DAINSBET"_col, Bound(service));
        SetServiceCount(animal, row.intValue("KDHAETYP"_col), row.intValue("ANINSBET"_col));
        animal.set("KDDRSTAT"_col, row.value("KDSEMBEH"_col));
        SetDrTill(animal, DrTillFlag(animal));
    }
    const QDate dryOff = row.date("DASINDAT"_col);
    animal.set("DASIN"_col, Later(dryOff, calving) ? Bound(dryOff) : QVariant());
    if (row.date("DAINK"_col).isValid())
        animal.set("DAINK"_col, Bound(row.date("DAINK"_col)));
    animal.set("KDUTSLAG"_col, Flag(false));
    Post(animal);

    // The previous calving and drying off become the service's events of the history.
    m_globals.SaveImportedEvent(2, id, row.date("DAPREVKALV"_col), DV, eventStamp());
    m_globals.SaveImportedEvent(3, id, row.date("DAPREVSIN"_col), DV, eventStamp());
}

void TAnimalUpdate::UpdateAnimal(TAnimalRow &animal, const TStagingRow &row)
{
    ApplySummaryRow(animal, row);
    Post(animal);
}

void TAnimalUpdate::ApplySummaryRow(TAnimalRow &animal, const TStagingRow &row)
{
    const QString id = animal.value("IDFODID"_col).toString();
    animal.set("KDMAN"_col, 0);
    animal.set("IDBONR"_col, row.value("IDBONR"_col));
    const QVariant weight = LiveWeight(animal, row);
    if (weight.isValid())
        animal.set("VILEVVIKT"_col, weight);

    // Calving: only a newer calving of the service replaces the herd's; a newer one of
    // the user stays (and is listed as a deviation).
    const QDate calving = row.date("DASENKALV"_col);
    const int lactation = row.intValue("LAKTNR"_col);
    if (Later(calving, animal.date("DAKALV"_col)) &&
        CalvingAccepted(animal, calving, row.number("VIKGMJS"_col))) {
        if ((lactation > 0 && animal.intValue("ANLAKT"_col) != lactation) ||
            DaysApart(calving, animal.date("DAKALV"_col)) > 30)
            m_globals.SaveImportedEvent(2, id, calving, DV, eventStamp());
        animal.set("DAKALV"_col, Bound(calving));
        if (lactation > 0)
            animal.set("ANLAKT"_col, lactation);
        if (calving.daysTo(eventStamp().date()) <= 100)
            animal.set("KDBERDAGFR"_col, Flag(true));
        ClearServiceState(animal);
        m_globals.SaveImportedEvent(2, id, row.date("DAPREVKALV"_col), DV, eventStamp());
    }
    animal.set("KDAMKO"_col, Flag(!row.isEmpty("KDDIVMASS"_col) &&
                                              row.intValue("KDDIVMASS"_col) == 4));

    const QDate service = row.date("DASENINS"_col);
    if (Later(service, animal.date("DAINSBET"_col)) && Later(service, animal.date("DAKALV"_col))) {
        animal.set("DAINSBET"_col, Bound(service));
        animal.set("KDDRSTAT"_col, row.value("KDSEMBEH"_col));
        SetDrTill(animal, DrTillFlag(animal));
    }
    if (!Later(animal.date("DAINSBET"_col), service) && Later(service, animal.date("DAKALV"_col))) {
        animal.set("ANBEH"_col, NonZeroOrEmpty(row.value("ANBEH"_col)));
        SetServiceCount(animal, row.intValue("KDHAETYP"_col), row.intValue("ANINSBET"_col));
    }

    // Pregnancy status: the herd's option decides whether the service's or the user's wins.
    if (animal.date("DAINSBET"_col).isValid()) {
        const int serviceStatus = row.intValue("KDSEMBEH"_col);
        if (ServiceStatusWins) {
            if (serviceStatus > 0 || !Later(animal.date("DAINSBET"_col), service)) {
                animal.set("KDDRSTAT"_col, row.value("KDSEMBEH"_col));
                SetDrTill(animal, DrTillFlag(animal));
            }
        } else {
            if (animal.intValue("KDDRSTAT"_col) < 1)
                animal.set("KDDRSTAT"_col, row.value("KDSEMBEH"_col));
            SetDrTill(animal, DrTillFlag(animal));
        }
    } else {
        SetDrTill(animal, false);
    }

    const QDate dryOff = row.date("DASINDAT"_col);
    if (!dryOff.isValid()) {
        animal.set("DASIN"_col, QVariant());
    } else if (Later(dryOff, animal.date("DAKALV"_col))) {
        if (DaysApart(dryOff, animal.date("DASIN"_col)) > 30)
            m_globals.SaveImportedEvent(3, id, dryOff, DV, eventStamp());
        animal.set("DASIN"_col, Bound(dryOff));
        m_globals.SaveImportedEvent(3, id, row.date("DAPREVSIN"_col), DV, eventStamp());
    }

    if (row.date("DAINK"_col).isValid())
        animal.set("DAINK"_col, Bound(row.date("DAINK"_col)));
    for (const TColumn *column : {&"ANBEH"_col, &"ANINSBET"_col})
        if (animal.intValue(*column) == 0)
            animal.set(*column, QVariant());
}

} // namespace Dravell
