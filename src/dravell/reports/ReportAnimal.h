#pragma once
// An animal of the herd table dv_indakt as the animal lists print it, its latest and
// previous test-day rows and its twelve-month row, and the herd's list options of BESVAR:
// plain values read once from their data sets, so that the cell values, the selections
// and the projected dates are functions a test calls on a record of its own.
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class DataSet;

namespace Dravell {

// A number of the database that may be null.
using TNumber = std::optional<double>;
// The value, 0 for null.
inline double Num(const TNumber &n) { return n.value_or(0.0); }
// The value as an integer (rounded), 0 for null.
int Int(const TNumber &n);

// A number as its database field prints: as many decimals as it has, empty for null.
QString NumberText(const TNumber &n);

// Days since 1899-12-30, the day number dates are compared by; 0 for no date.
double DateDayNumber(const QDate &date);

struct TReportAnimal {
    QString IDFODID;
    TNumber IDBONR, PTSNR, IDDJGRP, IDFSTGRP;
    TNumber KDRAS1, KDRAS2, VILEVVIKT, KDHULL;
    QDate DAHULL, DAKALV, DAINSBET, DABRUNST, DASIN, DAUTG, DAINK, DAFOED;
    TNumber ANLAKT, ANINSBET, KDDRSTAT, ANBRUNSTCY, KDANV;
    bool KDSINBEH = false, KDUTSLAG = false, KDUD = false, KDAMKO = false, KDPAUTG = false;
    QString KDMJKIND;
    TNumber REMJKIND, REKOINDEX, UTFAVK, KDMAN, VIKGMJK;
    QString BENAMN, MEMO;
    bool KDDAKALV = false, KDDAINS = false, KDDASIN = false, KDDAUTG = false, KDDAINK = false;
    // Dam.
    TNumber MIDFOR, MIDBES, MIDONR, MIDFAAR;
    // A sire: the father, or the dam's father.
    struct TSire {
        TNumber KDRAS1, KDRAS2, IDSTAM, IDTJC, IDKODNR, IDFOR, IDBES, IDONR;
    };
    TSire Sire, DamSire;
    // VALFRIDV1 .. VALFRIDV10 (element 0 is slot 1); an empty text is null.
    std::array<QString, 10> VALFRIDV;
    // The calculated fields: the expected calving and the insemination it rests on.
    QDate DABERKALV, DADRGIVINS;
};

// Reads animals from a data set over dv_indakt (every field it lacks stays null).
class TReportAnimalReader {
public:
    explicit TReportAnimalReader(const DataSet &animals);
    // The visible row at a position (0-based) of the data set's order.
    TReportAnimal Read(const DataSet &animals, int row) const;

private:
    std::vector<int> m_index;
};

// The heat-cycle length: ANBRUNSTCY when it is 1 or more, else 21 days.
int CycleLength(const TReportAnimal &animal);

// A test-day row of dv_indpmfod.
struct TTestRow {
    TNumber VIKGMJK, PCFETT, PCPROT, UREA, ANCELLKORR, ANCELL, KDJUVKLASS, VIKGECM, KDHULL, KDAVKAST;
};
// The twelve-month row of dv_indpmaar.
struct TYearRow {
    TNumber VIDKGMJ, PCFETT, PCPROT, VIDKGECM;
};

// The herd's test-day rows of one test number, by birth identity.
QHash<QString, TTestRow> ReadTestRows(const QSqlDatabase &herd, int testNo);
// The herd's twelve-month rows (IDKONAAR 9999) as calculated at a test, by birth identity.
QHash<QString, TYearRow> ReadYearRows(const QSqlDatabase &herd, int testNo);

// A row found by key, null when there is none.
template <typename TRow>
const TRow *FindRow(const QHash<QString, TRow> &rows, const QString &id)
{
    const auto it = rows.constFind(id);
    return it == rows.constEnd() ? nullptr : &it.value();
}

// The options of the herd's BESVAR row that the animal lists read. A missing row or
// field reads as off, a number as 0; a month limit "to" may be unset (no limit).
struct TListOptions {
    // The animal categories of the cow lists and the observation lists.
    bool UTKUPKVIG = false, UTKUPMJK0 = false, UTKUPSIKO = false, UTKUPAMKO = false;
    bool UTOBSKVIG = false, UTOBSMJK0 = false, UTOBSSIKO = false, UTOBSAMKO = false;
    // Young stock: male and female for recruitment and slaughter, steers; the slaughter list.
    bool UTUDREKR1 = false, UTUDSLAKT1 = false, UTUDSTUT = false, UTUDREKR2 = false, UTUDSLAKT2 = false;
    bool UTUDSLLSL = false, UTUDSLLST = false;
    // The lists of the observation report's index 0.
    bool UTSEMINKO = false, UTOMSEMIN = false, UTDRUND = false, UTNEDTR = false, UTSINL = false, UTTILLV = false,
         UTKALV = false;
    int ANDAHENDUD = 0;
    // Month limits: from (null is 0) and to (null is no limit).
    std::optional<int> FMANINSKV, TMANINSKV, FMANSLLKV, TMANSLLKV, FMANSLLTJ, TMANSLLTJ, FMANSLLST, TMANSLLST;
    // The observation lists' day limits.
    int ANDAHEND = 0, ANDAKINSFK = 0, ANDAKINSKO = 0, ANDADRUNKV = 0, ANDADRUNFK = 0, ANDADRUNKO = 0,
        ANDASINFK = 0, ANDASINKO = 0, ANDANEDFK = 0, ANDANEDKO = 0, ANDATILLKV = 0, ANDATILLFK = 0,
        ANDATILLKO = 0;
};
// The options of the data set's current row; defaults without a data set or a row.
TListOptions ReadListOptions(DataSet *besvar);

// A field of the settings row the data set stands on: null without a data set, a row or
// such a field; read as a flag, a value that is no flag is off.
QVariant SettingValue(DataSet *besvar, const char *name);
bool SettingFlagOf(DataSet *besvar, const char *name);

} // namespace Dravell
