// The selection queries of the exports: each builder rewrites one query of the data module
// from the bounds a management system's request gave a record, so that the export opens it
// and sends only the rows asked for.
//
// The bounds come from outside, so every bound reaches SQL as a parameter; the statement
// text holds only table and column names and codes of our own. Bounds are strict at both
// ends, and a bound counts only when it is above zero (numbers, day numbers) or not blank
// (texts): an item without a bound selects everything.
#include "FdmUlmor.h"

#include "AdisLines.h"
#include "EventRecords.h"
#include "ExchangeItems.h"
#include "ManSys.h"

#include <charconv>
#include <cmath>

namespace Ulmora {

namespace {

int selLineCount(const QueryDataSet &query)
{
    // The count is what tells selAddRange whether a WHERE already stands in the statement, so line
    // breaks in the SQL carry meaning here and are not mere layout.
    const QString sql = query.sql();
    return sql.isEmpty() ? 0 : int(sql.count(u'\n')) + 1;
}

void selAddLine(QueryDataSet &query, const QString &line)
{
    // The first line goes in without a leading break; an empty line on top would shift the count
    // that selAddRange relies on.
    const QString sql = query.sql();
    query.setSql(sql.isEmpty() ? line : sql + u'\n' + line);
}

// Clears the statement and its parameters.
void selRestart(QueryDataSet &query, const QStringList &lines)
{
    // The query objects are reused from one export to the next. Clearing the parameters keeps a
    // bound of the previous build from lingering when the new request does not give it.
    query.close();
    query.clearParams();
    query.setSql(lines.join(u'\n'));
}

// "j.IDBONR" gives "j_idbonr": a parameter name of the column.
QString selParamStem(const QString &column)
{
    QString stem = column.toLower();
    stem.replace(u'.', u'_');
    return stem;
}

// A text bound as the request gave it, without the blanks that pad its field: padding is no
// part of the identity it compares with.
QString selTextBound(const QString &text)
{
    QString bound = text;
    // Blanks are taken from the end only; leading ones stay part of the value. "AB12  " gives
    // "AB12", and a text of blanks alone gives an empty string, which means no bound.
    while (!bound.isEmpty() && bound.back().isSpace())
        bound.chop(1);
    return bound.trimmed().isEmpty() ? QString() : bound;
}

// The value of a bound kept in single precision, as its shortest decimal text reads: 3.2
// and not 3.2000000476837.
double selShortestDecimal(double value)
{
    // The shortest text that reads back as the same float drops the digits that widening to double
    // brought in. Without this the strict comparison fails at the bound itself: a row with 3.2
    // would pass "< 3.2000000476837", and one with 4.1 would pass "> 4.0999999046326".
    const float f = static_cast<float>(value);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    return QByteArray(buffer, int(result.ptr - buffer)).toDouble();
}

// Adds the line of one range: the connective, then the bounds that count.
void selAddRange(QueryDataSet &query, const QString &column, const QVariant &lower, const QVariant &upper)
{
    // A range without bounds adds no line at all, so the next range that has one still finds the
    // right connective.
    if (lower.isNull() && upper.isNull())
        return;
    // The parameter names come from the column, so a column may be ranged only once in a
    // statement; a second range on it would overwrite the values of the first. Lower 100 on
    // j.IDBONR gives "j.IDBONR > :minj_idbonr".
    const QString stem = selParamStem(column);
    QStringList parts;
    if (!lower.isNull()) {
        parts << column + QStringLiteral(" > :min") + stem;
        query.setParam(QStringLiteral("min") + stem, lower);
    }
    if (!upper.isNull()) {
        parts << column + QStringLiteral(" < :max") + stem;
        query.setParam(QStringLiteral("max") + stem, upper);
    }
    // The start from selSelectAll has two lines, so the first range becomes line three with
    // "where" and later ones get "and". A builder with a WHERE of its own must have it on line
    // three before it adds ranges. Splitting or joining the opening lines breaks this choice.
    const QString connective = selLineCount(query) < 3 ? QStringLiteral(" where ") : QStringLiteral(" and ");
    selAddLine(query, connective + parts.join(QStringLiteral(" and ")) + u' ');
}

QVariant selIntBound(double value)
{
    // The test comes before the rounding: 12.6 becomes 13, while 0.4 still counts as a bound and
    // becomes 0. Zero and negative values give a null, meaning no bound.
    return value > 0 ? QVariant(qint64(std::llround(value))) : QVariant();
}

QVariant selDateBound(double dayNumber)
{
    // The day number turns into a date here, so that the column is compared with a date and not
    // with a count of days.
    return dayNumber > 0 ? QVariant(Adis::NumberToDate(dayNumber)) : QVariant();
}

// One column of a record-driven builder: the item its bounds come from and how it compares.
enum class SelRange { Int, Date, Text, Dec };
struct SelColumn {
    const char *column;
    int item;
    SelRange range;
};

// Reads each column's bounds from the record and hands them to the range operation of its kind.
// Columns whose item has no bounds leave no trace in the statement, so the list may name every
// column that can be selected on.
void selAddColumns(QueryDataSet &query, const TDDHandelsItems &record, std::initializer_list<SelColumn> columns)
{
    for (const SelColumn &c : columns) {
        const QString column = QString::fromLatin1(c.column);
        switch (c.range) {
        case SelRange::Int:
            TDMU::AddIntRange(query, record.GetSelectionFrom(c.item), record.GetSelectionTo(c.item), column);
            break;
        // The argument order differs between the operations: date and decimal ranges take the
        // column before the bounds, integer and text ranges after them.
        case SelRange::Date:
            TDMU::AddDateRange(query, column, record.GetSelectionFrom(c.item), record.GetSelectionTo(c.item));
            break;
        case SelRange::Text:
            TDMU::AddTextRange(query, record.GetSelectionFromText(c.item), record.GetSelectionToText(c.item), column);
            break;
        case SelRange::Dec:
            TDMU::AddFloatRange(query, column, record.GetSelectionFrom(c.item), record.GetSelectionTo(c.item));
            break;
        }
    }
}

QStringList selSelectAll(const char *table)
{
    // Must stay two lines, as selAddRange counts them to place the "where". The table name goes
    // into the SQL text and so has to be a constant of the program.
    return {QStringLiteral("SELECT *"), QStringLiteral("FROM ") + QString::fromLatin1(table)};
}

} // namespace

// ---- Range operations ----------------------------------------------------------------------------

void TDMU::AddIntRange(QueryDataSet &query, double lower, double upper, const QString &column)
{
    // Strict at both ends: 100 and 200 select 101 to 199. With 0 as the lower bound only the upper
    // one is applied.
    selAddRange(query, column, selIntBound(lower), selIntBound(upper));
}

void TDMU::AddFloatRange(QueryDataSet &query, const QString &column, double lower, double upper)
{
    // The sign is tested on the value as given, and the shortest decimal is made only for a bound
    // that counts.
    selAddRange(query, column, lower > 0 ? QVariant(selShortestDecimal(lower)) : QVariant(),
                upper > 0 ? QVariant(selShortestDecimal(upper)) : QVariant());
}

void TDMU::AddTextRange(QueryDataSet &query, const QString &lower, const QString &upper, const QString &column)
{
    // Trimmed before the test for empty, so a field filled with blanks is no bound and does not
    // turn into a comparison with spaces.
    const QString from = selTextBound(lower);
    const QString to = selTextBound(upper);
    selAddRange(query, column, from.isEmpty() ? QVariant() : QVariant(from), to.isEmpty() ? QVariant() : QVariant(to));
}

void TDMU::AddDateRange(QueryDataSet &query, const QString &column, double lower, double upper)
{
    // Dates are ISO texts in the tables; bound as dates they compare as such, and the
    // upper bound's own day stays outside.
    selAddRange(query, column, selDateBound(lower), selDateBound(upper));
}

// Gives the condition as text and the number through the pointer; the caller has to bind it under
// the name used here. "SE001234" with ">" gives " and idbesml > :minidbesml " and 1234. A text
// that is no positive number gives an empty string.
QString TDMU::HerdNumberCondition(const QString &text, const QString &op, int *number)
{
    QString rest = text;
    rest.remove(QStringLiteral("SE"));
    bool ok = false;
    const int herd = rest.trimmed().toInt(&ok);
    // Set before the early return, so the caller's variable is written on failure too; text that
    // does not parse gives 0.
    if (number)
        *number = ok ? herd : 0;
    if (!ok || herd <= 0)
        return QString();
    const QString param = op == u"<" ? QStringLiteral("maxidbesml")
                          : op == u">" ? QStringLiteral("minidbesml")
                                       : QStringLiteral("idbesml");
    return QStringLiteral(" and idbesml ") + op + QStringLiteral(" :") + param + u' ';
}

// ---- Builders ---------------------------------------------------------------------------------------

void TDMU::BuildInsBetQuery(int kind, double barnLower, double barnUpper, const QString &bullLower,
                            const QString &bullUpper, double heatLower, double heatUpper, double dateLower,
                            double dateUpper)
{
    QueryDataSet &q = *uqyBetInsDr;
    // The service codes are our own constants, not input.
    QStringList lines = selSelectAll("yr_betinsdr");
    // This is line three of the statement, which is why every condition below can start with
    // "and", including the one AddIntRange builds.
    lines << QStringLiteral("WHERE KDINSBET IN (") + TDDEventItems::InsBetKindCodes(kind) + u')';
    selRestart(q, lines);
    if (const QVariant b = selIntBound(barnLower); !b.isNull()) {
        selAddLine(q, QStringLiteral(" and IDBONR > :minidbonr "));
        q.setParam(QStringLiteral("minidbonr"), b);
    }
    if (const QVariant b = selIntBound(barnUpper); !b.isNull()) {
        selAddLine(q, QStringLiteral(" and IDBONR < :maxidbonr "));
        q.setParam(QStringLiteral("maxidbonr"), b);
    }
    // Both date bounds use the fixed names mingrans and maxgrans instead of names made from the
    // column, so text and setParam must be changed together.
    if (const QVariant d = selDateBound(dateLower); !d.isNull()) {
        selAddLine(q, QStringLiteral(" and DAINSBET > :mingrans "));
        q.setParam(QStringLiteral("mingrans"), d);
    }
    if (const QVariant d = selDateBound(dateUpper); !d.isNull()) {
        selAddLine(q, QStringLiteral(" and DAINSBET < :maxgrans "));
        q.setParam(QStringLiteral("maxgrans"), d);
    }
    AddIntRange(q, heatLower, heatUpper, QStringLiteral("KDBRUNST"));
    // Bull identities are compared as text. The padding is removed first, since trailing blanks
    // would make the bound a different, larger text.
    if (const QString b = selTextBound(bullLower); !b.isEmpty()) {
        selAddLine(q, QStringLiteral(" and BETJURID > :minbetjurid "));
        q.setParam(QStringLiteral("minbetjurid"), b);
    }
    if (const QString b = selTextBound(bullUpper); !b.isEmpty()) {
        selAddLine(q, QStringLiteral(" and BETJURID < :maxbetjurid "));
        q.setParam(QStringLiteral("maxbetjurid"), b);
    }
    // Has to be the last line added; a condition after the ORDER BY would make the statement
    // invalid.
    selAddLine(q, QStringLiteral("order by DAINSBET, IDBONR"));
}

// Joins journal rows with their rows in yr_harst. The category condition opens the WHERE, the
// bounds follow, and the join keys come after them, just before the ordering.
void TDMU::BuildJournalQuery(int kind, double barnLower, double barnUpper, double dateLower, double dateUpper, int sex,
                             const QString &herdLower, const QString &herdUpper, double causeLower,
                             double causeUpper, double calvingLower, double calvingUpper)
{
    QueryDataSet &q = *uqyJournHarst;
    selRestart(q, {QStringLiteral("SELECT j.*, h.*"), QStringLiteral("FROM yr_journal j, yr_harst h"),
                   QStringLiteral("WHERE j.KDKATJ = :kdkatj")});
    // Set after selRestart, which clears the parameters; the other way round :kdkatj would be left
    // without a value.
    q.setParam(QStringLiteral("kdkatj"), TDDEventItems::JournalCategory(kind));
    AddIntRange(q, barnLower, barnUpper, QStringLiteral("j.IDBONR"));
    if (const QVariant d = selDateBound(dateLower); !d.isNull()) {
        selAddLine(q, QStringLiteral(" and j.DAHAND > :mingrans "));
        q.setParam(QStringLiteral("mingrans"), d);
    }
    if (const QVariant d = selDateBound(dateUpper); !d.isNull()) {
        selAddLine(q, QStringLiteral(" and j.DAHAND < :maxgrans "));
        q.setParam(QStringLiteral("maxgrans"), d);
    }
    // Only 1 and 2 restrict the rows; any other value leaves both in.
    if (sex == 1)
        selAddLine(q, QStringLiteral(" and j.KDKOEN = 1"));
    else if (sex == 2)
        selAddLine(q, QStringLiteral(" and j.KDKOEN = 2"));

    // One herd bound alone selects exactly that herd; two bound it strictly.
    const bool hasLower = !herdLower.trimmed().isEmpty();
    // Presence is judged by the text not being blank, before it is known whether it holds a
    // number.
    const bool hasUpper = !herdUpper.trimmed().isEmpty();
    // Skips the parameter when there is no condition line, so none is set that the statement
    // lacks. The choice of name must match the one in HerdNumberCondition.
    const auto addHerd = [&q](const QString &text, const QString &op) {
        int herd = 0;
        const QString line = HerdNumberCondition(text, op, &herd);
        if (line.isEmpty())
            return;
        selAddLine(q, line);
        q.setParam(op == u"<" ? QStringLiteral("maxidbesml")
                   : op == u">" ? QStringLiteral("minidbesml")
                                : QStringLiteral("idbesml"),
                   herd);
    };
    if (hasUpper && !hasLower)
        addHerd(herdUpper, QStringLiteral("="));
    else if (hasLower && !hasUpper)
        addHerd(herdLower, QStringLiteral("="));
    else if (hasLower && hasUpper) {
        // Herds 100 and 200 select 101 to 199, as with the other ranges.
        addHerd(herdLower, QStringLiteral(">"));
        addHerd(herdUpper, QStringLiteral("<"));
    }

    AddIntRange(q, causeLower, causeUpper, QStringLiteral("j.KDUTGH"));
    AddIntRange(q, calvingLower, calvingUpper, QStringLiteral("KVKALV"));
    // Without all five keys a journal row would also pair with rows of yr_harst that do not belong
    // to it. Journal rows without a partner there drop out.
    for (const char *key : {"IDFOR", "IDBES", "IDONR", "KDKOEN", "IDFAAR"})
        selAddLine(q, QStringLiteral("AND j.%1 = h.%1").arg(QString::fromLatin1(key)));
    selAddLine(q, QStringLiteral(" ORDER BY j.DAHAND, j.IDBONR "));
}

void TDMU::BuildSinQuery(const TManSys &driver)
{
    QueryDataSet &q = *uqySinlaggn;
    selRestart(q, selSelectAll("yr_sin"));
    // A driver without record 9 gives no bounds, and the whole table is then selected in date
    // order.
    if (const TDDHandelsItems *record = driver.Record(9))
        selAddColumns(q, *record, {{"IDBONR", 24, SelRange::Int}, {"DAHAND", 18, SelRange::Date}});
    selAddLine(q, QStringLiteral("order by dahand, idbonr"));
}

void TDMU::BuildSjukQuery(const TManSys &driver)
{
    QueryDataSet &q = *uqySjukdom;
    selRestart(q, selSelectAll("yr_sjuk"));
    // DAHAND takes its bounds from item 60 here but from item 18 in BuildSinQuery; the item
    // belongs to the record, not to the column name.
    if (const TDDHandelsItems *record = driver.Record(10))
        selAddColumns(q, *record,
                      {{"IDBONR", 24, SelRange::Int}, {"DAHAND", 60, SelRange::Date}, {"SJUKDOM", 61, SelRange::Int}});
    selAddLine(q, QStringLiteral("order by dahand, idbonr"));
}

void TDMU::BuildAktIndQuery(const TDDAktDjUppDV &record)
{
    QueryDataSet &q = *uqyIndAktUpp;
    selRestart(q, selSelectAll("um_aktind"));
    // If DAFOED alone has a lower bound, the statement is the two opening lines, " where DAFOED >
    // :mindafoed " and the ordering.
    selAddColumns(q, record,
                  {{"IDLOPNR", 24, SelRange::Int},  {"DAFOED", 21, SelRange::Date},   {"DAING", 14, SelRange::Date},
                   {"DAKALV", 10, SelRange::Date},  {"DASENINS", 11, SelRange::Date}, {"DASIN", 18, SelRange::Date},
                   {"DABERKALV", 70, SelRange::Date}, {"IDKOEN", 20, SelRange::Int},  {"BENAMN", 19, SelRange::Text},
                   {"MOFODID", 32, SelRange::Text}, {"FAFODID", 31, SelRange::Text},  {"MFFODID", 47, SelRange::Text},
                   {"KDRAS", 44, SelRange::Int},    {"MOKDRAS", 43, SelRange::Int},   {"IDBBES", 37, SelRange::Int},
                   {"STAMBNR", 41, SelRange::Int},  {"ANLAKT", 15, SelRange::Int},    {"ANINS", 35, SelRange::Int},
                   {"KDDRSTAT", 67, SelRange::Int}});
    selAddLine(q, QStringLiteral(" ORDER BY IDLOPNR "));
}

void TDMU::BuildPmIndQuery(const TDDIndPrMjUpp &record)
{
    QueryDataSet &q = *uqyIndPMUpp;
    selRestart(q, selSelectAll("um_pmind"));
    // Dec columns keep their fractions; as Int a bound of 3.2 would be rounded to 3 and select
    // other rows.
    selAddColumns(q, record,
                  {{"IDLOPNR", 24, SelRange::Int},   {"IDBBES", 37, SelRange::Int},    {"IDPNR", 71, SelRange::Int},
                   {"KDAVKAST", 72, SelRange::Int},  {"ANCELL", 74, SelRange::Int},    {"ANKCELL", 73, SelRange::Int},
                   {"KDJUVKL", 76, SelRange::Int},   {"VIMJKGS12", 78, SelRange::Int}, {"ANFODS12", 77, SelRange::Int},
                   {"ANLAKT305", 100, SelRange::Int}, {"DAKALV305", 101, SelRange::Date},
                   {"VIKGMJKDY", 49, SelRange::Dec}, {"PCFETT", 28, SelRange::Dec},    {"PCPROT", 12, SelRange::Dec},
                   {"PCUREA", 75, SelRange::Dec},    {"VIFETTS12", 79, SelRange::Dec}, {"VIPROTS12", 80, SelRange::Dec},
                   {"VIMJK305", 33, SelRange::Dec},  {"VIFETT305", 26, SelRange::Dec}, {"VIPROT305", 25, SelRange::Dec}});
    selAddLine(q, QStringLiteral("order by idlopnr"));
}

void TDMU::BuildPmBesQuery(const TDDBesMjUpp &record)
{
    QueryDataSet &q = *uqyBesPMUpp;
    selRestart(q, selSelectAll("um_pmbes"));
    // Several column names also occur in BuildPmIndQuery under other items: VIPROTS12 is 99 here
    // and 80 there, ANFODS12 96 and 77. Entries cannot be copied between the two lists. No
    // ordering is added, so the row order is left to the database.
    selAddColumns(q, record,
                  {{"IDBBES", 37, SelRange::Int},   {"IDPNR", 71, SelRange::Int},    {"ANKOR", 81, SelRange::Int},
                   {"MECELL", 85, SelRange::Int},   {"ANKJVKL1", 87, SelRange::Int}, {"ANKJVKL2", 88, SelRange::Int},
                   {"ANKJVKL3", 89, SelRange::Int}, {"ANKJVKL4", 90, SelRange::Int}, {"ANKJVKL5", 91, SelRange::Int},
                   {"ANKJVKL6", 92, SelRange::Int}, {"ANKJVKL7", 93, SelRange::Int}, {"ANKJVKL8", 94, SelRange::Int},
                   {"ANKJVKL9", 95, SelRange::Int}, {"ANFODS12", 96, SelRange::Int}, {"VIKGMJKDY", 82, SelRange::Dec},
                   {"VIFETTDY", 83, SelRange::Dec}, {"VIPROTDY", 84, SelRange::Dec}, {"VIMJKS12", 97, SelRange::Dec},
                   {"VIFETTS12", 98, SelRange::Dec}, {"VIPROTS12", 99, SelRange::Dec}});
}

} // namespace Ulmora
