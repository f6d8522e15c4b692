/*
 * Selects and prints the journal reports 4 to 11, each row being a journal entry with facts about
 * its animal. CdbRappSql builds the statement for a report and a sort, and CdbRappValues gives its
 * five values in matching order. Open runs the two, keeps the rows and counts the animals, and
 * PrintPass turns the kept rows into tabbed lines. SelectionText prints the count, so it needs
 * Open first; PrintPass needs both Open and Columns.
 */
#include "CdbRapp.h"

#include "CodeListRoutines.h"
#include "Errors.h"
#include "PrintSelection.h"
#include "ExtUtils.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Ferbo {

namespace {

// The columns of a result row, in the order every statement selects them.
enum TCdbField {
    // These are positions in the row lists kept by Open. A column added to or moved in
    // resultFields must be added or moved here at the same place, as nothing else ties the two
    // together.
    fIdFor, fIdBes, fIdOnr, fKdKoen, fIdFaar, fKontSiff, fNrHand, fIdSida, fNrSida, fKatJ, fDaHand, fIdBesMl,
    fMottLev, fDaFoed, fDaIngang, fBeras, fBeutghk, fIdForM, fIdBesM, fIdOnrM, fKdAktiv
};

const char *const Key = "IDFOR, IDBES, IDONR, KDKOEN, IDFAAR";
const char *const TemporaryMoves = "('T-U', 'RET', 'T-I', 'RTI')";

// joinKey("h", "j") gives h.IDFOR = j.IDFOR AND h.IDBES = j.IDBES and so on through IDFAAR, the
// same five columns as Key. A null in one of them keeps the condition from being true, so such a
// row finds no partner.
QString joinKey(const char *a, const char *b)
{
    QString out;
    for (const char *field : {"IDFOR", "IDBES", "IDONR", "KDKOEN", "IDFAAR"}) {
        if (!out.isEmpty())
            out += QStringLiteral(" AND ");
        out += QString::fromLatin1(a) + u'.' + QLatin1String(field) + QStringLiteral(" = ") + QString::fromLatin1(b)
               + u'.' + QLatin1String(field);
    }
    return out;
}

// The fields of a result row from the entry j and its animal h.
QString resultFields()
{
    // The text expects the aliases j and h in the statement around it. In SQL, || gives null as
    // soon as one side is null, and COALESCE turns that into an empty text; breeds with the short
    // texts A and B give AxB.
    return QStringLiteral(
        "j.IDFOR, j.IDBES, j.IDONR, j.KDKOEN, j.IDFAAR, j.IDKONTSIFF, j.IDNRHAND, j.IDSIDA, j.IDNRSIDA, j.KDKATJ, "
        "j.DAHAND, j.IDBESML, j.BEMOTTLEV, h.DAFOED, h.DAINGANG, "
        // The breed: empty as a whole when the second code or either text is missing.
        "CASE WHEN h.KDRASD1 IS NULL AND h.KDRASD2 IS NULL THEN '' "
        " WHEN h.KDRASD1 IS NULL THEN COALESCE((SELECT r.BETEXTK FROM Common.yr_ras r WHERE r.IDRAS = h.KDRASD2), '') "
        " ELSE COALESCE((SELECT r.BETEXTK FROM Common.yr_ras r WHERE r.IDRAS = h.KDRASD1) || 'x' || "
        "  (SELECT r.BETEXTK FROM Common.yr_ras r WHERE r.IDRAS = h.KDRASD2), '') END AS BERAS, "
        // The departure cause of the entry, else of the animal.
        "CASE WHEN j.KDKATJ = 'UTG' THEN COALESCE((SELECT u.BETEXTK FROM Common.yr_utgorsak u "
        " WHERE u.IDKOD = COALESCE(j.KDUTGH, h.KDUTGH)), '') ELSE '' END AS BEUTGHK, "
        "h.IDFORM, h.IDBESM, h.IDONRM, h.KDAKTIV");
}

// The entries that decide a standing and that a list shows: not stillborn, not cancelled.
const char *const Valid = "valid AS (SELECT * FROM yr_journal WHERE KDID = 0 AND IDNRVISA > 0)";

// Makes a named step of the WITH clause that numbers each animal's rows from 1 in the given order;
// the caller keeps n = 1. The condition applies before the numbering, so the latest row is the
// latest among those that meet it. p has a single row, so joining it multiplies nothing.
QString latestOf(const QString &name, const QString &from, const QString &condition, const QString &order)
{
    return name + QStringLiteral(" AS (SELECT j.*, ROW_NUMBER() OVER (PARTITION BY ") + QLatin1String(Key)
           + QStringLiteral(" ORDER BY ") + order + QStringLiteral(") AS n FROM ") + from + QStringLiteral(" j, p WHERE ")
           + condition + u')';
}

const char *const ById = "IDONR, IDFOR, IDBES, IDFAAR, KDKOEN";

// The names carry no alias because CdbRappSql sorts the wrapped result, not the tables. Each order
// ends in IDNRHAND, so entries equal in everything before it come out by journal number.
QString sortOrder(int report, int sort)
{
    const QString id = QLatin1String(ById);
    switch (report) {
    case 4:
        switch (sort) {
        case 0: return id + QStringLiteral(", DAHAND, IDNRHAND");
        case 1: return QStringLiteral("DAFOED, ") + id + QStringLiteral(", DAHAND, IDNRHAND");
        case 2: return QStringLiteral("KDKOEN, IDONR, IDFOR, IDBES, IDFAAR, DAHAND, IDNRHAND");
        default: break;
        }
        break;
    case 5:
    case 6:
    case 7:
        if (sort == 0)
            return id + QStringLiteral(", IDNRHAND");
        break;
    case 8:
    case 9:
        switch (sort) {
        case 0: return id + QStringLiteral(", DAHAND, IDNRHAND");
        case 1: return QStringLiteral("DAHAND, ") + id + QStringLiteral(", IDNRHAND");
        case 2: return QStringLiteral("IDBESML, ") + id + QStringLiteral(", DAHAND, IDNRHAND");
        case 3: return QStringLiteral("IDBESML, DAHAND, ") + id + QStringLiteral(", IDNRHAND");
        default: break;
        }
        break;
    case 10:
    case 11:
        switch (sort) {
        case 0: return id + QStringLiteral(", DAHAND, IDBESML, IDNRHAND");
        case 1: return id + QStringLiteral(", IDBESML, DAHAND, IDNRHAND");
        case 2: return QStringLiteral("IDBESML, ") + id + QStringLiteral(", DAHAND, IDNRHAND");
        case 3: return QStringLiteral("IDBESML, DAHAND, ") + id + QStringLiteral(", IDNRHAND");
        default: break;
        }
        break;
    default: break;
    }
    // Any other entry keeps the list's own order.
    if (report == 4 || report == 5 || report == 8 || report == 9)
        return id + QStringLiteral(", DAHAND, IDNRHAND");
    return id + QStringLiteral(", IDNRHAND");
}

// The production place of an entry: the chosen one, or without a choice any place.
const char *const PlaceCondition = "(CASE WHEN p.P IS NULL THEN j.IDBESML IS NOT NULL ELSE j.IDBESML = p.P END)";

} // namespace

