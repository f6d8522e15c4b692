// The register pass's part of the animal rows: a register row's birth, breed, indexes,
// dam and sires set on the animal, each column only where it would store something new.
#include "AnimalUpdate.h"
#include "AnimalValues.h"
#include "VariantForms.h"

#include "GlobalsSql.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <memory>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// The columns the register pass reads from a register row, and those it sets on the
// animal; the sire's ("F") and the dam's sire's ("MF") follow as blocks of the same
// columns.
enum TRegisterIn {
    InBirth, InSex, InRunningNo, InHerdbookCategory, InBreed1, InBreed2, InMilkIndexCode, InMilkIndex,
    InCowIndex, InDamAssociation, InDamHerd, InDamNumber, InDamBirthYear, InDamBreed1, InDamBreed2, InName,
    InPurchase, InSireName, InSires
};
enum TSireIn { InStam, InNumber, InAssociation, InSireBreed1, InSireBreed2, InStation, InBull, SireInCount };
const char *const RegisterInNames[InSires] = {
    "DAFOED", "KDKOEN", "IDBONR", "KDHKAT", "KDRAS1", "KDRAS2", "KDMJKIND", "REMJKIND", "REKOINDEX",
    "MIDFOR", "MIDBES", "MIDONR", "MIDFAAR", "MKDRAS1", "MKDRAS2", "BEDJUR", "DAINGANG", "BETJURF"};
const char *const SireInNames[SireInCount] = {"IDSTAM", "IDONR", "IDFOR", "KDRAS1", "KDRAS2", "IDTJCENT", "KDTJUR"};

enum TRegisterOut {
    OutId, OutRunningNo, OutGroup, OutYoung, OutManual, OutHerdbookCategory, OutBirth, OutBreed1, OutBreed2,
    OutUse, OutMilkIndexCode, OutMilkIndex, OutCowIndex, OutDamAssociation, OutDamHerd, OutDamNumber,
    OutDamBirthYear, OutDamBreed1, OutDamBreed2, OutName, OutPurchase, OutSireName, OutSires
};
enum TSireOut {
    OutStam, OutAssociation, OutHerd, OutNumber, OutSireBreed1, OutSireBreed2, OutStation, OutBull, SireOutCount
};
const char *const RegisterOutNames[OutSires] = {
    "IDFODID", "IDBONR", "IDDJGRP", "KDUD", "KDMAN", "KDHKAT", "DAFOED", "KDRAS1", "KDRAS2", "KDANV", "KDMJKIND",
    "REMJKIND", "REKOINDEX", "MIDFOR", "MIDBES", "MIDONR", "MIDFAAR", "MKDRAS1", "MKDRAS2", "BENAMN", "DAINK",
    "FBETJUR"};
const char *const SireOutNames[SireOutCount] = {"IDSTAM", "IDFOR", "IDBES", "IDONR", "KDRAS1", "KDRAS2", "IDTJC", "IDKODNR"};
const char *const SirePrefixes[2] = {"F", "MF"};

// Both values NULL as a read gives it, or both a whole number, or both a real, of the same
// size: the common cases of a register that repeats the herd, told without the general
// comparison.
Q_ALWAYS_INLINE bool SameNumber(const QVariant &now, const QVariant &was)
{
    const QVariant::Private &a = now.data_ptr();
    const QVariant::Private &b = was.data_ptr();
    if (a.is_null && b.is_null)
        return true;
    if (a.is_null || b.is_null || a.typeInterface() != b.typeInterface())
        return false;
    if (a.typeInterface() == QMetaType::fromType<qlonglong>().iface())
        return *static_cast<const qlonglong *>(now.constData()) == *static_cast<const qlonglong *>(was.constData());
    if (a.typeInterface() == QMetaType::fromType<double>().iface())
        return *static_cast<const double *>(now.constData()) == *static_cast<const double *>(was.constData());
    return false;
}

// The text a date was read from in place (yyyy-MM-dd, a year from 1000 on), equal to the
// held text: the date stores as that very text.
bool IsOwnDateText(const QVariant &source, const QDate &date, const QVariant &held)
{
    if (!date.isValid() || TypeIdOf(source) != QMetaType::QString || TypeIdOf(held) != QMetaType::QString)
        return false;
    const QString &text = *static_cast<const QString *>(source.constData());
    const QString &was = *static_cast<const QString *>(held.constData());
    if (text.size() != 10 || was.size() != 10)
        return false;
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    for (int i = 0; i < 10; ++i) {
        const bool digit = units[i] >= u'0' && units[i] <= u'9';
        if ((i == 4 || i == 7) ? units[i] != u'-' : !digit)
            return false;
    }
    return units[0] != u'0' && text == was;
}

} // namespace

