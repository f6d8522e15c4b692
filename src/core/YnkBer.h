#pragma once
// Husbandry arithmetic and the formats of animal identities: energy-corrected milk,
// gestation and expected calving, live weight from heart girth, the texts of
// pregnancy-check and calf-use codes, ages, the check digit of the national identity and
// the 15-digit birth identity (IDFODID).
//
// Every routine is a free function without state. Floating-point sums are computed in
// long double, and every rounding to an integer goes to the nearest integer with halves
// to the even neighbour, so that results agree with figures the suite has always shown.
// A null QDate stands for "no date".
#include <QDate>
#include <QString>

// --- Milk -----------------------------------------------------------------------------

// Energy-corrected milk in whole kilograms from milk kg, fat % and protein %.
int EcmKg(double milkKg, double fatPercent, double proteinPercent);

// The same sum before its final rounding, rounded to n decimals instead.
double EcmKgDecimals(int n, double milkKg, double fatPercent, double proteinPercent);

// Milk kg that give the ECM value, rounded to n decimals. A fat % below 1 counts as 4.0
// and a protein % below 1 as 3.4.
double MilkKgFromEcm(int n, double ecmKg, double fatPercent, double proteinPercent);

// --- Gestation and calving --------------------------------------------------------------

// Days of gestation for a breed code: 280 for breeds 1, 4 and 5, 278 for 2, else 283.
int GestationDays(int breed);

// The expected calving date after a service, or a null date when there is none to show:
// no service date, a not-pregnant status, or (for an uncertain or missing status) a date
// still more than 183 days ahead (91 days for a young animal). A service count of 99
// adds 15 days. `today` is the day of the check.
QDate ExpectedCalvingDate(int breed, int serviceCount, int status, const QDate &serviceDate,
                          bool youngAnimal, const QDate &today = QDate::currentDate());

// --- Live weight ------------------------------------------------------------------------

// Live weight in kg from a heart girth in cm, by sex digit (1 or 2) and breed code. The
// callers pass either a girth or an already measured weight: a value outside the girth
// band of its row, a sex digit other than 1 or 2, or a weight outside 1 to 1999 kg gives
// the value back unchanged.
int GirthToWeight(int girthOrWeight, int sex, int breed);

// --- Pregnancy-check and calf-use codes, production types ------------------------------

// The text of a pregnancy-check status code (KDDRSTAT), empty for an unknown code.
QString DrStatusText(int status);
bool IsDrStatus(int status);        // pregnant: 2, 4, 22, 32, 42, 52
bool IsEjDrStatus(int status);      // not pregnant: 1, 5, 21, 31, 41, 51
bool IsOsakerDrStatus(int status);  // uncertain: 3, 33, 43, 53

// 1 for dairy production types (1, 3), 2 for beef types (6, 7), else 0.
int AnimalCategory(int productionType);
// "Mjölkdjur", "Köttdjur" or empty.
QString AnimalCategoryText(int productionType);

// "Rekr", "Slakt" or "Stut" for the calf-use codes 1 to 3, else empty.
QString KalvAnvShortText(int code);
// The calf-use code whose text contains the given text (case ignored), tried in the order
// REKR, SLAKT, STUT; 255 for an empty text or one found in none of them.
int KalvAnvFromShortText(const QString &text);

// The one-letter code shown for a test milking, from its yield kind (KDAVKAST), diverse
// code (KDDIVMAS) and milk kg; empty when the milking has none.
QString DivKodText(int yieldKind, int diverseCode, double milkKg);

// --- Ages ---------------------------------------------------------------------------------

// Age at `date` of an animal born at `birth` in whole months and days. False, with the
// outputs untouched, without a birth date.
bool AgeMonthsDays(int &months, int &days, const QDate &birth, const QDate &date);
// The same with the months split into years and months.
bool AgeYearsMonthsDays(int &years, int &months, int &days, const QDate &birth,
                        const QDate &date);

// Age texts with every field zero-filled: with a width of 1 or more the months (or years)
// in that width, then "/" and two-digit fields (width 3: 005/07); without a width only
// the fields from the first non-zero one (5/07, 7). Empty without a birth date.
QString AgeMonthsDaysText(int width, const QDate &birth, const QDate &date);
QString AgeYearsMonthsDaysText(int width, const QDate &birth, const QDate &date);

// Days from `date` to `date` moved on by the months and then by the days.
int MonthsDaysToDays(int months, int days, const QDate &date);

// --- Identities ---------------------------------------------------------------------------

// Check digit 0-9 of the national identity over the ten digits of the six-digit herd
// number and four-digit animal number. Throws ConvertError on a text shorter than ten
// characters or a non-digit among the first ten.
int SeIdCheckDigit(const QString &tenDigits);

// Splits a 15-digit birth identity into association (positions 1-2), herd (3-8), animal
// number (9-12), two-digit birth year (13-14) and sex digit (15). Every output is first
// set to -1 and stays -1 where its part is not a number; true only when all five parts
// are numbers.
bool SplitFodId(const QString &fodId, int &association, int &herd, int &number,
                int &birthYear, int &sex);

// The birth identity printed in its 15 digits. A birth year of -1 prints "??" and -2
// prints "__" in its place; a number wider than its field is printed in full.
QString FormatFodId(int association, int herd, int number, int birthYear, int sex);
// The same from association and herd as one eight-digit number.
QString FormatFodIdLong(int associationHerd, int number, int birthYear, int sex);

// The national identity: "SE-herd-number-check digit" (or without the check digit) for
// association 0, "association-herd-number" for any other association.
QString FormatSeId(int association, int herd, int number, bool withCheckDigit);

// The national identity of a birth identity, empty when it does not split.
QString FodIdToSeId(const QString &fodId);
// The sex digit and two-digit birth year of a birth identity, -1 when it does not split.
int FodIdSex(const QString &fodId);
int FodIdBirthYear(const QString &fodId);

// --- Breeds and indexes -------------------------------------------------------------------

// Reads a breed ("12") or a cross ("12x21", lower-case x) of at most five characters.
// Both outputs are first set to -1; a single breed comes back in breed2 with breed1 0; a
// cross of a breed with itself gives breed2 -1. True for a blank text and for a breed
// (or second breed of a cross) of 1 to 99.
bool ParseRasCrossText(const QString &text, int &breed1, int &breed2);

// "12", "12x21" or the second breed alone, from two breed codes (0 or less = none).
QString RasCrossText(int breed1, int breed2);

// The first value unless it is 0, else the second.
int NonZeroOr(int first, int second);

// A milk index as shown: kind "H" gives "H " and the index, "O" the index alone, any
// other kind an empty text.
QString MjIndexText(const QString &kind, int index);
