/*
 * Turns codes and identities of the barn journal into display text and checks or normalises typed
 * values. Breed texts come from the list behind DataModuleRas, so the routines that read it,
 * including BullIdText for the kinds "S" and "O", raise TavoError until a list is registered.
 * LookupRasEntry, KalvAnvText, FlossText and JournalCheckDigit instead query the database handed
 * to them on each call. A code or row that is not found gives "?" or an empty text, not an
 * exception.
 */
#include "CodeListRoutines.h"

#include "CodeLists.h"
#include "DataSetQuery.h"
#include "ExtUtils.h"
#include "YnkBer.h"

namespace {

QString OrQuestionMark(const QString &text) { return text.isEmpty() ? QStringLiteral("?") : text; }

// Characters from..to (counted from 1) of the text, as far as the text reaches.
QString Chars(const QString &text, int from, int to) { return text.mid(from - 1, to - from + 1); }

// The breed's short text for a code written as text; code 0 when the text is no number.
QString BreedOf(const QString &codeText)
{
    int code = 0;
    // Code 0 goes through the same lookup, so an unreadable code gives an empty text unless the
    // breed list has an item with code 0. No "?" is put in here, unlike in RasText below.
    if (!TryParseInt(codeText, code)) code = 0;
    return DataModuleRas().RasText(code, false);
}

QString CodeTextOf(const TCodeItemList &list, int code)
{
    const int index = IndexOfItemCode(list, code);
    return index < 0 ? QString() : list.at(index).text;
}

} // namespace

QString NumberTextOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("0");
    int value = 0;
    // Going through an integer drops leading zeros: " 0123 " gives "123", while "12a" gives "-1".
    // The result is always a decimal integer, which is why JournalCheckDigit can call toInt on it
    // without a check.
    return QString::number(TryParseInt(trimmed, value) ? value : -1);
}

QString RasCodeOfText(const QString &text)
{
    const int code = DataModuleRas().CodeOfText(text.toUpper());
    // Only active breeds can be found, because CodeOfText searches the pick list. The text must be
    // the whole item: "5 SRB" gives "05" if that item exists, but "SRB" alone gives an empty text.
    return code == -1 ? QString() : PadLeftZeros(QString::number(code), 2);
}

QString RasTextWithCode(int code) { return OrQuestionMark(DataModuleRas().RasText(code, true)); }

QString RasText(int code) { return OrQuestionMark(DataModuleRas().RasText(code, false)); }

QString LookupRasEntry(const QSqlDatabase &common, const QString &typed)
{
    // A negative code means that no number was typed in front. "12 SRB" gives code 12 and the text
    // "SRB"; "SRB" gives no code, and the whole text is looked up.
    const int code = LeadingInt(typed);
    // The typed text only ever reaches the statement as a bound value. Short texts are
    // matched without regard to case, as the breed lists compare them.
    QString sql = QStringLiteral("SELECT idras, betextk FROM yr_ras WHERE kdaktiv = 1");
    if (code >= 0) sql += QStringLiteral(" AND idras = :idras");
    // When active breeds share a short text and no code was typed, the order makes the lowest code
    // win.
    sql += QStringLiteral(" AND betextk = :betextk COLLATE SV_CI ORDER BY idras LIMIT 1");
    QueryDataSet query(common, sql);
    query.setReadOnly(true);
    // The same test as for the SQL above, so that the parameter is bound only when its placeholder
    // is in the statement.
    if (code >= 0) query.setParam(QStringLiteral("idras"), code);
    query.setParam(QStringLiteral("betextk"), TextAfterFirstBlank(typed));
    query.open();
    if (query.isEmpty()) return QString();
    return query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
}

bool IsValidIdFor(const QString &text)
{
    if (text.compare(QLatin1String("SE"), Qt::CaseInsensitive) == 0) return true;
    int number = 0;
    // The parse must succeed before the range is tested; an empty text or a word other than "SE"
    // is refused.
    return TryParseInt(text, number) && number >= 0 && number <= 99;
}

QString KalvAnvText(const QSqlDatabase &common, int code)
{
    TCodeItemList list;
    // AllRows keeps the text available for a stored code that has since been made inactive.
    TDDItems::FillKalvAnv(common, list, TDDItems::AllRows | TDDItems::ShortText);
    return CodeTextOf(list, code);
}