// The positions of the register's columns in a register row's index and in an animal
// row's index. The names go to the animal's index as a set would add them; a name a
// register row lacks reads as empty.
struct TAnimalUpdate::TRegisterColumns {
    std::shared_ptr<TColumnIndex> in;
    std::shared_ptr<TColumnIndex> out;
    int inSize = -1;
    int outSize = -1;
    int inAt[InSires + 2 * SireInCount];
    int outAt[OutSires + 2 * SireOutCount];
    // Per set column while rows are kept: whether an int, or a whole real, over the same
    // whole number read is held (-1 until a post's test has told; it depends on the
    // column's type alone).
    signed char intHeld[OutSires + 2 * SireOutCount];
    signed char realHeld[OutSires + 2 * SireOutCount];

    void resolve(const std::shared_ptr<TColumnIndex> &inIndex, const std::shared_ptr<TColumnIndex> &outIndex)
    {
        if (in == inIndex && out == outIndex && inSize == (in ? in->size() : 0) && outSize == out->size())
            return;
        const auto inPosition = [&](const QString &name) { return inIndex ? inIndex->position(name) : -1; };
        for (int i = 0; i < InSires; ++i)
            inAt[i] = inPosition(QLatin1String(RegisterInNames[i]));
        for (int i = 0; i < OutSires; ++i)
            outAt[i] = outIndex->add(QLatin1String(RegisterOutNames[i]));
        for (int s = 0; s < 2; ++s) {
            const QString prefix = QLatin1String(SirePrefixes[s]);
            for (int i = 0; i < SireInCount; ++i)
                inAt[InSires + s * SireInCount + i] = inPosition(prefix + QLatin1String(SireInNames[i]));
            for (int i = 0; i < SireOutCount; ++i)
                outAt[OutSires + s * SireOutCount + i] = outIndex->add(prefix + QLatin1String(SireOutNames[i]));
        }
        std::fill(std::begin(intHeld), std::end(intHeld), -1);
        std::fill(std::begin(realHeld), std::end(realHeld), -1);
        in = inIndex;
        out = outIndex;
        inSize = in ? in->size() : 0;
        outSize = out->size();
    }
};

