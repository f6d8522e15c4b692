/*
 * Builds the SELECT behind a free report in steps that feed each other. FreeReportRowSource gives
 * the inner select with its column names and types, FreeReportConditions checks the typed rows
 * against those names and converts the values by those types, and FreeReportOrder turns the sort
 * text into index fields. FreeReportSelect then joins the three into one statement and a list of
 * values to bind. Typed column names and operators are matched against known lists before they
 * take part in the SQL.
 */
#include "FreeReportQuery.h"

#include "BoundQuery.h"
#include "DataSetFilter.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "FreeWeighingRows.h"
#include "RappForm.h"

#include <QDate>

namespace Flinta {

namespace {

// The operator is put into the SQL as it stands, so this list decides what may appear there;
// FreeReportConditions refuses the rest.
const QStringList &freeOperators()
{
    static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                    QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">=")};
    return ops;
}

// A typed value read as the column's type where it reads as one; else the text, which
// then compares with nothing of another type.
QVariant freeConditionValue(QString text, const QString &declaredType)
{
    text = text.trimmed();
    // The length test keeps a single quote character, which both starts and ends with a quote,
    // from being cut as a pair.
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        text = text.mid(1, text.size() - 2);
    // Types are recognised by a part of their name, so a length or precision in the declaration
    // does not matter. A type such as VARCHAR(2) matches none of the tests and keeps the text.
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("DATE"))) {
        // A readable date is bound as yyyy-MM-dd text, a form whose text order is also the
        // calendar order, so < and > work on it.
        if (IsDateText(text))
            return TextToDate(text).toString(Qt::ISODate);
        return text;
    }
    // "12" is bound as the number 12, while "12a" stays text.
    if (type.contains(QLatin1String("INT")) || type.contains(QLatin1String("BOOL"))) {
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        return ok ? QVariant(number) : QVariant(text);
    }
    if (type.contains(QLatin1String("FLOAT")) || type.contains(QLatin1String("REAL"))
        || type.contains(QLatin1String("DOUBLE")) || type.contains(QLatin1String("NUMERIC"))) {
        bool ok = false;
        // Accepts a decimal comma: "12,5" becomes 12.5. The replacement works on a copy, so an
        // unreadable value is returned with its comma as typed.
        const double number = QString(text).replace(u',', u'.').toDouble(&ok);
        return ok ? QVariant(number) : QVariant(text);
    }
    return text;
}

struct TFreeSortOrder {
    const char *Text;
    const char *Index; // index of the type's table, or the fields themselves for type 3
};

} // namespace

// Gives a readable form such as KVKALV >= 2 or DAFOED > '2020-01-31'; dates are quoted because
// they are held as text. FreeReportSelect does not use it but binds Value.
QString TFreeCondition::Text() const
{
    const bool quoted = Value.typeId() == QMetaType::QString;
    return Column + u' ' + Op + u' ' + (quoted ? u'\'' + Value.toString() + u'\'' : Value.toString());
}

TFreeRowSource FreeReportRowSource(const QSqlDatabase &herd, int type)
{
    TFreeRowSource source;
    if (type == frtWeights) {
        source.Sql = FreeWeighingRowsSql();
        source.Columns = FreeWeighingRowsColumns();
        for (const QString &column : std::as_const(source.Columns))
            source.Types.append(FreeWeighingRowsColumnType(column));
        return source;
    }
    const QString table = FreeRowSourceTable(type);
    source.Sql = QStringLiteral("SELECT * FROM ") + table;
    QSqlQuery query = SelectBound(herd, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"),
                                  {table});
    // Columns and Types grow in step; FreeReportConditions uses one position for both lists.
    while (query.next()) {
        source.Columns.append(query.value(0).toString());
        source.Types.append(query.value(1).toString());
    }
    return source;
}

// Blank rows and half-filled comparisons are passed over, and the conditions that remain are later
// joined with AND. A row with LTERM ">" and an empty LVAL therefore limits nothing.
QList<TFreeCondition> FreeReportConditions(const TFreeFilterRows &rows, const TFreeRowSource &source)
{
    QList<TFreeCondition> conditions;
    for (int n = 0; n < FreeFilterRows; ++n) {
        const TFreeFilterRow &row = rows[std::size_t(n)];
        const QString column = row.FilterStr.trimmed();
        if (column.isEmpty())
            continue;
        // An unknown column is remembered as -1 and reported first when a complete comparison
        // needs it, so a row with just a column name does not stop the print.
        int at = -1;
        for (int c = 0; c < source.Columns.size() && at < 0; ++c)
            if (source.Columns.at(c).compare(column, Qt::CaseInsensitive) == 0)
                at = c;
        const QString rowName = QStringLiteral("Villkorsrad %1").arg(n + 1);
        const auto add = [&](const QString &op, const QString &value) {
            if (op.trimmed().isEmpty() || value.trimmed().isEmpty())
                return;
            if (at < 0)
                throw TavoError(QStringLiteral("%1: kolumnen %2 finns inte bland rapportens rader.").arg(rowName, column));
            if (!freeOperators().contains(op.trimmed()))
                throw TavoError(QStringLiteral("%1: jämförelsen %2 är inte en av =, <>, <, <=, > och >=.")
                                    .arg(rowName, op.trimmed()));
            // Takes the column name from the source and not as typed: "dafoed" becomes DAFOED when
            // the source spells it so.
            conditions.append({source.Columns.at(at), op.trimmed(), freeConditionValue(value, source.Types.at(at))});
        };
        add(row.LTerm, row.LVal);
        add(row.HTerm, row.HVal);
    }
    return conditions;
}

