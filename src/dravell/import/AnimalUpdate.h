#pragma once
// The animal rows (INDAKT) of a result import: a new cow of the file, the service's
// values for a known animal field by field, the current yield and targets, the service
// count and the mark that a pregnancy check is due.
//
// An animal row is read once into a TAnimalRow that keeps the values it had when read
// (the pregnancy-check mark compares with them) and is written back with Post. Like the
// other passes these routines write inside the update run's one transaction.
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "AnimalValues.h"
#include "NamedRow.h"

#include <map>
#include <memory>
#include <vector>

class QSqlQuery;

namespace Dravell {

namespace GlobalsSql {
class TRows;
}

class TGlobals;

// The identities as the text of a JSON array of strings (for SQLite's json_each).
QString AnimalIdsJson(const QStringList &ids);

// One INDAKT row in edit state: its current values and those it had when read. A row
// read from the herd shares its column index with the other rows of the run.
struct TAnimalRow {
    TNamedRow values;
    TNamedRow old;
    bool isNew = true;

    QVariant value(const QString &column) const { return values.value(column); }
    int intValue(const QString &column) const { return IntOf(values.value(column)); }
    QDate date(const QString &column) const;
    QDate oldDate(const QString &column) const;
    void set(const QString &column, const QVariant &value) { values.insert(column, value); }
    // The same by columns that keep their positions ("NAME"_col).
    const QVariant &value(const TColumn &column) const { return values.value(column); }
    int intValue(const TColumn &column) const { return IntOf(values.value(column)); }
    QDate date(const TColumn &column) const;
    QDate oldDate(const TColumn &column) const;
    void set(const TColumn &column, const QVariant &value) { values.insert(column, value); }
};

// One staging row (dv_b86010, dv_b86007) by column name; the rows of one read share
// their column index.
struct TStagingRow {
    TNamedRow values;
    QVariant value(const QString &column) const { return values.value(column); }
    int intValue(const QString &column) const { return IntOf(values.value(column)); }
    double number(const QString &column) const { return NumberOf(values.value(column)); }
    QDate date(const QString &column) const;
    bool isEmpty(const QString &column) const;
    // The same by columns that keep their positions ("NAME"_col).
    const QVariant &value(const TColumn &column) const { return values.value(column); }
    int intValue(const TColumn &column) const { return IntOf(values.value(column)); }
    double number(const TColumn &column) const { return NumberOf(values.value(column)); }
    QDate date(const TColumn &column) const;
    bool isEmpty(const TColumn &column) const;
    // The animal of a dv_b86010 row: always a female.
    QString animalId() const;
    // The animal of a dv_b86007 row: its sex from the row.
    QString registerAnimalId() const;
};

class TAnimalUpdate {
public:
    TAnimalUpdate(TGlobals &globals, QSqlDatabase herd, QSqlDatabase common, int forBesKey);
    ~TAnimalUpdate();
    TAnimalUpdate(TAnimalUpdate &&) noexcept;

    // ---- Settings of the run ------------------------------------------------------
    int FileTestNo = 0;
    QDate FileTestDate;
    bool UpdWeightFromGirth = false;
    // The herd's setting for the pregnancy-check mark (BESVAR.KDDRTILL of the herd's
    // figures) and whether the service's pregnancy status wins (BESVAR.KDDVUPPD).
    int HerdDrTill = 0;
    bool ServiceStatusWins = false;
    // The time stamp of the history events a pass saves, taken once for the pass; the
    // current time of each event when invalid (outside a pass).
    QDateTime EventStamp;

    // Reads the animal's row; isNew when the herd has none.
    TAnimalRow ReadAnimal(const QString &animalId) const;
    // While on, the rows read and posted are kept, so that the passes of a run read each
    // animal once: a later read gives the kept row (or that the herd lacks the animal),
    // as the table would give it. A write of the animal table by anything but Post lets
    // go of every kept row; so does switching off. The caller switches it off before
    // anything could undo a write without a statement (a rollback to a savepoint).
    void KeepRows(bool on);
    // While rows are kept, reads the animals of the identities at once, so that a pass
    // over many animals reads them with one statement.
    void KeepAnimals(const QStringList &ids) const;
    // Writes the row: appended when new, else the columns that changed, together with
    // the changes held for the animal.
    void Post(TAnimalRow &row) const;
    // While rows are kept, keeps the changes of a known animal's row in its kept row
    // instead of writing them: a later read gives the row with them, the animal's next
    // Post writes them with its own (or nothing where that post puts the table's values
    // back), and PostHeld writes the rest. A new animal, or a change whose stored value
    // is not plain to see, is written at once. A write of the animal table by anything
    // but Post while changes are held makes every later call raise: the changes would
    // be lost, so the run must roll back. Switching the kept rows off drops what is held.
    void Hold(TAnimalRow &row) const;
    // Writes the held changes of each animal not posted since, in the order first held.
    void PostHeld() const;

