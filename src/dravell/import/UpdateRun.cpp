// The update run: the order of the passes, the one herd transaction, and what happens
// to the herd row and the staging rows afterwards.
#include "UpdateRun.h"
#include "FailureLog.h"

#include "Berkstsj.h"
#include "DataSetRoutines.h"
#include "Deviations.h"
#include "Errors.h"
#include "EventUpdate.h"
#include "ExtUtils.h"
#include "FStat.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "HerdFigures.h"
#include "ResultFileRecord.h"
#include "StagingIds.h"
#include "TestDayUpdate.h"
#include "UpdateRunChecks.h"
#include "UpdateRunCleanup.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// The staging tables of a result file, in the order their herd rows are emptied.
const QStringList StagingTables{
    QStringLiteral("dv_b86002"), QStringLiteral("dv_b86003"), QStringLiteral("dv_b86006"),
    QStringLiteral("dv_b86007"), QStringLiteral("dv_b86009"), QStringLiteral("dv_b86010"),
    QStringLiteral("dv_b86012"), QStringLiteral("dv_b86021"), QStringLiteral("dv_b86050"),
    QStringLiteral("dv_b86060"), QStringLiteral("dv_b86295"), QStringLiteral("dv_b86296"),
    QStringLiteral("dv_b86503")};

// The columns of a summary row (dv_b86010) that the passes read, in the table's order:
// all but the herd key, the service's reserve codes and the dates no pass takes.
const QString SummaryColumns = QStringLiteral(
    "IDBONR, KVBROMFS, LAKTNRBROM, DASENKALV, LAKTNR, DASENINS, KDHAETYP, KDSEMBEH, ANINSBET, ANBEH, IDSENPNR, "
    "KDAVKASTF, VIKGMJF, PCFETTF, PCPROTF, ANCELLF, ANCELLKF, KDJUVKLF, KDAVKASTS, VIKGMJS, PCFETTS, PCPROTS, "
    "ANCELLS, ANCELLKS, KDJUVKLS, KDRAS1, KDRAS2, DASINDAT, KDDIVMASF, KDDIVMASS, DAPREVKALV, DAPREVSIN, UREAF, "
    "UREAS, DAINK, IDFOR, IDBES, IDONR, IDFAAR, VILEVVIKT");

bool BesvarFlag(const QSqlDatabase &herd, const char *column)
{
    auto row = Select(herd, QStringLiteral("SELECT %1 FROM dv_besvar").arg(QLatin1String(column)));
    return row.next() && row.value(0).toBool();
}

