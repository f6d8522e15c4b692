/*
 * Prints the full animal journal, for the plus or the minus side, as one line per entry. Columns
 * loads the fixed columns and those the user chose, and keeps them apart in m_fixed and m_chosen.
 * PrintPass joins each journal entry to its animal and builds the line in that same order,
 * fixedValue serving the first group and animalValue the second. Both read the current record
 * through a TRow, which looks fields up by name in separate maps for journal and animal. The two
 * sides number their columns differently, so a column id means something only together with
 * m_minus.
 */
#include "Yrcomrep.h"

#include "CodeListRoutines.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Yrrapp.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Ferbo {

// One entry as the report reads it: the journal's fields, the animal's and the name of
// the bull of the animal's station codes.
struct TYRComRappForm::TRow {
    // Borrowed pointers to locals of PrintPass. The values are those of the record the query
    // stands on, so one TRow serves the whole loop and must not be used after it.
    const QSqlQuery *query = nullptr;
    const QHash<QString, int> *journal = nullptr;
    const QHash<QString, int> *harst = nullptr;
    int bullName = 0;
    // False when the join gave no animal; the h fields are then null.
    bool found = false;

    // Case does not matter, and an unknown name gives a null value instead of an error.
    QVariant j(const QString &name) const
    {
        const auto it = journal->constFind(name.toUpper());
        return it == journal->constEnd() ? QVariant() : query->value(*it);
    }
    // Has its own map because journal and animal share field names such as IDFOR, which a lookup
    // by name in the query could not tell apart.
    QVariant h(const QString &name) const
    {
        const auto it = harst->constFind(name.toUpper());
        return it == harst->constEnd() ? QVariant() : query->value(*it);
    }
    QString ht(const char *name) const { return JournalText(h(QLatin1String(name))); }
};

namespace {

// Text of nothing but blanks counts as not set.
bool isSet(const QVariant &value) { return !JournalText(value).trimmed().isEmpty(); }

// SeCheckDigitText with the dash, nothing for numbers that are no digits.
QString seDigitText(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr)
{
    try {
        return SeCheckDigitText(JournalText(idFor), JournalText(idBes), JournalText(idOnr), QString(), QString(), true);
    } catch (const ConvertError &) {
        // A number that cannot be converted costs only the check digit; the rest of the line is
        // still printed.
        return QString();
    }
}

// Runs parallel to SortOrders, and Choices.Sort from 0 to 3 picks from both.
const char *const SortNames[] = {"radnummer", "händelsedatum", "löpnummer", "identitet"};
const char *const SortOrders[] = {"j.IDNRSIDA", "j.DAHAND, j.IDNRHAND", "j.IDBONR, j.IDONR, j.IDNRHAND",
                                  "j.IDONR, j.IDFOR, j.IDBES, j.KDKOEN, j.IDFAAR"};

} // namespace

// The field callback supplies the animal's values, so this needs no query of its own. An empty
// result means either that the name is not a computed field or that there is nothing to show;
// animalValue then tries a stored field of that name.
QString HarstCalcField(const QString &name, const std::function<QVariant(const char *)> &field,
                       const TJournalCodeTexts &texts)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("BERKOEN")) {
        const int type = field("KDDJURTYP").toInt();
        if (field("KDKOEN").toInt() == 2) {
            // Type 8 goes before the calf count. Otherwise KVKALV 0 or null gives Kviga, and 1 or
            // more gives Ko.
            if (type == 8)
                return QStringLiteral("Am-/diko");
            return field("KVKALV").toInt() < 1 ? QStringLiteral("Kviga") : QStringLiteral("Ko");
        }
        // Reached for every sex code but 2. A null type reads as 0 and so gives Tjur.
        switch (type) {
        case 0: return QStringLiteral("Tjur");
        case 4: return QStringLiteral("Stut");
        case 5: return QStringLiteral("Avelstjur");
        default: return QString();
        }
    }
    if (upper == QLatin1String("BERMJPROD"))
        return field("KDMJOLKPR").toBool() ? QStringLiteral("X") : QString();
    if (upper == QLatin1String("BERKTPROD"))
        return field("KDKOTTPR").toBool() ? QStringLiteral("X") : QString();
    if (upper == QLatin1String("BERRAS"))
        return texts.Breeds(field("KDRASD1"), field("KDRASD2"));
    return QString();
}

