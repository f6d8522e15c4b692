/*
 * Reads one side of the barn journal and prints each entry as a tab-separated line, with lookups
 * on the same journal table beside it. PrintPass begins the conditions with the side, lets
 * AppendJournalRange add the chosen dates and numbers, wraps the result in JournalPagesSql and
 * walks the rows. Columns has to run first, because it fills m_columns, which decides what
 * PrintPass writes and in what order. The statements go through one helper that turns a database
 * error into a DbError, so a failed query is not mistaken for an empty journal.
 */
#include "Yrrapp.h"

#include "CodeListRoutines.h"
#include "Errors.h"
#include "ExtUtils.h"

#include <QSqlQuery>
#include <QSqlError>

namespace Ferbo {

namespace {

// Binds the values by position, so they must come in the order of the question marks in sql. The
// query is returned before its first row, so the caller has to call next() before reading.
QSqlQuery runJournalQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    // The callers only step forward, so the driver need not cache the rows. Qt wants this set
    // before the statement is run.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError(query.lastError().text());
    return query;
}

} // namespace

// Dates "2001-01-01" to "2001-12-31" with numbers 5 to 99999 give "Datum 2001-01-01 - 2001-12-31,
// Bokföringsnummer: 5 - 99999". No dates and numbers 1 to 99999 give an empty text.
QString JournalSelectionText(const TJournalReportChoices &choices, const QString &numberCaption,
                             const QString &allHigh)
{
    QString text;
    if (!choices.DateLow.isEmpty() || !choices.DateHigh.isEmpty())
        text = QStringLiteral("Datum ") + choices.DateLow + QStringLiteral(" - ") + choices.DateHigh;
    // The limits are compared as text, so a low number written "01" is not the default and the
    // range is printed.
    if (choices.NumberLow != QLatin1String("1") || choices.NumberHigh != allHigh) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += numberCaption + choices.NumberLow + QStringLiteral(" - ") + choices.NumberHigh;
    }
    return text;
}

// Each condition and its value are added in the same step, which keeps the question marks in where
// matched to the order of values. Conditions already in where must have their values in the list
// beforehand, as PrintPass does with the side.
void AppendJournalRange(const TJournalReportChoices &choices, QString &where, QVariantList &values)
{
    const QString and_ = QStringLiteral("AND");
    const QVariant low = DateBound(choices.DateLow, false);
    const QVariant high = DateBound(choices.DateHigh, true);
    if (!low.isNull()) {
        AppendWithSeparator(where, QStringLiteral("j.DAHAND >= ?"), and_);
        values << low;
    }
    if (!high.isNull()) {
        AppendWithSeparator(where, QStringLiteral("j.DAHAND <= ?"), and_);
        values << high;
    }
    if (!choices.NumberLow.isEmpty()) {
        AppendWithSeparator(where, QStringLiteral("j.IDNRSIDA >= ?"), and_);
        values << NumberTextOf(choices.NumberLow).toLongLong();
    }
    if (!choices.NumberHigh.isEmpty()) {
        AppendWithSeparator(where, QStringLiteral("j.IDNRSIDA <= ?"), and_);
        values << NumberTextOf(choices.NumberHigh).toLongLong();
    }
}

// The stored digit wins over the computed one: a stored "4" gives "-4" whatever the identity is.
QString MotherCheckDigitSuffix(const QVariant &journalCheckDigit, const QVariant &idForM, const QVariant &idBesM,
                               const QVariant &idOnrM)
{
    const QString digit = JournalText(journalCheckDigit);
    if (!digit.isEmpty())
        return u'-' + digit;
    if (JournalText(idForM) == QLatin1String("SE")) {
        try {
            return u'-' + SeIdentityCheckDigit(JournalText(idBesM), JournalText(idOnrM));
        } catch (const ConvertError &) {
            // An identity that can't be converted gets the same blank as a foreign mother, so one
            // bad number does not stop the report.
            return QStringLiteral(" ");
        }
    }
    return QStringLiteral(" ");
}

