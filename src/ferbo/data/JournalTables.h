#pragma once
// The barn journal's categories and the rules over the journal tables that every
// registration shares: which side a category writes, which date field and keep key of
// the registration window belong to it, which queue row its write leaves behind, and an
// animal's latest journal event.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace Ferbo {

// One journal category, by its index in the registration window's category choice.
struct TJournalCategory {
    int Index;
    const char *Caption;   // as the category choice shows it
    const char *Code;      // KDKATJ
    char Side;             // IDSIDA: '+' or '-'
    const char *DateField; // the window's date edit of the category
    const char *DateKey;   // keep key of the date in ferbo.ini [Ovriga]
    const char *QueueKind; // KDTYP of the queue row the registration leaves; "" none
    bool SingleOnly;       // no group registration
    bool Controlled;       // the set-up control reads the registration back

    QString code() const { return QString::fromUtf8(Code); }
    QString caption() const { return QString::fromUtf8(Caption); }
    QString side() const { return QString(QLatin1Char(Side)); }
    QString dateField() const { return QString::fromLatin1(DateField); }
    QString dateKey() const { return QString::fromLatin1(DateKey); }
    QString queueKind() const { return QString::fromLatin1(QueueKind); }
    bool minusSide() const { return Side == '-'; }
};

enum TJournalCategoryIndex : int {
    jcFoed = 0, jcUtg = 1, jcInk = 2, jcTu = 3, jcRet = 4, jcIb = 5, jcTi = 6, jcRti = 7,
};
inline constexpr int JournalCategoryCount = 8;

inline constexpr std::array<TJournalCategory, JournalCategoryCount> JournalCategories{{
    {jcFoed, "Född", "FÖD", '+', "fod_foddate", "FoedDate", "KA", true, true},
    {jcUtg, "Utgång", "UTG", '-', "utg_handdate", "UtgDate", "UT", false, true},
    {jcInk, "Inköp", "INK", '+', "ink_handdate", "InkDate", "IN", false, true},
    {jcTu, "Tillfälligt ute", "T-U", '-', "tu_handdate", "TuDate", "UT", false, true},
    {jcRet, "Åter från tillfälligt ute", "RET", '+', "tu_handdate", "RetDate", "IN", false, true},
    {jcIb, "Ingående balans", "IB", '+', "ink_handdate", "IbDate", "IB", true, true},
    {jcTi, "Tillfälligt inne", "T-I", '+', "ink_handdate", "TiDate", "", true, false},
    {jcRti, "Åter från tillfälligt inne", "RTI", '-', "tu_handdate", "RtiDate", "", true, false},
}};

// The category of an index; nullptr outside 0 to 7.
const TJournalCategory *JournalCategoryAt(int index);
// The category of a KDKATJ code (trimmed); nullptr for an unknown code.
const TJournalCategory *JournalCategoryOf(const QString &code);
// The side a category code writes: "-" for UTG, T-U and RTI, "+" for every other code.
QString JournalSideOf(const QString &code);

// An animal's latest journal event: its row with the highest IDNRHAND among those not
// removed (IDNRVISA not 0).
struct TJournalEvent {
    qint64 IdNrHand = 0;
    QString Side;     // IDSIDA
    qint64 SideNo = 0; // IDNRSIDA
    QString Code;     // KDKATJ, trimmed
    QString Date;     // DAHAND, yyyy-mm-dd
    QVariant IdBesMl; // IDBESML; null when none was given
};

// The latest event of the animal (association text, herd, ear number, sex, birth year),
// read on the herd connection (inside the caller's transaction when one is open); none
// when the animal has no shown row. A failing statement throws DbError.
std::optional<TJournalEvent> LatestJournalEvent(const QSqlDatabase &herd, const QString &idFor, qint64 idBes,
                                                int idOnr, int kdKoen, int idFaar);

// The text without its leading zeros, keeping at least its last character ("000" gives
// "0"); an empty text stays empty.
QString TrimLeadingZeros(const QString &text);

} // namespace Ferbo
