/*
 * Turns stored journal and animal values into the text and colours the journal windows show, and
 * their side, sort and box choices into a filter text and an index name. Each Add function must
 * have run on a data set before its Calc function, since Calc writes to the fields that Add
 * defines. A Calc function writes every one of its fields on each run, with empty text where
 * nothing applies, so no value lingers from another row.
 */
#include "JournalViewRules.h"

#include "CodeListRoutines.h"
#include "DataSet.h"
#include "ExtUtils.h"

#include <cmath>

namespace Ferbo {

namespace {
// The position is the item number that JournalSort and DefaultJournalSort use: 3 gives DAHANDB.
// Moving an entry changes which index an item selects.
const TJournalSort kJournalSorts[JournalSortCount] = {
    {"Nr", "IDNRSIDA"},           {"Nr (omvänt)", "IDNRSIDAB"},     {"Regdatum", "DAHAND"},
    {"Regdatum (omvänt)", "DAHANDB"}, {"Löpnummer", "IDBONR2"},    {"Händelsetyp", "KDKATJ"},
    {"Identitet", "IND2"},        {"Individnummer", "IDONR2"},
};

// A stored number as the grid writes it: whole numbers without decimals.
QString numberText(const QVariant &value)
{
    if (value.isNull()) return QString();
    const double d = value.toDouble();
    // Below 1e15 a whole double is exact and fits a qlonglong, so 1234.0 becomes "1234"; 12.5
    // keeps its own text.
    if (std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(qlonglong(d));
    return value.toString();
}

// An identity "FOR-BES-ONR", then "-" and the check digit for Swedish animals, then "-"
// and the birth year when set.
QString identityText(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr, const QVariant &idFaar)
{
    const QString association = idFor.toString();
    const QString herd = numberText(idBes), number = numberText(idOnr);
    QString text = association + u'-' + herd + u'-' + number;
    try {
        // If the call throws, text still holds the three parts built above, and the birth year is
        // added as usual.
        text += SeCheckDigitText(association, herd, number, QString(), QString(), true);
    } catch (const std::exception &) {
        // A herd or number that is no number has no check digit.
    }
    if (!idFaar.isNull()) text += u'-' + numberText(idFaar);
    return text;
}
} // namespace

QString JournalViewFilter(const QString &journalFilter, bool useFilter, bool showDeleted, int side)
{
    QString filter = useFilter ? journalFilter : QString();
    const QString word = QStringLiteral("AND");
    if (!showDeleted) AppendWithSeparator(filter, QStringLiteral("IDNRVISA <> 0"), word);
    // Any side other than jsPlus and jsMinus, such as jsBoth, adds no condition and so keeps both
    // sides.
    if (side == jsPlus) AppendWithSeparator(filter, QStringLiteral("IDSIDA = '+'"), word);
    if (side == jsMinus) AppendWithSeparator(filter, QStringLiteral("IDSIDA = '-'"), word);
    return filter;
}

// An item outside 0 to 7, such as -1 for no selection, falls back to the first sort instead of
// reading past the table.
const TJournalSort &JournalSort(int item) { return kJournalSorts[item < 0 || item >= JournalSortCount ? 0 : item]; }

void AddJournalCalcFields(DataSet &journal)
{
    for (const char *name : {"BKON", "VISFOR", "VISBES", "VISIDONR", "VISBONR", "LEVMOTID"})
        journal.addCalculatedField(QLatin1String(name), FieldType::Text);
}

void CalcJournalFields(DataSet &j)
{
    const auto v = [&j](const char *name) { return j.value(QLatin1String(name)); };
    const auto set = [&j](const char *name, const QString &text) { j.setValue(QLatin1String(name), text); };
    const int sex = v("KDKOEN").toInt();
    set("BKON", sex == 1 ? QStringLiteral("T") : sex == 2 ? QStringLiteral("K") : QString());
    // A stillborn calf has no identity to show: the herd column carries the word and the other
    // three columns stay empty.
    const bool stillborn = v("KDID").toInt() == 1;
    set("VISFOR", stillborn ? QString() : v("IDFOR").toString());
    set("VISBES", stillborn ? QStringLiteral("Dödfödd") : numberText(v("IDBES")));
    set("VISIDONR", stillborn ? QString() : numberText(v("IDONR")));
    set("VISBONR", stillborn ? QString() : numberText(v("IDBONR")));
    const QVariant supplier = v("IDBESML");
    set("LEVMOTID", supplier.isNull() ? QString() : QStringLiteral("SE-") + numberText(supplier));
}

void AddHarstCalcFields(DataSet &harst)
{
    for (const char *name : {"ONUMMER", "IDMODER", "IDFADER"})
        harst.addCalculatedField(QLatin1String(name), FieldType::Text);
}

void CalcHarstFields(DataSet &h)
{
    const auto v = [&h](const char *name) { return h.value(QLatin1String(name)); };
    QString calvings;
    // Only sex 2 gets a calving count. 99 stands for unknown, and zero or null leaves the text
    // empty.
    if (v("KDKOEN").toInt() == 2) {
        const int kvkalv = v("KVKALV").toInt();
        if (kvkalv == 99) calvings = QStringLiteral("Okänt");
        else if (kvkalv > 0) calvings = QString::number(kvkalv);
    }
    h.setValue(QStringLiteral("ONUMMER"), calvings);

    QString mother;
    // Both herd and number must be set; with just one of them the mother is left empty.
    if (!v("IDBESM").isNull() && !v("IDONRM").isNull())
        mother = identityText(v("IDFORM"), v("IDBESM"), v("IDONRM"), v("IDFAARM"));
    h.setValue(QStringLiteral("IDMODER"), mother);

    // The first source that is filled in wins: IDTJC with IDKODNR (12 and 345 give "12-345"), then
    // IDSTAMF unless it is 0, then the full identity. The last branch runs when at least one of
    // its three parts is set.
    QString father;
    if (!v("IDTJC").isNull() && !v("IDKODNR").isNull())
        father = numberText(v("IDTJC")) + u'-' + numberText(v("IDKODNR"));
    else if (!v("IDSTAMF").isNull() && numberText(v("IDSTAMF")) != QLatin1String("0"))
        father = v("BERASF").toString() + u'-' + numberText(v("IDSTAMF"));
    else if (IsBlank(v("IDFORF").toString()) && v("IDBESF").isNull() && v("IDONRF").isNull())
        father.clear();
    else
        father = identityText(v("IDFORF"), v("IDBESF"), v("IDONRF"), v("IDFAARF"));
    h.setValue(QStringLiteral("IDFADER"), father);
}

std::optional<QColor> JournalCategoryColour(const QString &kdKatj)
{
    static const struct {
        const char *category;
        QColor colour;
    } colours[] = {
        {"INK", QColor(0, 0, 255)},   {"UTG", QColor(128, 0, 0)},   {"T-U", QColor(128, 0, 128)},
        {"RET", QColor(128, 128, 0)}, {"FÖD", QColor(0, 128, 0)},   {"IB", QColor(0, 0, 128)},
        {"T-I", QColor(255, 0, 255)}, {"RTI", QColor(0, 128, 128)},
    };
    for (const auto &c : colours)
        if (kdKatj == QString::fromUtf8(c.category)) return c.colour;
    return std::nullopt;
}

std::optional<QColor> JournalRowColour(const QString &kdKatj, bool changed, bool removed, bool fargareg,
                                       bool fargabort)
{
    // Later rules override earlier ones. With both settings on, an INK row is blue, silver once
    // changed, and red once removed even if it was also changed.
    std::optional<QColor> colour;
    if (fargareg) {
        colour = JournalCategoryColour(kdKatj);
        if (changed) colour = QColor(192, 192, 192);
    }
    if (fargabort && removed) colour = QColor(255, 0, 0);
    return colour;
}

int MemoDisplayChars(int width)
{
    // 1.5 × width is a whole number or a half; a half goes to the even neighbour.
    const int twice = 3 * width;
    // Integer arithmetic keeps the halves exact: width 10 gives 30 and so 15, width 3 gives 9 and
    // so 4 (from 4.5), width 5 gives 15 and so 8 (from 7.5).
    if (twice % 2 == 0) return twice / 2;
    const int below = twice / 2;
    return below % 2 == 0 ? below : below + 1;
}

QString MemoDisplayText(const QString &memo, int width) { return memo.left(MemoDisplayChars(width)); }

} // namespace Ferbo
