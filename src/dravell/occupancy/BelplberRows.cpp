/*
 * Reads plan rows joined with the herd's record of the same animal, one prepared statement per
 * reader. The constructor decides whether that statement walks the whole plan or looks up one
 * identity; Read steps it and decodes the current row by column position, so the select list and
 * the column numbers must change together. The left join keeps plan animals that dv_indakt does
 * not have.
 */
#include "BelplberRows.h"

#include "DataSetSql.h"

namespace Dravell {

namespace {

// The columns of a plan row in the order rowFromStatement reads them, then the animal's
// dv_indakt status.
const QString BelpRowSelect = QStringLiteral(
    "SELECT p.IDFODID, p.IDBONR, "
    "p.DAING, p.KDING, p.DAINSBET1, p.KDINSBET1, p.DASIN1, p.KDSIN1, p.DAKALV1, p.KDKALV1, "
    "p.DAINSBET2, p.KDINSBET2, p.DASIN2, p.KDSIN2, p.DAKALV2, p.KDKALV2, p.DAUTG, p.KDUTG, "
    "p.DAKALV0, p.KDKALV0, p.LAKTNR0, p.LAKTNR1, p.LAKTNR2, p.KDUTSLAG, p.KDAMKO, "
    "a.IDFODID IS NOT NULL, a.KDDRSTAT, a.DAUTG "
    "FROM dv_indprog p LEFT JOIN dv_indakt a ON a.IDFODID = p.IDFODID ");

QDate belpDate(const SqliteStatement &s, int column) { return s.value(column, FieldType::Date).toDate(); }
bool belpFlag(const SqliteStatement &s, int column) { return s.value(column, FieldType::Boolean).toBool(); }


void rowFromStatement(const SqliteStatement &s, TBelpAnimalRow &row)
{
    TBelpProgRow &p = row.Prog;
    p = TBelpProgRow();
    p.IDFODID = s.value(0, FieldType::Text).toString();
    p.IDBONR = s.value(1, FieldType::SmallInt);
    for (int event = 1; event <= BelpEventCount; ++event) {
        // Date and flag alternate from column 2: event 1 takes columns 2 and 3, event 8 takes 16
        // and 17, so DAKALV0 follows at 18.
        p.Dates[event] = belpDate(s, 2 * event);
        p.Real[event] = belpFlag(s, 2 * event + 1);
    }
    p.DAKALV0 = belpDate(s, 18);
    p.KDKALV0 = belpFlag(s, 19);
    p.LAKTNR0 = s.optionalInt(20);
    p.LAKTNR1 = s.optionalInt(21);
    p.LAKTNR2 = s.optionalInt(22);
    p.KDUTSLAG = belpFlag(s, 23);
    p.KDAMKO = belpFlag(s, 24);
    row.Herd.InIndakt = belpFlag(s, 25);
    // An animal without a dv_indakt row gives NULL here, read as 0; InIndakt tells the two apart.
    row.Herd.KDDRSTAT = s.optionalInt(26).value_or(0);
    row.Herd.DAUTG = belpDate(s, 27);
}

} // namespace

TBelpRowReader::TBelpRowReader(const QSqlDatabase &herd, bool oneAnimal)
    : m_statement(std::make_unique<SqliteStatement>(
          herd, BelpRowSelect + (oneAnimal ? QStringLiteral("WHERE p.IDFODID = ?") : QStringLiteral("ORDER BY p.IDFODID")))),
      m_oneAnimal(oneAnimal)
{
}

// Defined here because unique_ptr must see the whole SqliteStatement to delete it, and the header
// only declares it.
TBelpRowReader::~TBelpRowReader() = default;

bool TBelpRowReader::Read(TBelpAnimalRow &row, const QString &fodId)
{
    // The whole-herd statement must not be reset between calls, or each call would return the
    // first row again.
    if (m_oneAnimal) {
        m_statement->reset();
        m_statement->bind(1, fodId);
    }
    if (!m_statement->step())
        return false;
    rowFromStatement(*m_statement, row);
    return true;
}

} // namespace Dravell