QString AnimalIdText(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr, const QVariant &checkDigit)
{
    const bool swedish = JournalText(idFor).toUpper() == QLatin1String("SE");
    return JournalIdentity(idFor, idBes, idOnr, swedish ? checkDigit : QVariant());
}

// Joins the parameter row p, the entries in valid, a ranking where the report needs one, and a
// body that selects resultFields. In p, L and H limit the period, D is a single day and P is the
// place. A report outside 4 to 11 throws TavoError.
QString CdbRappSql(int report, int sort)
{
    // One row of parameters, so that each value is bound once however often it is used.
    QString with = QStringLiteral("WITH p(L, H, D, SEX, P) AS (SELECT ?, ?, ?, ?, ?), ") + QLatin1String(Valid);
    QString body;
    const QString fields = resultFields();
    // With the left join an entry whose animal is missing from yr_harst still shows, its h columns
    // empty; with the inner join, used by reports 6, 7 and 10, it drops out.
    const QString harstLeft = QStringLiteral(" LEFT JOIN yr_harst h ON ") + joinKey("h", "j");
    const QString harstInner = QStringLiteral(" JOIN yr_harst h ON ") + joinKey("h", "j");
    const QString regular = QStringLiteral("j.KDKATJ NOT IN ") + QLatin1String(TemporaryMoves);
    switch (report) {
    case 4:
        // The standing of each animal at the start: the day after its latest regular entry
        // up to the start when that took it out, else the day of that entry.
        with += QStringLiteral(", ")
                + latestOf(QStringLiteral("ranked"), QStringLiteral("valid"), regular + QStringLiteral(" AND j.DAHAND <= p.L"),
                           QStringLiteral("j.DAHAND DESC, j.IDNRHAND DESC"))
                + QStringLiteral(", standing AS (SELECT ") + QLatin1String(Key)
                + QStringLiteral(", CASE WHEN IDSIDA = '-' THEN date(DAHAND, '+1 day') ELSE DAHAND END AS S "
                                 "FROM ranked WHERE n = 1)");
        // Say the period starts on the 10th. An animal whose latest regular entry is an arrival on
        // the 1st gets S = the 1st, so that arrival is shown. Had it left on the 1st, S is the 2nd
        // and the departure stays off the list. An UTG entry on the 10th gives S = the 11th, but
        // the last condition still brings it in. Without an entry up to the start, S is null and
        // nothing is cut off at the low end.
        body = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM valid j CROSS JOIN p") + harstLeft
               + QStringLiteral(" LEFT JOIN standing s ON ") + joinKey("s", "j") + QStringLiteral(" WHERE ") + regular
               + QStringLiteral(" AND ((j.DAHAND <= p.H AND (s.S IS NULL OR j.DAHAND >= s.S)) "
                                "OR (j.KDKATJ = 'UTG' AND j.DAHAND = p.L))");
        break;
    // An arrival counts from its own day, a departure from the day after. An animal that came and
    // left on the 5th has just its arrival in the ranking for the 5th and is listed; for the 6th
    // both count, the departure ranks first by its higher journal number, and the animal is gone.
    case 5:
        with += QStringLiteral(", ")
                + latestOf(QStringLiteral("ranked"), QStringLiteral("valid"),
                           regular + QStringLiteral(" AND ((j.IDSIDA = '+' AND j.DAHAND <= p.D) "
                                                    "OR (j.IDSIDA = '-' AND j.DAHAND < p.D))"),
                           QStringLiteral("j.DAHAND DESC, j.IDNRHAND DESC"));
        body = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ranked j") + harstLeft
               + QStringLiteral(" WHERE j.n = 1 AND j.IDSIDA = '+'");
        break;
    // The journal number alone decides which entry is last, whatever its date. The tests for
    // stillborn and cancelled stand outside the ranking, because inside it they would bring up an
    // older departure when the last entry is cancelled.
    case 6:
    case 7:
        // The animal's last entry of all, cancelled ones included, must be the departure.
        with += QStringLiteral(", ")
                + latestOf(QStringLiteral("ranked"), QStringLiteral("yr_journal"), QStringLiteral("j.KDKOEN = p.SEX"),
                           QStringLiteral("j.IDNRHAND DESC"));
        body = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ranked j CROSS JOIN p") + harstInner
               + QStringLiteral(" WHERE j.n = 1 AND j.KDKATJ = 'UTG' AND j.KDID = 0 AND j.IDNRVISA > 0 "
                                "AND j.DAHAND >= p.L AND j.DAHAND <= p.H");
        break;
    case 8:
        with += QStringLiteral(", ")
                + latestOf(QStringLiteral("ranked"), QStringLiteral("valid"),
                           QStringLiteral("j.KDKATJ IN ('T-U', 'RET') AND j.DAHAND <= p.D"),
                           QStringLiteral("j.DAHAND DESC, j.IDNRHAND DESC"));
        // The place is tested after the ranking, so an animal moved out to one place and later to
        // another is listed under the second alone. A later RET ranks first and takes the animal
        // off the list. A departure before D removes it too, while one on D itself leaves it
        // listed.
        body = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ranked j CROSS JOIN p") + harstLeft
               + QStringLiteral(" WHERE j.n = 1 AND j.KDKATJ = 'T-U' AND ") + QLatin1String(PlaceCondition)
               + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM yr_journal x WHERE ") + joinKey("x", "j")
               + QStringLiteral(" AND x.KDKATJ = 'UTG' AND x.DAHAND < p.D)");
        break;
    case 9:
        with += QStringLiteral(", ")
                + latestOf(QStringLiteral("ranked"), QStringLiteral("valid"),
                           QStringLiteral("j.KDKATJ IN ('T-I', 'RTI') AND j.DAHAND <= p.D"),
                           QStringLiteral("j.DAHAND DESC, j.IDNRHAND DESC"));
        body = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ranked j CROSS JOIN p") + harstLeft
               + QStringLiteral(" WHERE j.n = 1 AND j.KDKATJ = 'T-I' AND ") + QLatin1String(PlaceCondition);
        break;
    // Out on the 3rd and back on the 10th, a departure on the 5th is listed and one on the 10th is
    // not. Without a move out in the period, to the chosen place if there is one, MAX is null, the
    // comparison is not true and the departure is left out.
    case 10:
        // The moves out and back in the period, and the departures while out: after the
        // animal's latest move out of the period and before its latest return of it.
        body = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM valid j CROSS JOIN p") + harstInner
               + QStringLiteral(" WHERE j.DAHAND >= p.L AND j.DAHAND <= p.H AND ((j.KDKATJ IN ('T-U', 'RET') AND ")
               + QLatin1String(PlaceCondition)
               + QStringLiteral(") OR (j.KDKATJ = 'UTG' "
                                "AND j.DAHAND >= (SELECT MAX(x.DAHAND) FROM yr_journal x WHERE ")
               + joinKey("x", "j")
               + QStringLiteral(" AND x.KDKATJ = 'T-U' AND x.DAHAND >= p.L AND x.DAHAND <= p.H "
                                "AND (p.P IS NULL OR x.IDBESML = p.P)) "
                                "AND j.DAHAND < COALESCE((SELECT MAX(y.DAHAND) FROM yr_journal y WHERE ")
               + joinKey("y", "j")
               + QStringLiteral(" AND y.KDKATJ = 'RET' AND y.DAHAND >= p.L AND y.DAHAND <= p.H), p.H)))");
        break;
    case 11:
        body = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM valid j CROSS JOIN p") + harstLeft
               + QStringLiteral(" WHERE j.KDKATJ IN ('T-I', 'RTI') AND j.DAHAND >= p.L AND j.DAHAND <= p.H AND ")
               + QLatin1String(PlaceCondition);
        break;
    default: throw TavoError(QStringLiteral("Okänd rapport %1.").arg(report));
    }
    return with + QStringLiteral(" SELECT * FROM (") + body + QStringLiteral(") ORDER BY ") + sortOrder(report, sort);
}

