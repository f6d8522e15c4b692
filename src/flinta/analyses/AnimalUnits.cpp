/*
 * Works out animal units by walking each animal's barn journal as a series of stays and sharing
 * the days of every stay among three age bands. CalcAnimalUnits first reads the factors, first
 * calvings and journal rows into memory, then lists the animals and sets two band limits for each.
 * AnimalUnitPeriodDays adds each stay to one TAnimalUnitBands, whose limits change per animal
 * while its sums run on over the herd. AnimalUnitTotals finally turns the summed days into units.
 */
#include "AnimalUnits.h"

#include "BoundQuery.h"
#include "Errors.h"

#include <QCoreApplication>
#include <QHash>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace Flinta {

namespace {

// Only the first ten characters are read, so a time after the date does no harm: "2024-05-01
// 00:00:00" gives 1 May 2024. Null or unreadable text gives an invalid date, which callers test
// with isValid.
QDate dateOf(const QVariant &value)
{
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// Joins the four identity parts into one hash key. The text is trimmed and the numbers are
// normalised, so that 1234 and "1234.0" in IDBES give the same key in whichever table they stand.
QString animalKey(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr, const QVariant &idfaar)
{
    return idfor.toString().trimmed() + u'|' + QString::number(qRound64(idbes.toDouble())) + u'|'
           + QString::number(idonr.toLongLong()) + u'|' + QString::number(idfaar.toLongLong());
}

struct JournalRow {
    bool arrival = false;
    bool dayAfter = false; // arrivals by purchase and birth count from the next day
    QDate date;
};

} // namespace

// Each column is tested for null by itself, so a partly filled row keeps the defaults for the
// rest, while a stored 0 is taken as 0. Without a row all defaults apply.
TAnimalUnitFactors ReadAnimalUnitFactors(const QSqlDatabase &herd)
{
    TAnimalUnitFactors factors;
    QSqlQuery row = SelectBound(herd, QStringLiteral("SELECT AALDER, BALDER, AFAKTOR, BFAKTOR, CFAKTOR FROM yr_dje"
                                                     " ORDER BY rowid LIMIT 1"));
    if (!row.next())
        return factors;
    if (!row.value(0).isNull())
        factors.AgeA = row.value(0).toInt();
    if (!row.value(1).isNull())
        factors.AgeB = row.value(1).toInt();
    if (!row.value(2).isNull())
        factors.FactorA = row.value(2).toDouble();
    if (!row.value(3).isNull())
        factors.FactorB = row.value(3).toDouble();
    if (!row.value(4).isNull())
        factors.FactorC = row.value(4).toDouble();
    return factors;
}

TAnimalUnits AnimalUnitTotals(const TAnimalUnitBands &bands, const TAnimalUnitFactors &factors, qint64 periodDays,
                              double ewes, double area)
{
    TAnimalUnits result;
    // Animal-days divided by period days give the average number of animals: 3650 days in band B
    // over 365 days are 10 animals, and with factor 0.6 they make 6.0 units. A period without days
    // leaves the band units at 0, but the ewes still count.
    if (periodDays > 0) {
        result.UnitsA = factors.FactorA * (double(bands.DaysA) / double(periodDays));
        result.UnitsB = factors.FactorB * (double(bands.DaysB) / double(periodDays));
        result.UnitsC = factors.FactorC * (double(bands.DaysC) / double(periodDays));
    }
    result.AnimalsA = bands.AnimalsA;
    result.AnimalsB = bands.AnimalsB;
    result.AnimalsC = bands.AnimalsC;
    result.EweUnits = ewes * 0.15;
    result.Ewes = int(std::lround(ewes));
    result.Total = result.UnitsA + result.UnitsB + result.UnitsC + result.EweUnits;
    // A herd without a registered area has no units per hectare.
    result.PerHectare = area > 0 ? result.Total / area : 0;
    return result;
}

// The result is the first day that no longer belongs to the band. Born 15 January with 6 months
// gives 16 July, so 15 July is the last day inside. addMonths falls back to the month's last day
// where needed: born 30 August gives 28 or 29 February.
QDate AgeLimitDate(int months, const QDate &birth)
{
    return birth.addDays(1).addMonths(months);
}

void AnimalUnitPeriodDays(TAnimalUnitBands &b, const QDate &departure, const QDate &arrival)
{
    // An arrival before the period is moved to its start, and a departure after it is cut to its
    // end below. Stays wholly outside the period add nothing.
    const QDate from = arrival.isValid() ? std::max(arrival, b.PeriodStart) : b.PeriodStart;
    if ((arrival.isValid() && arrival > b.PeriodEnd) || departure < b.PeriodStart)
        return;
    const QDate to = std::min(departure, b.PeriodEnd);
    // Both end days count, so arriving and leaving on the same day is one day. A departure before
    // the arrival gives 0 or less and is dropped.
    const qint64 all = from.daysTo(to) + 1;
    if (all <= 0)
        return;
    // Example: a stay from 1 to 31 January with limits on 11 and 21 January has 31 days: 10 in A,
    // 20 - 10 = 10 in B and the remaining 11 in C. A limit before the stay gives a negative
    // distance, which is raised to 0. If LimitB lies before LimitA, B gets nothing and the days
    // after LimitA go to C.
    const qint64 a = std::max<qint64>(0, b.LimitA > to ? all : from.daysTo(b.LimitA));
    const qint64 b2 = std::max<qint64>(0, (b.LimitB > to ? all : from.daysTo(b.LimitB)) - a);
    const qint64 c = std::max<qint64>(0, all - a - b2);
    b.DaysA += a;
    b.DaysB += b2;
    b.DaysC += c;
    b.AnimalsA += a > 0;
    b.AnimalsB += b2 > 0;
    b.AnimalsC += c > 0;
}

TAnimalUnits CalcAnimalUnits(const QSqlDatabase &herd, const QDate &start, const QDate &end, double area,
                             double ewes, QProgressBar *progress)
{
    const TAnimalUnitFactors factors = ReadAnimalUnitFactors(herd);
    const QString startText = start.toString(Qt::ISODate);
    const QString endText = end.toString(Qt::ISODate);

    // Each animal's first calving, and the counted journal rows in date order: read once
    // for the whole herd instead of once per animal.
    QHash<QString, QDate> firstCalving;
    {
        QSqlQuery calvings = SelectBound(herd, QStringLiteral("SELECT IDFORM, IDBESM, IDONRM, IDFAARM, MIN(DAKALVN)"
                                                              " FROM yr_kalvning WHERE DAKALVN IS NOT NULL"
                                                              " GROUP BY IDFORM, CAST(IDBESM AS INTEGER),"
                                                              " CAST(IDONRM AS INTEGER), IDFAARM"));
        while (calvings.next())
            firstCalving.insert(animalKey(calvings.value(0), calvings.value(1), calvings.value(2), calvings.value(3)),
                                dateOf(calvings.value(4)));
    }
    QHash<QString, QList<JournalRow>> journal;
    {
        QSqlQuery rows = SelectBound(herd, QStringLiteral("SELECT IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDSIDA, KDKATJ, DAHAND"
                                                          " FROM yr_journal WHERE IDNRVISA > 0"
                                                          " AND KDKATJ IN ('INK', 'IB', 'FÖD', 'UTG') AND DAHAND IS NOT NULL"
                                                          " ORDER BY DAHAND, IDNRHAND"));
        // The sign in IDSIDA decides between arrival and departure, not the kind. The query's date
        // order is kept in each list, and the stay loop below depends on it.
        while (rows.next()) {
            const QString side = rows.value(5).toString();
            if (side != QLatin1String("+") && side != QLatin1String("-"))
                continue;
            const QString kind = rows.value(6).toString();
            JournalRow row;
            row.arrival = side == QLatin1String("+");
            row.dayAfter = kind == QLatin1String("INK") || kind == QStringLiteral("FÖD");
            row.date = dateOf(rows.value(7));
            // The journal key also carries the sex, so it is longer than the key for first
            // calvings; the animal list below must build it in the same way.
            journal[animalKey(rows.value(0), rows.value(1), rows.value(2), rows.value(3)) + u'|'
                    + QString::number(rows.value(4).toInt())]
                .append(row);
        }
    }

    // Animals with status U are taken only if they left on or after the period start. The two
    // bound values follow the order of the question marks: start, then end.
    QSqlQuery animals = SelectBound(herd,
                                    QStringLiteral("SELECT IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, DAFOED, KVKALV, DAINGANG"
                                                   " FROM yr_harst WHERE (KDAKTIV IN ('A', 'T') OR (KDAKTIV = 'U'"
                                                   " AND DAUTGANG >= ?)) AND DAFOED IS NOT NULL AND DAFOED < ?"),
                                    {startText, endText});
    struct Animal {
        QString key;
        QString journalKey;
        QDate birth, entry;
        int calvings = 0;
    };
    QList<Animal> list;
    while (animals.next()) {
        Animal a;
        a.key = animalKey(animals.value(0), animals.value(1), animals.value(2), animals.value(3));
        a.journalKey = a.key + u'|' + QString::number(animals.value(4).toInt());
        a.birth = dateOf(animals.value(5));
        a.calvings = animals.value(6).toInt();
        a.entry = dateOf(animals.value(7));
        if (a.birth.isValid())
            list.append(a);
    }
    if (progress) {
        progress->setRange(0, int(list.size()));
        progress->setValue(0);
    }

    TAnimalUnitBands bands;
    bands.PeriodStart = start;
    bands.PeriodEnd = end;
    for (const Animal &animal : list) {
        bands.LimitA = AgeLimitDate(factors.AgeA, animal.birth);
        bands.LimitB = AgeLimitDate(factors.AgeB, animal.birth);
        // A first calving before the age limit moves the animal to band C from that day: with a
        // limit of 24 months, a heifer that calves at 22 months counts as C two months earlier. A
        // later calving changes nothing.
        if (animal.calvings >= 1 && animal.calvings <= 98) {
            const QDate first = firstCalving.value(animal.key);
            // With the count 99 the entry date replaces the age limit, whether it is earlier or
            // later.
            if (first.isValid() && first < bands.LimitB)
                bands.LimitB = first;
        } else if (animal.calvings == 99 && animal.entry.isValid()) {
            bands.LimitB = animal.entry;
        }
        // Every animal starts without an arrival: a departure before any counted arrival
        // counts its stay from the period start, never from another animal's arrival.
        QDate arrival;
        bool lastWasArrival = false;
        const QList<JournalRow> rows = journal.value(animal.journalKey);
        // An arrival only opens a stay; the days are added when a departure closes it. Rows from
        // before the period are needed too, since they tell when an animal present at its start
        // arrived.
        for (const JournalRow &row : rows) {
            if (row.arrival) {
                arrival = row.dayAfter ? row.date.addDays(1) : row.date;
                lastWasArrival = true;
            } else {
                AnimalUnitPeriodDays(bands, row.date, arrival);
                lastWasArrival = false;
            }
        }
        // A last row that is an arrival means the animal is still there, so the stay runs to the
        // period end. An animal without counted journal rows adds no days.
        if (lastWasArrival)
            AnimalUnitPeriodDays(bands, end, arrival);
        if (progress) {
            progress->setValue(progress->value() + 1);
            // Lets the progress bar repaint during the loop, while clicks and keys wait until it
            // is done.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }

    // Both end days belong to the period, as they do in the day count of each stay.
    return AnimalUnitTotals(bands, factors, start.daysTo(end) + 1, ewes, area);
}

} // namespace Flinta
