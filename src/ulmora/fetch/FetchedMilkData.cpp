#include "FetchedMilkData.h"

#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "Errors.h"
#include "AdisLines.h"
#include "EventRecord.h"
#include "FdmUlmor.h"
#include "ManSys.h"

#include <QHash>

namespace Ulmora {

namespace {

// A line of the exchange begins with its two-letter kind; any other text is no part of it.
bool isExchangeLine(const QString &line)
{
    static const QStringList kinds{"DH", "VH", "DN", "VN", "ZN", "SN", "RN", "ON", "FH", "FN", "DF", "VF"};
    return kinds.contains(line.left(2));
}

// "1 rad ... den ..." or "n rader ... de ...", after the count of left-out lines.
QString leftOutLine(int count, const char *one, const char *many)
{
    return count == 1 ? QStringLiteral("1 rad lämnades utanför eftersom ") + QString::fromUtf8(one)
                      : QString::number(count) + QStringLiteral(" rader lämnades utanför eftersom ")
                            + QString::fromUtf8(many);
}

} // namespace

QString MilkRecordingRequest(const QString &productionPlace)
{
    return QStringLiteral("101") + productionPlace + QString(118, u'0') + QStringLiteral("110");
}

TFetchedStore StoreFetchedLines(TManSys &driver, TDMU &dmu, const QStringList &lines)
{
    TFetchedStore result;
    driver.ResetRecords(false);
    driver.ScanLines(lines);
    if (!driver.FileAccepted) {
        // A file of the same name from the other programs (the result file of the milk
        // recording) or an empty download says so, rather than nothing.
        bool anyText = false;
        for (const QString &line : lines)
            anyText = anyText || !line.trimmed().isEmpty();
        result.notRead = anyText ? QStringLiteral("Filen är ingen ADIS-fil med data från mjölkkontrollen.")
                                 : QStringLiteral("Filen är tom.");
        return result;
    }
    result.accepted = true;
    try {
        RunInSqlTransaction(dmu.HerdConnection(), [&] {
            // Closed, so that no data set keeps rows that are gone: the new rows go in by
            // the run's inserts, and a window that shows the tables reads them anew.
            dmu.SetMilkTablesActive(false);
            dmu.EmptyMilkTables();
            const TDMU::TLookupRun run(dmu);
            QHash<const TDDHandelsItems *, int> lengths; // of a whole value line, per kind
            for (int i = driver.FirstValueLine; i > 0 && i < lines.size(); ++i) {
                const QString &line = lines[i];
                if (!line.startsWith(QLatin1String("VN"))) {
                    if (!line.trimmed().isEmpty() && !isExchangeLine(line))
                        ++result.unreadableLines;
                    continue;
                }
                bool known = false;
                const TDDHandelsItems *record = driver.RecordOfEntity(line.mid(2, 6).trimmed().toInt(&known));
                if (!known || !record) {
                    ++result.unreadableLines;
                    continue;
                }
                auto length = lengths.constFind(record);
                if (length == lengths.constEnd())
                    length = lengths.insert(record, Adis::ValueLineLength(record->DefinitionLine()));
                if (line.size() < *length) {
                    ++result.cutLines;
                    continue;
                }
                driver.ImportValueLine(line);
                if (record->Status == rsRejected)
                    ++result.refusedLines;
            }
        });
        result.stored = true;
    } catch (const TavoError &e) {
        driver.ResetImportCounts();
        result.error = e.message();
        result.cutLines = result.unreadableLines = result.refusedLines = 0;
    }
    return result;
}

QStringList FetchSummary(const TManSys &driver, const TFetchedStore &store)
{
    QStringList lines;
    driver.AddImportSummary(lines);
    if (lines.isEmpty()) {
        lines << QStringLiteral("Inga poster inlästa");
        if (!store.notRead.isEmpty())
            lines << store.notRead;
    }
    if (store.cutLines > 0)
        lines << leftOutLine(store.cutLines, "den är avkortad", "de är avkortade");
    if (store.unreadableLines > 0)
        lines << leftOutLine(store.unreadableLines, "den inte är någon ADIS-rad som programmet känner",
                             "de inte är några ADIS-rader som programmet känner");
    if (store.refusedLines > 0)
        lines << leftOutLine(store.refusedLines, "den saknar en giltig identitet eller ett giltigt löpnummer",
                             "de saknar en giltig identitet eller ett giltigt löpnummer");
    return lines;
}

} // namespace Ulmora