QVariantList CdbRappValues(int report, const TJournalReportChoices &choices)
{
    // A blank date stands for the earliest or the latest date.
    const auto bound = [](const QString &text, bool high) {
        const QVariant value = DateBound(text.trimmed(), high);
        return value.isNull() ? (high ? LatestSelectionDate : EarliestSelectionDate).toString(Qt::ISODate) : value;
    };
    const int sex = report == 6 ? 1 : report == 7 ? 2 : 0;
    const QString place = choices.Place.trimmed();
    // An empty place is bound as null, which PlaceCondition reads as any entry that has a place at
    // all. A place that reads as a number is bound as one, so 012345 is sought as 12345; other
    // text goes in unchanged.
    QVariant placeValue(QMetaType(QMetaType::Double));
    if (!place.isEmpty()) {
        bool ok = false;
        const double number = place.toDouble(&ok);
        placeValue = ok ? QVariant(number) : QVariant(place);
    }
    // The order is that of p: L, H, D, SEX, P. The low date is given twice because reports 5, 8
    // and 9 take it as their single day. SEX is read by reports 6 and 7 alone, so the 0 of the
    // others has no effect.
    return {bound(choices.DateLow, false), bound(choices.DateHigh, true), bound(choices.DateLow, false), sex,
            placeValue};
}

