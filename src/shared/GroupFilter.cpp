/*
 * Turns the selection criteria of a group into a filter over the herd register and holds the small
 * rules around it. FilterConditions makes a typed list out of the criteria, and FilterText writes
 * that list as one expression joined with AND; the condition for another group's members is built
 * apart from them, as SQL with a bound number. Dates are expected as ISO text, the form
 * NormalizeDateText gives a valid date. No changing state is shared, so the functions need no
 * order of calls.
 */
#include "GroupFilter.h"

#include "ExtUtils.h"

#include "CodeListRoutines.h"

#include "Errors.h"
#include "YnkBer.h"

#include <QRegularExpression>

namespace Groups {

void ApplyUnsavedDefaults(Criteria &criteria, const QDate &today)
{
    const QString todayText = today.toString(Qt::ISODate);
    criteria.idonrL = QStringLiteral("1");
    criteria.idonrH = QStringLiteral("9999");
    criteria.idbonrL = QStringLiteral("1");
    criteria.idbonrH = QStringLiteral("9999");
    criteria.dafodL.clear();
    criteria.dafodH = todayText;
    criteria.dainkL.clear();
    criteria.dainkH = todayText;
    criteria.dautgL.clear();
    criteria.dautgH.clear();
    criteria.kvkalvL.clear();
    criteria.kvkalvH.clear();
}

namespace {

void addNumber(QList<FilterCondition> &out, const char *field, const char *op, const QString &text)
{
    // A missing bound adds no condition, which leaves that end of the range open.
    if (text.isEmpty()) return;
    out.append({QLatin1String(field), QLatin1String(op), ::NumberTextOf(text).toInt()});
}

void addDate(QList<FilterCondition> &out, const char *field, const char *op, const QString &text)
{
    // A field whose text is no date is being corrected by the user (its leaving was
    // refused with a message): it makes no condition until it holds a date.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid()) out.append({QLatin1String(field), QLatin1String(op), date});
}

} // namespace

QList<FilterCondition> FilterConditions(const Criteria &c)
{
    QList<FilterCondition> out;
    const QString ne = QStringLiteral("<>");
    // An unchecked box excludes its own code instead of selecting the codes of the checked ones,
    // so a row with some other code still passes. With only the males switched off, the single sex
    // condition is KDKOEN <> 1.
    if (!c.females) out.append({QStringLiteral("KDKOEN"), ne, 2});
    if (!c.males) out.append({QStringLiteral("KDKOEN"), ne, 1});
    if (!c.active) out.append({QStringLiteral("KDAKTIV"), ne, QStringLiteral("A")});
    if (!c.departed) out.append({QStringLiteral("KDAKTIV"), ne, QStringLiteral("U")});
    if (!c.tempOut) out.append({QStringLiteral("KDAKTIV"), ne, QStringLiteral("T")});
    addNumber(out, "IDONR", ">=", c.idonrL);
    addNumber(out, "IDONR", "<=", c.idonrH);
    addNumber(out, "IDBONR", ">=", c.idbonrL);
    addNumber(out, "IDBONR", "<=", c.idbonrH);
    addDate(out, "DAFOED", ">=", c.dafodL);
    addDate(out, "DAFOED", "<=", c.dafodH);
    addDate(out, "DAINGANG", ">=", c.dainkL);
    addDate(out, "DAINGANG", "<=", c.dainkH);
    addDate(out, "DAUTGANG", ">=", c.dautgL);
    addDate(out, "DAUTGANG", "<=", c.dautgH);
    addNumber(out, "KVKALV", ">=", c.kvkalvL);
    addNumber(out, "KVKALV", "<=", c.kvkalvH);
    // A single breed is held as breed 2 (with 0 as breed 1), so one chosen breed, or the
    // same breed twice, is a condition on breed 2 alone.
    const int b1 = c.breed1, b2 = c.breed2;
    // The order of two different breeds counts: 1 and 2 ask for KDRASD1 = 1 and KDRASD2 = 2, not
    // the reverse. Breeds 0 and 3, 3 and 0, or 3 and 3 give KDRASD2 = 3.
    if (b1 != 0 && b2 != 0 && b1 != b2) {
        out.append({QStringLiteral("KDRASD1"), QStringLiteral("="), b1});
        out.append({QStringLiteral("KDRASD2"), QStringLiteral("="), b2});
    } else if (b2 != 0) {
        out.append({QStringLiteral("KDRASD2"), QStringLiteral("="), b2});
    } else if (b1 != 0) {
        out.append({QStringLiteral("KDRASD2"), QStringLiteral("="), b1});
    }
    return out;
}

QString FilterText(const QList<FilterCondition> &conditions)
{
    QString text;
    for (const FilterCondition &c : conditions) {
        QString literal;
        // The type held in the variant decides how the value is written, so a number must not be
        // stored as text: 2 gives 2, while the string A gives 'A' in quotes.
        if (c.value.typeId() == QMetaType::QDate) {
            literal = QLatin1Char('\'') + c.value.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
        } else if (c.value.typeId() == QMetaType::QString) {
            QString s = c.value.toString();
            s.replace(QLatin1Char('\''), QStringLiteral("''"));
            literal = QLatin1Char('\'') + s + QLatin1Char('\'');
        } else {
            literal = QString::number(c.value.toLongLong());
        }
        ::AppendWithSeparator(text, c.field + QLatin1Char(' ') + c.op + QLatin1Char(' ') + literal, QStringLiteral("AND"));
    }
    return text;
}

SqlCondition SourceGroupCondition(int group)
{
    // The register's select is wrapped as a subquery, so its columns are named without a
    // table; the member columns are those of the alias g.
    SqlCondition c;
    // COALESCE reads a null in a member's key as 0; a comparison with null is not true, so such a
    // member would otherwise match no animal in the register.
    c.sql = QStringLiteral("(IDFOR, IDBES, IDONR, IDFAAR, KDKOEN) IN (SELECT COALESCE(g.IDFOR, 0), "
                           "COALESCE(g.IDBES, 0), COALESCE(g.IDONR, 0), COALESCE(g.IDFAAR, 0), "
                           "COALESCE(g.KDKOEN, 0) FROM yr_grpdjur g WHERE g.IDGRPNR = ?)");
    c.values = {group};
    c.text = QStringLiteral("EXISTS(SELECT * FROM yr_grpdjur g WHERE g.idgrpnr = %1 "
                            "AND yr_harst.idfor = COALESCE(g.idfor, 0) "
                            "AND yr_harst.idbes = COALESCE(g.idbes, 0) "
                            "AND yr_harst.idonr = COALESCE(g.idonr, 0) "
                            "AND yr_harst.idfaar = COALESCE(g.idfaar, 0) "
                            "AND yr_harst.kdkoen = COALESCE(g.kdkoen, 0))")
                 .arg(group);
    return c;
}

QString NormalizeDateText(const QString &text)
{
    // The patterns are anchored at both ends, so a text fits one of them at most. 49 gives
    // 2049-01-01, 500101 gives 1950-01-01 and 20240229 gives 2024-02-29, while 230230 has a known
    // form but no such day and ends as "Fel". Callers can test the result by parsing it, as
    // neither error word is a date.
    const QString t = text.trimmed();
    auto century = [](const QString &yy) {
        const int y = yy.toInt();
        return QString::number(y < 50 ? 2000 + y : 1900 + y);
    };
    static const QRegularExpression two(QStringLiteral("^\\d{2}$"));
    static const QRegularExpression four(QStringLiteral("^\\d{4}$"));
    static const QRegularExpression six(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2})$"));
    static const QRegularExpression shortDashed(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression eight(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression full(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    QString result;
    QRegularExpressionMatch m;
    if (two.match(t).hasMatch()) {
        result = century(t) + QStringLiteral("-01-01");
    } else if (four.match(t).hasMatch()) {
        result = t + QStringLiteral("-01-01");
    } else if ((m = six.match(t)).hasMatch() || (m = shortDashed.match(t)).hasMatch()) {
        result = century(m.captured(1)) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3);
    } else if ((m = eight.match(t)).hasMatch() || (m = full.match(t)).hasMatch()) {
        result = m.captured(1) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3);
    } else {
        return QStringLiteral("FEL");
    }
    return QDate::fromString(result, Qt::ISODate).isValid() ? result : QStringLiteral("Fel");
}

QString AnimalIdText(const QString &association, double herd, int number)
{
    // The double goes through an integer, because QString::number on a double keeps six
    // significant digits and would write 1234567 as 1.23457e+06.
    const QString herdText = QString::number(qlonglong(herd));
    const QString numberText = QString::number(number);
    return association + QLatin1Char('-') + herdText + QLatin1Char('-') + numberText +
           ::SeCheckDigitText(association, herdText, numberText, QString(), QString(), true);
}

QString AnimalTypeText(int animalType, int sex, int calvings)
{
    // Type 8 is tested before the sex, and the sex before the other types, so a female of type 0
    // is "Kviga" or "Ko" and not "Tjur".
    if (animalType == 8) return QStringLiteral("Am-/diko");
    if (sex == 2) return calvings < 1 ? QStringLiteral("Kviga") : QStringLiteral("Ko");
    switch (animalType) {
    case 0: return QStringLiteral("Tjur");
    case 4: return QStringLiteral("Stut");
    case 5: return QStringLiteral("Avelstjur");
    default: return QString();
    }
}

namespace {
struct SortChoice {
    const char *caption;
    const char *fields;
};
// The position of an entry is the choice number, for the captions and for SortFields alike. The
// first entry is also the fallback for a number outside the table, such as -1 from a combo box
// without a selection.
const SortChoice kSortChoices[] = {
    {"Identitet", "IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"},
    {"Individnr", "IDONR;IDFOR;IDBES;IDFAAR;KDKOEN"},
    {"Löpnr", "IDBONR;IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"},
    {"Djurtyp", "BEDJURTYP;IDFOR;IDBES;IDONR;IDFAAR"},
    {"Kalvningsnr", "KVKALV;IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"},
    {"Födelseår", "IDFAAR;IDFOR;IDBES;IDONR;KDKOEN"},
    {"Ras", "KDRASD1;KDRASD2;IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"},
};
} // namespace

QStringList SortChoices()
{
    QStringList out;
    for (const SortChoice &c : kSortChoices) out << QString::fromUtf8(c.caption);
    return out;
}

QString SortFields(int choice)
{
    const int n = int(std::size(kSortChoices));
    return QString::fromLatin1(kSortChoices[choice >= 0 && choice < n ? choice : 0].fields);
}

int SuggestNumber(const QList<int> &numbersInOrder)
{
    // The numbers must be ascending and without repeats. 1, 2, 4 gives 3, an empty list gives 1
    // and 1, 2 gives 3, but 1, 1, 2 would stop at the second 1 and give 2, which is taken.
    int i = 1;
    for (int n : numbersInOrder) {
        if (n != i) return i;
        ++i;
    }
    return i;
}

} // namespace Groups
