// TBelpBer::ProjectAnimals: dv_indakt's dairy animals read once, the plan rows read once,
// every changed row written through statements prepared once.
#include "Belplber.h"

#include "DataSetRoutines.h"
#include "DataSetSql.h"
#include "GaugeDlg.h"
#include "Globals.h"
#include "GlobalsSql.h"

#include <QHash>

#include <vector>

namespace Dravell {

using GlobalsSql::Bound;

namespace {

// What the projection takes over from an animal's present plan row.
struct TBelpPresentRow {
    QDate DAUTG;
    std::optional<int> LAKTNR0, LAKTNR1, LAKTNR2;
};

// An empty number becomes a null variant, so the column is stored as NULL and not as 0.
QVariant projectNumberValue(const std::optional<int> &n) { return n ? QVariant(*n) : QVariant(); }

// Indexes the present plan rows by IDFODID, so the loop over the animals needs no query for each
// one. Empty lactation numbers stay empty optionals, distinct from 0.
QHash<QString, TBelpPresentRow> readPresentRows(const QSqlDatabase &herd)
{
    QHash<QString, TBelpPresentRow> present;
    SqliteStatement rows(herd, QStringLiteral("SELECT IDFODID, DAUTG, LAKTNR0, LAKTNR1, LAKTNR2 FROM dv_indprog"));
    while (rows.step()) {
        TBelpPresentRow &row = present[rows.value(0, FieldType::Text).toString()];
        row.DAUTG = rows.value(1, FieldType::Date).toDate();
        row.LAKTNR0 = rows.optionalInt(2);
        row.LAKTNR1 = rows.optionalInt(3);
        row.LAKTNR2 = rows.optionalInt(4);
    }
    return present;
}

std::vector<TBelpAnimal> readDairyAnimals(const QSqlDatabase &herd)
{
    std::vector<TBelpAnimal> animals;
    // The reads below go by position, so a column added or moved here must shift their indexes as
    // well.
    SqliteStatement rows(herd, QStringLiteral("SELECT IDFODID, IDBONR, DAINK, DAUTG, DAKALV, ANLAKT, DAINSBET, ANINSBET, "
                                              "DASIN, KDDRSTAT, KDUTSLAG, KDAMKO, KDRAS1, KDRAS2, KDANV, DAFOED "
                                              "FROM dv_indakt WHERE KDHKAT IN (1, 3) ORDER BY IDFODID"));
    while (rows.step()) {
        TBelpAnimal a;
        a.IDFODID = rows.value(0, FieldType::Text).toString();
        a.IDBONR = rows.value(1, FieldType::SmallInt);
        a.DAINK = rows.value(2, FieldType::Date).toDate();
        a.DAUTG = rows.value(3, FieldType::Date).toDate();
        a.DAKALV = rows.value(4, FieldType::Date).toDate();
        // An empty number is taken as 0 here and in the other counts and codes read this way, so
        // the projection cannot tell an empty column from a stored 0.
        a.ANLAKT = rows.optionalInt(5).value_or(0);
        a.DAINSBET = rows.value(6, FieldType::Date).toDate();
        a.ANINSBET = rows.optionalInt(7).value_or(0);
        a.DASIN = rows.value(8, FieldType::Date).toDate();
        a.KDDRSTAT = rows.optionalInt(9).value_or(0);
        a.KDUTSLAG = rows.value(10, FieldType::Boolean).toBool();
        a.KDAMKO = rows.value(11, FieldType::Boolean).toBool();
        a.KDRAS1 = rows.optionalInt(12).value_or(0);
        a.KDRAS2 = rows.optionalInt(13).value_or(0);
        a.KDANV = rows.optionalInt(14).value_or(0);
        a.DAFOED = rows.value(15, FieldType::Date).toDate();
        animals.push_back(std::move(a));
    }
    return animals;
}

// The columns the projection writes, in the order writeProjectedRow binds them.
const char *const ProjectedColumns[] = {
    "IDFODID", "IDBONR", "KDANDRAD", "DAING", "KDING", "DAKALV0", "KDKALV0", "LAKTNR0",
    "DAINSBET1", "KDINSBET1", "DASIN1", "KDSIN1", "DAKALV1", "KDKALV1", "LAKTNR1",
    "DAINSBET2", "KDINSBET2", "DASIN2", "KDSIN2", "DAKALV2", "KDKALV2", "LAKTNR2",
    "DAUTG", "KDUTG", "KDUTSLAG", "KDAMKO"};

// Inserts the row, or updates the projected columns of the animal's row and keeps the
// others (the milk index columns of the lactation curves).
QString projectedUpsert()
{
    QStringList names, marks, updates;
    for (const char *column : ProjectedColumns) {
        const QString name = QString::fromLatin1(column);
        names << name;
        marks << QStringLiteral("?");
        // IDFODID is the conflict key and is left out of the update list. Every other column gets
        // a part such as "DAUTG = excluded.DAUTG", which takes the value the failed insert would
        // have stored.
        if (name != QLatin1String("IDFODID"))
            updates << QStringLiteral("%1 = excluded.%1").arg(name);
    }
    return QStringLiteral("INSERT INTO dv_indprog (%1) VALUES (%2) ON CONFLICT (IDFODID) DO UPDATE SET %3")
        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), updates.join(QStringLiteral(", ")));
}

