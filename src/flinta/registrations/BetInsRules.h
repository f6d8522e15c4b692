#pragma once
// The rules of the mating and insemination windows that need no window: the bull
// identities written to BETJURID and read back, the code lists with their leaving checks,
// the date checks of a female's event, and the filters on the herd table that pick the
// females and the herd's own bulls.
#include "ExtUtils.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace Flinta {

// A bull identity as yr_betinsdr keeps it: KDTYPIDF and BETJURID (both empty for none).
struct TBullIdentity {
    QString Kind;
    QString Id;
};

// A bull of a mating: by ear number (kind "F") when the ear number is given, else by
// breed code ("00" when unknown) and herd-book number (kind "S"); none when neither a
// breed nor a herd-book number other than zeros is given.
TBullIdentity MatingBullIdentity(const QString &association, const QString &herd, const QString &earNo,
                                 const QString &breedCode, const QString &herdBook);

// The fields a stored mating bull identity shows again: the association as its two digits
// ("05"), "SE" or the country; herd and ear number without leading zeros; Breed is the
// breed code (0 for none).
struct TMatingBullFields {
    QString Association, Herd, EarNo, HerdBook;
    int Breed = 0;
};
TMatingBullFields ReadMatingBullIdentity(const QString &id, const QString &kind);

// The bull of an owner insemination: station, code number and deep-freezing operation
// number in 2, 4 and 6 digits (kind "T"); none when all twelve digits are zeros.
TBullIdentity InseminationBullIdentity(const QString &station, const QString &codeNo, const QString &operationNo);
struct TInseminationBullFields {
    QString Station, CodeNo, OperationNo;
};
TInseminationBullFields ReadInseminationBullIdentity(const QString &id);

// The operation number that marks sex-sorted semen.
inline const QString SexSortedOperationNo = QStringLiteral("6666");

// The code lists of the two windows.
QStringList MatingCodeItems();
QStringList MatingAssociationItems();
QStringList HeatItems();
QStringList RemarkItems();
QStringList PregnancyItems();

// The mating code on leaving its field: empty becomes a single blank, else the first
// character; ok is false when no item starts with it.
QString MatingCodeOnExit(const QString &text, bool &ok);
// A remark or pregnancy code on leaving its field: the first two characters (a single
// character gets a blank) matched against the items' starts; ok is false when none
// matches. The result carries no trailing blanks.
QString TwoCharCodeOnExit(const QString &text, const QStringList &items, bool &ok);
// A heat text is accepted when blank or when its first character starts an item.
bool HeatAccepted(const QString &text);
// Whether a typed text is blank or one of the list's entries.
bool ListValueAccepted(const QString &text, const QStringList &items);
// The same for an association, whose number may carry a leading zero ("05" for "5").
bool AssociationAccepted(const QString &text, const QStringList &items);

// The kind of event (KDINSBET) of a mating code: blank 2, "1"/"2" 5, "3" 3.
int MatingEventKind(const QString &code);

// The dates of the female an event is checked against (yyyy-mm-dd texts).
struct TFemaleDates {
    QString Birth, Departure, Active;
};
// The date checks of an event: every check runs and the last failing one is returned
// (empty when the date passes). An empty date passes.
QString EventDateError(const QDate &date, const TFemaleDates &female, const QDate &today);

// The filter of the herd table on the present females, or the departed ones.
QString FemalesFilter(bool departed);
// The filter of the herd table on the present males.
QString OwnBullsFilter();

} // namespace Flinta
