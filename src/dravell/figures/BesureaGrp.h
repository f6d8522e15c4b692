#pragma once
// The herd's cows spread over urea classes at one of the latest test milkings, side by side
// for up to ten groups that the farmer defines by ranges of one grouping value (place
// number, calving number, yield in kg ECM or milk, days after calving). TBesUreaGrp holds
// the ranges and the counts per group and test slot; the counting, the range entry and
// the stored ranges (dv_besvar) are plain functions a test calls without the dialog.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace Dravell {

class TGlobals;

inline constexpr int UreaGroups = 10;
inline constexpr int UreaSlots = 12;
inline constexpr int UreaClasses = 10;

// The grouping values: 0 place number, 1 calving number, 2 kg ECM, 3 kg milk, 4 days
// after calving.
struct TUreaGrouping {
    const char *Label;
    const char *Item;  // the popup item
    int High;          // allowed bounds 0..High
};
const TUreaGrouping &UreaGrouping(int code);

class TBesUreaGrp {
public:
    struct TGroup {
        bool Defined = false;
        int From = -1, To = -1;
        int OldFrom = -1, OldTo = -1;
    };
    struct TSlot {
        bool Computed = false;
        std::array<int, UreaClasses> Counts;  // index 0: class 1 ("-1") .. 9: class 10 ("10+")
        int Total = -1;
        TSlot() { Counts.fill(-1); }
    };

    std::array<TGroup, UreaGroups> Groups{};
    std::array<std::array<TSlot, UreaSlots>, UreaGroups> Slots{};

    // Every group unset, every count -1.
    void Clear();
    // A group's slot records back to nothing counted.
    void ClearSlots(int g);
    TGroup &Group(int g) { return Groups[size_t(g - 1)]; }
    const TGroup &Group(int g) const { return Groups[size_t(g - 1)]; }
    TSlot &Slot(int g, int s) { return Slots[size_t(g - 1)][size_t(s - 1)]; }
    const TSlot &Slot(int g, int s) const { return Slots[size_t(g - 1)][size_t(s - 1)]; }
    // "Summa kor": the totals of the ten groups at a slot; none when no group has one.
    std::optional<int> SumKor(int s) const;
    // The range text of a group: "5 - 10", "5 -", "- 10", "-".
    QString RangeText(int g) const;
};

// A test slot: the test number and date of one of the twelve newest tests, oldest first.
struct TUreaTestSlot {
    int Pnr = 0;
    QDate Date;
};
std::vector<TUreaTestSlot> ReadUreaTestSlots(const QSqlDatabase &herd);
// " Aug ": the tab text of a slot.
QString UreaSlotText(const TUreaTestSlot &slot, const std::array<QString, 12> &monthNames);

// One cow of the per-test query.
struct TUreaAnimal {
    QString FodId;
    std::optional<double> Ptsnr, Anlakt, Milk, Ecm, Urea;
    QDate Dakalv, Dautg;
    std::optional<int> DaysAfterCalving;  // ANDAGEKALV, only with grouping 4
};
// The cows with a test row of the slot's test number, not departed-flagged, with a
// calving; the days after calving (grouping 4) from the latest calving before the test,
// else the previous calving of the event journal.
std::vector<TUreaAnimal> ReadUreaAnimals(TGlobals &globals, const TUreaTestSlot &slot, int grouping);

// The urea class 1..10 of a value; 0 for a value that is not counted.
int UreaClass(std::optional<double> urea);

// Counts group g at slot s, unless it is undefined or already counted there.
void CountUreaGroup(TBesUreaGrp &grp, int g, int s, const std::vector<TUreaAnimal> &animals, int grouping,
                    const QDate &periodStart);

// A range as typed: "5" (5 to 5), "-50", "111-", "-" (both cleared), "20-30". False with
// the message when a part is no number, lies outside the grouping's bounds, or the first
// is above the second.
bool ParseUreaRange(const QString &text, int grouping, int &from, int &to, QString &message);
inline const QString UreaRangeOrderMessage =
    QStringLiteral("Felaktigt intervall. Det första värdet\rfår ej vara större än det andra");

// BUFOM1..10 and BUTOM1..10 of dv_besvar; a failure leaves the groups as they are.
void LoadGroupBounds(const QSqlDatabase &herd, TBesUreaGrp &grp);
void SaveGroupBounds(const QSqlDatabase &herd, const TBesUreaGrp &grp);

} // namespace Dravell
