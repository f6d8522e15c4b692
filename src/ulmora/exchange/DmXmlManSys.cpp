// The management-system list read from its XML file and copied into the common database.
#include "DmXmlManSys.h"

#include "Errors.h"
#include "ProgramMessageBox.h"
#include "SqliteDb.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QXmlStreamReader>

#include <functional>

namespace Ulmora {

namespace {

// um_mansys columns the list carries, with their sizes (0: a switch).
struct TListColumn {
    // Serves both as the key looked up in a parsed row and as the column name put into the SQL
    // text, so it must be upper case like the keys LoadXmlFile stores.
    const char *name;
    // A negative size is a switch too, but its text is first cut to that many characters.
    int size;
};
constexpr TListColumn kManSysColumns[] = {
    {"BENAMN", 25},    {"PGMSOKV", 254},  {"PARAMS", 254},   {"KDVISAPGM", 0},  {"BEEXPFIL", 254},
    {"BEIMPFIL", 254}, {"KDIMPKALV", 0},  {"KDIMPINK", 0},   {"KDIMPUTG", 0},   {"KDIMPTFUT", 0},
    {"KDIMPTFAT", 0},  {"KDIMPSEM", 0},   {"KDIMPBET", 0},   {"KDIMPDRUN", 0},  {"KDIMPSIN", 0},
    {"KDIMPSJUK", 0},  {"KDIMPMJK7", 0},  {"KDIMPMJKA", 0},  {"KDEXPKALV", 0},  {"KDEXPINK", 0},
    {"KDEXPUTG", 0},   {"KDEXPTFUT", 0},  {"KDEXPTFAT", 0},  {"KDEXPSEM", 0},   {"KDEXPBET", 0},
    {"KDEXPDRUN", 0},  {"KDEXPSIN", 0},   {"KDEXPMJK7", 0},  {"KDEXPMJKA", 0},  {"KDEXPINDA", 0},
    {"KDEXPINDP", 0},  {"KDEXPBESP", 0},  {"KDEXPSJUK", -4},
};

// KDEXPSJUK travels as a text of four characters ("True", "Fals").
QVariant listValue(const TListColumn &column, const QString &text)
{
    if (column.size > 0)
        return text.left(column.size);
    // With size -4, "False" becomes "Fals" and gives 0, while "True" stays whole and gives 1. The
    // cut comes before SwitchValue trims, so leading blanks count towards the four characters.
    const QString switchText = column.size < 0 ? text.left(-column.size) : text;
    return TDMXMLInst::SwitchValue(switchText) ? 1 : 0;
}

// Blanks around the number are accepted, so " 12 " gives 12. Empty text, other text or a number
// beyond 64 bits gives a null variant, which the callers either refuse as a key or store as NULL.
QVariant numberOrNull(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// One statement of a row inside a savepoint, so a failing row leaves nothing behind.
bool runRow(QSqlDatabase &db, const std::function<void()> &work)
{
    // If the savepoint cannot be set, the work is not started, since there would be nothing to
    // roll back to.
    try {
        SqliteDb::exec(db, QStringLiteral("SAVEPOINT listrow"));
    } catch (const std::exception &) {
        return false;
    }
    try {
        work();
        SqliteDb::exec(db, QStringLiteral("RELEASE listrow"));
        return true;
    } catch (const std::exception &) {
        try {
            // ROLLBACK TO undoes the row but keeps the savepoint open; the RELEASE after it
            // removes it, so the next row does not nest inside a leftover one.
            SqliteDb::exec(db, QStringLiteral("ROLLBACK TO listrow"));
            SqliteDb::exec(db, QStringLiteral("RELEASE listrow"));
        } catch (const std::exception &) {
        }
        return false;
    }
}

// SQLite counts the rows an UPDATE matches even when the new values equal the old ones, so 0 means
// that the key does not exist and the callers can go on to insert.
int changedRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q.numRowsAffected();
}

} // namespace

// Only the first non-blank character decides, in either case: "true", "Yes" and "1" are on;
// "False", "0" and empty text are off.
bool TDMXMLInst::SwitchValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0).toUpper();
    return c == u'T' || c == u'Y' || c == u'1';
}

