/*
 * Prints the herd's calvings row by row, joining each one to data read beforehand into hash
 * tables. OpenData settles the columns, fills those tables through LoadOffspringLookups and then
 * opens the calving table with its condition and order. PrintBody walks that table and asks
 * FixedCell and CalfCell for the texts; both read the row the cursor stands on, so they have
 * meaning only during such a walk. The writer and the reader of a hash table must build their keys
 * from the same parts in the same order.
 */
#include "Avkrap.h"

#include "BoundQuery.h"
#include "CodeListRoutines.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "PRepDef.h"
#include "ReportCanvas.h"

#include <QSqlQuery>

#include <cmath>

namespace Flinta {

namespace {

// The fields of a calf's register row, in the order the lookups read them.
enum TCalfField {
    // Each value is the position of the same field in CalfFieldList and so in a stored calf row.
    // The two lists change together: a field put into just one of them shifts the ones after it,
    // and the sire cells then read the wrong data.
    cfIDTJC, cfIDKODNR, cfBETJURNAMN, cfIDSTAMF, cfKDRASD1F, cfKDRASD2F, cfIDFORF, cfIDBESF, cfIDONRF, cfIDFAARF,
    cfKDETAMKO, cfIDFORM, cfIDBESM, cfIDONRM, cfIDFAARM
};
const char CalfFieldList[] = "IDTJC, IDKODNR, BETJURNAMN, IDSTAMF, KDRASD1F, KDRASD2F, IDFORF, IDBESF, IDONRF, IDFAARF,"
                             " KDETAMKO, IDFORM, IDBESM, IDONRM, IDFAARM";
// Follows the last enumerator. A field added after cfIDFAARM has to be named here too, or it is
// not copied into the rows and reading it goes past their end.
constexpr int CalfFieldCount = cfIDFAARM + 1;

// The weighing occasions of the weight columns: birth, 200 days, weaning.
const char *const WeighingOccasions[3] = {"F", "200", "2"};
// The KDHAND value that a row of yr_vagning must have to be read as a weighing.
constexpr int WeightHandling = 15;

bool offspringBlank(const QString &text) { return text.trimmed().isEmpty(); }
// Null and whitespace count as not set, but "0" counts as set. That is why the sire methods test
// IDSTAMF against "0" as well.
bool offspringSet(const QVariant &value) { return value.isValid() && !value.isNull() && !offspringBlank(value.toString()); }

// Trims each part and ends it with a bar, so that neighbouring parts cannot run together: 1 and 23
// give "1|23|", while 12 and 3 give "12|3|".
QString lookupKey(std::initializer_list<QVariant> parts)
{
    QString key;
    for (const QVariant &part : parts)
        key += KeyText(part).trimmed() + u'|';
    return key;
}

} // namespace

// The limits are shown as they were typed, and one filled date is enough: a low date of 2024-01-01
// alone gives "Kalvningsdatum 2024-01-01 - ".
QString OffspringCriteriaLine(const TPrintChoices &c)
{
    QString text;
    if (!c.EditLow1.isEmpty() || !c.EditHigh1.isEmpty())
        text = QStringLiteral("Kalvningsdatum ") + c.EditLow1 + QStringLiteral(" - ") + c.EditHigh1;
    // The comparison is by text, so the part is left out just for exactly "0" and "9999"; "00" is
    // still printed.
    if (!(c.EditLow2 == QLatin1String("0") && c.EditHigh2 == QLatin1String("9999"))) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QStringLiteral("Löpnummer ") + c.EditLow2 + QStringLiteral(" - ") + c.EditHigh2;
    }
    return text;
}

DataSetCondition OffspringCondition(const TPrintChoices &c)
{
    DataSetCondition condition;
    AddDateRange(condition, QStringLiteral("DAKALVN"), c.EditLow1, c.EditHigh1, QStringLiteral("Kalvningsdatum"));
    AddNumberRange(condition, QStringLiteral("IDBONRM"), c.EditLow2, c.EditHigh2);
    return condition;
}