    void InsertAnimal(TAnimalRow &animal, const TStagingRow &row);
    // The summary row (dv_b86010) on a known animal, then posted.
    void UpdateAnimal(TAnimalRow &animal, const TStagingRow &row);
    // The same without the post: the pass changes the row further and posts it once.
    void ApplySummaryRow(TAnimalRow &animal, const TStagingRow &row);
    void UpdateYieldTargets(TAnimalRow &animal, const QVariant &yieldCode, int lactation, double protein, double fat,
                            double milk, const QVariant &miscCode) const;
    void SetDrTill(TAnimalRow &animal, bool flag) const;
    bool CalvingAccepted(const TAnimalRow &animal, const QDate &calving, double milkKg) const;
    void SetServiceCount(TAnimalRow &animal, int type, int count) const;
    // A new lactation has begun: no service, pregnancy status or treatment count yet.
    static void ClearServiceState(TAnimalRow &animal);
    // The animal register (dv_b86007) on the animal's row: identity, category, breeds,
    // use, indexes, pedigree, name and purchase. An animal the herd lacks is added only
    // when born before now as a male or female; false when the row is passed over. The
    // caller applies the exit rules and posts.
    bool ApplyRegisterRow(TAnimalRow &animal, const TStagingRow &row) const;
    // The live weight of the row by the herd's rule; an invalid QVariant when the rule
    // gives none.
    QVariant LiveWeight(const TAnimalRow &animal, const TStagingRow &row) const;
    // The pregnancy-check flag value F of the animal.
    bool DrTillFlag(const TAnimalRow &animal) const;

private:
    // EventStamp, or the current time when it is not set.
    QDateTime eventStamp() const { return EventStamp.isValid() ? EventStamp : QDateTime::currentDateTime(); }

    TGlobals &m_globals;
    QSqlDatabase m_herd;
    QSqlDatabase m_common;
    int m_forBesKey = 0;
    // The columns of the animal table in the order a read gives them, shared by the rows
    // read; resolved at the first read.
    mutable std::shared_ptr<TColumnIndex> m_columns;
    struct TKeptRows;
    // The row of the animal table the rows are at.
    TNamedRow readRow(GlobalsSql::TRows &rows) const;
    // KeepAnimals' read of the animals asked for (json: wanted as a JSON array, made
    // when first needed), the columns no pass names left to a later read.
    void keepAnimalsLeavingUnnamedColumns(const QStringList &wanted, QString &json, QSet<QString> &asked) const;
    // Keeps the animal's row read by KeepAnimals when it is one of those asked for.
    void keepRead(TAnimalRow &&animal, QSet<QString> &asked) const;
    // Whether writing now over was changes what the column at the position of the read
    // columns holds (-1: a column the read does not know). When it does and stored is
    // given, stored becomes what a read of the column gives afterwards where that was
    // worked out on the way (left invalid otherwise).
    bool writesNewValue(int column, const QVariant &now, const QVariant &was, QVariant *stored = nullptr) const;
    // Whether the kept rows know the column at the position of the read columns, and
    // whether the table declares its type (a date's text then reads as the date stored).
    bool keptColumn(int column) const;
    bool keptColumnTyped(int column) const;
    // The kept row of a posted animal as the table now has it. The positions written are
    // those of the posted row's columns; stored holds, for each, what a read gives back
    // where the post worked it out (invalid where it did not).
    void keepPosted(const QString &id, const TAnimalRow &animal, bool inserted, const std::vector<int> &written,
                    std::vector<QVariant> &stored) const;
    std::unique_ptr<TKeptRows> m_kept;
    // Reads the columns KeepAnimals leaves out of its rows, for as long as rows are kept.
    class TLateColumns;
    std::shared_ptr<TLateColumns> m_late;
    // What a post of the row writes: the positions of the columns, their values, and
    // what a read gives back for each where that was worked out on the way.
    struct TPostWrite;
    // The columns of the row to write; false when none.
    bool columnsToWrite(const TAnimalRow &animal, TPostWrite &write) const;
    // Raises once the table was written past held changes.
    void checkHeld() const;
    // The changes held for the posted animal: its row is compared with the table's.
    void takeHeld(TAnimalRow &animal) const;
    // The UPDATE of an animal by the positions of the read columns it sets: each text is
    // built once and its statement kept prepared by the run.
    mutable std::map<std::vector<int>, QString> m_updateTexts;
    // The columns a post looks at, kept from call to call (columnsToWrite).
    mutable std::vector<int> m_candidates;
    // The register's columns by position in the rows of a run, resolved once.
    struct TRegisterColumns;
    mutable std::shared_ptr<TRegisterColumns> m_registerColumns;
};

} // namespace Dravell