// A missing file gives a message and false, while an unreadable or malformed one throws TavoError.
// Rows completed before a fault stay in the lists, so they must not be copied after a throw.
bool TDMXMLInst::LoadXmlFile(const QString &path)
{
    m_manSys.clear();
    m_specDDNr.clear();
    if (!QFileInfo(path).isFile()) {
        ShowMessageBox(QStringLiteral("Hämtfilen : ") + path + QStringLiteral(" saknas eller har ej rätt namn "),
                       mtConfirmation, mbOK);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TavoError(QStringLiteral("Hämtfilen %1 kan inte läsas.").arg(path));
    QXmlStreamReader xml(&file);
    QList<TRow> *rows = nullptr;
    TRow row;
    // Under a root element at depth 1, a row stands at depth 2 and its fields at depth 3. A row is
    // recognised at whatever depth it begins, and its fields are always one level below it.
    int depth = 0;
    int rowDepth = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString name = xml.name().toString();
            // The rowDepth test keeps an element of either name inside an open row from starting a
            // new row; it is read as a field instead.
            if (rowDepth < 0 && (name == QLatin1String("ManSys") || name == QLatin1String("Specddnr"))) {
                rows = name == QLatin1String("ManSys") ? &m_manSys : &m_specDDNr;
                row.clear();
                rowDepth = depth;
            } else if (rowDepth >= 0 && depth == rowDepth + 1) {
                // A field holds text only: an element inside it is a fault of the file (and
                // reading nested elements as text would follow them as deep as they go).
                const qint64 line = xml.lineNumber();
                const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                if (xml.hasError())
                    throw TavoError(QStringLiteral("Hämtfilen %1 är ingen läsbar lista över managementsystem: "
                                                   "fältet %2 på rad %3 innehåller andra element. Ingenting har "
                                                   "sparats.")
                                        .arg(path, name)
                                        .arg(line));
                row.insert(name.toUpper(), text);
                --depth; // readElementText consumed the end element
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Field end tags never arrive here because readElementText has consumed them. The
            // comparison must come before the decrement, while depth still belongs to the closing
            // element.
            if (depth == rowDepth && rows) {
                rows->append(row);
                rowDepth = -1;
                rows = nullptr;
            }
            --depth;
        }
    }
    // The loop also ends on a parse error, including a file that stops too early, so only this
    // test tells a complete document from a broken one.
    if (xml.hasError())
        // The parser's own text is English: the farmer gets the place of the fault.
        throw TavoError(QStringLiteral("Hämtfilen %1 är ingen läsbar lista över managementsystem: felaktig XML på "
                                       "rad %2, kolumn %3. Ingenting har sparats.")
                            .arg(path)
                            .arg(xml.lineNumber())
                            .arg(xml.columnNumber()));
    return true;
}

// Updates the row with this ID or inserts it if there is none. Columns absent from the XML keep
// their stored values on an update, and a row without a numeric ID is refused.
bool TDMXMLInst::storeManSys(const TRow &row)
{
    const QVariant id = numberOrNull(row.value(QStringLiteral("ID")));
    if (id.isNull())
        return false;
    QStringList assignments;
    QStringList columns{QStringLiteral("ID")};
    // Kept in the same order as assignments and columns, without the ID: the UPDATE binds the ID
    // last, for its WHERE, and the INSERT binds it first. With ID 7 and only BENAMN given, the
    // bindings are (name, 7) and then (7, name).
    QVariantList values;
    for (const TListColumn &column : kManSysColumns) {
        const QString name = QString::fromLatin1(column.name);
        if (!row.contains(name))
            continue;
        assignments << name + QStringLiteral(" = ?");
        columns << name;
        values << listValue(column, row.value(name));
    }
    return runRow(m_db, [&] {
        // A row holding nothing but its ID has no SET list to build, so a count tells whether it
        // already exists.
        int changed = 0;
        if (!assignments.isEmpty())
            changed = changedRows(m_db, QStringLiteral("UPDATE um_mansys SET ") + assignments.join(QStringLiteral(", "))
                                            + QStringLiteral(" WHERE ID = ?"),
                                  QVariantList(values) << id);
        else
            changed = SqliteDb::selectValue(m_db, QStringLiteral("SELECT COUNT(*) FROM um_mansys WHERE ID = ?"), {id}).toInt();
        if (changed == 0) {
            QStringList marks(columns.size(), QStringLiteral("?"));
            SqliteDb::exec(m_db, QStringLiteral("INSERT INTO um_mansys (") + columns.join(QStringLiteral(", "))
                                     + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                           QVariantList{id} + values);
        }
    });
}