// The later fields settle ties, so calvings of one day still come by the mother's number and then
// the calf's. An unknown entry asks for no order. The entries have to agree with SortName.
QString OffspringSortFields(int sortEntry)
{
    switch (sortEntry) {
    case 0: return QStringLiteral("IDBONRM;DAKALVN;IDKALVNR");
    case 1: return QStringLiteral("DAKALVN DESC;IDBONRM;IDKALVNR");
    case 2: return QStringLiteral("KDKOEN;IDKOERA");
    default: return QString();
    }
}

QString CalfSexText(const QVariant &sex)
{
    if (offspringSet(sex)) {
        switch (sex.toInt()) {
        case 1: return QStringLiteral("Tjur");
        case 2: return QStringLiteral("Kviga");
        default: break;
        }
    }
    return QStringLiteral("?");
}

QString CalfGrowthText(const QDate &birth, const QVariant &birthWeight, const QDate &later, const QVariant &laterWeight)
{
    // Equal dates would make the divisor below zero.
    if (!birth.isValid() || !later.isValid() || birth == later)
        return QString();
    // Weight gained divided by days, times 1000 to go from kilos to grams: 40 at birth and 240
    // after 200 days give 200 / 200 * 1000 = 1000.
    const double growth = (laterWeight.toDouble() - birthWeight.toDouble()) / double(birth.daysTo(later)) * 1000.0;
    // Grams a day without decimals, halves away from zero.
    return QString::number(qint64(std::round(growth)));
}

void LoadOffspringLookups(TOffspringLookups &lookups, const QSqlDatabase &herd, const QString &herdNumber)
{
    // Starts from empty tables, the cached code texts included, so a second run does not mix in
    // rows from the one before.
    lookups = TOffspringLookups();
    // The first seven columns serve the keys and the males' names; the fields of CalfFieldList
    // follow from column 7, which is the offset used when the row is copied. The rowid at the end
    // of the order makes the choice among duplicates repeatable.
    QSqlQuery calves = SelectBound(herd, QStringLiteral("SELECT IDBONR, KDKOEN, IDFAAR, IDFOR, IDBES, IDONR, BEDJUR, ")
                                             + QString::fromLatin1(CalfFieldList)
                                             + QStringLiteral(" FROM yr_harst ORDER BY IDBONR, KDKOEN, IDFAAR, rowid"));
    while (calves.next()) {
        const QString key = lookupKey({calves.value(0), calves.value(1), calves.value(2)});
        if (!lookups.Calves.contains(key)) {
            QVariantList row;
            row.reserve(CalfFieldCount);
            for (int i = 0; i < CalfFieldCount; ++i)
                row << calves.value(7 + i);
            lookups.Calves.insert(key, row);
        }
        // A named male is also kept under its own identity and year, as the last resort of
        // sireName. Here a later row replaces an earlier one with the same key, unlike in Calves.
        if (calves.value(1).toInt() == 1 && offspringSet(calves.value(6)))
            lookups.Males.insert(lookupKey({calves.value(3), calves.value(4), calves.value(5), calves.value(2)}),
                                 calves.value(6).toString());
    }

    // The first named bull of each key, in the order of the bull register's keys.
    QSqlQuery bulls = SelectBound(herd, QStringLiteral("SELECT IDTJC, IDKODNR, KDRASD2, IDSTAM, IDFOR, IDBES, IDONR, BEDJUR"
                                             " FROM yr_tjur WHERE TRIM(COALESCE(BEDJUR, '')) <> ''"
                                             " ORDER BY KDKONSSORT, rowid"));
    while (bulls.next()) {
        const QString name = bulls.value(7).toString();
        // Keeps the first name met for a key; the ORDER BY of the query therefore decides which
        // bull wins.
        const auto keep = [&name](QHash<QString, QString> &hash, const QString &key) {
            if (!hash.contains(key))
                hash.insert(key, name);
        };
        if (offspringSet(bulls.value(0)) && offspringSet(bulls.value(1)))
            keep(lookups.BullsByCode, lookupKey({bulls.value(0), bulls.value(1)}));
        // The parts pair with KDRASD2F and IDSTAMF of the calf row, in that order, when sireName
        // looks the bull up.
        keep(lookups.BullsByHerdBook, lookupKey({bulls.value(2), bulls.value(3)}));
        keep(lookups.BullsById, lookupKey({bulls.value(4), bulls.value(5), bulls.value(6)}));
    }

    // The latest weighing of each occasion of the herd's animals.
    bool ok = false;
    // A herd number that does not read as a number is bound as null. In SQL a comparison with null
    // matches no row, so the weight and growth columns then stay without data instead of showing
    // another herd's.
    const double herdId = herdNumber.trimmed().toDouble(&ok);
    QSqlQuery weighings = SelectBound(herd,
                                      QStringLiteral("SELECT IDONR, KDKOEN, IDFAAR, KDTILLF, DAHAND, VIVAGN FROM yr_vagning"
                                                     " WHERE IDFOR = 'SE' AND IDBES = ? AND KDHAND = ?"
                                                     " AND KDTILLF IN ('F', '200', '2') ORDER BY DAHAND"),
                                      {ok ? QVariant(herdId) : QVariant(), WeightHandling});
    while (weighings.next()) {
        const QString occasion = weighings.value(3).toString();
        for (int i = 0; i < 3; ++i)
            if (occasion == QLatin1String(WeighingOccasions[i])) {
                // The rows come by rising date and each one overwrites the last, which leaves the
                // latest: 200-day weighings of 210 in March and 230 in May end as 230. The date
                // and weight are stored at the same index, so they come from the same weighing.
                TCalfWeighings &calf =
                    lookups.Weighings[lookupKey({weighings.value(0), weighings.value(1), weighings.value(2)})];
                calf.Dates[i] = FieldDate(weighings.value(4));
                calf.Weights[i] = weighings.value(5);
            }
    }
}

