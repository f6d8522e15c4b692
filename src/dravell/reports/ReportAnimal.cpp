/*
 * Turns rows of the herd database into plain records that no longer depend on a data set or query.
 * TReportAnimalReader looks up the field positions once when built, and Read then uses them for a
 * row, so both must be given data sets with the same field order. ReadTestRows and ReadYearRows
 * run a query for one test number and key the result by IDFODID, ready for FindRow. The settings
 * functions read the row the BESVAR data set currently stands on and do not move it. The small
 * converters shared by these paths turn null, absent or unconvertible values into null, no date or
 * off.
 */
#include "ReportAnimal.h"

#include "DataSet.h"
#include "DataSetSql.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "SwedishFormat.h"

#include <cmath>

namespace Dravell {

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Null and a real 0 give the same
// result; test the TNumber itself where they must differ.
int Int(const TNumber &n) { return n ? int(std::lround(*n)) : 0; }

QString NumberText(const TNumber &n) { return n ? SwedishFormat::NumberTrimmed(*n, 10) : QString(); }

// The 0.0 for a missing date makes it compare as earlier than any date after the zero day, so
// callers that treat "no date" separately have to test for it.
double DateDayNumber(const QDate &date)
{
    return date.isValid() ? DateToDayNumber(date) : 0.0;
}

int CycleLength(const TReportAnimal &animal)
{
    // Rounding comes before the test: 0.5 becomes 1 and is accepted, while 0.4 becomes 0 and gives
    // 21, as null does.
    const int length = Int(animal.ANBRUNSTCY);
    return length >= 1 ? length : 21;
}

namespace {

// The fields of dv_indakt the record holds, in the reader's order.
enum TAnimalField {
    // The values index both AnimalFieldNames and m_index. afVALFRIDV1 has to stay last of the
    // named fields, because it is also the length of the name table and the first of ten
    // consecutive slots that have no enumerators of their own.
    afIDFODID, afIDBONR, afPTSNR, afIDDJGRP, afIDFSTGRP, afKDRAS1, afKDRAS2, afVILEVVIKT, afKDHULL, afDAHULL,
    afDAKALV, afDAINSBET, afDABRUNST, afDASIN, afDAUTG, afDAINK, afDAFOED, afANLAKT, afANINSBET, afKDDRSTAT,
    afANBRUNSTCY, afKDANV, afKDSINBEH, afKDUTSLAG, afKDUD, afKDAMKO, afKDPAUTG, afKDMJKIND, afREMJKIND,
    afREKOINDEX, afUTFAVK, afKDMAN, afVIKGMJK, afBENAMN, afMEMO, afKDDAKALV, afKDDAINS, afKDDASIN, afKDDAUTG,
    afKDDAINK, afMIDFOR, afMIDBES, afMIDONR, afMIDFAAR, afFKDRAS1, afFKDRAS2, afFIDSTAM, afFIDTJC, afFIDKODNR,
    afFIDFOR, afFIDBES, afFIDONR, afMFKDRAS1, afMFKDRAS2, afMFIDSTAM, afMFIDTJC, afMFIDKODNR, afMFIDFOR,
    afMFIDBES, afMFIDONR, afVALFRIDV1, afFieldCount = afVALFRIDV1 + 10
};

// Matched to TAnimalField by position alone. A name added, removed or moved here without the same
// change in the enum makes the later fields read each other's columns, and a name left out at the
// end leaves a null pointer in the table.
const char *const AnimalFieldNames[afVALFRIDV1] = {
    "IDFODID", "IDBONR", "PTSNR", "IDDJGRP", "IDFSTGRP", "KDRAS1", "KDRAS2", "VILEVVIKT", "KDHULL", "DAHULL",
    "DAKALV", "DAINSBET", "DABRUNST", "DASIN", "DAUTG", "DAINK", "DAFOED", "ANLAKT", "ANINSBET", "KDDRSTAT",
    "ANBRUNSTCY", "KDANV", "KDSINBEH", "KDUTSLAG", "KDUD", "KDAMKO", "KDPAUTG", "KDMJKIND", "REMJKIND",
    "REKOINDEX", "UTFAVK", "KDMAN", "VIKGMJK", "BENAMN", "MEMO", "KDDAKALV", "KDDAINS", "KDDASIN", "KDDAUTG",
    "KDDAINK", "MIDFOR", "MIDBES", "MIDONR", "MIDFAAR", "FKDRAS1", "FKDRAS2", "FIDSTAM", "FIDTJC", "FIDKODNR",
    "FIDFOR", "FIDBES", "FIDONR", "MFKDRAS1", "MFKDRAS2", "MFIDSTAM", "MFIDTJC", "MFIDKODNR", "MFIDFOR",
    "MFIDBES", "MFIDONR"};

TNumber animalNumberOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? TNumber(d) : std::nullopt;
}

// A flag as the data set or a settings row gives it; a value that is no flag is off.
bool animalFlagOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return false;
    // An exception is stopped here so that one odd value costs only its own flag and not the
    // reading of the whole row.
    try {
        return TGlobals::SettingFlag(v);
    } catch (const std::exception &) {
        return false;
    }
}