TCdbRappForm::TCdbRappForm(QSqlDatabase herd, TJournalReportChoices choices)
    : TJournalReport(std::move(herd), std::move(choices))
{
}

QString TCdbRappForm::Title() const
{
    switch (Choices.Report) {
    case 4: return QStringLiteral("CDB Avstämningsrapport");
    case 8: return QStringLiteral("Kontrollrapport, tillfälligt ute");
    case 9: return QStringLiteral("Kontrollrapport, tillfälligt inne");
    case 10: return QStringLiteral("Tillfälligt ute/retur från tillfälligt ute");
    case 11: return QStringLiteral("Tillfälligt inne/retur från tillfälligt inne");
    default: return QStringLiteral("SJV Kontrollrapport");
    }
}

QString TCdbRappForm::SelectionText() const
{
    QString prefix;
    switch (Choices.Report) {
    case 4: prefix = QStringLiteral("Uppgifter i ferbo"); break;
    case 5: prefix = QStringLiteral("Aktiva djur"); break;
    case 6: prefix = QStringLiteral("Utgångna handjur"); break;
    case 7: prefix = QStringLiteral("Utgångna hondjur"); break;
    default: break;
    }
    QString text;
    if (Choices.PlaceShown && !Choices.Place.trimmed().isEmpty()) {
        const bool recipient = Choices.Report == 8 || Choices.Report == 10;
        text = (recipient ? QStringLiteral("Mottagare:") : QStringLiteral("Leverantör:")) + QStringLiteral(" SE-")
               + Choices.Place.trimmed() + QStringLiteral("  ");
    }
    text += QStringLiteral("Datum:");
    if (Choices.HighDateShown) {
        // One limit is enough to print the dash, so a blank limit shows as a gap before or after
        // it.
        if (!Choices.DateLow.isEmpty() || !Choices.DateHigh.isEmpty())
            text += u' ' + Choices.DateLow + QStringLiteral(" - ") + Choices.DateHigh;
    } else if (!Choices.DateLow.isEmpty()) {
        text += u' ' + Choices.DateLow;
    }
    if (!prefix.isEmpty())
        text = prefix + u' ' + text;
    return text + QStringLiteral("  Antal djur: ") + QString::number(m_animals);
}

