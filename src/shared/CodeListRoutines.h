#pragma once
// Routines around the code lists: breed texts and codes, the check of a typed breed and
// of an association code, the check digits of the journal and of a Swedish identity, and
// the display text of a bull identity. The routines that speak of "the breeds" use the
// breeds of Ferbo's data module (DataModuleRas).
#include <QSqlDatabase>
#include <QString>

// The whole number read from the trimmed text, as decimal text; "0" for an empty text and
// "-1" for a text that is no whole number.
QString NumberTextOf(const QString &text);

// The breed code of a pick-list text, matched whatever its case, as two digits ("05");
// empty for the empty text or a text that names no breed.
QString RasCodeOfText(const QString &text);
// Code + short text of a breed, or the short text alone; "?" for an unknown code.
QString RasTextWithCode(int code);
QString RasText(int code);

// Checks a breed typed as "code short-text" or as the short text alone against the active
// breeds of the common database: the breed as stored ("12 SRB"), or empty when no active
// breed has that short text (and that code, when one was typed). The short text is
// compared without regard to case. A database failure raises DbError.
QString LookupRasEntry(const QSqlDatabase &common, const QString &typed);

// True for "SE" in any case and for a whole number from 0 to 99.
bool IsValidIdFor(const QString &text);

// Code + short text of a calf use or a calving course, inactive ones included, read from
// the common database on each call; empty for an unknown code.
QString KalvAnvText(const QSqlDatabase &common, int code);
QString FlossText(const QSqlDatabase &common, int code);

// The check digit recorded on the animal's rows of the incoming side ("+") of the herd's
// journal, as text; empty when there is none. A database failure raises DbError.
QString JournalCheckDigit(const QSqlDatabase &herd, const QString &association, const QString &herdNumber,
                          const QString &animalNumber, int sex, int birthYear);

// The check digit of the Swedish identity of herd and animal number (fitted to six and
// four digits), as text. A non-digit among them raises ConvertError.
QString SeIdentityCheckDigit(const QString &herdNumber, const QString &animalNumber);
// SeIdentityCheckDigit, preceded by "-" when asked, for the association "SE" (exactly);
// empty for any other association. Birth year and sex do not enter.
QString SeCheckDigitText(const QString &association, const QString &herdNumber, const QString &animalNumber,
                         const QString &birthYear, const QString &sex, bool withDash);

// The display text of a bull identity of the kind "F" (foreign or Swedish herd
// identity), "S" (station), "O" (other, with up to two breeds) or "T" (three parts);
// empty for any other kind.
QString BullIdText(const QString &identity, const QString &kind);
