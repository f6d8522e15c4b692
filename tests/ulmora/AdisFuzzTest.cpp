// Mutated lines fed to the definition, value and selection readers must never crash or read
// outside a line. A short run is part of the suite; ADIS_FUZZ_SECONDS=60 runs it for a minute.
#include "AdisLines.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Ulmora::Adis;

namespace {

// Works on its own copy of the line and makes one to five random edits: overwrite, insert, remove
// or cut off. An edit may leave the line empty, and the later ones must cope with that.
QString mutated(QString line, QRandomGenerator &random)
{
    // Besides digits and blanks the alphabet holds a tab, a letter outside ASCII and the euro
    // sign, which does not fit in Latin-1.
    static const QString alphabet = QStringLiteral("0123456789 ?|-SEse\tMFx\u00e5\u20ac");
    const int edits = random.bounded(1, 6);
    for (int e = 0; e < edits; ++e) {
        const int at = line.isEmpty() ? 0 : random.bounded(line.size());
        const QChar c = alphabet.at(random.bounded(alphabet.size()));
        switch (random.bounded(4)) {
        case 0: if (!line.isEmpty()) line[at] = c; break;
        case 1: line.insert(at, c); break;
        case 2: line.remove(at, random.bounded(1, 12)); break;
        // The added one lets the cut fall at the very end, which keeps the line whole.
        default: line.truncate(random.bounded(line.size() + 1)); break;
        }
    }
    return line;
}

} // namespace

TEST(AdisFuzz, MutatedLinesNeverBreakTheReaders)
{
    const QStringList seeds{
        QStringLiteral("DN0550210090008016000900053080009000460100090007006000050178031"),
        QStringLiteral("VN055021SE-012345-0001  20240115F  12 23"),
        QStringLiteral("SN05502100900053080202401012024013100050178031001999") + QString(17, u' '),
        QStringLiteral("DH9900010000000008000900002080"),
        QStringLiteral("VH990001DD      2000    20240305"),
    };
    // A variable that is set but is no number reads as 0; the loop then does not run and the final
    // check on the number of runs fails.
    const qint64 seconds = qEnvironmentVariableIsSet("ADIS_FUZZ_SECONDS") ? qEnvironmentVariableIntValue("ADIS_FUZZ_SECONDS") : 1;
    // The fixed seed repeats the same sequence of lines, though how far a run gets depends on the
    // machine.
    QRandomGenerator random(11787);
    QElapsedTimer timer;
    timer.start();
    long runs = 0;
    while (timer.elapsed() < seconds * 1000) {
        QList<TSlot> slotList;
        for (int item : {30, 21, 20, 24, 50, 51, 45, 67, 125, 12, 39})
            slotList.append(TSlot{item, true});
        const QString definition = mutated(seeds[random.bounded(seeds.size())], random);
        LocateItems(definition, slotList, -1);
        for (const TSlot &slot : slotList)
            ASSERT_TRUE(slot.column == 0 || slot.column >= BodyColumn);
        QList<TValue> values;
        const QString value = mutated(seeds[random.bounded(seeds.size())], random);
        // This line is mutated separately from the definition, so the slots may point beyond its
        // end. There must still be one value for each slot.
        ReadValueLine(value, true, slotList, values);
        ASSERT_EQ(values.size(), slotList.size());
        QList<TBounds> bounds;
        ReadSelectionLine(mutated(seeds[random.bounded(seeds.size())], random), slotList, -1, bounds);
        ScanAnswerLines({definition, value});
        ++runs;
    }
    EXPECT_GT(runs, 0);
}
