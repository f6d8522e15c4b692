// Mutated lines fed to the definition, value and selection readers must never crash or read
// outside a line. A short run is part of the suite; ADIS_FUZZ_SECONDS=60 runs it for a minute.
#include "AdisLines.h"
#include "EventRecords.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Ulmora::Adis;

namespace {

// Feeds randomly damaged exchange lines to the readers, first to the free functions and then to
// the record classes built on them. Each round picks starting lines that are well formed, or close
// to it, damages them, and passes them on without expecting any particular value; surviving the
// call is the main result. The few assertions cover what must hold even for garbage. Rounds repeat
// until the time from ADIS_FUZZ_SECONDS has passed, one second if it is not set.
qint64 fuzzSeconds()
{
    return qEnvironmentVariableIsSet("ADIS_FUZZ_SECONDS") ? qEnvironmentVariableIntValue("ADIS_FUZZ_SECONDS") : 1;
}

// Works on its own copy and makes one to five edits, since the upper bound is exclusive. Edits
// build on each other, so a line may shrink to nothing halfway through.
QString mutated(QString line, QRandomGenerator &random)
{
    // Favours characters the grammar reacts to, such as digits, blanks, the unknown marks and sex
    // letters, with a tab and two non-ASCII characters added.
    static const QString alphabet = QStringLiteral("0123456789 ?|-SEse\tMFx\u00e5\u20ac");
    const int edits = random.bounded(1, 6);
    for (int e = 0; e < edits; ++e) {
        // An empty line has no position to draw, so 0 is used; inserting there is still valid,
        // while replacing is skipped below.
        const int at = line.isEmpty() ? 0 : random.bounded(line.size());
        const QChar c = alphabet.at(random.bounded(alphabet.size()));
        switch (random.bounded(4)) {
        case 0: if (!line.isEmpty()) line[at] = c; break;
        case 1: line.insert(at, c); break;
        case 2: line.remove(at, random.bounded(1, 12)); break;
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
    const qint64 seconds = fuzzSeconds();
    // A fixed seed repeats the same sequence of lines, so a failure comes back on the next run.
    // Only the number of rounds depends on the machine.
    QRandomGenerator random(11787);
    QElapsedTimer timer;
    timer.start();
    long runs = 0;
    while (timer.elapsed() < seconds * 1000) {
        QList<TSlot> slotList;
        for (int item : {30, 21, 20, 24, 50, 51, 45, 67, 125, 12, 39})
            slotList.append(TSlot{item, true});
        const QString definition = mutated(seeds[random.bounded(seeds.size())], random);
        // The verdict is ignored, because a damaged definition may rightly be refused. What counts
        // is the columns it leaves in the slots.
        LocateItems(definition, slotList, -1);
        // Column 0 marks an item that was not found; any other column must lie behind the head of
        // the line, or a value would be read from the entity number.
        for (const TSlot &slot : slotList)
            ASSERT_TRUE(slot.column == 0 || slot.column >= BodyColumn);
        QList<TValue> values;
        // Drawn separately from the definition, so the two often disagree about entity and widths.
        const QString value = mutated(seeds[random.bounded(seeds.size())], random);
        ReadValueLine(value, true, slotList, values);
        // One value per slot even when the line is unreadable: callers index the values by slot.
        ASSERT_EQ(values.size(), slotList.size());
        QList<TBounds> bounds;
        ReadSelectionLine(mutated(seeds[random.bounded(seeds.size())], random), slotList, -1, bounds);
        ScanAnswerLines({definition, value});
        ++runs;
    }
    // Also catches a duration that is not a number: it reads as 0, the loop is never entered and
    // the test fails instead of passing without work.
    EXPECT_GT(runs, 0);
}

// The same through the records: a definition line (a second one of the entity now and then),
// value lines read into every slot and written back, and selection lines.
TEST(AdisFuzz, MutatedLinesNeverBreakTheRecords)
{
    // The records live through the whole loop, so state from one damaged line meets the next.
    Ulmora::TDDHeader header;
    Ulmora::TDDFKalvar calves;
    Ulmora::TDDKalvningar calvings;
    Ulmora::TDDMjkInd milkings;
    Ulmora::TDDBesMjUpp herdResults;
    Ulmora::TDDHandelsItems *records[] = {&header, &calves, &calvings, &milkings, &herdResults};
    QStringList seeds;
    for (Ulmora::TDDHandelsItems *record : records) {
        // Taking lines from the records themselves keeps the seeds in step with their item lists.
        // The line comes without its tag, hence the prefix.
        seeds << QStringLiteral("DN") + record->BuildDefinitionLine(-1, 1);
        seeds << record->BuildRequestLines(-1, QDate(2024, 1, 1), QDate(2024, 1, 31)).first;
        record->Requested = false;
    }
    seeds << QStringLiteral("VN055021SE-012345-0042      7720240115F 3SE-012345-0007    1")
          << QStringLiteral("VH990001DD      2000    20240305142307Ulmora                     22.1.0  ")
          << QStringLiteral("VN055503    ????20240301|||||");
    QRandomGenerator random(11788);
    QElapsedTimer timer;
    timer.start();
    long runs = 0;
    while (timer.elapsed() < fuzzSeconds() * 1000) {
        Ulmora::TDDHandelsItems &record = *records[random.bounded(int(std::size(records)))];
        // About one round in four starts afresh. In the others a new definition lands on top of
        // the earlier one.
        if (random.bounded(4) == 0)
            record.ResetState(true);
        record.SetDefinitionLine(mutated(seeds[random.bounded(seeds.size())], random), 1 + random.bounded(3), true, -1);
        const QString value = mutated(seeds[random.bounded(seeds.size())], random);
        record.ParseValueLine(value);
        // Reads slots whose columns came from a damaged definition, against a line that may be
        // shorter than they expect.
        for (int s = 0; s < record.SlotCount(); ++s) {
            record.GetItemText(s, value);
            record.GetItemNumber(s, value);
        }
        // Writes whatever the parse left behind, so half-read values must be writable too.
        record.BuildValueLine();
        record.ParseSelectionLine(-1, mutated(seeds[random.bounded(seeds.size())], random));
        ++runs;
    }
    EXPECT_GT(runs, 0);
}
