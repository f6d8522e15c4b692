/*
 * Prints the list of animals that were in the herd on a chosen day, with totals per kind.
 * PrepareAKRapp builds a TAKRappRun, which reads and checks the choices, loads bull names and
 * group memberships, opens the inventory query and sets its filter; the canvas callbacks then
 * print from it. Rows are sifted in three steps: the SQL decides presence on the day, passes() the
 * limits and the female kinds, and skipped() the groups and the male kinds. The cell functions
 * turn a row into texts using the shared TAKRappContext, whose date must be set before the query
 * is opened. Totals are counted while the rows are printed, so they are zero until the body has
 * run.
 */
#include "AKRapp.h"

#include "AnalysRapp.h"
#include "BoundQuery.h"
#include "CodeTexts.h"
#include "DataSetQuery.h"
#include "Errors.h"
#include "HerdCodes.h"
#include "PReport.h"
#include "RappForm.h"
#include "ReportCanvas.h"
#include "SqliteDb.h"

#include <QSqlQuery>

namespace Flinta {

namespace {

// The journal rows of the animal of the outer row `a`.
#define AKRAPP_SAME_ANIMAL(a)                                                                                 \
    "j.IDFOR = " a ".IDFOR AND j.IDBES = " a ".IDBES AND j.IDONR = " a ".IDONR AND j.KDKOEN = " a ".KDKOEN" \
    " AND j.IDFAAR = " a ".IDFAAR"

QString akText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    default: return v.toString();
    }
}

QString field(const DataSet &row, const char *name) { return akText(row.value(QString::fromLatin1(name))); }
// A missing or NULL value becomes 0, as does text that is no number, so callers cannot tell those
// from a stored 0.
int intField(const DataSet &row, const char *name)
{
    const QVariant v = row.value(QString::fromLatin1(name));
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}
// Zero, negative and missing codes all count as no code.
bool isEmptyCode(const DataSet &row, const char *name) { return intField(row, name) <= 0; }

QString padded(const QString &text, int width) { return text.rightJustified(width, QLatin1Char(' ')); }

// A breed code's text, "?" for one the breed list lacks.
QString breedText(int code) { return RasText(code); }

// Two breed codes as the report shows them: none, the second alone, or "first x second".
QString breedPair(const DataSet &row, const char *first, const char *second)
{
    const bool hasFirst = !isEmptyCode(row, first);
    const bool hasSecond = !isEmptyCode(row, second);
    if (hasFirst && hasSecond)
        return breedText(intField(row, first)) + QLatin1Char('x') + breedText(intField(row, second));
    if (hasSecond)
        return breedText(intField(row, second));
    if (hasFirst)
        return breedText(intField(row, first));
    return QString();
}

// Tries three ways of naming the father and takes the first that has data: station and code, stud
// book number, then the animal identity. Only when all three are lacking is the cell empty.
QString fatherText(const DataSet &row, const TAKRappContext &context)
{
    const QString station = field(row, "IDTJC");
    const QString code = field(row, "IDKODNR");
    if (!station.isEmpty() && !code.isEmpty()) {
        QString text = station + QLatin1Char('-') + code;
        // The name from the bull table goes before the one on the animal's own row, and either is
        // cut to 7 characters: station "A", code "12" and the name "Ferdinand" give
        // "A-12-Ferdina".
        const QString name = context.BullNames.value(station + QLatin1Char('-') + code);
        const QString ownName = field(row, "BETJURNAMN");
        if (!name.isEmpty())
            text += QLatin1Char('-') + name.left(7);
        else if (!ownName.trimmed().isEmpty())
            text += QLatin1Char('-') + ownName.left(7);
        return text;
    }
    const QString studBook = field(row, "IDSTAMF");
    // A stud book number of "0" counts as none, so the search goes on to the father's identity.
    if (!studBook.isEmpty() && studBook != QLatin1String("0")) {
        // The second breed decides whether a breed is shown at all; a first breed without a second
        // leaves the bare stud book number. With both, the form is "first x second-number",
        // written without spaces.
        if (isEmptyCode(row, "KDRASD2F"))
            return studBook;
        QString text;
        if (!isEmptyCode(row, "KDRASD1F"))
            text = breedText(intField(row, "KDRASD1F")) + QLatin1Char('x');
        return text + breedText(intField(row, "KDRASD2F")) + QLatin1Char('-') + studBook;
    }
    const QString association = field(row, "IDFORF");
    const QString herd = field(row, "IDBESF");
    const QString animal = field(row, "IDONRF");
    if (association.trimmed().isEmpty() && herd.isEmpty() && animal.isEmpty())
        return QString();
    return padded(association, 2) + QLatin1Char('-') + padded(herd, 6) + QLatin1Char('-') + animal
           + CheckDigitPart(association, herd, animal);
}

