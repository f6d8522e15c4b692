#pragma once
// The working lactation curves of the three calving groups (dv_beslaktk, KDBER 1) as the
// average lactation curves window holds them in memory: the monthly milk, fat and protein
// the farmer may edit, the test counts and shares behind a curve from test milkings, the
// levels applied by recalculations and the edited mark. The yields per cow and year, the
// level texts and the recalculations live here, so a test can run them without the window.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace Dravell {

struct TLactationGroup {
    static constexpr int Months = 15;
    std::array<double, Months> Milk{}, Fat{}, Protein{}, Share{};
    std::array<int, Months> Count{};
    int Total = 0;     // sum of the counts
    double Dry = 0;    // ANTSIN
    QDate BasisDate;   // DAPRSENBER
    QString BasisText;
    int LevelWhole = 100;      // PCSANKHEL
    double Level150 = 100.0;   // PCSANK150
    double LevelFat = 100.0;   // PCSANKFETT
    bool Edited = false;       // KDGRAYED
};

// What the recalculation dialog hands the window.
enum class TLactRecalcChoice { None = 0, Restore = 1, Whole = 2, After150 = 3, Fat = 4, Reload = 5 };
struct TLactRecalc {
    TLactRecalcChoice Choice = TLactRecalcChoice::None;
    double Factor = 0;
    std::array<bool, 3> Apply{};  // first, second, third and later calvers
};

// The edit ranges of the monthly values.
struct TLactValueRange {
    const char *Field;  // the name in the range message
    int Precision;
    int Digits;
    double Low, High, Step;
};
inline constexpr TLactValueRange MilkRange{"Mjölk kg", 3, 1, 0.0, 99.9, 0.1};
inline constexpr TLactValueRange FatRange{"Fett %", 4, 2, 0.0, 19.99, 0.01};
inline constexpr TLactValueRange ProteinRange{"Protein %", 3, 2, 0.0, 9.99, 0.01};

// The columns of the herd's dv_mjkprvar row, each empty where there is no row.
QVariantList ReadMjkPrVar(const QSqlDatabase &herd, const QStringList &columns);

class TMedLaktData {
public:
    static constexpr int Months = TLactationGroup::Months;

    // Index 0..2: groups 1, 2, 3 and older.
    std::array<TLactationGroup, 3> Groups{};
    // The curves come from test milkings (a group row has DAPRSENBER).
    bool TestBasis = false;

    TLactationGroup &Group(int g) { return Groups[g - 1]; }
    const TLactationGroup &Group(int g) const { return Groups[g - 1]; }

    // Whether dv_beslaktk holds any row.
    static bool HasRows(const QSqlDatabase &herd);
    // Everything of the three groups from their KDBER 1 rows, levels and edited marks
    // included; the basis texts with the herd's breed name for standard curves.
    void Load(const QSqlDatabase &herd);
    // The same, but the levels back to 100 and the edited marks off in memory.
    void GetUrspung(const QSqlDatabase &herd);
    // Milk, fat and protein of every group with a KDBER 0 row from that row; the edited
    // marks off and the levels back to 100 in every group.
    void RestoreVals(const QSqlDatabase &herd);
    // Applies a choice of the recalculation dialog (Reload and None do nothing here).
    void Apply(const TLactRecalc &recalc);
    // Writes the values, levels and edited marks of the three groups to their KDBER 1
    // rows in one transaction; counts, shares, ANTSIN and DAPRSENBER are left as stored.
    void Save(const QSqlDatabase &herd) const;

    // Kg milk and kg ECM per cow and year, whole numbers.
    int BerAvkPar(int g) const;
    int BerEcmPar(int g) const;

    // The level texts of a group's panels.
    QString WholeText(int g) const;
    QString After150Text(int g) const;
    QString FatText(int g) const;

    // Steps a value by one step of its range, kept within it.
    static double Spin(double value, const TLactValueRange &range, bool up);

private:
    void load(const QSqlDatabase &herd, bool keepLevels);
};

// The chart settings of dv_mjkprvar: the groups shown (LCHLAKT1..3) and the value type
// (LCHTYP 1 milk kg, 2 ECM kg, 3 fat %). A failure, or a herd that never chose, shows all
// three groups as milk kg.
struct TLactChartSettings {
    std::array<bool, 3> Shown{true, true, true};
    int Type = 1;
};
TLactChartSettings ReadLactChartSettings(const QSqlDatabase &herd);
void WriteLactChartSettings(const QSqlDatabase &herd, const TLactChartSettings &settings);
// The title of the value axis; empty for an unknown type.
QString LactChartAxisTitle(int type);
// The 15 points of a group's line: milk kg, whole ECM kg or fat %.
std::array<double, TLactationGroup::Months> LactChartValues(const TLactationGroup &group, int type);
// The value axis: 1..10 for fat %, 10..72 for milk and ECM.
std::pair<double, double> LactChartRange(int type);

} // namespace Dravell
