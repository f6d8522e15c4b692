#pragma once
// The rules of a test milking that need no table: the diverse codes a cow row may take
// and how they show, the sample-flag rule of the codes, the time and number checks of the
// header edits, the tank-sample kinds, the bottle-number check of a registration and the
// home consumption of the two latest months.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace Flinta {

// Bottle-number methods (KDMETOD) and statuses (KDSTATUS).
enum TPrmMethod { pmCreate = 0, pmReadWrite = 1, pmBarcode = 2 };
enum TPrmStatus { psPrepare = 0, psReport = 1 };

// What the code rules need to know of a cow row.
struct TPrmRowState {
    bool Male = false;
    double Morning = 0, Midday = 0, Evening = 0; // an empty yield counts as 0
    bool SampleFlag = false;                     // "Koppnr?"
    bool Ordinary = true;                        // "Ordinarie provning"
    bool ThreeMilkings = false;                  // "Provmjölkning 3 ggr/dygn"
    bool AnyYield() const { return Morning > 0 || Midday > 0 || Evening > 0; }
};

// The text a code shows in the grid (both code columns).
QString DivCodeText(const QVariant &code, bool male, bool hasYield);
// The items a code list offers for the row; list 1 or 2. The first item is three blanks.
QStringList DivCodeItems(const TPrmRowState &row, int list);
// The code of a chosen item: its first two characters, trimmed; empty for a blank.
QVariant DivCodeOfItem(const QString &item);
// Leaving a code list: the text's code passes when it is empty or one of the items.
bool DivCodePasses(const QString &text, const QStringList &items);

// Whether a set sample flag is cleared by the codes (never set by them).
bool CodesClearSampleFlag(const QVariant &div1, const QVariant &div2, bool noYield);

// A start time of the header: up to four digits, padded with zeros, 0000-2400 with the
// tens of minutes at most 5.
bool TidKoll(const QString &text);
// The start time a registration lacks: with exactly one of the two analysis boxes
// ticked, the evening time and then the morning time must be given (not 0000 once padded
// to four digits). "EveningTime" or "MorningTime" for the first one missing; empty when
// the times pass.
QString MissingAnalysisTime(bool eveningAnalysis, bool morningAnalysis, const QString &eveningTime,
                            const QString &morningTime);
// A home-consumption kg text is a number.
bool Numtest(const QString &text);
// Three yields summing above 99.9 kg (compared in tenths, so 45.4 + 54.5 passes).
bool YieldTooHigh(double morning, double midday, double evening);

// Tank kinds: list position 0 none, 1-4 "Fett/Prot/Cell n mål", 5 "PCR/Mastit".
QStringList TankKindItems();
QVariant TankKindCode(int position, int tank);
int TankPositionOf(const QVariant &code, int tank);

// The bottle numbers of a registration. Rows: the numbers of the rows with "Koppnr?"
// set (0 for none) in any order; the tanks: whether a kind is chosen and the bottle text.
struct TBottleCheck {
    bool Ok = true;
    QString Message;
    int Row = -1;  // index into the given numbers (before sorting), or -1
    int Tank = 0;  // 1 or 2 when a tank bottle failed
};
TBottleCheck CheckBottleNumbers(int method, const std::vector<double> &numbers, bool tank1Kind,
                                const QString &tank1Bottle, bool tank2Kind, const QString &tank2Bottle);

// One day of yr_mjkred as the home consumption reads it.
struct THomeDay {
    QDate Day;
    QVariant Kund1, Kund2, Hush, Kalv, Ovr;
};
struct THomeConsumption {
    std::optional<int> Month1, Month2; // 1-12; empty when the slot is empty
    std::optional<double> Kg1, Kg2;
};
// The latest month before today's that has rows, and the latest before both it and the
// previous calendar month; a month summing below 1 kg leaves its slot empty.
THomeConsumption BerHemfbr(std::vector<THomeDay> days, const QDate &today);

// A number as its plain decimal text ("3", "2.5").
QString PlainNumber(double value);

} // namespace Flinta