// Only the entry with the lowest IDNRHAND counts. If that one has no digit, a digit on a later
// entry is not looked up and MotherCheckDigitSuffix computes one instead.
QString Hamta_ktrl_mor(const QSqlDatabase &herd, const QVariant &idForM, const QVariant &idBesM,
                       const QVariant &idOnrM, const QVariant &idFaarM)
{
    QSqlQuery query = runJournalQuery(
        herd,
        QStringLiteral("SELECT IDKONTSIFF FROM yr_journal WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = 2 "
                       "AND IDFAAR = ? ORDER BY IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDNRHAND LIMIT 1"),
        {idForM, idBesM, idOnrM, idFaarM});
    const QVariant digit = query.next() ? query.value(0) : QVariant();
    return MotherCheckDigitSuffix(digit, idForM, idBesM, idOnrM);
}

// Pairs the k-th departure with the k-th arrival. With events 1 "+", 2 "-", 3 "+", 4 "-" and n =
// 4, one minus entry lies before n, so k is 2 and OFFSET 1 picks event 3. With n = 2, k is 1 and
// event 1 is picked.
QString Hamta_plusnr(const QSqlDatabase &herd, const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr,
                     const QVariant &idFaar, const QVariant &kdKoen, int n)
{
    const QString animal = QStringLiteral("IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ?");
    const QVariantList key{idFor, idBes, idOnr, idFaar, kdKoen};
    // The minus-side entries up to n that come before n give the position of entry n.
    QSqlQuery before = runJournalQuery(
        herd, QStringLiteral("SELECT COUNT(*) FROM yr_journal WHERE ") + animal + QStringLiteral(" AND IDSIDA = '-' AND IDNRHAND < ?"),
        QVariantList(key) << n);
    const int k = 1 + (before.next() ? before.value(0).toInt() : 0);
    QSqlQuery plus = runJournalQuery(herd,
                                     QStringLiteral("SELECT IDNRSIDA FROM yr_journal WHERE ") + animal
                                         + QStringLiteral(" AND IDSIDA = '+' AND IDNRHAND < ? ORDER BY IDNRHAND LIMIT 1 OFFSET ?"),
                                     QVariantList(key) << n << k - 1);
    const QString number = plus.next() ? JournalText(plus.value(0)) : QString();
    return number.isEmpty() ? QStringLiteral("0") : number;
}

// The left join keeps entries whose animal is not in yr_harst; h.IDFOR IS NOT NULL tells PrintPass
// which they are. The inner LIMIT 1 keeps the mother's lookup to a single value per entry. where
// follows WHERE directly, so it must not be empty.
QString JournalPagesSql(const QString &where)
{
    return QStringLiteral(
               "SELECT j.IDNRSIDA, j.IDNRVISA, j.DAHAND, j.IDFOR, j.IDBES, j.IDONR, j.IDKONTSIFF, j.KDKOEN, j.KDID, "
               "j.KDKATJ, j.IDBESML, j.BEMOTTLEV, h.IDFOR IS NOT NULL, h.KDRASD1, h.KDRASD2, h.DAFOED, h.DAINGANG, "
               "h.IDFORM, h.IDBESM, h.IDONRM, "
               "(SELECT m.IDKONTSIFF FROM yr_journal m WHERE m.IDFOR = h.IDFORM AND m.IDBES = h.IDBESM "
               " AND m.IDONR = h.IDONRM AND m.KDKOEN = 2 AND m.IDFAAR = h.IDFAARM "
               " ORDER BY m.IDFOR, m.IDBES, m.IDONR, m.KDKOEN, m.IDFAAR, m.IDNRHAND LIMIT 1) "
               "FROM yr_journal j LEFT JOIN yr_harst h ON h.IDFOR = j.IDFOR AND h.IDBES = j.IDBES AND h.IDONR = j.IDONR "
               " AND h.KDKOEN = j.KDKOEN AND h.IDFAAR = j.IDFAAR WHERE ")
           + where + QStringLiteral(" ORDER BY j.IDNRSIDA, j.IDNRHAND");
}

