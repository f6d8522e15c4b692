/*
 * Answers category questions from the constant table and reads an animal's newest shown journal
 * row. The side of a code is derived through the code lookup, so both follow the same table. The
 * lookups hand out pointers into that constant array, which callers must not free. The event read
 * runs one prepared statement on the caller's connection and copies its columns into a value that
 * outlives the query.
 */
#include "JournalTables.h"

#include "Errors.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Ferbo {

const TJournalCategory *JournalCategoryAt(int index)
{
    if (index < 0 || index >= JournalCategoryCount) return nullptr;
    return &JournalCategories[size_t(index)];
}

const TJournalCategory *JournalCategoryOf(const QString &code)
{
    // Only the ends are trimmed and case counts: " UTG " finds its category, "utg" gives nullptr.
    const QString trimmed = code.trimmed();
    for (const TJournalCategory &category : JournalCategories)
        if (category.code() == trimmed) return &category;
    return nullptr;
}

QString JournalSideOf(const QString &code)
{
    const TJournalCategory *category = JournalCategoryOf(code);
    // An unknown or empty code gets "+" just like a known plus code; a caller that must tell them
    // apart has to ask JournalCategoryOf.
    return category && category->minusSide() ? QStringLiteral("-") : QStringLiteral("+");
}

std::optional<TJournalEvent> LatestJournalEvent(const QSqlDatabase &herd, const QString &idFor, qint64 idBes,
                                                int idOnr, int kdKoen, int idFaar)
{
    // Served by the journal's index INDHAND (the identity, then IDNRHAND).
    QSqlQuery query(herd);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral(
            "SELECT idnrhand, idsida, idnrsida, kdkatj, dahand, idbesml FROM yr_journal "
            "WHERE idfor = ? AND idbes = ? AND idonr = ? AND kdkoen = ? AND idfaar = ? AND idnrvisa <> 0 "
            "ORDER BY idnrhand DESC LIMIT 1")))
        throw DbError(query.lastError().text());
    // Bound by position, so this order must follow the WHERE clause: sex comes before birth year.
    for (const QVariant &value : {QVariant(idFor), QVariant(idBes), QVariant(idOnr), QVariant(kdKoen), QVariant(idFaar)})
        query.addBindValue(value);
    if (!query.exec()) throw DbError(query.lastError().text());
    if (!query.next()) return std::nullopt;
    TJournalEvent event;
    event.IdNrHand = qRound64(query.value(0).toDouble());
    event.Side = query.value(1).toString();
    event.SideNo = qRound64(query.value(2).toDouble());
    event.Code = query.value(3).toString().trimmed();
    event.Date = query.value(4).toString();
    // Left null when the column is null, so that no herd stays distinct from a herd number 0.
    if (!query.value(5).isNull()) event.IdBesMl = qRound64(query.value(5).toDouble());
    return event;
}

QString TrimLeadingZeros(const QString &text)
{
    // Stopping one short of the end keeps the last character: "0040" gives "40". For an empty text
    // the signed bound is -1, so the loop never starts.
    qsizetype start = 0;
    while (start < text.size() - 1 && text.at(start) == u'0') ++start;
    return text.mid(start);
}

} // namespace Ferbo