std::vector<PReport::ReportColumn> TCdbRappForm::Columns()
{
    PReport::ColumnCatalogue catalogue;
    PReport::BuildReportColumns(catalogue, Choices.Group, Choices.Report);
    m_columns = PReport::ColumnsInPrintOrder(catalogue, true);
    return m_columns;
}

void TCdbRappForm::Open()
{
    QSqlQuery query(Herd);
    query.setForwardOnly(true);
    if (!query.prepare(CdbRappSql(Choices.Report, Choices.Sort)))
        throw DbError(query.lastError().text());
    for (const QVariant &value : CdbRappValues(Choices.Report, Choices))
        query.addBindValue(value);
    if (!query.exec())
        throw DbError(query.lastError().text());
    m_rows.clear();
    const int fields = query.record().count();
    while (query.next()) {
        // The rows are copied out because the query runs forward only, while the count below and
        // PrintPass both read them from the start.
        QVariantList row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i)
            row << query.value(i);
        m_rows.push_back(std::move(row));
    }
    // The animals counted as the rows come in the chosen order.
    m_animals = 0;
    QString previous;
    for (const QVariantList &row : m_rows) {
        const QString id = AnimalIdText(row[fIdFor], row[fIdBes], row[fIdOnr], row[fKontSiff]);
        // Each row is compared with the one before: A, A, B counts 2 and A, B, A counts 3. The
        // test for 0 lets the first row count even when its identity is empty.
        if (m_animals == 0 || id != previous)
            ++m_animals;
        previous = id;
    }
}