TYRComRappForm::TYRComRappForm(QSqlDatabase herd, const TJournalCodeTexts &texts, TJournalReportChoices choices)
    : TYRComRappForm(std::move(herd), texts, std::move(choices), false)
{
}

TYRComRappForm::TYRComRappForm(QSqlDatabase herd, const TJournalCodeTexts &texts, TJournalReportChoices choices,
                               bool minus)
    : TJournalReport(std::move(herd), std::move(choices)), m_minus(minus), m_texts(texts)
{
}

QString TYRComRappForm::Title() const
{
    return m_minus ? QStringLiteral("Fullständig djurjournal -") : QStringLiteral("Fullständig djurjournal +");
}

QString TYRComRappForm::SelectionText() const
{
    QString text = JournalSelectionText(Choices);
    text += text.isEmpty() ? QStringLiteral("Sorterat på ") : QStringLiteral(", sorterat på ");
    if (Choices.Sort >= 0 && Choices.Sort < 4)
        text += QString::fromUtf8(SortNames[Choices.Sort]);
    return text;
}

std::vector<PReport::ReportColumn> TYRComRappForm::Columns()
{
    PReport::ColumnCatalogue fixed, animal;
    PReport::BuildReportColumns(fixed, Choices.Group, Choices.Report);
    PReport::BuildAnimalColumns(animal, Choices.Group, Choices.Report);
    fixed.setOrder(PReport::CatalogueOrder::IdColumn);
    m_fixed = fixed.rows();
    // The user's choice in the order of its positions; a negative or empty choice is a
    // position the report skips.
    QList<int> chosen;
    // The chosen columns are stored as rows whose IDCOLUMN is the position and IDSELECTED the
    // column picked for it.
    QSqlQuery walk(Herd);
    walk.setForwardOnly(true);
    walk.prepare(QStringLiteral("SELECT IDSELECTED FROM yr_rappdef WHERE IDGROUP = ? AND IDREPORT = ? "
                                "AND IDCOLUMN BETWEEN 0 AND 9999 ORDER BY IDCOLUMN"));
    walk.addBindValue(Choices.Group);
    walk.addBindValue(Choices.Report);
    if (!walk.exec())
        throw DbError(walk.lastError().text());
    while (walk.next())
        if (!walk.value(0).isNull() && walk.value(0).toInt() >= 0)
            chosen << walk.value(0).toInt();
    std::vector<PReport::ReportColumn> all = PReport::ColumnsInPrintOrder(fixed, false, &animal, chosen);
    // Relies on the fixed columns standing first in the list: with 6 fixed columns, the chosen
    // ones start at index 6.
    m_chosen.assign(all.begin() + qsizetype(m_fixed.size()), all.end());
    return all;
}

QString TYRComRappForm::fixedValue(int id, const TRow &row) const
{
    // The columns 1 and 2 mean the same on both sides; the others differ.
    switch (id) {
    case 0: return JournalText(row.j(QStringLiteral("IDNRSIDA")));
    case 1: return SexLetter(row.j(QStringLiteral("KDKOEN")));
    case 2:
        // Only the plus side puts this word in place of the identity.
        if (!m_minus && row.j(QStringLiteral("KDID")).toInt() == 1)
            return QStringLiteral("Dödfödd");
        return JournalIdentity(row.j(QStringLiteral("IDFOR")), row.j(QStringLiteral("IDBES")),
                               row.j(QStringLiteral("IDONR")), row.j(QStringLiteral("IDKONTSIFF")));
    default: break;
    }
    // Columns 3 and 4 trade places between the sides: date then category on plus, category then
    // date on minus.
    if (!m_minus) {
        switch (id) {
        case 3: return JournalText(row.j(QStringLiteral("DAHAND")));
        case 4: return JournalText(row.j(QStringLiteral("KDKATJ")));
        case 5: return row.found ? row.ht("DAFOED") : QString();
        default: return QString();
        }
    }
    switch (id) {
    case 3: return JournalText(row.j(QStringLiteral("KDKATJ")));
    case 4: return JournalText(row.j(QStringLiteral("DAHAND")));
    case 5: {
        // The animal still lives when it left for good after this entry.
        const QString left = row.ht("DAUTGANG");
        // An entry without a found animal also counts as living. The dates are compared as text,
        // which holds only while their text order is their date order. An animal that left on the
        // 10th is living for an entry of the 1st, but not for one of the 10th.
        if (!row.found || (!left.isEmpty() && left > JournalText(row.j(QStringLiteral("DAHAND")))))
            return QStringLiteral("Liv");
        // What remains is an animal with no later leaving date: only an UTG entry shows the cause,
        // cut to 6 characters.
        if (JournalText(row.j(QStringLiteral("KDKATJ"))) != QLatin1String("UTG"))
            return QStringLiteral("T-U");
        return CutToLength(m_texts.CauseShort(row.h(QStringLiteral("KDUTGH")).toInt()), 6);
    }
    default: return QString();
    }
}

