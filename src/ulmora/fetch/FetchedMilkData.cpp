#include "FetchedMilkData.h"

#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "Errors.h"
#include "FdmUlmor.h"
#include "ManSys.h"

namespace Ulmora {

namespace {

// The rows of a whole file are appended one by one: their statements stay prepared
// meanwhile, and are freed again on every way out.
class TKeptMilkStatements {
public:
    explicit TKeptMilkStatements(TDMU &dmu) : m_tables{dmu.uteAktDvUpp, dmu.uteIndPmRes, dmu.uteBesPmRes}
    {
        for (TableDataSet *table : m_tables)
            table->setKeepStatements(true);
    }
    ~TKeptMilkStatements()
    {
        for (TableDataSet *table : m_tables)
            table->setKeepStatements(false);
    }
    TKeptMilkStatements(const TKeptMilkStatements &) = delete;
    TKeptMilkStatements &operator=(const TKeptMilkStatements &) = delete;

private:
    TableDataSet *m_tables[3];
};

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
    if (!driver.FileAccepted)
        return result;
    result.accepted = true;
    try {
        RunInSqlTransaction(dmu.HerdConnection(), [&] {
            // Closed while emptied, so that no data set keeps rows that are gone.
            dmu.SetMilkTablesActive(false);
            dmu.EmptyMilkTables();
            dmu.SetMilkTablesActive(true);
            TKeptMilkStatements kept(dmu);
            for (int i = driver.FirstValueLine; i > 0 && i < lines.size(); ++i)
                if (lines[i].startsWith(QLatin1String("VN")))
                    driver.ImportValueLine(lines[i]);
        });
        result.stored = true;
    } catch (const TavoError &e) {
        driver.ResetImportCounts();
        result.error = e.message();
    }
    try {
        dmu.SetMilkTablesActive(false);
    } catch (const TavoError &) {
        // Closing a data set reads nothing; a failure here changes no row.
    }
    return result;
}

QStringList FetchSummary(const TManSys &driver)
{
    QStringList lines;
    driver.AddImportSummary(lines);
    if (lines.isEmpty())
        lines << QStringLiteral("Inga poster inlästa");
    return lines;
}

} // namespace Ulmora