// Association, herd and animal number are padded to 2, 6 and 4 places, so that the parts line up
// from row to row. A mother with none of the three gives an empty cell, not a row of dashes.
QString motherText(const DataSet &row)
{
    const QString association = field(row, "IDFORM");
    const QString herd = field(row, "IDBESM");
    const QString animal = field(row, "IDONRM");
    if (association.trimmed().isEmpty() && herd.isEmpty() && animal.isEmpty())
        return QString();
    return padded(association, 2) + QLatin1Char('-') + padded(herd, 6) + QLatin1Char('-') + padded(animal, 4)
           + CheckDigitPart(association, herd, animal);
}

// The inventory date, today when the user gave none.
QDate referenceDate(const TAKRappContext &context)
{
    return context.Date.isValid() ? context.Date : QDate::currentDate();
}

// Applies only when the user gave a date. An animal born on that very day already counts as too
// late, so its age cells that ask this stay empty.
bool bornTooLate(const QDate &birth, const TAKRappContext &context)
{
    return context.DateGiven && birth.isValid() && birth >= context.Date;
}

// Decides between cow and heifer for both the type column and the totals, so the two agree. No
// calving means heifer and two or more mean cow; the date matters only for exactly one calving.
bool countsAsCow(const DataSet &row, const TAKRappContext &context)
{
    const int calvings = intField(row, "KVKALV");
    if (calvings < 1)
        return false;
    if (calvings > 1 || !context.DateGiven)
        return true;
    // A first-calver is a cow from her calving day on.
    const QDate calved = FieldDate(row.value(QStringLiteral("DASENKALVN")));
    // With one calving on day 20, an inventory of day 19 shows a heifer and one of day 20 a cow.
    // Without a known calving day the animal counts as a cow.
    return !calved.isValid() || context.Date >= calved;
}

// An empty field gives an invalid date, which the filter reads as no limit. Text that is not an
// ISO date throws with the field's name, so a mistyped limit stops the report instead of being
// ignored.
QDate readDate(const QString &text, const QString &what)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDate();
    const QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (!date.isValid())
        throw TavoError(QStringLiteral("Felaktigt datum i %1: %2").arg(what, trimmed));
    return date;
}

// Negative numbers are refused because the run uses -1 for no limit. Empty text fails the
// conversion and throws as well, so callers test for an empty field first.
int readNumber(const QString &text, const QString &what)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 0)
        throw TavoError(QStringLiteral("Felaktigt nummer i %1: %2").arg(what, text.trimmed()));
    return number;
}


} // namespace

// ---- The query ---------------------------------------------------------------------------