// Binds one value for each entry of ProjectedColumns, in the same order. The two lists are matched
// by position alone, so a column added to one must be added at the same place in the other.
void writeProjectedRow(SqliteStatement &upsert, const TBelpProgRow &row)
{
    const auto &d = row.Dates;
    const auto &r = row.Real;
    const QVariantList values{
        row.IDFODID, row.IDBONR, false,
        Bound(d[beEntry]), d[beEntry].isValid() ? QVariant(true) : QVariant(),
        Bound(row.DAKALV0), row.KDKALV0, projectNumberValue(row.LAKTNR0),
        Bound(d[beIns1]), r[beIns1], Bound(d[beSin1]), r[beSin1], Bound(d[beKalv1]), r[beKalv1],
        projectNumberValue(row.LAKTNR1),
        Bound(d[beIns2]), r[beIns2], Bound(d[beSin2]), r[beSin2], Bound(d[beKalv2]), r[beKalv2],
        projectNumberValue(row.LAKTNR2),
        Bound(d[beExit]), r[beExit], row.KDUTSLAG, row.KDAMKO};
    // The statement is reused for every animal, and SQLite does not accept new bindings on a
    // statement that has been stepped until it is reset.
    upsert.reset();
    upsert.bindAll(values);
    upsert.execute();
}

} // namespace

void TBelpBer::ProjectAnimals()
{
    TGaugeSteps steps(m_progress);
    RunInSqlTransaction(herd(), [&] {
        // Comes first because ProjectAnimal works from m_parameters. Being inside the transaction,
        // the parameters, the animals and the plan rows are all read in the same one that writes
        // the result.
        LoadParameters();
        // Both tables are read fully into memory before the first write, so the loop never walks
        // through dv_indprog while changing it.
        const std::vector<TBelpAnimal> animals = readDairyAnimals(herd());
        const QHash<QString, TBelpPresentRow> present = readPresentRows(herd());
        steps.Begin(QStringLiteral("Skapa beläggningsplan"), QStringLiteral("Vänta..."),
                    QStringLiteral("Uppdaterar datum för djur..."), int(animals.size()));

        // Prepared once, outside the loop, and owned by this block, so both statements are gone
        // when the block returns.
        SqliteStatement upsert(herd(), projectedUpsert());
        SqliteStatement remove(herd(), QStringLiteral("DELETE FROM dv_indprog WHERE IDFODID = ?"));
        for (const TBelpAnimal &animal : animals) {
            // Steps once for each animal, including those left untouched, to match the total given
            // to Begin.
            steps.Step();
            TBelpProgRow row;
            const auto found = present.constFind(animal.IDFODID);
            if (found != present.constEnd()) {
                // The present exit date and lactation numbers are handed to ProjectAnimal as its
                // starting point. An animal without a plan row starts from an empty TBelpProgRow.
                row.Dates[beExit] = found->DAUTG;
                row.LAKTNR0 = found->LAKTNR0;
                row.LAKTNR1 = found->LAKTNR1;
                row.LAKTNR2 = found->LAKTNR2;
            }
            // The outcome decides what is written. Untouched leaves any present row exactly as it
            // is, Projected inserts or updates it, and Removed deletes it.
            switch (ProjectAnimal(animal, m_parameters, row)) {
            case TBelpProjection::Untouched:
                break;
            case TBelpProjection::Removed:
                // Without a present row there is nothing to delete, so the statement is not run.
                if (found != present.constEnd()) {
                    remove.reset();
                    remove.bind(1, animal.IDFODID);
                    remove.execute();
                }
                break;
            case TBelpProjection::Projected:
                writeProjectedRow(upsert, row);
                break;
            }
        }
        // Runs after the loop, so it also takes a row just written for an animal whose identity is
        // blank. TRIM makes an identity of spaces count as empty; a NULL identity does not match.
        // Rows of animals that readDairyAnimals did not return are otherwise left alone.
        SqliteStatement(herd(), QStringLiteral("DELETE FROM dv_indprog WHERE TRIM(IDFODID) = ''")).execute();
    });
}

} // namespace Dravell