// The column's table name decides the source: none means a computed column, and a table other than
// harst or journal gives an empty cell.
QString TYRComRappForm::animalValue(const PReport::ReportColumn &column, const TRow &row) const
{
    const QString table = column.tabell.toLower();
    if (table.isEmpty())
        return computedValue(column.idColumn, row);
    if (table == QLatin1String("harst")) {
        if (!row.found)
            return QString();
        // The computed text goes first; the stored field is used only when that is empty.
        QString value = HarstCalcField(
            column.tabcol, [&row](const char *name) { return row.h(QLatin1String(name)); }, m_texts);
        if (value.isEmpty())
            value = JournalText(row.h(column.tabcol));
        return column.tabcol.compare(QLatin1String("bedjur"), Qt::CaseInsensitive) == 0 ? CutToLength(value, 10)
                                                                                       : value;
    }
    if (table == QLatin1String("journal"))
        return JournalText(row.j(column.tabcol));
    return QString();
}

QString TYRComRappForm::computedValue(int id, const TRow &row) const
{
    if (!row.found)
        return QString();
    // The minus report numbers its computed columns one higher and has no activity column.
    enum { Activity, Calving, MotherId, MotherBreed, FatherId, FatherBreed, None } kind = None;
    // Ids are turned into a kind first, so that the values below are written once for both sides.
    // Id 9, for example, is the mother's breed on plus but her identity on minus.
    if (!m_minus) {
        switch (id) {
        case 1: kind = Activity; break;
        case 3: kind = Calving; break;
        case 8: kind = MotherId; break;
        case 9: kind = MotherBreed; break;
        case 10: kind = FatherId; break;
        case 11: kind = FatherBreed; break;
        default: break;
        }
    } else {
        switch (id) {
        case 4: kind = Calving; break;
        case 9: kind = MotherId; break;
        case 10: kind = MotherBreed; break;
        case 11: kind = FatherId; break;
        case 12: kind = FatherBreed; break;
        default: break;
        }
    }
    const auto h = [&row](const char *name) { return row.h(QLatin1String(name)); };
    switch (kind) {
    case Activity: return row.ht("KDAKTIV");
    case Calving:
        // Sex code 1 has no calvings to show, and a count of 99 stands for unknown.
        if (h("KDKOEN").toInt() == 1)
            return QString();
        return row.ht("KVKALV") == QLatin1String("99") ? QStringLiteral("Okänt") : row.ht("KVKALV");
    case MotherId:
        // A mother number that is blank, below 1 or not a number leaves the cell empty.
        if (!isSet(h("IDONRM")) || h("IDONRM").toInt() < 1)
            return QString();
        // The stored check digit is not passed here, so a calculated one is added after the
        // identity.
        return JournalIdentity(h("IDFORM"), h("IDBESM"), h("IDONRM")) + seDigitText(h("IDFORM"), h("IDBESM"), h("IDONRM"));
    case MotherBreed: return m_texts.Breeds(h("KDRASD1M"), h("KDRASD2M"));
    case FatherBreed: return m_texts.Breeds(h("KDRASD1F"), h("KDRASD2F"));
    case FatherId: {
        // The father is taken from the first source that has him: station codes, then herd book
        // number, then identity. Codes 12 and 345 with the bull name Bertil give 12-345-Bertil.
        // The name from the bull table goes before the one kept on the animal, and either is cut
        // to 7 characters.
        if (isSet(h("IDTJC")) && isSet(h("IDKODNR"))) {
            QString text = row.ht("IDTJC") + u'-' + row.ht("IDKODNR");
            const QString bull = JournalText(row.query->value(row.bullName));
            if (!bull.trimmed().isEmpty())
                text += u'-' + CutToLength(bull, 7);
            else if (!row.ht("BETJURNAMN").trimmed().isEmpty())
                text += u'-' + CutToLength(row.ht("BETJURNAMN"), 7);
            return text;
        }
        const QString herdBook = row.ht("IDSTAMF");
        // A herd book number of 0 counts as none and lets the identity below be tried.
        if (!herdBook.isEmpty() && herdBook != QLatin1String("0")) {
            // The second breed decides the form. Without it the number stands alone, even if the
            // first is set; with breeds A and B, number 4711 becomes AxB-4711, and with only B it
            // becomes B-4711.
            if (!isSet(h("KDRASD2F")))
                return herdBook;
            QString text;
            if (isSet(h("KDRASD1F")))
                text = m_texts.Breed(h("KDRASD1F").toInt()) + u'x';
            return text + m_texts.Breed(h("KDRASD2F").toInt()) + u'-' + herdBook;
        }
        // One part of the identity is enough for it to be printed.
        if (isSet(h("IDFORF")) || isSet(h("IDBESF")) || isSet(h("IDONRF")))
            return JournalIdentity(h("IDFORF"), h("IDBESF"), h("IDONRF")) + seDigitText(h("IDFORF"), h("IDBESF"), h("IDONRF"));
        return QString();
    }
    case None: break;
    }
    return QString();
}