// ---- The form -------------------------------------------------------------------------------

TAvkRappForm::TAvkRappForm(const TPrintCentralSource &source, QWidget *parent)
    : TRappForm(QStringLiteral("AvkRappForm"), source, HelpContext, parent)
{
    FilerStatusFormat = QStringLiteral("Skriver sida %p");
}

TAvkRappForm::~TAvkRappForm() = default;

QString TAvkRappForm::Title() const { return QStringLiteral("Kor med avkommor"); }

QString TAvkRappForm::CriteriaLine() const { return OffspringCriteriaLine(Choices); }

QString TAvkRappForm::SortName(int sortEntry) const
{
    switch (sortEntry) {
    case 0: return QStringLiteral("löpnummer");
    case 1: return QStringLiteral("kalvningsdatum");
    case 2: return QStringLiteral("kön");
    default: return QString();
    }
}

// Fixed columns first, then the chosen ones. PrintBody writes its cells in this same order, and
// the two must stay alike for cells to stand under their headings.
std::vector<PReport::ReportColumn> TAvkRappForm::Columns() const
{
    std::vector<PReport::ReportColumn> columns = m_fixed;
    columns.insert(columns.end(), m_chosen.begin(), m_chosen.end());
    return columns;
}

void TAvkRappForm::OpenData()
{
    const QSqlDatabase herd = Source().HerdConnection();
    PReport::ColumnCatalogue fixed, calf;
    PReport::BuildReportColumns(fixed, 1, 1);
    // The order is set before the rows are copied out, since m_fixed is a copy that later changes
    // to the catalogue do not reach.
    fixed.setOrder(PReport::CatalogueOrder::IdColumn);
    m_fixed = fixed.rows();
    PReport::BuildAnimalColumns(calf, 1, 1);
    m_chosen.clear();
    // Keeps the order of the saved choice and drops an id that the catalogue does not know.
    for (int id : RappDef::ChosenColumnIds(herd, 1, 1))
        if (const PReport::ReportColumn *column = calf.findById(id))
            m_chosen.push_back(*column);

    // The herd number of the running program goes first; the one in the print choices serves when
    // there are no globals or their number is empty.
    LoadOffspringLookups(m_lookups, herd, Globals && !Globals->Herd.isEmpty() ? Globals->Herd : Choices.HerdNumber);

    // Closed first so that the form can be run again with other choices; the condition and the
    // order are in place before the table opens.
    m_calvings.close();
    m_calvings.setConnection(herd);
    m_calvings.setTableName(QStringLiteral("yr_kalvning"));
    m_calvings.setReadOnly(true);
    m_calvings.setServerCondition(OffspringCondition(Choices));
    m_calvings.setIndexFieldNames(OffspringSortFields(Choices.lbxSort));
    m_calvings.open();
}