QString InventorySql()
{
    // The first step finds each animal's latest arrival and the second its latest departure on or
    // after that arrival, so a departure before a return does not count. Rows with IDNRVISA 0 or
    // with the excluded KDKATJ codes are left out of both. Dates are compared as text, which works
    // because ISO dates sort in time order. The arrival day is in and the departure day is out:
    // arrival on day 3 and departure on day 10 show the animal from day 3 to day 9.
    return QStringLiteral(
        "WITH arrivals AS ("
        " SELECT h.*,"
        " (SELECT j.DAHAND FROM yr_journal j WHERE " AKRAPP_SAME_ANIMAL("h")
        " AND j.IDSIDA = '+' AND j.KDKATJ NOT IN ('RET', 'T-I') AND j.IDNRVISA > 0"
        " ORDER BY j.DAHAND DESC LIMIT 1) AS DAING,"
        " (SELECT j.IDKONTSIFF FROM yr_journal j WHERE " AKRAPP_SAME_ANIMAL("h") " LIMIT 1) AS IDKONTSIFF"
        " FROM yr_harst h),"
        " stays AS ("
        " SELECT a.*,"
        " (SELECT j.DAHAND FROM yr_journal j WHERE " AKRAPP_SAME_ANIMAL("a")
        " AND j.IDSIDA = '-' AND j.KDKATJ NOT IN ('T-U', 'RTI') AND j.IDNRVISA > 0"
        " AND (j.DAHAND IS NULL OR j.DAHAND = '' OR j.DAHAND >= a.DAING)"
        " ORDER BY j.DAHAND DESC LIMIT 1) AS DAUTG"
        " FROM arrivals a)"
        " SELECT * FROM stays"
        " WHERE DAING IS NOT NULL AND DAING <> '' AND DAING <= :aktdatum"
        " AND (DAUTG IS NULL OR DAUTG = '' OR DAUTG > :aktdatum)"
        " ORDER BY IDBONR");
}

void OpenInventory(QueryDataSet &query, const QSqlDatabase &herd, const QDate &aktdatum)
{
    query.close();
    query.setConnection(herd);
    query.setSql(InventorySql());
    query.setReadOnly(true);
    query.setParam(QStringLiteral("aktdatum"), aktdatum.toString(Qt::ISODate));
    // Added only when absent, so opening the same query object again does not define the field
    // twice.
    if (query.fieldIndex(QStringLiteral("KDKALV")) < 0)
        query.addCalculatedField(QStringLiteral("KDKALV"), FieldType::Boolean);
    // Reduces the number of calvings to yes or no. The order by animal type sorts on this field,
    // so cows are not spread out by how often they have calved.
    query.OnCalcFields = [](DataSet &row) {
        row.setValue(QStringLiteral("KDKALV"), intField(row, "KVKALV") > 0);
    };
    query.open();
}

// ---- The texts of the page head --------------------------------------------------------------

QString AKRappCriteriaText(const TAKRappChoices &c)
{
    QString text;
    if (!c.Edit1.trimmed().isEmpty())
        text = QStringLiteral("Aktuellt djurinnehav ") + c.Edit1.trimmed() + QStringLiteral(", ");
    // With all five kinds ticked there is no restriction to tell of, so nothing is written;
    // otherwise each ticked kind is named.
    if (!(c.chbKor && c.chbKvigor && c.chbTjurar && c.chbStutar && c.chbAvelstjurar)) {
        const std::pair<bool, const char *> kinds[] = {{c.chbKor, "Kor"},
                                                       {c.chbKvigor, "Kvigor"},
                                                       {c.chbTjurar, "Tjurar"},
                                                       {c.chbStutar, "Stutar"},
                                                       {c.chbAvelstjurar, "Avelstjurar"}};
        for (const auto &[checked, name] : kinds) {
            if (!checked)
                continue;
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += QString::fromLatin1(name);
        }
    }
    const bool birthLimit = !c.EditLow1.trimmed().isEmpty() || !c.EditHigh1.trimmed().isEmpty();
    if (birthLimit) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QStringLiteral("Födda ") + c.EditLow1.trimmed() + QStringLiteral(" - ") + c.EditHigh1.trimmed();
    }
    // With a birth-date limit the herd continues that phrase; without one it needs its own
    // "Födda", so the word is written once either way.
    if (!c.Edit11.trimmed().isEmpty()) {
        if (!birthLimit) {
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += QStringLiteral("Födda i SE-") + c.Edit11.trimmed();
        } else {
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            text += QStringLiteral(" i SE-") + c.Edit11.trimmed();
        }
    }
    // 0 and 9999 are taken as the untouched full range and not mentioned. Changing either one
    // prints both: 100 and 9999 give "Löpnummer 100 - 9999".
    if (c.EditLow2.trimmed() != QLatin1String("0") || c.EditHigh2.trimmed() != QLatin1String("9999")) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QStringLiteral("Löpnummer ") + c.EditLow2.trimmed() + QStringLiteral(" - ") + c.EditHigh2.trimmed();
    }
    return text;
}

