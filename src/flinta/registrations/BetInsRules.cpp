#include "BetInsRules.h"

#include "ExtUtils.h"

namespace Flinta {

namespace {

QString fitted(const QString &text, int n) { return PadLeftZeros(text.trimmed(), n); }

bool allZeros(const QString &text)
{
    for (const QChar c : text)
        if (c != u'0')
            return false;
    return true;
}

QStringList utf8List(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

} // namespace

TBullIdentity MatingBullIdentity(const QString &association, const QString &herd, const QString &earNo,
                                 const QString &breedCode, const QString &herdBook)
{
    TBullIdentity identity;
    if (!earNo.trimmed().isEmpty()) {
        const QString assoc = association.trimmed();
        QString prefix, part;
        // An association number (between "00" and "99" in text order) is a Swedish
        // association; "SE" or a country code stands in the prefix itself.
        if (assoc > QLatin1String("00") && assoc < QLatin1String("99")) {
            prefix = QStringLiteral("SE ");
            part = fitted(assoc, 2);
        } else {
            prefix = PadRight(assoc, 3);
            part = QStringLiteral("00");
        }
        identity.Kind = QStringLiteral("F");
        identity.Id = prefix + part + fitted(herd, 6) + QLatin1Char('1') + fitted(earNo, 4);
        return identity;
    }
    QString breed = breedCode.trimmed();
    if (breed.isEmpty())
        breed = QStringLiteral("00");
    breed = fitted(breed, 2);
    const QString book = herdBook.trimmed();
    if (breed == QLatin1String("00") && (book.isEmpty() || allZeros(book)))
        return identity;
    identity.Kind = QStringLiteral("S");
    identity.Id = breed + QStringLiteral("SWE") + (book.isEmpty() ? QString() : fitted(book, 6));
    return identity;
}

TMatingBullFields ReadMatingBullIdentity(const QString &id, const QString &kind)
{
    TMatingBullFields fields;
    if (kind == QLatin1String("F")) {
        const QString prefix = id.mid(0, 3);
        const QString part = id.mid(3, 2);
        if (prefix != QLatin1String("SWE") && prefix != QLatin1String("SE "))
            fields.Association = prefix.trimmed();
        else
            fields.Association = part == QLatin1String("00") ? QStringLiteral("SE") : part;
        fields.Herd = StripLeadingZeros(id.mid(5, 6));
        fields.EarNo = StripLeadingZeros(id.mid(12, 4));
    } else if (kind == QLatin1String("S")) {
        fields.Breed = id.mid(0, 2).toInt();
        fields.HerdBook = StripLeadingZeros(id.mid(5, 6));
    }
    return fields;
}

TBullIdentity InseminationBullIdentity(const QString &station, const QString &codeNo, const QString &operationNo)
{
    TBullIdentity identity;
    const QString digits = fitted(station, 2) + fitted(codeNo, 4) + fitted(operationNo, 6);
    if (allZeros(digits))
        return identity;
    identity.Kind = QStringLiteral("T");
    identity.Id = digits;
    return identity;
}

TInseminationBullFields ReadInseminationBullIdentity(const QString &id)
{
    const auto number = [&id](int from, int count) { return QString::number(id.mid(from, count).trimmed().toInt()); };
    return {number(0, 2), number(2, 4), number(6, 6)};
}

QStringList MatingCodeItems()
{
    return utf8List({"   Enstaka betäckning ", "1 Ej dräktig", "2 Dräktig", "3 Fribetäckning"});
}

QStringList MatingAssociationItems()
{
    return utf8List({"SE", "1", "5", "7", "8", "9", "13", "14", "15", "16", "30", "33", "37"});
}

QStringList HeatItems()
{
    return utf8List({" ", "1 Mycket svaga", "2 Svaga", "3 Tydliga", "4 Starka", "5 Mycket starka"});
}

QStringList RemarkItems()
{
    return utf8List({"  ", "71 Tveksam brunst", "72 Ej brunstig", "73 Onormal flytning", "74 Blodflytning (semineras)",
                     "75 Blodflytning (semineras ej)", "76 Insemineras i cervix", "77 Diarré", "91 Abort",
                     "92 Ultraljudsundersökning", "99 Avser ej seminera djuret"});
}

QStringList PregnancyItems()
{
    return utf8List({"  ", "1  Ej dräktig (undersökt)", "2  Dräktig (undersökt)", "3  Dräktig? (undersökt)",
                     "21 Ej dräktig (ej undersökt) ", "22 Dräktig (ej undersökt)", "31 Ej dräktig, tjurbetäckt",
                     "32 Dräktig, tjurbetäckt", "33 Dräktig?, tjurbetäckt", "41 Ej dräktig (ins i annan besättning)",
                     "42 Dräktig (ins i annan besättning)", "43 Dräktig? (ins i annan besättning)"});
}

QString MatingCodeOnExit(const QString &text, bool &ok)
{
    const QString code = text.isEmpty() ? QStringLiteral(" ") : text.left(1);
    ok = false;
    for (const QString &item : MatingCodeItems())
        if (item.startsWith(code))
            ok = true;
    return code;
}

QString TwoCharCodeOnExit(const QString &text, const QStringList &items, bool &ok)
{
    QString code;
    if (IsBlank(text))
        code = QStringLiteral("  ");
    else
        code = text.left(2).remove(u' ');
    if (code.size() == 1)
        code += u' ';
    ok = false;
    for (const QString &item : items)
        if (item.startsWith(code))
            ok = true;
    if (!ok)
        code = code.left(2).remove(u' ');
    return TrimTrailingSpaces(code);
}

bool HeatAccepted(const QString &text)
{
    if (IsBlank(text))
        return true;
    for (const QString &item : HeatItems())
        if (item.startsWith(text.left(1)))
            return true;
    return false;
}

bool ListValueAccepted(const QString &text, const QStringList &items)
{
    return IsBlank(text) || items.contains(text);
}

bool AssociationAccepted(const QString &text, const QStringList &items)
{
    return ListValueAccepted(text, items) || items.contains(StripLeadingZeros(text));
}

int MatingEventKind(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed == QLatin1String("1") || trimmed == QLatin1String("2"))
        return 5;
    if (trimmed == QLatin1String("3"))
        return 3;
    return 2;
}

QString EventDateError(const QDate &date, const TFemaleDates &female, const QDate &today)
{
    if (!date.isValid())
        return QString();
    const QString day = date.toString(Qt::ISODate);
    QString error;
    if (!female.Birth.isEmpty() && day < female.Birth)
        error = QStringLiteral("Datum före födelsedatum");
    if (!female.Departure.isEmpty() && female.Active != QLatin1String("T") && day > female.Departure)
        error = QStringLiteral("Datum efter utgångsdatum");
    if (day > today.toString(Qt::ISODate))
        error = QStringLiteral("Datum efter dagens datum");
    return error;
}

QString FemalesFilter(bool departed)
{
    return departed ? QStringLiteral("KDKOEN = 2 AND KDAKTIV <> 'A' AND KDAKTIV <> 'T'")
                    : QStringLiteral("KDKOEN = 2 AND (KDAKTIV = 'A' OR KDAKTIV = 'T')");
}

QString OwnBullsFilter() { return QStringLiteral("KDKOEN = 1 AND (KDAKTIV = 'A' OR KDAKTIV = 'T')"); }

} // namespace Flinta