QString TAvkRappForm::FixedCell(int idColumn) const
{
    const auto value = [this](const char *field) { return m_calvings.value(QString::fromLatin1(field)); };
    // KDID 1 marks a stillborn calf. It gets no calf number and an "X" in column 4, but its date
    // and sex are printed like those of others.
    const bool stillborn = value("KDID").toInt() == 1;
    switch (idColumn) {
    case 0: return IntegerText(value("IDBONRM"));
    case 1: return DateText(value("DAKALVN"));
    case 2: return stillborn ? QString() : IntegerText(value("IDKOERA"));
    case 3: return CalfSexText(value("KDKOEN"));
    case 4: return stillborn ? QStringLiteral("X") : QString();
    default: return QString();
    }
}

// Looks a code up in the database once and then answers from the given hash. The hash is keyed by
// the code alone, so uses and eases need one each, and the flag must fit the hash passed. The
// method can fill them although it is const because m_lookups is mutable.
QString TAvkRappForm::codeText(QHash<int, QString> &texts, bool use, const QVariant &code) const
{
    if (!code.isValid() || code.isNull())
        return QString();
    const int number = code.toInt();
    const auto it = texts.constFind(number);
    if (it != texts.constEnd())
        return *it;
    const QSqlDatabase common = Globals ? Globals->Db().CommonConnection() : Source().HerdConnection();
    const QString text = use ? KalvAnvText(common, number) : FlossText(common, number);
    texts.insert(number, text);
    return text;
}

// Tries three forms in turn: the bull's code pair, the herd book number, and last the association,
// herd and animal number. The first one whose fields are set is used, whether or not a bull is
// found for it.
QString TAvkRappForm::sireIdentity(const QVariantList &calf) const
{
    const auto field = [&calf](TCalfField f) { return calf.at(f); };
    if (offspringSet(field(cfIDTJC)) && offspringSet(field(cfIDKODNR))) {
        QString text = KeyText(field(cfIDTJC)) + u'-' + KeyText(field(cfIDKODNR));
        const QString name = m_lookups.BullsByCode.value(lookupKey({field(cfIDTJC), field(cfIDKODNR)}));
        // The name in the bull register goes before the one on the calf's own row, and either is
        // cut to seven characters: 12 and 3456 with "Ferdinand" give "12-3456-Ferdina".
        if (!offspringBlank(name))
            text += u'-' + name.left(7);
        else if (!offspringBlank(field(cfBETJURNAMN).toString()))
            text += u'-' + field(cfBETJURNAMN).toString().left(7);
        return text;
    }
    const QString herdBook = KeyText(field(cfIDSTAMF));
    if (offspringSet(field(cfIDSTAMF)) && herdBook != QLatin1String("0")) {
        // Without the second breed code the number stands alone. With it the breeds come first,
        // joined by "x" when both are set, then a hyphen and the number.
        if (!offspringSet(field(cfKDRASD2F)))
            return herdBook;
        QString text;
        if (offspringSet(field(cfKDRASD1F)))
            text = RasText(field(cfKDRASD1F).toInt()) + u'x';
        return text + RasText(field(cfKDRASD2F).toInt()) + u'-' + herdBook;
    }
    // With no part of the identity set the cell is empty rather than a row of hyphens and padding.
    if (offspringBlank(field(cfIDFORF).toString()) && !offspringSet(field(cfIDBESF)) && !offspringSet(field(cfIDONRF)))
        return QString();
    const QString association = KeyText(field(cfIDFORF));
    const QString herd = KeyText(field(cfIDBESF));
    const QString animal = KeyText(field(cfIDONRF));
    return PadLeft(association, 2) + u'-' + PadLeft(herd, 6) + u'-' + animal + CheckDigitPart(association, herd, animal);
}