bool TAnimalUpdate::ApplyRegisterRow(TAnimalRow &animal, const TStagingRow &row) const
{
    if (!animal.values.index())
        animal.values = TNamedRow(std::make_shared<TColumnIndex>());
    if (!m_registerColumns)
        m_registerColumns = std::make_shared<TRegisterColumns>();
    TRegisterColumns &c = *m_registerColumns;
    c.resolve(row.values.index(), animal.values.index());
    TNamedRow &out = animal.values;

    const auto in = [&](int column) -> const QVariant & { return row.values.at(c.inAt[column]); };
    // NULL as a read gives it (a null text) is 0, as its toDouble is.
    const auto number = [&](int column) {
        const QVariant &value = in(column);
        if (value.data_ptr().is_null && TypeIdOf(value) == QMetaType::QString)
            return 0.0;
        return NumberOf(value);
    };
    const auto whole = [&](int column) { return IntOf(in(column)); };
    // A column that holds what the value would store already is left as it is: a register
    // that repeats what the herd has leaves the animal's row as read, with nothing to post.
    // While rows are kept, a value of another type that the column stores as the one held
    // (the integer 0 where 0 was read, a date where its text was read) counts as held.
    const bool storedForms = m_kept && out.index() == m_columns;
    // The memo of a column for a value (an int, or a whole real well inside the range a
    // double holds exactly) equal to the whole number held; none for any other pair.
    const auto sameWholeMemo = [&](int column, int type, const QVariant &value, const QVariant &held) -> signed char * {
        if (TypeIdOf(held) != QMetaType::LongLong || IsNullValue(held) || IsNullValue(value))
            return nullptr;
        const qlonglong whole = *static_cast<const qlonglong *>(held.constData());
        if (type == QMetaType::Int)
            return *static_cast<const int *>(value.constData()) == whole ? &c.intHeld[column] : nullptr;
        if (type == QMetaType::Double) {
            const double real = *static_cast<const double *>(value.constData());
            return real > -1e15 && real < 1e15 && real == double(whole) && qlonglong(real) == whole
                       ? &c.realHeld[column]
                       : nullptr;
        }
        return nullptr;
    };
    // source: for a date, the register's value it was read from.
    const auto set = [&](int column, const QVariant &value, const QVariant *source = nullptr) {
        const int at = c.outAt[column];
        if (out.has(at)) {
            const QVariant &held = out.at(at);
            if (SameNumber(value, held) || !AnimalValueDiffers(value, held))
                return;
            if (storedForms && keptColumn(at)) {
                const int type = TypeIdOf(value);
                if (type == QMetaType::QDate && TypeIdOf(held) == QMetaType::QString && keptColumnTyped(at)) {
                    const QDate &date = *static_cast<const QDate *>(value.constData());
                    if (source && IsOwnDateText(*source, date, held))
                        return;
                    if (date.year() >= 1000 && date.year() <= 9999 &&
                        IsStoredDateText(date, *static_cast<const QString *>(held.constData())))
                        return;
                } else if (signed char *known = sameWholeMemo(column, type, value, held)) {
                    // Whether the column holds the int or whole real as the same whole
                    // number read depends on its type alone: asked once per column.
                    if (*known < 0)
                        *known = writesNewValue(at, value, held) ? 0 : 1;
                    if (*known)
                        return;
                } else if (!writesNewValue(at, value, held)) {
                    return;
                }
            }
        }
        out.setAt(at, value);
    };
    static const QVariant empty;
    const auto valueOrEmpty = [&](bool taken, int column) -> const QVariant & { return taken ? in(column) : empty; };

    const QDate birth = DateOf(in(InBirth));
    const int sex = whole(InSex);
    if (animal.isNew) {
        // Only an animal already born, male or female, joins the herd from the register.
        if (!birth.isValid() || birth > QDate::currentDate() || (sex != 1 && sex != 2))
            return false;
        set(OutId, row.registerAnimalId());
        set(OutRunningNo, in(InRunningNo));
        set(OutGroup, 0);
        set(OutYoung, Flag(true));
    }
    set(OutManual, 0);
    set(OutHerdbookCategory, valueOrEmpty(number(InHerdbookCategory) > 0, InHerdbookCategory));
    set(OutBirth, Bound(birth), &in(InBirth));
    set(OutBreed1, valueOrEmpty(!StagingValueBlank(in(InBreed1)), InBreed1));
    set(OutBreed2, valueOrEmpty(!StagingValueBlank(in(InBreed2)), InBreed2));
    if (out.at(c.outAt[OutUse]).isNull() && (sex == 1 || sex == 2))
        set(OutUse, sex == 1 ? 2 : 1);

    set(OutMilkIndexCode, in(InMilkIndexCode));
    set(OutMilkIndex, valueOrEmpty(!StagingValueBlank(in(InMilkIndex)), InMilkIndex));
    set(OutCowIndex, valueOrEmpty(!StagingValueBlank(in(InCowIndex)), InCowIndex));

    // The sire's or the dam's sire's identity: known only by the herd-book number, or by
    // association (52 stored as 0), herd (the herd-book number) and number.
    const auto setSire = [&](int s) {
        const int i = InSires + s * SireInCount;
        const int o = OutSires + s * SireOutCount;
        const double herdBook = number(i + InStam);
        if (whole(i + InNumber) == 0 && herdBook > 0) {
            set(o + OutStam, in(i + InStam));
        } else {
            set(o + OutStam, QVariant());
            set(o + OutAssociation, whole(i + InAssociation) == 52 ? QVariant(0) : in(i + InAssociation));
            if (herdBook > 0)
                set(o + OutHerd, qRound(herdBook));
            if (whole(i + InNumber) > 0)
                set(o + OutNumber, in(i + InNumber));
        }
        for (const int breed : {InSireBreed1, InSireBreed2})
            if (number(i + breed) > 0)
                set(o + breed - InSireBreed1 + OutSireBreed1, in(i + breed));
    };
    // The AI station and bull code come as a pair or not at all.
    const auto setBullCode = [&](int s) {
        const int i = InSires + s * SireInCount;
        const int o = OutSires + s * SireOutCount;
        const bool both = number(i + InStation) > 0 && number(i + InBull) > 0;
        set(o + OutStation, valueOrEmpty(both, i + InStation));
        set(o + OutBull, valueOrEmpty(both, i + InBull));
    };

    setSire(0);
    set(OutDamAssociation, in(InDamAssociation));
    if (number(InDamHerd) > 0)
        set(OutDamHerd, in(InDamHerd));
    if (number(InDamNumber) > 0)
        set(OutDamNumber, in(InDamNumber));
    set(OutDamBirthYear, in(InDamBirthYear));
    if (number(InDamBreed1) > 0)
        set(OutDamBreed1, in(InDamBreed1));
    if (number(InDamBreed2) > 0)
        set(OutDamBreed2, in(InDamBreed2));
    setSire(1);

    if (!StagingValueBlank(in(InName)))
        set(OutName, in(InName));
    const QDate purchase = DateOf(in(InPurchase));
    if (purchase.isValid())
        set(OutPurchase, Bound(purchase), &in(InPurchase));
    setBullCode(0);
    setBullCode(1);
    set(OutSireName, in(InSireName));
    return true;
}

} // namespace Dravell
