/*
 * Reads the newest tests and their cows from the herd database and counts each group's cows by
 * urea class, keeping the result per group and test. The path runs from ReadUreaTestSlots to one
 * slot, then ReadUreaAnimals fetches that slot's cows and CountUreaGroup sorts them into one group
 * at a time. A counted slot is not counted again until ClearSlots or Clear resets it, so a changed
 * range or grouping takes effect only after that reset. In memory -1 stands for an open bound or
 * an empty count; a bound of -1 is stored as NULL in dv_besvar.
 */
#include "BesureaGrp.h"

#include "BelplanTables.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "GlobalsSql.h"

#include <cmath>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// The index is the grouping code, so the order must match the switch in CountUreaGroup. The number
// is the highest bound ParseUreaRange accepts.
const TUreaGrouping UreaGroupings[5] = {
    {"Platsnummer", "&Platsnummer", 999},
    {"Kalvningsnummer", "&Kalvningsnummer", 99},
    {"Avkastning kg ECM", "Avkastning kg &ECM", 99},
    {"Avkastning kg mjölk", "Avkastning kg &mjölk", 99},
    {"Dagar efter kalvning", "&Dagar efter kalvning", 999},
};

std::optional<double> ureaOptional(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

// A code outside 0..4 gets the first entry, which keeps the index inside the array.
const TUreaGrouping &UreaGrouping(int code) { return UreaGroupings[code >= 0 && code <= 4 ? code : 0]; }

void TBesUreaGrp::Clear()
{
    Groups = {};
    for (int g = 1; g <= UreaGroups; ++g)
        ClearSlots(g);
}

void TBesUreaGrp::ClearSlots(int g)
{
    for (TSlot &slot : Slots[size_t(g - 1)])
        slot = TSlot();
}

std::optional<int> TBesUreaGrp::SumKor(int s) const
{
    // Starts unset so that a slot without counted cows gives none instead of 0. Totals 12, -1 and
    // 5 give 17; a cow that fits two overlapping groups is in both totals.
    std::optional<int> sum;
    for (int g = 1; g <= UreaGroups; ++g)
        if (Slot(g, s).Total >= 0)
            sum = sum.value_or(0) + Slot(g, s).Total;
    return sum;
}

QString TBesUreaGrp::RangeText(int g) const
{
    const TGroup &group = Group(g);
    QString text;
    if (group.From >= 0)
        text = QString::number(group.From) + u' ';
    text += group.To >= 0 ? QStringLiteral("- ") + QString::number(group.To) : QStringLiteral("-");
    return text;
}

std::vector<TUreaTestSlot> ReadUreaTestSlots(const QSqlDatabase &herd)
{
    std::vector<TUreaTestSlot> tests;
    // Descending order with the limit picks the newest tests, and inserting each at the front
    // turns them to oldest first.
    auto rows = Select(herd, QStringLiteral("SELECT IDPNR, DAPROVMJK FROM dv_bespm ORDER BY IDPNR DESC LIMIT 12"));
    while (rows.next())
        tests.insert(tests.begin(), TUreaTestSlot{int(std::lround(rows.value(0).toDouble())), DateOf(rows.value(1))});
    return tests;
}

QString UreaSlotText(const TUreaTestSlot &slot, const std::array<QString, 12> &monthNames)
{
    const int month = YearMonthMonth(PnrToYearMonth(slot.Pnr));
    return u' ' + (month >= 1 && month <= 12 ? monthNames[size_t(month - 1)] : QString()) + u' ';
}

std::vector<TUreaAnimal> ReadUreaAnimals(TGlobals &globals, const TUreaTestSlot &slot, int grouping)
{
    std::vector<TUreaAnimal> animals;
    auto rows = Select(globals.Db().HerdConnection(),
                       QStringLiteral("SELECT a.IDFODID, a.PTSNR, a.DAKALV, a.DAUTG, p.ANLAKT, p.VIKGMJK, p.VIKGECM, "
                                      "p.UREA FROM dv_indakt a INNER JOIN dv_indpmfod p ON a.IDFODID = p.IDFODID "
                                      "WHERE COALESCE(a.KDUD, 0) = 0 AND COALESCE(a.ANLAKT, 0) > 0 AND p.IDPNR = ? "
                                      "ORDER BY a.IDBONR"),
                       {slot.Pnr});
    while (rows.next()) {
        TUreaAnimal a;
        a.FodId = rows.value(0).toString();
        a.Ptsnr = ureaOptional(rows.value(1));
        a.Dakalv = DateOf(rows.value(2));
        a.Dautg = DateOf(rows.value(3));
        a.Anlakt = ureaOptional(rows.value(4));
        a.Milk = ureaOptional(rows.value(5));
        a.Ecm = ureaOptional(rows.value(6));
        a.Urea = ureaOptional(rows.value(7));
        animals.push_back(std::move(a));
    }
    if (grouping != 4)
        return animals;
    for (TUreaAnimal &a : animals) {
        // A calving on 1 March and a test on 11 March give 10 days. A calving on the test day
        // itself fails this comparison and goes to the journal lookup below.
        if (a.Dakalv.isValid() && slot.Date.isValid() && a.Dakalv < slot.Date) {
            a.DaysAfterCalving = int(a.Dakalv.daysTo(slot.Date));
            continue;
        }
        // A calving after the test: the cow is placed by her calving before it.
        QDate previous;
        // Without an earlier calving the days stay unset, and CountUreaGroup then keeps the cow
        // out of a group with a bound.
        if (slot.Date.isValid() && globals.GetPreviousEventDate(2, a.FodId, slot.Date, previous))
            a.DaysAfterCalving = int(previous.daysTo(slot.Date));
    }
    return animals;
}

// Missing or negative gives 0, 0.4 and 1.8 give 1, 4.7 gives 4, and 12 gives 10. A result other
// than 0, minus one, is a valid index into Counts.
int UreaClass(std::optional<double> urea)
{
    if (!urea || *urea < 0)
        return 0;
    if (*urea >= 10)
        return 10;
    if (*urea <= 1)
        return 1;
    return int(std::floor(*urea));
}

void CountUreaGroup(TBesUreaGrp &grp, int g, int s, const std::vector<TUreaAnimal> &animals, int grouping,
                    const QDate &periodStart)
{
    const TBesUreaGrp::TGroup &group = grp.Group(g);
    TBesUreaGrp::TSlot &slot = grp.Slot(g, s);
    if (!group.Defined || slot.Computed)
        return;
    std::array<int, UreaClasses> counts{};
    int total = 0;
    // With a period starting on 1 May the limit is 30 April: a cow that left that day is skipped,
    // one that left on 1 May still counts. Without a valid start no cow is skipped for leaving.
    const QDate departedBefore = periodStart.isValid() ? periodStart.addDays(-1) : QDate();
    for (const TUreaAnimal &a : animals) {
        if (a.Dautg.isValid() && departedBefore.isValid() && a.Dautg <= departedBefore)
            continue;
        // In groupings 0 to 3 a missing value is taken as 0, so the cow fits "-50" but not "5-".
        // Missing days after calving stay unset instead.
        std::optional<double> value;
        switch (grouping) {
        case 0: value = a.Ptsnr.value_or(0); break;
        case 1: value = a.Anlakt.value_or(0); break;
        case 2: value = a.Ecm.value_or(0); break;
        case 3: value = RoundToDecimals(0, a.Milk.value_or(0)); break;
        default:
            if (a.DaysAfterCalving)
                value = *a.DaysAfterCalving;
            break;
        }
        // An open side accepts even an unset value; a set side needs a value, and the bounds
        // themselves belong to the range.
        const bool fromOk = group.From == -1 || (value && *value >= group.From);
        const bool toOk = group.To == -1 || (value && *value <= group.To);
        if (!fromOk || !toOk)
            continue;
        // A cow without a countable urea value is left out of the total too, so Total equals the
        // sum of the classes.
        const int cls = UreaClass(a.Urea);
        if (cls == 0)
            continue;
        ++counts[size_t(cls - 1)];
        ++total;
    }
    // Zero is stored as -1, the mark for nothing to show. Computed is set below even when no cow
    // was counted, so an empty slot is not scanned again.
    for (int c = 0; c < UreaClasses; ++c)
        slot.Counts[size_t(c)] = counts[size_t(c)] > 0 ? counts[size_t(c)] : -1;
    slot.Total = total > 0 ? total : -1;
    slot.Computed = true;
}

bool ParseUreaRange(const QString &text, int grouping, int &from, int &to, QString &message)
{
    QString fromText, toText;
    SplitRangeText(text, fromText, toText);
    const int high = UreaGrouping(grouping).High;
    int values[2] = {-1, -1};
    const QString parts[2] = {fromText.trimmed(), toText.trimmed()};
    for (int i = 0; i < 2; ++i) {
        if (parts[i].isEmpty())
            continue;
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        if (!ok || v < 0 || v > high) {
            message = FormatRangeError(parts[i], QString(), QStringLiteral("0"), QString::number(high), 3);
            return false;
        }
        values[i] = v;
    }
    if (values[0] >= 0 && values[1] >= 0 && values[0] > values[1]) {
        message = UreaRangeOrderMessage;
        return false;
    }
    // The bounds are written last, so a rejected text leaves the caller's values as they were.
    from = values[0];
    to = values[1];
    return true;
}

void LoadGroupBounds(const QSqlDatabase &herd, TBesUreaGrp &grp)
{
    try {
        QStringList columns;
        for (int g = 1; g <= UreaGroups; ++g)
            columns << QStringLiteral("BUFOM%1").arg(g) << QStringLiteral("BUTOM%1").arg(g);
        auto row = Select(herd, QStringLiteral("SELECT %1 FROM dv_besvar ORDER BY rowid LIMIT 1").arg(columns.join(u',')));
        if (!row.next())
            return;
        for (int g = 1; g <= UreaGroups; ++g) {
            TBesUreaGrp::TGroup &group = grp.Group(g);
            // The columns alternate from and to, as joined above: group 3 is read from indexes 4
            // and 5.
            const QVariant from = row.value((g - 1) * 2), to = row.value((g - 1) * 2 + 1);
            group.From = from.isNull() ? -1 : int(std::lround(from.toDouble()));
            group.To = to.isNull() ? -1 : int(std::lround(to.toDouble()));
            group.OldFrom = group.From;
            group.OldTo = group.To;
            group.Defined = !(group.From == -1 && group.To == -1);
        }
    } catch (const std::exception &) {
        // The groups stay unset.
    }
}

void SaveGroupBounds(const QSqlDatabase &herd, const TBesUreaGrp &grp)
{
    std::vector<std::pair<const char *, QVariant>> columns;
    // The column list holds bare pointers into these names, so they are static and outlive the
    // write.
    static const std::array<QByteArray, UreaGroups * 2> names = [] {
        std::array<QByteArray, UreaGroups * 2> n;
        for (int g = 1; g <= UreaGroups; ++g) {
            n[size_t((g - 1) * 2)] = "BUFOM" + QByteArray::number(g);
            n[size_t((g - 1) * 2 + 1)] = "BUTOM" + QByteArray::number(g);
        }
        return n;
    }();
    for (int g = 1; g <= UreaGroups; ++g) {
        const TBesUreaGrp::TGroup &group = grp.Group(g);
        columns.emplace_back(names[size_t((g - 1) * 2)].constData(), group.From < 0 ? QVariant() : QVariant(group.From));
        columns.emplace_back(names[size_t((g - 1) * 2 + 1)].constData(), group.To < 0 ? QVariant() : QVariant(group.To));
    }
    try {
        WriteFirstRow(herd, QStringLiteral("dv_besvar"), columns);
    } catch (const std::exception &) {
        // Ranges that cannot be stored are entered again next time.
    }
}

} // namespace Dravell