QString AKRappGroupSortText(const TAKRappChoices &c)
{
    QString text;
    if (c.chbGrupper)
        text = QStringLiteral("Grupp: ") + c.uteGrp.join(QStringLiteral(", "));
    text += text.isEmpty() ? QStringLiteral("Sorterat på ") : QStringLiteral(", sorterat på ");
    // The entries must keep the order of the index list in the TAKRappRun constructor, or the head
    // would name another order than the rows have. They are read as UTF-8 because of the "ö".
    static const char *const orders[] = {"löpnummer", "födelsedatum", "djurtyp", "identitet"};
    if (c.lbxSort >= 0 && c.lbxSort < 4)
        text += QString::fromUtf8(orders[c.lbxSort]);
    return text;
}

QString AKRappMaleLabel(const TAKRappChoices &c)
{
    QString label;
    if (c.chbTjurar)
        label += QStringLiteral("tjurar ");
    if (c.chbStutar)
        label += label.isEmpty() ? QStringLiteral("stutar") : QStringLiteral("+ stutar ");
    if (c.chbAvelstjurar)
        label += label.isEmpty() ? QStringLiteral("avelstjurar ") : QStringLiteral("+ avelstjurar");
    return label;
}

// Keeps the cell to 8 characters before the dots and never cuts a number in half. Groups 1 to 5
// give "1,2,3,4..", since adding ",5" would make 9 characters; groups 1 to 4 fit and get no dots.
QString AKRappGroupText(const QList<int> &groups)
{
    QString text;
    for (int group : groups) {
        const QString next = text.isEmpty() ? QString::number(group) : text + QLatin1Char(',') + QString::number(group);
        if (next.size() > 8) {
            text += QStringLiteral("..");
            break;
        }
        text = next;
    }
    return text;
}

// ---- The cells ---------------------------------------------------------------------------------

QString AKRappAnimalKey(const QString &idfor, const QString &idbes, const QString &idonr, const QString &kdkoen,
                        const QString &idfaar)
{
    // The separator keeps neighbouring parts apart: without it herd 1 with animal 23 would give
    // the same key as herd 12 with animal 3.
    return idfor + QLatin1Char('|') + idbes + QLatin1Char('|') + idonr + QLatin1Char('|') + kdkoen + QLatin1Char('|')
           + idfaar;
}