QString FlossText(const QSqlDatabase &common, int code)
{
    TCodeItemList list;
    TDDItems::FillFloss(common, list, TDDItems::AllRows | TDDItems::ShortText);
    return CodeTextOf(list, code);
}

QString JournalCheckDigit(const QSqlDatabase &herd, const QString &association, const QString &herdNumber,
                          const QString &animalNumber, int sex, int birthYear)
{
    QueryDataSet query(herd, QStringLiteral("SELECT idkontsiff FROM yr_journal"
                                            " WHERE idfor = :idfor AND idbes = :idbes AND idonr = :idonr"
                                            " AND kdkoen = :kdkoen AND idfaar = :idfaar AND idsida = '+'"
                                            " LIMIT 1"));
    query.setReadOnly(true);
    query.setParam(QStringLiteral("idfor"), association);
    // Both numbers are compared as integers, so "0123" finds a row stored as 123. An empty number
    // searches for 0 and an unreadable one for -1.
    query.setParam(QStringLiteral("idbes"), NumberTextOf(herdNumber).toInt());
    query.setParam(QStringLiteral("idonr"), NumberTextOf(animalNumber).toInt());
    query.setParam(QStringLiteral("kdkoen"), sex);
    query.setParam(QStringLiteral("idfaar"), birthYear);
    query.open();
    return query.isEmpty() ? QString() : query.value(0).toString();
}

QString SeIdentityCheckDigit(const QString &herdNumber, const QString &animalNumber)
{
    // The padding keeps each digit in its place in the ten-digit number: herd "1234" and animal
    // "56" become "0012340056".
    return QString::number(SeIdCheckDigit(PadLeftZeros(herdNumber, 6) + PadLeftZeros(animalNumber, 4)));
}

QString SeCheckDigitText(const QString &association, const QString &herdNumber, const QString &animalNumber,
                         const QString &birthYear, const QString &sex, bool withDash)
{
    Q_UNUSED(birthYear);
    Q_UNUSED(sex);
    // Exact comparison: "se" passes IsValidIdFor but gets no check digit here.
    if (association != QLatin1String("SE")) return QString();
    const QString digit = SeIdentityCheckDigit(herdNumber, animalNumber);
    return withDash ? QLatin1Char('-') + digit : digit;
}

QString BullIdText(const QString &identity, const QString &kind)
{
    // The positions below are fixed and count from 1. A short identity gives shorter or empty
    // parts, while the separators stay.
    const QString dash = QStringLiteral(" - ");
    if (kind == QLatin1String("F")) {
        const QString country = Chars(identity, 1, 3);
        // "SE " needs its blank, since three characters are compared. "SWE00123456 0789" becomes
        // "SE - 123456 - 0789"; position 12 is skipped, and characters 4 and 5 are shown as they
        // are unless they are "00".
        if (country == QLatin1String("SWE") || country == QLatin1String("SE ")) {
            QString part = Chars(identity, 4, 5);
            if (part == QLatin1String("00")) part = QStringLiteral("SE");
            return part + dash + Chars(identity, 6, 11) + dash + Chars(identity, 13, 16);
        }
        // Other countries keep characters 4 to 11 as one part: "DNK12345678 0789" becomes "DNK
        // 12345678 - 0789".
        return country + QLatin1Char(' ') + Chars(identity, 4, 11) + dash + Chars(identity, 13, 16);
    }
    if (kind == QLatin1String("S")) return BreedOf(Chars(identity, 1, 2)) + QLatin1Char(' ') + Chars(identity, 6, 11);
    if (kind == QLatin1String("O")) {
        QString text = BreedOf(Chars(identity, 1, 2));
        const QString second = Chars(identity, 3, 4);
        // This compares texts, not numbers. "05" passes, while two blanks, an empty part and "99"
        // do not; characters 5 to 8 are then left out together with the second breed.
        if (second > QLatin1String("0") && second < QLatin1String("99"))
            text += QLatin1Char(' ') + BreedOf(second) + QLatin1Char(' ') + Chars(identity, 5, 8);
        return text;
    }
    // No breed lookup here: "AB1234567890" becomes "AB - 1234 - 567890".
    if (kind == QLatin1String("T"))
        return Chars(identity, 1, 2) + dash + Chars(identity, 3, 6) + dash + Chars(identity, 7, 12);
    return QString();
}
