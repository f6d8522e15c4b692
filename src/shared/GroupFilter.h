#pragma once
// The pure rules of the animal groups: the selection criteria of the group editor and the
// filter they make over the herd register, the condition that shows another group's
// animals, the display texts of a listed animal, the sort choices and the suggestion of a
// free group number. Nothing here touches a widget; the dialogs wire their controls to it.
#include "DataSetFilter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Groups {

// One entry of a breed list: the breed code and the text the list shows ("01 SRB"). The
// entry with code 0 (and, as a rule, an empty text) stands for "no breed".
struct BreedEntry {
    int code = 0;
    QString text;
};
using BreedList = QList<BreedEntry>;

// The selection criteria as the editor's controls hold them. Number and date fields keep
// their text (an empty text is no condition); the date texts are normalised yyyy-mm-dd,
// and one that is no date (still being corrected) makes no condition.
// A breed of 0 is none.
struct Criteria {
    bool females = true;  // "Hondjur"
    bool males = true;    // "Handjur"
    bool active = true;   // "Aktiva"
    bool departed = false; // "Utgångna"
    bool tempOut = false;  // "Tillfälligt ute"
    QString idonrL, idonrH;   // "Individnummer:"
    QString idbonrL, idbonrH; // "Löpnummer:"
    QString dafodL, dafodH;   // "Födelsedatum:"
    QString dainkL, dainkH;   // "Inköpsdatum:"
    QString dautgL, dautgH;   // "Utgångsdatum:"
    QString kvkalvL, kvkalvH; // "Kalvning nr:"
    int breed1 = 0;
    int breed2 = 0;
};

// The number and date ranges a group without saved criteria starts with: animal and
// running number 1 to 9999, birth and entry date up to today, no departure dates and no
// calving numbers. Check boxes and breeds are left as they are.
void ApplyUnsavedDefaults(Criteria &criteria, const QDate &today);

// One condition of the candidate filter: a column of yr_harst, an operator and a value
// (an integer, a date or a one-letter code), never text typed by the user.
struct FilterCondition {
    QString field;
    QString op;
    QVariant value;
};

// The conditions of the criteria in the order the filter joins them with AND:
// sexes, activity codes, animal and running numbers, the three date ranges, calving
// numbers and the breed condition. Empty for criteria that exclude nothing.
QList<FilterCondition> FilterConditions(const Criteria &criteria);

// The client-side filter expression of the conditions ("KDKOEN <> 1 AND KDAKTIV <> 'U'
// AND IDONR >= 1 ..."); dates in single quotes. Empty when there is no condition.
QString FilterText(const QList<FilterCondition> &conditions);
inline QString FilterText(const Criteria &criteria) { return FilterText(FilterConditions(criteria)); }

// The condition on the herd register that keeps only the animals that are members of
// the group, with the group number as a bound value.
SqlCondition SourceGroupCondition(int group);

// The helpers of the program shells that the filter uses.
// A typed date as "yyyy-mm-dd": a year of two digits (below 50 is 20yy, from 50 19yy) or
// four gives 1 January of that year; yymmdd and yy-mm-dd get their century; yyyymmdd
// gets its dashes; yyyy-mm-dd stays. "FEL" for a text of no known form, "Fel" for one
// that is no date.
QString NormalizeDateText(const QString &text);

// Display texts of a listed animal.
// IDFOR-IDBES-IDONR followed by the check digit of a Swedish identity.
QString AnimalIdText(const QString &association, double herd, int number);
// "Am-/diko" for type 8; a female "Kviga" before her first calving, else "Ko"; otherwise
// type 0 "Tjur", 4 "Stut", 5 "Avelstjur", anything else empty.
QString AnimalTypeText(int animalType, int sex, int calvings);

// The sort choices of the editor ("Identitet" first) and the index field list of each.
QStringList SortChoices();
QString SortFields(int choice);

// The number a new group is offered: walking the numbers in ascending order and counting
// 1, 2, ..., the first count that differs from the number; after the last, one more.
int SuggestNumber(const QList<int> &numbersInOrder);

// The columns of the animal key, in the order the tables name them.
inline constexpr const char *AnimalKeyFields = "IDFOR;IDBES;IDONR;IDFAAR;KDKOEN";
// The herd register's index IND, the order of the look-up copy.
inline constexpr const char *HarstIndexFields = "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR";

} // namespace Groups