// Picks one register lookup by the same field tests as sireIdentity, so both cells speak of the
// same bull. When that lookup gives no name it does not try the other two bull tables but goes on
// to the name on the calf's row and then to the herd's own males. Only the name found by code is
// cut to seven characters.
QString TAvkRappForm::sireName(const QVariantList &calf) const
{
    const auto field = [&calf](TCalfField f) { return calf.at(f); };
    QString name;
    if (offspringSet(field(cfIDTJC)) && offspringSet(field(cfIDKODNR)))
        name = m_lookups.BullsByCode.value(lookupKey({field(cfIDTJC), field(cfIDKODNR)})).left(7);
    else if (offspringSet(field(cfIDSTAMF)) && KeyText(field(cfIDSTAMF)) != QLatin1String("0"))
        name = m_lookups.BullsByHerdBook.value(lookupKey({field(cfKDRASD2F), field(cfIDSTAMF)}));
    else
        name = m_lookups.BullsById.value(lookupKey({field(cfIDFORF), field(cfIDBESF), field(cfIDONRF)}));
    if (!offspringBlank(name))
        return name;
    if (!offspringBlank(field(cfBETJURNAMN).toString()))
        return field(cfBETJURNAMN).toString();
    return m_lookups.Males.value(lookupKey({field(cfIDFORF), field(cfIDBESF), field(cfIDONRF), field(cfIDFAARF)}));
}

QString TAvkRappForm::CalfCell(int idColumn) const
{
    const auto value = [this](const char *field) { return m_calvings.value(QString::fromLatin1(field)); };
    if (value("KDID").toInt() == 1)
        return QString();
    // A calf without weighings gets a default entry with invalid dates, for which CalfGrowthText
    // returns an empty text. Columns 8 to 12 are answered before the register row is looked up, so
    // they do not depend on it.
    const TCalfWeighings weighings =
        m_lookups.Weighings.value(lookupKey({value("IDKOERA"), value("KDKOEN"), value("IDFAAR")}));
    switch (idColumn) {
    case 8: return IntegerText(weighings.Weights[0]);
    case 9: return IntegerText(weighings.Weights[1]);
    case 10: return IntegerText(weighings.Weights[2]);
    case 11: return CalfGrowthText(weighings.Dates[0], weighings.Weights[0], weighings.Dates[1], weighings.Weights[1]);
    case 12: return CalfGrowthText(weighings.Dates[0], weighings.Weights[0], weighings.Dates[2], weighings.Weights[2]);
    default: break;
    }
    const auto found = m_lookups.Calves.constFind(lookupKey({value("IDKOERA"), value("KDKOEN"), value("IDFAAR")}));
    if (found == m_lookups.Calves.constEnd())
        return QString();
    const QVariantList &calf = *found;
    switch (idColumn) {
    case 0: return sireIdentity(calf);
    case 1: return codeText(m_lookups.Uses, true, value("KDKANV"));
    case 2: return codeText(m_lookups.Eases, false, value("KDFLOSS"));
    case 5: return sireName(calf);
    case 6: return calf.at(cfKDETAMKO).toString();
    case 7:
        // This mother comes from the calf's register row, while the group test in PrintBody uses
        // the one on the calving row; the two can differ.
        return ReportIdentityText(calf.at(cfIDFORM), calf.at(cfIDBESM), calf.at(cfIDONRM));
    default: return QString();
    }
}

void TAvkRappForm::PrintBody(ReportCanvas &canvas)
{
    for (m_calvings.first(); !m_calvings.eof(); m_calvings.next()) {
        const auto key = [this](const char *field) { return KeyText(m_calvings.value(QString::fromLatin1(field))); };
        // The group test is the mother's.
        if (!InChosenGroups(key("IDFORM"), key("IDBESM"), key("IDONRM"), QStringLiteral("2"), key("IDFAARM")))
            continue;
        // Every cell, empty ones too, brings its own leading tab. Leaving out the tab of an empty
        // cell would move the rest of the line one column to the left.
        QString line;
        for (const PReport::ReportColumn &column : m_fixed)
            line += u'\t' + FixedCell(column.idColumn);
        for (const PReport::ReportColumn &column : m_chosen)
            line += u'\t' + CalfCell(column.idColumn);
        PrintRow(canvas, line);
    }
}

} // namespace Flinta