// Only a reference to texts is kept, so the code texts must outlive the form.
TYRRappForm::TYRRappForm(QSqlDatabase herd, const TJournalCodeTexts &texts, TJournalReportChoices choices,
                         bool minusSide)
    : TJournalReport(std::move(herd), std::move(choices)), MinusSide(minusSide), m_texts(texts)
{
}

QString TYRRappForm::Title() const { return MinusSide ? QStringLiteral("Ferbo -") : QStringLiteral("Ferbo +"); }

QString TYRRappForm::SelectionText() const { return JournalSelectionText(Choices); }

std::vector<PReport::ReportColumn> TYRRappForm::Columns()
{
    PReport::ColumnCatalogue catalogue;
    PReport::BuildReportColumns(catalogue, Choices.Group, Choices.Report);
    catalogue.setOrder(PReport::CatalogueOrder::IdColumn);
    const QList<int> shown =
        PReport::JournalSideColumns(MinusSide ? PReport::JournalSide::Outgoing : PReport::JournalSide::Incoming);
    // Emptied first, so that a repeated call does not double the columns.
    m_columns.clear();
    for (const PReport::ReportColumn &column : catalogue.rows())
        if (shown.contains(column.idColumn))
            m_columns.push_back(column);
    return m_columns;
}

void TYRRappForm::PrintPass()
{
    QString where = QStringLiteral("j.IDSIDA = ?");
    QVariantList values{MinusSide ? QStringLiteral("-") : QStringLiteral("+")};
    AppendJournalRange(Choices, where, values);
    QSqlQuery rows = runJournalQuery(Herd, JournalPagesSql(where), values);
    // The names are the column positions in the select list of JournalPagesSql. A field added or
    // moved there must be added or moved here too.
    enum { NrSida, NrVisa, DaHand, IdFor, IdBes, IdOnr, KontSiff, KdKoen, KdId, KdKatJ, IdBesMl, MottLev, Found,
           Ras1, Ras2, DaFoed, DaIngang, IdForM, IdBesM, IdOnrM, MotherDigit };
    while (rows.next()) {
        const auto v = [&rows](int i) { return rows.value(i); };
        const bool found = v(Found).toBool();
        QString line;
        for (const PReport::ReportColumn &column : m_columns) {
            QString value;
            switch (column.idColumn) {
            case 0:
            // The number starts the line anew: whatever earlier columns had added is dropped.
            case 1: line.clear(); value = JournalText(v(NrSida)); break;
            case 2: value = SexLetter(v(KdKoen), QStringLiteral(" ")); break;
            case 3:
                // An entry with KDID 1 shows this word in place of an identity.
                value = v(KdId).toInt() == 1 ? QStringLiteral("Dödfödd")
                                             : JournalIdentity(v(IdFor), v(IdBes), v(IdOnr), v(KontSiff));
                break;
            case 4:
                if (found)
                    value = m_texts.Breeds(v(Ras1), v(Ras2));
                break;
            case 5:
            case 11: value = JournalText(v(DaHand)); break;
            case 6: value = JournalText(v(KdKatJ)); break;
            case 7:
                if (found)
                    value = JournalText(v(DaFoed));
                break;
            case 8:
            case 12: value = SupplierText(v(IdBesMl), v(MottLev)); break;
            case 9:
                // Without a mother number of at least 1 the cell stays empty, so no identity is
                // built from missing parts.
                if (found && v(IdOnrM).toInt() >= 1)
                    value = JournalIdentity(v(IdForM), v(IdBesM), v(IdOnrM))
                            + MotherCheckDigitSuffix(v(MotherDigit), v(IdForM), v(IdBesM), v(IdOnrM));
                break;
            case 10:
                if (found)
                    value = JournalText(v(DaIngang));
                break;
            // An unknown column still adds its tab below, so the columns after it keep their tab
            // stops.
            default: break;
            }
            line += u'\t' + value;
        }
        // An IDNRVISA of 0 marks the cancelled entry. NULL converts to 0 as well and is treated
        // the same way.
        PrintLine(line, v(NrVisa).toDouble() == 0);
    }
}

} // namespace Ferbo