QString FreeReportOrder(int type, const QString &sortText)
{
    static const TFreeSortOrder animals[] = {
        {"Löpnummer", "IDBONR"}, {"Födelsedatum", "DAFOED"}, {"Kön", "KDKOEN"}, {"Senaste kalvning", "DASENKALVN"}};
    static const TFreeSortOrder journal[] = {{"Nr", "IDNRHAND"},           {"Nr omvänt", "IDNRHANDB"},
                                             {"Händelsedatum", "DAHAND"}, {"Händelsedatum omvänt", "DAHANDB"},
                                             {"Löpnummer", "IDBONR"},     {"Händelsetyp", "KDKATJ"}};
    // "Identitet" and "Löpnummer" are what the editor offers for "Födelseid" and "Bruksid".
    static const TFreeSortOrder services[] = {{"Händelsedatum", "BETIND6"}, {"Händelsedatum fallande", "BETIND7"},
                                              {"Födelseid", "BETIND"},      {"Identitet", "BETIND"},
                                              {"Bruksid", "BETIND4"},       {"Löpnummer", "BETIND4"}};
    // "Händelsedatum" (and its falling twin) is what the editor offers for the latest
    // weighing date.
    static const TFreeSortOrder weights[] = {{"Löpnummer", "IDBONR"},
                                             {"Senaste vägningsdatum", "DASENV;IDBONR"},
                                             {"Händelsedatum", "DASENV;IDBONR"},
                                             {"Händelsedatum fallande", "DASENV DESC;IDBONR DESC"},
                                             {"Senaste vikt", "VISENV;IDBONR"},
                                             {"Senaste tillväxt", "VISENTVXT;IDBONR"},
                                             {"Födelsedatum", "DAFOED;IDBONR"},
                                             {"Djurtyp", "KDKOEN;KDKALV;KDDJURTYP;IDBONR"},
                                             {"Identitet", "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"}};
    // Compares the whole text, case included, and returns null for an unknown one, which ends as
    // an empty order. The table texts are UTF-8, hence the conversion.
    const auto find = [&sortText](const auto &table) -> const char * {
        for (const TFreeSortOrder &order : table)
            if (sortText == QString::fromUtf8(order.Text))
                return order.Index;
        return nullptr;
    };
    switch (type) {
    case frtWeights: {
        // Weights hold their sort fields directly, because rows from a select have no index to
        // look up.
        const char *fields = find(weights);
        return fields ? QString::fromLatin1(fields) : QString();
    }
    case frtJournal:
    case frtServices:
    case frtAnimals: {
        // The other types hold an index name; CatalogueIndexFields turns it into the fields of
        // that index on the type's table.
        const char *index = type == frtJournal ? find(journal) : type == frtServices ? find(services) : find(animals);
        return index ? CatalogueIndexFields(FreeRowSourceTable(type), QString::fromLatin1(index)) : QString();
    }
    default: return QString();
    }
}

QString FreeReportSelect(const TFreeRowSource &source, const QList<TFreeCondition> &conditions, const QString &order,
                         QVariantList &values)
{
    // The source is wrapped as a subselect so that WHERE and ORDER BY can name computed columns
    // such as DASENV or VISENTVXT just like table fields.
    QString sql = QStringLiteral("SELECT * FROM (") + source.Sql + QStringLiteral(") AS rows");
    QString where;
    for (const TFreeCondition &condition : conditions) {
        // Column and operator are the source's own and one of six; the value is bound.
        AppendWithSeparator(where, QuoteSqlIdentifier(condition.Column) + u' ' + condition.Op + QStringLiteral(" ?"),
                            QStringLiteral("AND"));
        // Added in the same pass as its placeholder, which keeps values and question marks paired.
        // The list is not cleared first, so the caller must pass an empty one.
        values.append(condition.Value);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    QStringList terms;
    for (const QString &field : order.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = field.trimmed().split(u' ', Qt::SkipEmptyParts);
        const QString name = parts.value(0);
        // A sort field that the source lacks is left out and the remaining fields still sort the
        // rows.
        if (!source.Columns.contains(name, Qt::CaseInsensitive))
            continue;
        // "DASENV DESC" splits into name and direction; a field without DESC sorts ascending.
        const bool descending = parts.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        terms.append(QuoteSqlIdentifier(name) + (descending ? QStringLiteral(" DESC") : QString()));
    }
    if (!terms.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    return sql;
}

} // namespace Flinta