// ID and DDNR together form the key, and both must be numeric. Unlike in storeManSys, a missing or
// non-numeric EXPNR or IMPNR overwrites the stored value with NULL.
bool TDMXMLInst::storeSpecDDNr(const TRow &row)
{
    const QVariant id = numberOrNull(row.value(QStringLiteral("ID")));
    const QVariant ddnr = numberOrNull(row.value(QStringLiteral("DDNR")));
    if (id.isNull() || ddnr.isNull())
        return false;
    const QVariant expnr = numberOrNull(row.value(QStringLiteral("EXPNR")));
    const QVariant impnr = numberOrNull(row.value(QStringLiteral("IMPNR")));
    return runRow(m_db, [&] {
        if (changedRows(m_db, QStringLiteral("UPDATE um_specddnr SET EXPNR = ?, IMPNR = ? WHERE ID = ? AND DDNR = ?"),
                        {expnr, impnr, id, ddnr})
            == 0)
            SqliteDb::exec(m_db, QStringLiteral("INSERT INTO um_specddnr (ID, DDNR, EXPNR, IMPNR) VALUES (?, ?, ?, ?)"),
                           {id, ddnr, expnr, impnr});
    });
}

// Rows are added or updated, never deleted. False can mean that some rows failed while the others
// were kept, or that an exception ended the whole copy.
bool TDMXMLInst::CopyToDatabase()
{
    bool all = true;
    // When the caller already has a transaction open, committing or rolling back is left to the
    // caller.
    const bool own = !SqliteDb::inTransaction(m_db);
    if (own)
        SqliteDb::beginImmediate(m_db);
    try {
        // The store call stands before "&& all" so that it still runs after an earlier failure;
        // the other way round, short-circuiting would skip the remaining rows.
        for (const TRow &row : m_manSys)
            all = storeManSys(row) && all;
        for (const TRow &row : m_specDDNr)
            all = storeSpecDDNr(row) && all;
        // Reached even when all is false: runRow has already undone the failed rows, and the
        // successful ones are committed.
        if (own)
            SqliteDb::commit(m_db);
    } catch (...) {
        if (own)
            SqliteDb::rollback(m_db);
        return false;
    }
    return all;
}

// Returns true only when every row was stored.
bool ImportManSysList(const QSqlDatabase &commonDb, const QString &path)
{
    TDMXMLInst list(commonDb);
    try {
        // A list without ManSys rows ends here without a message, and any Specddnr rows it holds
        // are not stored.
        if (!list.LoadXmlFile(path) || list.ManSysRows().isEmpty())
            return false;
    } catch (const TavoError &error) {
        ShowMessageBox(error.message(), mtError, mbOK);
        return false;
    }
    const bool stored = list.CopyToDatabase();
    if (stored)
        ShowMessageBox(QStringLiteral("Uppdateringen gjord utan problem"), mtConfirmation, mbOK);
    else
        ShowMessageBox(QStringLiteral("Uppdateringen misslyckades ! (eller misslyckades delvis)"), mtError, mbOK);
    return stored;
}

} // namespace Ulmora
