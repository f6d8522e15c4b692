#pragma once
// What the occupancy plan's calculations share: the plan window over ISO weeks, the eight
// events of an animal, the ten weekly categories with their counters, and one dv_indprog
// row as the calculations read and write it.
//
// A plan week is held as year * 100 + ISO week (DateToYearWeek). A null QDate is "no
// date" throughout.
#include <QDate>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace Dravell {

// Every per-week array of the plan holds this many weeks; a stored window that is longer
// is counted over its first 78 weeks.
inline constexpr int BelpMaxWeeks = 78;

// The events of an animal, numbered as the event lists, marks and the weekly
// classification number them.
enum TBelpEvent : int {
    beEntry = 1,
    beIns1 = 2,
    beSin1 = 3,
    beKalv1 = 4,
    beIns2 = 5,
    beSin2 = 6,
    beKalv2 = 7,
    beExit = 8,
};
inline constexpr int BelpEventCount = 8;

// dv_indprog's date and flag column of each event (index 0 unused).
inline constexpr const char *BelpEventDateColumns[BelpEventCount + 1] = {
    "", "DAING", "DAINSBET1", "DASIN1", "DAKALV1", "DAINSBET2", "DASIN2", "DAKALV2", "DAUTG"};
inline constexpr const char *BelpEventFlagColumns[BelpEventCount + 1] = {
    "", "KDING", "KDINSBET1", "KDSIN1", "KDKALV1", "KDINSBET2", "KDSIN2", "KDKALV2", "KDUTG"};

// The ten weekly categories in the order of their dv_besprog columns; the number minus
// one is the category's index in the counters.
enum TBelpCategory : int {
    bcMlk = 0,     // ANMLK "Mjölkande"
    bcSin = 1,     // ANSIN "Sinlagda"
    bcKalv = 2,    // ANKALV "Kalvande"
    bcKalvKo = 3,  // ANKALVKO "Kalvande kor"
    bcKalvKv = 4,  // ANKALVKV "Kalvande kvigor"
    bcDrKv = 5,    // ANDRKV "Dräktiga kvigor"
    bcIns = 6,     // ANINS "Ins/bet"
    bcInsKv = 7,   // ANINSKV "Ins/bet kvigor"
    bcEInsKv = 8,  // ANEINSKV "Ej ins/bet kvigor"
    bcUtg = 9,     // ANUTG "Utslagna"
};
inline constexpr int BelpCategoryCount = 10;
inline constexpr const char *BelpCategoryColumns[BelpCategoryCount] = {
    "ANMLK", "ANSIN", "ANKALV", "ANKALVKO", "ANKALVKV", "ANDRKV", "ANINS", "ANINSKV", "ANEINSKV", "ANUTG"};

// Counts per category and plan week; week k of the plan is index k - 1.
using TBelpWeekCounts = std::array<int, BelpMaxWeeks>;
using TBelpCounters = std::array<TBelpWeekCounts, BelpCategoryCount>;

// The plan window of dv_mjkprvar's ARVNSTART and ARVNSLUT.
struct TBelpPlanWindow {
    int StartWeek = 0;
    int EndWeek = 0;
    QDate StartDate; // Monday of the first plan week
    QDate EndDate;   // Sunday of the last plan week
    int Weeks = 0;   // N, at most BelpMaxWeeks; 0 without a valid first week

    static TBelpPlanWindow FromWeeks(int startWeek, int endWeek);
    // Plan week k (1-based) as year * 100 + ISO week.
    int Week(int k) const;
    bool Contains(const QDate &date) const;  // start date <= date <= end date
    bool InRange(const QDate &date) const;   // a date, not after the end date
};

// One dv_indprog row as the plan's calculations use it.
struct TBelpProgRow {
    QString IDFODID;
    QVariant IDBONR;
    std::array<QDate, BelpEventCount + 1> Dates{}; // by event; index 0 unused
    std::array<bool, BelpEventCount + 1> Real{};   // the event's flag column
    QDate DAKALV0;
    bool KDKALV0 = false;
    std::optional<int> LAKTNR0, LAKTNR1, LAKTNR2;
    bool KDUTSLAG = false;
    bool KDAMKO = false;
};

// A lactation number below 1 (an empty one counts as 0) is a heifer's.
inline bool BelpIsHeiferNumber(const std::optional<int> &lactation) { return lactation.value_or(0) < 1; }

} // namespace Dravell