// Refills only the two lookup maps and leaves Date and DateGiven alone, so the date may be set
// before this call.
void LoadAKRappContext(TAKRappContext &context, const QSqlDatabase &herd)
{
    context.BullNames.clear();
    context.AnimalGroups.clear();
    QSqlQuery bulls = SelectBound(herd, QStringLiteral("SELECT IDTJC, IDKODNR, BEDJUR FROM yr_tjur"
                                                       " WHERE IDTJC IS NOT NULL AND IDKODNR IS NOT NULL ORDER BY ID"));
    while (bulls.next()) {
        const QString key = akText(bulls.value(0)) + QLatin1Char('-') + akText(bulls.value(1));
        // The first row by ID wins when several bulls share a station and code. The key is built
        // as in fatherText, which has to find it again.
        if (!context.BullNames.contains(key))
            context.BullNames.insert(key, bulls.value(2).toString());
    }
    // The members in the order the group query of the data module gives them.
    QSqlQuery members = SelectBound(
        herd, QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDGRPNR FROM yr_grpdjur ORDER BY rowid"));
    while (members.next()) {
        const QString key = AKRappAnimalKey(akText(members.value(0)), akText(members.value(1)), akText(members.value(2)),
                                            akText(members.value(3)), akText(members.value(4)));
        context.AnimalGroups[key].append(members.value(5).toInt());
    }
}

// Type 8 is tested before the sex and so overrides the split into cow and heifer. For the other
// animals that are not of sex 2 a missing type reads as 0 and gives "Tjur"; a type without a text
// gives an empty cell.
QString AKRappAnimalType(const DataSet &row, const TAKRappContext &context)
{
    if (intField(row, "KDDJURTYP") == 8)
        return QStringLiteral("Am-/diko");
    if (intField(row, "KDKOEN") == 2)
        return countsAsCow(row, context) ? QStringLiteral("Ko") : QStringLiteral("Kviga");
    switch (intField(row, "KDDJURTYP")) {
    case 0: return QStringLiteral("Tjur");
    case 4: return QStringLiteral("Stut");
    case 5: return QStringLiteral("Avelstjur");
    default: return QString();
    }
}

QString AKRappFixedCell(const DataSet &row, int column, const TAKRappContext &context)
{
    switch (column) {
    case 0: return field(row, "IDBONR");
    case 1: return field(row, "DAFOED");
    case 2: return AKRappAnimalType(row, context);
    // An unknown column still gives a text, so the caller's tab is written and the cells after it
    // stay under their headings.
    default: return QString();
    }
}

QString AKRappAnimalCell(const DataSet &row, int column, const TAKRappContext &context)
{
    const QDate birth = FieldDate(row.value(QStringLiteral("DAFOED")));
    switch (column) {
    case 0: {
        QString id = padded(field(row, "IDFOR"), 2) + QLatin1Char('-') + padded(field(row, "IDBES"), 6)
                     + QLatin1Char('-') + padded(field(row, "IDONR"), 4);
        // The check digit here comes from one of the animal's journal rows; without one the
        // identity ends after the animal number, with no trailing dash.
        const QString check = field(row, "IDKONTSIFF");
        if (!check.isEmpty())
            id += QLatin1Char('-') + check;
        return id;
    }
    case 1: return field(row, "KDAKTIV") == QLatin1String("T") ? QStringLiteral("X") : QString();
    case 2: return FieldDate(row.value(QStringLiteral("DAING"))).toString(Qt::ISODate);
    case 3: return field(row, "DASENKALVN");
    case 4:
        if (intField(row, "KDKOEN") != 2)
            return QString();
        // 99 stands for an unknown number of calvings and is shown as a word. Being above 1, it
        // also makes the animal a cow in countsAsCow.
        return intField(row, "KVKALV") == 99 ? QStringLiteral("Okänt") : field(row, "KVKALV");
    case 5: return fatherText(row, context);
    case 6: return breedPair(row, "KDRASD1F", "KDRASD2F");
    case 7: return motherText(row);
    case 8: return breedPair(row, "KDRASD1M", "KDRASD2M");
    case 9:
        if (!birth.isValid() || bornTooLate(birth, context))
            return QString();
        // Age in days without counting the birth day: born on day 1 and listed on day 5 gives 4.
        return QString::number(birth.daysTo(referenceDate(context)));
    case 10: {
        const QDate arrival = FieldDate(row.value(QStringLiteral("DAING")));
        // Both the arrival day and the reference day count, hence the added one: arrival on day 1
        // and a list for day 5 give 5, and an arrival on the same day gives 1.
        return arrival.isValid() ? QString::number(arrival.daysTo(referenceDate(context)) + 1) : QString();
    }
    case 11: return field(row, "BEDJUR");
    case 12: return field(row, "BEDJURL");
    case 13: return breedPair(row, "KDRASD1", "KDRASD2");
    case 14: return field(row, "IDSTAM");
    // A horn status counts only together with its date; a code without one is not shown.
    case 15: return field(row, "DAHORNST").isEmpty() ? QString() : field(row, "KDHORNST");
    case 16:
        return AKRappGroupText(context.AnimalGroups.value(AKRappAnimalKey(field(row, "IDFOR"), field(row, "IDBES"),
                                                                          field(row, "IDONR"), field(row, "KDKOEN"),
                                                                          field(row, "IDFAAR"))));
    case 17:
        // Animals without a calving get their age in months and days, those with one in years,
        // months and days.
        if (intField(row, "KVKALV") < 1) {
            if (bornTooLate(birth, context))
                return QString();
            return AgeMonthsDaysText(0, birth, referenceDate(context));
        }
        return AgeYearsMonthsDaysText(0, birth, referenceDate(context));
    default: return QString();
    }
}

// ---- The run -------------------------------------------------------------------------------------

class TAKRappRun {
public:
    // Does all work that can fail on bad input before anything is printed: a wrong date or number
    // throws from here. The date must be read before OpenInventory, which binds it. The filter set
    // at the end captures this object, so a run must stay at one address; PrepareAKRapp keeps it
    // behind a shared pointer.
    TAKRappRun(ReportCanvas &canvas, const TAKRappInput &input) : m_canvas(canvas), m_in(input)
    {
        const TAKRappSource &source = *input.Source;
        m_c = source.Choices();
        m_size = PReport::EffectiveFontSize(source.GetSelFontSize());
        // Whether a date was given is kept apart from the date itself, which falls back to today.
        // The rules for late births and first calvers ask the flag, not the date.
        m_context.DateGiven = !m_c.Edit1.trimmed().isEmpty();
        m_context.Date = m_context.DateGiven ? readDate(m_c.Edit1, QStringLiteral("datumfältet")) : QDate::currentDate();
        m_birthLow = readDate(m_c.EditLow1, QStringLiteral("födelsedatum från"));
        m_birthHigh = readDate(m_c.EditHigh1, QStringLiteral("födelsedatum till"));
        m_barnLow = m_c.EditLow2.trimmed().isEmpty() ? -1 : readNumber(m_c.EditLow2, QStringLiteral("löpnummer från"));
        m_barnHigh = m_c.EditHigh2.trimmed().isEmpty() ? -1 : readNumber(m_c.EditHigh2, QStringLiteral("löpnummer till"));
        m_birthHerd = m_c.Edit11.trimmed().isEmpty() ? -1 : readNumber(m_c.Edit11, QStringLiteral("Födda i SE"));

        // The fixed columns and the animal columns chosen for the report.
        PReport::ColumnCatalogue fixed, animal;
        PReport::BuildReportColumns(fixed, source.GetSelGroup(), source.GetSelReport());
        PReport::BuildAnimalColumns(animal, source.GetSelGroup(), source.GetSelReport());
        // Fixed columns go by their column number, while the animal columns keep the order of the
        // chosen ids. A chosen id that the catalogue lacks is passed over.
        fixed.setOrder(PReport::CatalogueOrder::IdColumn);
        m_fixed = fixed.rows();
        for (int id : RappDef::ChosenColumnIds(input.Herd, source.GetSelGroup(), source.GetSelReport()))
            if (const PReport::ReportColumn *column = animal.findById(id))
                m_animal.push_back(*column);

        LoadAKRappContext(m_context, input.Herd);
        OpenInventory(m_query, input.Herd, m_context.Date);
        static const char *const orders[] = {"IDBONR", "DAFOED;IDBONR", "KDKOEN;KDKALV;IDBONR",
                                             "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"};
        // An index outside the four choices falls back to the order by barn number. Apart from the
        // identity order, the lists have IDBONR as last field to settle ties.
        m_query.setIndexFieldNames(QString::fromLatin1(orders[m_c.lbxSort >= 0 && m_c.lbxSort < 4 ? m_c.lbxSort : 0]));
        m_query.OnFilterRecord = [this](DataSet &row) { return passes(row); };
        m_query.setFiltered(true);
    }

    int fontSize() const { return m_size; }
    const TAKRappCounts &counts() const { return m_counts; }

    // The column headings come last because they also set the tabs that the data rows print into.
    void header()
    {
        PrintHerdReportHead(m_canvas, m_size, m_c.HerdName, m_in.Today,
                            m_c.HerdCountry + QStringLiteral(" - ") + m_c.HerdNumber, QStringLiteral("Alla djur"));
        const QString criteria = AKRappCriteriaText(m_c);
        if (!criteria.isEmpty()) {
            m_canvas.printCenter(criteria, m_canvas.pageWidth() / 2);
            m_canvas.newLine();
        }
        m_canvas.printCenter(AKRappGroupSortText(m_c), m_canvas.pageWidth() / 2);
        m_canvas.newLine();
        m_canvas.setItalic(false);
        printColumnHeaders();
    }

    void body()
    {
        // Counters start over with each pass, so building the pages a second time does not double
        // the totals.
        m_printed = 0;
        m_counts = {};
        for (m_query.first(); !m_query.eof(); m_query.next()) {
            // Skipped before counting, so the totals cover exactly the rows that are printed.
            if (skipped())
                continue;
            if (intField(m_query, "KDKOEN") != 2)
                ++m_counts.Males;
            else if (countsAsCow(m_query, m_context))
                ++m_counts.Cows;
            else
                ++m_counts.Heifers;
            // Each cell is led by a tab, and the columns are walked in the same order as in
            // printColumnHeaders; an empty cell must still add its tab.
            QString line;
            for (const PReport::ReportColumn &column : m_fixed)
                line += QLatin1Char('\t') + AKRappFixedCell(m_query, column.idColumn, m_context);
            for (const PReport::ReportColumn &column : m_animal)
                line += QLatin1Char('\t') + AKRappAnimalCell(m_query, column.idColumn, m_context);
            printDataLine(line);
        }
        printTotals();
    }

private:
    // Tests the female kinds and the number and date limits; the male kinds are left to skipped().
    // With both female boxes ticked every female goes on to the limits, with neither none does.
    bool passes(DataSet &row) const
    {
        const int sex = intField(row, "KDKOEN");
        const int calvings = intField(row, "KVKALV");
        if (sex == 2) {
            if (!m_c.chbKor && !m_c.chbKvigor)
                return false;
            if (m_c.chbKor && !m_c.chbKvigor && calvings <= 0)
                return false;
            if (!m_c.chbKor && m_c.chbKvigor && calvings != 0)
                return false;
        }
        const QDate birth = FieldDate(row.value(QStringLiteral("DAFOED")));
        // Both birth limits are inclusive. An animal without a known birth date fails as soon as
        // either limit is set, as nothing shows that it lies within.
        if (m_birthLow.isValid() && (!birth.isValid() || birth < m_birthLow))
            return false;
        if (m_birthHigh.isValid() && (!birth.isValid() || birth > m_birthHigh))
            return false;
        const int barn = intField(row, "IDBONR");
        // The ends of the range belong to it. A missing barn number reads as 0, so it passes a
        // lower limit of 0 and fails one of 1.
        if (m_barnLow >= 0 && barn < m_barnLow)
            return false;
        if (m_barnHigh >= 0 && barn > m_barnHigh)
            return false;
        if (m_birthHerd >= 0 && qRound64(row.value(QStringLiteral("IDBES")).toDouble()) != m_birthHerd)
            return false;
        return true;
    }

    // Group membership is asked of the report's source while printing, so the source must still be
    // usable then. For sex 1 the tick box of the animal's type decides; types without a box are
    // kept.
    bool skipped() const
    {
        if (m_c.chbGrupper
            && !m_in.Source->InGruppdjurTable(field(m_query, "IDFOR"), field(m_query, "IDBES"), field(m_query, "IDONR"),
                                              field(m_query, "IDFAAR"), field(m_query, "KDKOEN")))
            return true;
        if (intField(m_query, "KDKOEN") == 1) {
            switch (intField(m_query, "KDDJURTYP")) {
            case 0: return !m_c.chbTjurar;
            case 4: return !m_c.chbStutar;
            case 5: return !m_c.chbAvelstjurar;
            default: return false;
            }
        }
        return false;
    }

    void addColumnTab(const PReport::ReportColumn &column, bool firstOfItsTable, QString &line1, QString &line2)
    {
        const double f = PReport::ColumnWidthFactor(m_size);
        // A left-aligned column that does not open its table gets one extra unit in its width and
        // in the last argument. For a width of 10 these are 11 and 3 times the factor; other
        // columns get 10 and 2 times.
        const int e = column.colJust == QLatin1String("L") && !firstOfItsTable ? 1 : 0;
        m_canvas.setTab(ReportCanvas::NA, ColumnAlign(column.colJust), f * (column.colWidth + e), f * (e + 2));
        line1 += QLatin1Char('\t') + column.header1;
        line2 += QLatin1Char('\t') + column.header2;
    }

    void printColumnHeaders()
    {
        m_canvas.clearTabs();
        QString line1, line2;
        // The first tab starts at the left margin, each further one after the previous.
        for (const PReport::ReportColumn &column : m_fixed)
            addColumnTab(column, column.idColumn == 0, line1, line2);
        for (const PReport::ReportColumn &column : m_animal)
            addColumnTab(column, column.idColumn == 0, line1, line2);
        // The tabs are already set at this point, so rows that follow still line up when the
        // headings are left out for lack of room.
        if (m_canvas.linesLeft() <= 7)
            return;
        m_canvas.lineFeed(m_size / 10.0);
        m_canvas.setBold(true);
        m_canvas.println(line1);
        m_canvas.println(line2);
        m_canvas.setBold(false);
        m_canvas.lineFeed(m_size / 10.0);
    }

    void printDataLine(const QString &line) { PrintListRow(m_canvas, m_in.OnRow, m_c.DBCheckSkugg, m_printed, line); }

    void printTotals()
    {
        // Four lines are kept together for the blank line and up to three totals. The page break
        // comes before the tabs are replaced, because the header sets the list's own tabs.
        if (m_canvas.linesLeft() < 4)
            m_canvas.newPage();
        m_canvas.println(QString());
        m_canvas.clearTabs();
        m_canvas.setTab(m_canvas.marginLeft(), ReportAlign::Left, 5.0 * m_size, 2);
        m_canvas.setTab(ReportCanvas::NA, ReportAlign::Right, 1.0 * m_size, 2);
        // The three male kinds share one count, so the line appears when any of them is ticked and
        // its label names the ticked ones.
        if (m_c.chbTjurar || m_c.chbStutar || m_c.chbAvelstjurar)
            m_canvas.println(QStringLiteral("\tAntal ") + AKRappMaleLabel(m_c) + QStringLiteral(": \t")
                             + QString::number(m_counts.Males));
        if (m_c.chbKvigor)
            m_canvas.println(QStringLiteral("\tAntal kvigor: \t") + QString::number(m_counts.Heifers));
        if (m_c.chbKor)
            m_canvas.println(QStringLiteral("\tAntal kor: \t") + QString::number(m_counts.Cows));
    }

    ReportCanvas &m_canvas;
    TAKRappInput m_in;
    TAKRappChoices m_c;
    int m_size = 10;
    TAKRappContext m_context;
    QDate m_birthLow, m_birthHigh;
    // -1 means no limit for these and for the birth herd, which is why 0 can serve as a real
    // limit.
    int m_barnLow = -1, m_barnHigh = -1;
    qint64 m_birthHerd = -1;
    std::vector<PReport::ReportColumn> m_fixed, m_animal;
    QueryDataSet m_query;
    int m_printed = 0;
    TAKRappCounts m_counts;
};

std::shared_ptr<TAKRappRun> PrepareAKRapp(ReportCanvas &canvas, const TAKRappInput &input)
{
    // Built before the canvas is changed, so choices that cannot be read throw while its settings
    // and callbacks are untouched.
    auto run = std::make_shared<TAKRappRun>(canvas, input);
    canvas.setUnits(ReportCanvas::Units::Millimetres);
    canvas.setMargins(15, 10, 10, 10);
    canvas.setLineHeightFromFont();
    canvas.setFont(QStringLiteral("Arial"), run->fontSize());
    // Two empty status lines before the pages are built.
    canvas.onBeforePrint = [&canvas] { canvas.statusLines() = QStringList{QString(), QString()}; };
    // The callbacks share ownership of the run, so it lives as long as the canvas holds them, even
    // if the caller drops the returned pointer. The run itself holds only a reference to the
    // canvas, which must outlive the printing.
    canvas.onPrintHeader = [run] { run->header(); };
    canvas.onPrint = [run] { run->body(); };
    return run;
}

TAKRappCounts AKRappCounts(const TAKRappRun &run) { return run.counts(); }

} // namespace Flinta