void TCdbRappForm::PrintPass()
{
    ReportCanvas &c = Canvas();
    QString previous;
    for (const QVariantList &row : m_rows) {
        const QString id = AnimalIdText(row[fIdFor], row[fIdBes], row[fIdOnr], row[fKontSiff]);
        // The animal's own facts on its first row, and again at the top of a new page.
        const bool first = c.linesLeft() < 2 || id != previous;
        QString line;
        for (const PReport::ReportColumn &column : m_columns) {
            QString value;
            switch (column.idColumn) {
            case 0: value = QString::number(LineCount + 1); break;
            case 1: value = first ? id : QString(); break;
            case 2: value = JournalText(row[fDaHand]); break;
            case 3: value = first ? JournalText(row[fDaFoed]) : QString(); break;
            case 4: value = first ? JournalText(row[fBeras]) : QString(); break;
            case 5: value = first ? SexLetter(row[fKdKoen]) : QString(); break;
            case 6: value = JournalText(row[fDaIngang]); break;
            case 7: value = JournalText(row[fIdSida]); break;
            case 8: value = JournalText(row[fKatJ]); break;
            case 9: value = JournalText(row[fBeutghk]); break;
            case 10: value = SupplierText(row[fIdBesMl], row[fMottLev]); break;
            case 11:
                if (row[fIdOnrM].toInt() >= 1) {
                    value = JournalIdentity(row[fIdForM], row[fIdBesM], row[fIdOnrM]);
                    if (JournalText(row[fIdForM]) == QLatin1String("SE")) {
                        try {
                            // The mother's check digit is not among the selected columns, so it is
                            // worked out here. When the call throws ConvertError nothing has been
                            // added yet, and the identity prints without the digit.
                            value += u'-' + SeIdentityCheckDigit(JournalText(row[fIdBesM]), JournalText(row[fIdOnrM]));
                        } catch (const ConvertError &) {
                        }
                    }
                }
                break;
            default: break;
            }
            // A column without a value still gets its tab, so the cells after it keep their
            // places.
            line += u'\t' + value;
        }
        const bool newAnimal = !previous.isEmpty() && previous != id;
        if (Choices.Report == 4 && !ShadingOn()) {
            // The reconciliation parts its animals by a line without text.
            c.updateStatus();
            bool paged = false;
            // Room is needed for two lines, the blank one and the animal's row. The limit matches
            // the one used for first, so a row moved to a new page here carries its animal's facts
            // again; change both together.
            if (c.linesLeft() < 2) {
                c.newPage();
                paged = true;
            }
            // The top of a new page already parts the animals, and the very first row has no
            // animal before it; in both cases the blank line is left out.
            if (newAnimal && !paged) {
                c.println(QString(qsizetype(m_columns.size()), u'\t'));
                ++LineCount;
            }
            c.println(line);
            ++LineCount;
        } else {
            PrintLine(line);
        }
        previous = id;
    }
}

} // namespace Ferbo