// The herd's dry-off setting as the herd's settings read as a whole would give it: 0 when
// the settings cannot be read or a column before it in that read is not a number.
quint8 HerdDryOffSetting(const QSqlDatabase &herd)
{
    try {
        const std::vector<QVariant> values = TGlobals::ReadHerdSettings(herd, {"KDBERLEVV", "KDBERLVUD", "KDDRTILL"});
        quint8 setting = 0;
        for (const QVariant &value : values)
            setting = quint8(int(TGlobals::SettingInteger(value)));
        return setting;
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

TUpdateRun::TUpdateRun(TGlobals &globals, QSqlDatabase herd, QSqlDatabase common)
    : m_globals(globals), m_herd(std::move(herd)), m_common(std::move(common)), m_forBesKey(globals.GetForBesKey())
{
    m_herdDrTill = HerdDryOffSetting(m_herd);
    m_animals = std::make_unique<TAnimalUpdate>(m_globals, m_herd, m_common, m_forBesKey);
    m_testDays = std::make_unique<TTestDayUpdate>(m_herd, m_common, m_forBesKey);
    m_herdFigures = std::make_unique<THerdFigures>(m_herd, m_common, m_forBesKey, m_globals.LatestTestNo);
    m_events = std::make_unique<TEventUpdate>(m_globals, *m_animals, m_herd, m_common, m_forBesKey);
    m_deviations = std::make_unique<TDeviations>(m_globals, m_herd, m_common, m_forBesKey);
    m_testDays->Step = [this] { step(); };
    m_herdFigures->Step = [this] { step(); };
    m_events->Step = [this] { step(); };
    PrintList = [this](QWidget *owner) {
        m_deviations->PrintDeviationList(owner, m_globals.GetHerdDisplayId(), FileTestNo, FileTestDate);
    };
}

TUpdateRun::~TUpdateRun() = default;

void TUpdateRun::step()
{
    if (ProgressStep)
        ProgressStep();
}

int TUpdateRun::CountProgress() const
{
    // Calvings and reproduction events are walked twice.
    static const std::pair<const char *, int> weights[] = {
        {"dv_b86002", 1}, {"dv_b86003", 2}, {"dv_b86006", 1}, {"dv_b86007", 1}, {"dv_b86009", 1},
        {"dv_b86010", 1}, {"dv_b86050", 2}, {"dv_b86060", 1}, {"dv_b86503", 1}};
    int total = 0;
    const auto count = [this](const QString &table) { return CountStaging(m_common, table, m_forBesKey); };
    for (const auto &[table, weight] : weights)
        total += weight * count(QLatin1String(table));
    if (m_updateBodyCondition)
        total += count(QStringLiteral("dv_b86021"));
    return total;
}

QList<TStagingRow> TUpdateRun::stagingRows(const QString &table, const QString &order, const QString &columns) const
{
    auto query = Select(m_common,
                        QStringLiteral("SELECT %1 FROM %2 WHERE IDBFORBES = ? ORDER BY %3").arg(columns, table, order),
                        {m_forBesKey});
    // The rows share one index of their columns, resolved here once.
    const std::shared_ptr<TColumnIndex> index = query.columnIndex();
    QList<TStagingRow> rows;
    while (query.next()) {
        TStagingRow row;
        row.values = query.namedRow(index);
        rows << row;
    }
    return rows;
}

bool TUpdateRun::CheckFileForHerd()
{
    TFileTest test;
    const bool accepted = Dravell::CheckFileForHerd(m_globals, m_common, test);
    FileTestNo = test.FileTestNo;
    FileTestDate = test.FileTestDate;
    NewTestInFile = test.NewTestInFile;
    return accepted;
}

void TUpdateRun::CheckTestSequence()
{
    m_herdFigures->FileTestNo = FileTestNo;
    m_herdFigures->FileTestDate = FileTestDate;
    m_herdFigures->WriteTestDays();
    m_herdFigures->SetPreviousTestDate();
    PrevTestDate = m_herdFigures->PrevTestDate;
    CheckTestGaps(m_globals, m_herd, m_common);
}

QList<TStagingRow> TUpdateRun::stagingRowsWithAnimals(const QString &table, const QString &order,
                                                     QString (TStagingRow::*animalId)() const, QStringList &ids,
                                                     const QString &columns) const
{
    return keepAnimalsOf(stagingRows(table, order, columns), animalId, ids);
}

QList<TStagingRow> TUpdateRun::keepAnimalsOf(QList<TStagingRow> rows, QString (TStagingRow::*animalId)() const,
                                             QStringList &ids) const
{
    ids.clear();
    ids.reserve(rows.size());
    for (const TStagingRow &row : rows)
        ids << (row.*animalId)();
    m_animals->KeepAnimals(ids);
    return rows;
}

bool TUpdateRun::SummaryRowTaken(const TStagingRow &row) const
{
    const int latestTest = qRound(row.number("IDSENPNR"_col));
    return latestTest == FileTestNo ||
           (latestTest == 0 && (row.date("DASENKALV"_col).isValid() || row.date("DASENINS"_col).isValid()));
}

void TUpdateRun::UpdateSummaryRows()
{
    // Each row's animal is named once, for the read and for the row's writes.
    m_takenSummaryIds.reset();
    QStringList ids;
    QStringList taken;
    QList<TStagingRow> read;
    try {
        read = stagingRows(QStringLiteral("dv_b86010"), QStringLiteral("IDBONR"), SummaryColumns);
    } catch (const DbError &) {
        // A table that lacks one of them: the rows whole, as before.
        read = stagingRows(QStringLiteral("dv_b86010"), QStringLiteral("IDBONR"));
    }
    const QList<TStagingRow> rows = keepAnimalsOf(std::move(read), &TStagingRow::animalId, ids);
    // A file of a test the herd holds already brings the days of that test again.
    m_testDays->BeginSummaryTestDays(FileTestNo, !NewTestInFile);
    // What the test days held when the walk began serves this walk alone.
    const std::unique_ptr<TTestDayUpdate, void (*)(TTestDayUpdate *)> endDays(
        m_testDays.get(), [](TTestDayUpdate *days) { days->EndSummaryTestDays(); });
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TStagingRow &row = rows.at(i);
        const QString &id = ids.at(i);
        step();
        if (SummaryRowTaken(row)) {
            taken << id;
            TAnimalRow animal = m_animals->ReadAnimal(id);
            // A known animal is posted once, with all the changes of its row.
            if (animal.isNew)
                m_animals->InsertAnimal(animal, row);
            else
                m_animals->ApplySummaryRow(animal, row);
            const QVariant yieldCode =
                row.isEmpty("KDAVKASTS"_col) ? QVariant() : QVariant(row.intValue("KDAVKASTS"_col));
            m_animals->UpdateYieldTargets(animal, yieldCode, row.intValue("LAKTNR"_col), row.number("PCPROTS"_col),
                                          row.number("PCFETTS"_col), row.number("VIKGMJS"_col),
                                          row.isEmpty("KDDIVMASS"_col) ? QVariant() : row.value("KDDIVMASS"_col));
            m_deviations->CheckSummaryRow(animal, row);
            // A known animal's changes wait for the test-day pass, which sets the yields of
            // most animals again: each animal is then written once (UpdateTestDayRows).
            m_animals->Hold(animal);
        }
        m_testDays->UpdateSummaryTestDays(row, id, *m_animals, PrevTestDate);
    }
    m_takenSummaryIds = std::move(taken);
}

void TUpdateRun::UpdateTestDayRows()
{
    // Between the summary pass's holds and the write of what is still held, no statement
    // reads an animal's row but through the kept rows, or writes one but through Post:
    // the test days, the udder check and the herd's tests touch other tables.
    m_testDays->UpdateTestDayRecords(*m_animals);
    m_animals->PostHeld();
}

void TUpdateRun::UpdateRegisterRows()
{
    // Only the columns the pass reads: the animal's identity and the register's values.
    // Each row's animal is named once: for the one read of the file's animals and for the walk.
    QStringList ids;
    const QList<TStagingRow> rows = stagingRowsWithAnimals(
        QStringLiteral("dv_b86007"), QStringLiteral("IDBONR, DAFOED DESC"), &TStagingRow::registerAnimalId, ids,
        QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, DAFOED, KDHKAT, KDRAS1, KDRAS2, "
                       "KDMJKIND, REMJKIND, REKOINDEX, MIDFOR, MIDBES, MIDONR, MIDFAAR, MKDRAS1, MKDRAS2, "
                       "BEDJUR, DAINGANG, BETJURF, FIDSTAM, FIDONR, FIDFOR, FKDRAS1, FKDRAS2, FIDTJCENT, "
                       "FKDTJUR, MFIDSTAM, MFIDONR, MFIDFOR, MFKDRAS1, MFKDRAS2, MFIDTJCENT, MFKDTJUR"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TStagingRow &row = rows.at(i);
        step();
        TAnimalRow animal = m_animals->ReadAnimal(ids.at(i));
        if (!m_animals->ApplyRegisterRow(animal, row))
            continue;
        m_deviations->ApplyExitRules(animal);
        m_animals->Post(animal);
    }
}

void TUpdateRun::UpdateServiceCounts()
{
    // The animals of the summary rows the summary pass took: as that pass of the run found
    // them (the staging rows stay as they were all run), else read again with only the
    // columns that choose the rows and name the animal.
    if (std::optional<QStringList> taken = std::exchange(m_takenSummaryIds, std::nullopt)) {
        m_events->UpdateServiceCounts(*taken);
        return;
    }
    QStringList ids;
    for (const TStagingRow &row : stagingRows(QStringLiteral("dv_b86010"), QStringLiteral("IDBONR"),
                                              QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, IDSENPNR, DASENKALV, DASENINS")))
        if (SummaryRowTaken(row))
            ids << row.animalId();
    m_events->UpdateServiceCounts(ids);
}

void TUpdateRun::DeleteOldAnimals() { Dravell::DeleteOldAnimals(m_herd); }

void TUpdateRun::runValidFileSteps()
{
    // 5-7: the herd's test days and the sequence of tests
    CheckTestSequence();
    m_deviations->LastListedId = 0;
    m_animals->FileTestNo = FileTestNo;
    m_animals->FileTestDate = FileTestDate;
    m_animals->UpdWeightFromGirth = UpdWeightFromGirth;
    m_animals->HerdDrTill = m_herdDrTill;
    m_animals->ServiceStatusWins = BesvarFlag(m_herd, "KDDVUPPD");
    m_animals->EventStamp = QDateTime::currentDateTime();

    // 8-11: the animals, their test days, the register and the exits
    // The animal passes read each animal once; the passes after them undo rows on
    // savepoints of their own, so they read the table again.
    m_animals->KeepRows(true);
    UpdateSummaryRows();
    UpdateTestDayRows();
    UpdateRegisterRows();
    m_animals->KeepRows(false);
    m_deviations->UpdateExitDates([this] { step(); });

    // 12: calvings, events, herd figures, yields, the event history, body condition
    m_events->UpdateCalvings();
    m_events->UpdateEvents();
    m_herdFigures->UpdateHerdFigures();
    HerdDays = m_herdFigures->HerdDays;
    HerdEcm = m_herdFigures->HerdEcm;
    m_testDays->UpdateYearYields(FileTestNo, HerdDays, HerdEcm);
    m_events->SaveCalvingEvents();
    m_events->SaveServiceEvents();
    if (m_updateBodyCondition)
        m_testDays->UpdateBodyCondition();

    // 13-14: service counts, the user's own animals, urea, diseases, old animals
    UpdateServiceCounts();
    m_globals.MarkManualAnimals();
    m_herdFigures->UpdateHerdUrea();
    m_events->UpdateDiseases();
    DeleteOldAnimals();
}

void TUpdateRun::RecomputeDiseaseFigures()
{
    // The figures go by the newest test, which this run may just have added.
    m_globals.LoadLatestTestDay();
    TBerKstSjukdDlg figures(m_globals, m_herd, ProgressOwner);
    figures.Execute();
}

void TUpdateRun::saveHerdAndEmptyStaging()
{
    RunInSqlTransaction(m_common, [this] {
        {
            const TStagingPurgeScope purge(m_common);
            for (const QString &table : StagingTables)
                EmptyStaging(m_common, table, m_forBesKey);
            // The herd's males of association 52 are registered under the herd number alone.
            if (const qint64 maleKey = ResultFile::MaleRegisterKey(m_forBesKey))
                Exec(m_common, QStringLiteral("DELETE FROM dv_b86007 WHERE IDBFORBES = ? AND KDKOEN = 1"), {maleKey});
        }
        if (Outcome)
            m_globals.DaAndring = QDate::currentDate();
        m_globals.KdImport = false;
        m_globals.SaveHerd();
    });
}

bool TUpdateRun::Execute()
{
    if (m_executed)
        return Outcome;
    m_executed = true;
    Outcome = false;
    RunDiseaseFigures = false;
    UpdWeightFromGirth = m_globals.LoadUpdateCmViFlag();

    // The passes run the same few statements for every row: each is prepared once.
    const TStatementScope herdStatements(m_herd);
    const TStatementScope commonStatements(m_common);
    TSqlTransaction transaction;
    bool committed = false;
    try {
        BeginSqlTransaction(m_herd, transaction);
        m_updateBodyCondition = BesvarFlag(m_herd, "KDUPPDHULL");
        const int maximum = CountProgress();
        Outcome = CheckFileForHerd();
        if (Outcome) {
            if (ProgressMaximum)
                ProgressMaximum(maximum);
            runValidFileSteps();
        }
        // Every accepted file may bring disease records and test months, so the monthly
        // disease and cost figures are rebuilt inside the same transaction.
        RunDiseaseFigures = Outcome;
        if (RunDiseaseFigures)
            RecomputeDiseaseFigures();
        m_globals.UpdateYoungStockFlags();
        m_deviations->MarkExitedAnimals(32, FileTestDate, ProgressOwner);
        CommitSqlTransaction(transaction);
        committed = true;
        // The herd row and the staging rows live in the common database, which the herd
        // transaction holds locked: they follow once the herd's changes are safe.
        saveHerdAndEmptyStaging();
    } catch (const std::exception &error) {
        LogFailure(QStringLiteral("Uppdatering"), error);
        if (!committed) {
            try {
                RollbackSqlTransaction(transaction);
            } catch (const std::exception &) {
                // the connection lost its transaction already; nothing is left to undo
            }
        }
        // The staging rows and the import mark stay, so the file can be applied again.
        try {
            m_globals.ReloadHerd();
            m_globals.LoadLatestTestDay();
        } catch (const std::exception &) {
            // the herd row keeps what was read before the run
        }
        Outcome = false;
    }
    return Outcome;
}

void TUpdateRun::PrintDeviations(QWidget *owner)
{
    const int lines = static_cast<int>(m_deviations->DeviationLines.size());
    if (!Outcome || lines == 0)
        return;
    QCoreApplication::processEvents();
    try {
        PrintList(owner);
    } catch (const std::exception &error) {
        LogFailure(QStringLiteral("Avvikelselista"), error);
        ShowMessageBox(lines == 1 ? QStringLiteral("Det finns 1 avvikelse, men avvikelselistan kunde inte visas!")
                                  : QStringLiteral("Det finns %1 avvikelser, men avvikelselistan kunde inte visas!")
                                        .arg(lines),
                       mtInformation, mbOK);
    }
}

} // namespace Dravell