void TYRComRappForm::PrintPass()
{
    QString where = QStringLiteral("j.IDSIDA = ?");
    // The side is the first bound value, matching the first question mark; the range conditions
    // add theirs after it.
    QVariantList values{m_minus ? QStringLiteral("-") : QStringLiteral("+")};
    AppendJournalRange(Choices, where, values);
    // IDNRHAND is added last to settle the order of entries that are equal in the chosen sorting.
    const QString order = Choices.Sort >= 0 && Choices.Sort < 4 ? QString::fromLatin1(SortOrders[Choices.Sort]) + QStringLiteral(", j.IDNRHAND")
                                                                 : QStringLiteral("j.IDNRHAND");
    QSqlQuery rows(Herd);
    rows.setForwardOnly(true);
    // The left join keeps entries whose animal is not found. The bull name is a subquery limited
    // to one row, so several bulls with the same codes cannot multiply the entry.
    rows.prepare(QStringLiteral("SELECT j.*, h.IDFOR IS NOT NULL, h.*, "
                                "(SELECT t.BEDJUR FROM yr_tjur t WHERE t.IDTJC = h.IDTJC AND t.IDKODNR = h.IDKODNR "
                                " ORDER BY t.ID LIMIT 1) "
                                "FROM yr_journal j LEFT JOIN yr_harst h ON h.IDFOR = j.IDFOR AND h.IDBES = j.IDBES "
                                " AND h.IDONR = j.IDONR AND h.KDKOEN = j.KDKOEN AND h.IDFAAR = j.IDFAAR WHERE ")
                 + where + QStringLiteral(" ORDER BY ") + order);
    for (const QVariant &value : values)
        rows.addBindValue(value);
    if (!rows.exec())
        throw DbError(rows.lastError().text());
    // The journal's fields come first, then whether the animal was found, then its fields.
    const QSqlRecord record = rows.record();
    // Marks where the journal part of the record ends. With 40 journal fields, the found flag is
    // at index 40, the animal's fields start at 41 and the bull name is last. A column added to
    // the SELECT shifts these positions.
    const int journalFields = Herd.record(QStringLiteral("yr_journal")).count();
    QHash<QString, int> journal, harst;
    for (int i = 0; i < journalFields; ++i)
        journal.insert(record.fieldName(i).toUpper(), i);
    for (int i = journalFields + 1; i < record.count() - 1; ++i)
        harst.insert(record.fieldName(i).toUpper(), i);
    TRow row;
    row.query = &rows;
    row.journal = &journal;
    row.harst = &harst;
    row.bullName = record.count() - 1;
    while (rows.next()) {
        // Must be renewed for each record before any value is read, since the TRow is reused.
        row.found = rows.value(journalFields).toBool();
        QString line;
        // One tab goes before each value, in the order Columns returned them, so that empty values
        // still hold their place.
        for (const PReport::ReportColumn &column : m_fixed)
            line += u'\t' + fixedValue(column.idColumn, row);
        for (const PReport::ReportColumn &column : m_chosen)
            line += u'\t' + animalValue(column, row);
        // True when IDNRVISA is 0 or null, the same test that strikes out notes in the transport
        // report.
        PrintLine(line, row.j(QStringLiteral("IDNRVISA")).toDouble() == 0);
    }
}

} // namespace Ferbo