// A whole number of a settings row; a value that is no number is unset.
std::optional<int> settingWholeOf(const QVariant &v)
{
    // Blank text counts as unset and is sorted out before the conversion is tried.
    if (v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    try {
        return int(TGlobals::SettingInteger(v));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString animalTextOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Accepts a date, a date with time, or text. What cannot be read comes back as an invalid QDate,
// which DateDayNumber turns into 0.
QDate animalDateOf(const QVariant &v)
{
    if (v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Ten characters are exactly the length of YYYY-MM-DD, so a time that follows the date in the
    // text is cut off before parsing.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

// Resolving the names here spares Read a search by name for every field of every row. A field the
// data set lacks is kept as a negative index, which Read understands.
TReportAnimalReader::TReportAnimalReader(const DataSet &animals) : m_index(afFieldCount, -1)
{
    for (int f = 0; f < afVALFRIDV1; ++f)
        m_index[size_t(f)] = animals.fieldIndex(QString::fromLatin1(AnimalFieldNames[f]));
    // The slot names count from 1 while the indexes count from 0: slot 0 looks up VALFRIDV1 and
    // slot 9 looks up VALFRIDV10.
    for (int slot = 0; slot < 10; ++slot)
        m_index[size_t(afVALFRIDV1 + slot)] = animals.fieldIndex(QStringLiteral("VALFRIDV") + QString::number(slot + 1));
}

TReportAnimal TReportAnimalReader::Read(const DataSet &animals, int row) const
{
    // An absent field yields an invalid QVariant, which the converters below treat just like a
    // null, so no assignment needs a check of its own.
    const auto v = [&](int field) {
        const int index = m_index[size_t(field)];
        return index < 0 ? QVariant() : animals.valueAt(row, index);
    };
    const auto n = [&](int field) { return animalNumberOf(v(field)); };
    const auto d = [&](int field) { return animalDateOf(v(field)); };
    const auto b = [&](int field) { return animalFlagOf(v(field)); };
    const auto t = [&](int field) { return animalTextOf(v(field)); };

    // DABERKALV and DADRGIVINS are calculated fields and leave this method still invalid.
    TReportAnimal a;
    a.IDFODID = t(afIDFODID);
    a.IDBONR = n(afIDBONR);
    a.PTSNR = n(afPTSNR);
    a.IDDJGRP = n(afIDDJGRP);
    a.IDFSTGRP = n(afIDFSTGRP);
    a.KDRAS1 = n(afKDRAS1);
    a.KDRAS2 = n(afKDRAS2);
    a.VILEVVIKT = n(afVILEVVIKT);
    a.KDHULL = n(afKDHULL);
    a.DAHULL = d(afDAHULL);
    a.DAKALV = d(afDAKALV);
    a.DAINSBET = d(afDAINSBET);
    a.DABRUNST = d(afDABRUNST);
    a.DASIN = d(afDASIN);
    a.DAUTG = d(afDAUTG);
    a.DAINK = d(afDAINK);
    a.DAFOED = d(afDAFOED);
    a.ANLAKT = n(afANLAKT);
    a.ANINSBET = n(afANINSBET);
    a.KDDRSTAT = n(afKDDRSTAT);
    a.ANBRUNSTCY = n(afANBRUNSTCY);
    a.KDANV = n(afKDANV);
    a.KDSINBEH = b(afKDSINBEH);
    a.KDUTSLAG = b(afKDUTSLAG);
    a.KDUD = b(afKDUD);
    a.KDAMKO = b(afKDAMKO);
    a.KDPAUTG = b(afKDPAUTG);
    a.KDMJKIND = t(afKDMJKIND);
    a.REMJKIND = n(afREMJKIND);
    a.REKOINDEX = n(afREKOINDEX);
    a.UTFAVK = n(afUTFAVK);
    a.KDMAN = n(afKDMAN);
    a.VIKGMJK = n(afVIKGMJK);
    a.BENAMN = t(afBENAMN);
    a.MEMO = t(afMEMO);
    a.KDDAKALV = b(afKDDAKALV);
    a.KDDAINS = b(afKDDAINS);
    a.KDDASIN = b(afKDDASIN);
    a.KDDAUTG = b(afKDDAUTG);
    a.KDDAINK = b(afKDDAINK);
    a.MIDFOR = n(afMIDFOR);
    a.MIDBES = n(afMIDBES);
    a.MIDONR = n(afMIDONR);
    a.MIDFAAR = n(afMIDFAAR);
    // Filled by position, so the order must follow the members of TSire; since they are all
    // TNumber, a swap would compile without complaint. DamSire below uses the same order with the
    // MF fields.
    a.Sire = {n(afFKDRAS1), n(afFKDRAS2), n(afFIDSTAM), n(afFIDTJC), n(afFIDKODNR), n(afFIDFOR), n(afFIDBES),
              n(afFIDONR)};
    a.DamSire = {n(afMFKDRAS1), n(afMFKDRAS2), n(afMFIDSTAM), n(afMFIDTJC), n(afMFIDKODNR), n(afMFIDFOR),
                 n(afMFIDBES), n(afMFIDONR)};
    for (int slot = 0; slot < 10; ++slot)
        a.VALFRIDV[size_t(slot)] = t(afVALFRIDV1 + slot);
    return a;
}

namespace {

// Runs a statement of ours with bound values and hands each row to `take`.
template <typename TTake>
void readKeyedRows(const QSqlDatabase &herd, const QString &sql, const QVariantList &values, TTake take)
{
    // The values are bound to the question marks in list order, so the list must follow the order
    // of the conditions in the statement.
    SqliteStatement st(herd, sql);
    st.bindAll(values);
    while (st.step())
        take(st);
}

// Goes through animalNumberOf so that a null column stays null and does not become 0.
TNumber keyedRowNumber(const SqliteStatement &st, int column) { return animalNumberOf(st.value(column, FieldType::Float)); }

} // namespace

QHash<QString, TTestRow> ReadTestRows(const QSqlDatabase &herd, int testNo)
{
    QHash<QString, TTestRow> rows;
    readKeyedRows(herd,
             QStringLiteral("SELECT IDFODID, VIKGMJK, PCFETT, PCPROT, UREA, ANCELLKORR, ANCELL, KDJUVKLASS, VIKGECM, "
                            "KDHULL, KDAVKAST FROM dv_indpmfod WHERE IDPNR = ?"),
             {testNo}, [&](const SqliteStatement &st) {
                 // The subscript creates the entry when the identity is new; should an identity
                 // occur twice, the later row overwrites the earlier one.
                 TTestRow &r = rows[st.value(0, FieldType::Text).toString()];
                 // Columns 1 to 10 of the SELECT fill TTestRow in member order, so the column list
                 // and the struct have to be changed together.
                 r = {keyedRowNumber(st, 1), keyedRowNumber(st, 2), keyedRowNumber(st, 3), keyedRowNumber(st, 4),
                      keyedRowNumber(st, 5), keyedRowNumber(st, 6), keyedRowNumber(st, 7), keyedRowNumber(st, 8),
                      keyedRowNumber(st, 9), keyedRowNumber(st, 10)};
             });
    return rows;
}

QHash<QString, TYearRow> ReadYearRows(const QSqlDatabase &herd, int testNo)
{
    QHash<QString, TYearRow> rows;
    readKeyedRows(herd,
             QStringLiteral("SELECT IDFODID, VIDKGMJ, PCFETT, PCPROT, VIDKGECM FROM dv_indpmaar "
                            "WHERE IDKONAAR = ? AND PNRUPD = ?"),
             {9999, testNo}, [&](const SqliteStatement &st) {
                 // As with the test rows, the last row of an identity wins, and columns 1 to 4
                 // follow the member order of TYearRow.
                 rows.insert(st.value(0, FieldType::Text).toString(),
                             {keyedRowNumber(st, 1), keyedRowNumber(st, 2), keyedRowNumber(st, 3), keyedRowNumber(st, 4)});
             });
    return rows;
}

QVariant SettingValue(DataSet *besvar, const char *name)
{
    // The pointer and the state of the data set are tested before any field is touched; an unknown
    // field name then gives the same null as a missing row.
    if (!besvar || !besvar->isActive() || besvar->isEmpty())
        return QVariant();
    const int index = besvar->fieldIndex(QString::fromLatin1(name));
    return index < 0 ? QVariant() : besvar->value(index);
}

bool SettingFlagOf(DataSet *besvar, const char *name) { return animalFlagOf(SettingValue(besvar, name)); }

TListOptions ReadListOptions(DataSet *besvar)
{
    TListOptions o;
    // Without a row the defaults of TListOptions stand: flags off, day counts 0 and month limits
    // unset.
    if (!besvar || !besvar->isActive() || besvar->isEmpty())
        return o;
    const auto value = [besvar](const char *name) { return SettingValue(besvar, name); };
    const auto flag = [besvar](const char *name) { return SettingFlagOf(besvar, name); };
    // An unset number becomes 0 here, while limit below keeps it unset. The month limits need that
    // difference, because a "to" of 0 is a real limit and an unset one means no limit.
    const auto whole = [&](const char *name) { return settingWholeOf(value(name)).value_or(0); };
    const auto limit = [&](const char *name) { return settingWholeOf(value(name)); };
    o.UTKUPKVIG = flag("UTKUPKVIG");
    o.UTKUPMJK0 = flag("UTKUPMJK0");
    o.UTKUPSIKO = flag("UTKUPSIKO");
    o.UTKUPAMKO = flag("UTKUPAMKO");
    o.UTOBSKVIG = flag("UTOBSKVIG");
    o.UTOBSMJK0 = flag("UTOBSMJK0");
    o.UTOBSSIKO = flag("UTOBSSIKO");
    o.UTOBSAMKO = flag("UTOBSAMKO");
    o.UTUDREKR1 = flag("UTUDREKR1");
    o.UTUDSLAKT1 = flag("UTUDSLAKT1");
    o.UTUDSTUT = flag("UTUDSTUT");
    o.UTUDREKR2 = flag("UTUDREKR2");
    o.UTUDSLAKT2 = flag("UTUDSLAKT2");
    o.UTUDSLLSL = flag("UTUDSLLSL");
    o.UTUDSLLST = flag("UTUDSLLST");
    o.UTSEMINKO = flag("UTSEMINKO");
    o.UTOMSEMIN = flag("UTOMSEMIN");
    o.UTDRUND = flag("UTDRUND");
    o.UTNEDTR = flag("UTNEDTR");
    o.UTSINL = flag("UTSINL");
    o.UTTILLV = flag("UTTILLV");
    o.UTKALV = flag("UTKALV");
    o.ANDAHENDUD = whole("ANDAHENDUD");
    o.FMANINSKV = limit("FMANINSKV");
    o.TMANINSKV = limit("TMANINSKV");
    o.FMANSLLKV = limit("FMANSLLKV");
    o.TMANSLLKV = limit("TMANSLLKV");
    o.FMANSLLTJ = limit("FMANSLLTJ");
    o.TMANSLLTJ = limit("TMANSLLTJ");
    o.FMANSLLST = limit("FMANSLLST");
    o.TMANSLLST = limit("TMANSLLST");
    o.ANDAHEND = whole("ANDAHEND");
    o.ANDAKINSFK = whole("ANDAKINSFK");
    o.ANDAKINSKO = whole("ANDAKINSKO");
    o.ANDADRUNKV = whole("ANDADRUNKV");
    o.ANDADRUNFK = whole("ANDADRUNFK");
    o.ANDADRUNKO = whole("ANDADRUNKO");
    o.ANDASINFK = whole("ANDASINFK");
    o.ANDASINKO = whole("ANDASINKO");
    o.ANDANEDFK = whole("ANDANEDFK");
    o.ANDANEDKO = whole("ANDANEDKO");
    o.ANDATILLKV = whole("ANDATILLKV");
    o.ANDATILLFK = whole("ANDATILLFK");
    o.ANDATILLKO = whole("ANDATILLKO");
    return o;
}

} // namespace Dravell
