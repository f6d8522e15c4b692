// The import of an answer file: one transaction for the stored rows, the pairing of born
// calves with their calvings, the emptied staging table and the period update.
#include "ExportHandDlg.h"

#include "AdisLines.h"
#include "DataSet.h"
#include "Errors.h"
#include "EventRecords.h"
#include "FdmUlmor.h"
#include "HostServices.h"
#include "ManSys.h"
#include "SqliteDb.h"
#include "UlmGlobals.h"
#include "Unicode.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>

namespace Ulmora {

namespace {

struct TImportPeriod {
    const char *base;
    int type;
    int otherType; // a second record whose lines count for the kind; 0 none
};

constexpr TImportPeriod kImportPeriods[] = {
    {"DAIMPKALV", 1, 11}, {"DAIMPINK", 2, 0},   {"DAIMPUTG", 3, 0},   {"DAIMPTFUT", 4, 0},  {"DAIMPTFAT", 5, 0},
    {"DAIMPTFIN", 20, 0}, {"DAIMPTFIA", 21, 0}, {"DAIMPSEM", 6, 0},   {"DAIMPBET", 7, 0},   {"DAIMPDRUN", 8, 0},
    {"DAIMPSIN", 9, 0},   {"DAIMPSJUK", 10, 0}, {"DAIMPHULL", 22, 0}, {"DAIMPMJK7", 12, 0}, {"DAIMPMJKA", 13, 0},
};

QList<int> importRowNumbers(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(QStringLiteral("Importtabellen kunde inte läsas."));
    QList<int> numbers;
    while (q.next())
        numbers << q.value(0).toInt();
    return numbers;
}

// Puts the record on the row of the import table with the running number; false when
// there is none.
bool loadImportRow(DataSet &table, TDDHandelsItems &record, int number)
{
    table.setFilterText(QString());
    table.setFiltered(false);
    if (!table.isActive())
        table.open();
    table.refresh();
    if (!table.locate(QStringLiteral("IDNUMMER"), number))
        return false;
    record.ClearValues();
    return record.ReadImportRow(table);
}

QString paddedVersion(const QString &text) { return text.trimmed().leftJustified(8, u' '); }

// A calving line of this run that waits for its calves: its key, the cow and the day, and
// the calf running number the line names (-1 none).
struct TPendingCalving {
    int number = 0;
    QString cow;
    QString day;
    int calfRunning = -1;
};

QList<TPendingCalving> pendingCalvings(const QSqlDatabase &db, int firstCalvingNumber)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT IDNUMMER, IDFODID, DAHAND, IDLOPNRKLV FROM um_impkalvn "
                             "WHERE IDNUMMER >= ? AND KDFELSTAT = 1 ORDER BY DAHAND, IDNUMMER"));
    q.addBindValue(firstCalvingNumber);
    if (!q.exec())
        throw DbError(QStringLiteral("Importtabellen kunde inte läsas."));
    QList<TPendingCalving> pending;
    while (q.next())
        pending.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).isNull() ? -1 : q.value(3).toInt()});
    return pending;
}

// The born calves of a cow on a day: row number and running number, newest row first.
QList<QPair<int, int>> calvesOfTheDay(const QSqlDatabase &db, const QString &cow, const QString &day)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT IDNUMMER, IDLOPNR FROM um_impfkalv WHERE FODIDM = ? AND DAHAND = ? "
                             "ORDER BY DAHAND DESC, IDNUMMER DESC"));
    q.addBindValue(cow);
    q.addBindValue(day);
    if (!q.exec())
        throw DbError(QStringLiteral("Importtabellen kunde inte läsas."));
    QList<QPair<int, int>> calves;
    while (q.next())
        calves.append({q.value(0).toInt(), q.value(1).isNull() ? -1 : q.value(1).toInt()});
    return calves;
}

} // namespace

// The partner sends one calving line per calf of a twin birth and a born-calf line per calf.
// Each line of a cow's day takes one of that day's calves, the calf whose running number it
// names first, the others in their order; the day's last line also takes every calf still
// left, so that one line given for several calves gives a calving per calf.
QList<TExportHandDlg::TCalvingPairing> TExportHandDlg::pairCalvesOfTheDay(const QSqlDatabase &db,
                                                                           int firstCalvingNumber)
{
    const QList<TPendingCalving> pending = pendingCalvings(db, firstCalvingNumber);
    QList<TCalvingPairing> pairings;
    QHash<QString, QList<int>> linesOfDay; // cow and day -> positions in pairings
    for (const TPendingCalving &line : pending) {
        linesOfDay[line.cow + QLatin1Char('|') + line.day] << int(pairings.size());
        pairings.append(TCalvingPairing{line.number, {}});
    }
    for (auto day = linesOfDay.cbegin(); day != linesOfDay.cend(); ++day) {
        const TPendingCalving &first = pending[day->first()];
        QList<QPair<int, int>> calves = calvesOfTheDay(db, first.cow, first.day);
        const auto take = [&calves](qsizetype at) { return calves.takeAt(at).first; };
        for (int position : *day) {
            const int named = pending[position].calfRunning;
            for (qsizetype i = 0; named >= 0 && i < calves.size(); ++i)
                if (calves[i].second == named) {
                    pairings[position].calfNumbers << take(i);
                    break;
                }
        }
        for (int position : *day)
            if (pairings[position].calfNumbers.isEmpty() && !calves.isEmpty())
                pairings[position].calfNumbers << take(0);
        while (!calves.isEmpty())
            pairings[day->last()].calfNumbers << take(0);
    }
    return pairings;
}

// With twin handling every line is paired only with the calf of the running number it
// names; a line that names none keeps no calf.
QList<TExportHandDlg::TCalvingPairing> TExportHandDlg::pairCalvesByRunningNumber(const QSqlDatabase &db,
                                                                                  int firstCalvingNumber)
{
    QList<TCalvingPairing> pairings;
    for (const TPendingCalving &line : pendingCalvings(db, firstCalvingNumber)) {
        TCalvingPairing pairing{line.number, {}};
        if (line.calfRunning >= 0)
            for (const auto &calf : calvesOfTheDay(db, line.cow, line.day))
                if (calf.second == line.calfRunning) {
                    pairing.calfNumbers << calf.first;
                    break;
                }
        pairings.append(pairing);
    }
    return pairings;
}

bool TExportHandDlg::ImportFile(const QString &path)
{
    FormActivate();
    // The services are checked against the technicians of this herd as they are now.
    try {
        m_globals.LoadTechnicianNumbers();
    } catch (const TavoError &) {
    }
    TManSys &driver = *m_driver;
    QSqlDatabase herd = m_dmu.HerdConnection();
    const QString file = path.isEmpty() ? driver.ImportFilePath() : path;
    QStringList lines;
    ReadTextFileLines(file, lines);
    driver.ResetRecords(false);
    driver.ResetImportCounts();
    driver.ErrorList.clear();
    driver.IdentityErrors.clear();
    driver.ScanLines(lines);
    pbrProgress->show();

    bool imported = false;
    bool failed = false;
    // Why nothing was read, for the result area.
    QString notReadReason;
    if (!driver.FileAccepted)
        notReadReason = lines.isEmpty() ? QStringLiteral("Svarsfilen är tom.")
                                        : QStringLiteral("Filen är ingen svarsfil med händelser i ADIS-format.");
    else if (driver.ValueLineCount == 0)
        notReadReason = QStringLiteral("Svarsfilen innehåller inga händelser.");
    if (driver.FileAccepted && driver.FirstHeaderValueLine > 0 && driver.FirstHeaderValueLine < lines.size()) {
        // The header first: a partner program that is too old ends the import here, and the
        // error list and the result area still say so.
        driver.Header().FelText.clear();
        driver.ImportValueLine(lines[driver.FirstHeaderValueLine]);
        if (!driver.Header().FelText.isEmpty()) {
            Host::ShowMessageBox(driver.Header().FelText, QString(), Host::MbOk | Host::MbIconError);
            notReadReason = driver.Header().FelText;
            failed = true;
        }
    }
    if (driver.FileAccepted && !failed) {
        const QString minimum = driver.PartnerVersionLimit;
        const bool twinHandling = !minimum.trimmed().isEmpty()
                                  && paddedVersion(driver.Header().GetProgramVersion()) >= paddedVersion(minimum);
        try {
            SqliteDb::beginImmediate(herd);
            try {
                const TDMU::TLookupRun lookups(m_dmu);
                m_dmu.SetImportTablesActive(true);
                const int firstCalving = m_dmu.NextIdNummer(QStringLiteral("um_impkalvn"));
                pbrProgress->setRange(0, std::max(1, driver.ValueLineCount));
                pbrProgress->setValue(0);
                for (int i = driver.FirstValueLine; i > 0 && i < lines.size(); ++i) {
                    if (!lines[i].startsWith(QLatin1String("VN")))
                        continue;
                    driver.ImportValueLine(lines[i]);
                    pbrProgress->setValue(pbrProgress->value() + 1);
                }
                pairCalvings(firstCalving, twinHandling);
                SqliteDb::exec(herd, QStringLiteral("DELETE FROM um_impfkalv"));
                for (const TImportPeriod &p : kImportPeriods) {
                    const TDDHandelsItems *record = driver.Record(p.type);
                    const TDDHandelsItems *other = p.otherType ? driver.Record(p.otherType) : nullptr;
                    const bool seen = (record && record->StoredCount > 0) || (other && other->StoredCount > 0);
                    const bool requested = (record && record->Requested) || (other && other->Requested);
                    StorePeriodDates(QString::fromLatin1(p.base), m_globals.ImportOverlap, seen, requested);
                }
                SqliteDb::commit(herd);
                imported = true;
            } catch (...) {
                SqliteDb::rollback(herd);
                throw;
            }
        } catch (const TavoError &e) {
            failed = true;
            DataImported = false;
            Host::ShowMessageBox(QStringLiteral("Importen misslyckades och ingenting har sparats.\n") + e.message(),
                                 QString(), Host::MbOk | Host::MbIconError);
        }
        try {
            m_dmu.SetImportTablesActive(false);
            m_dmu.RefreshImportTables();
        } catch (const TavoError &) {
        }
    }

    // The error list, whether or not anything was imported.
    TWideStringList errors;
    errors.Add(driver.BuildHeaderDefinition(0, 0));
    errors.Add(driver.BuildValueLines(0));
    for (const QString &line : std::as_const(driver.ErrorList))
        errors.Add(line);
    errors.Add(QStringLiteral("ZN"));
    errors.SaveToFile(driver.ExportFilePath());

    QStringList summary;
    if (imported)
        driver.AddImportSummary(summary);
    if (summary.isEmpty()) {
        summary << QStringLiteral("Inga poster inlästa");
        if (!notReadReason.isEmpty())
            summary << notReadReason;
    }
    const int badLines = int(driver.ErrorList.size()) / 2;
    if (badLines == 1)
        summary << QStringLiteral("1 felaktig rad");
    else if (badLines > 1)
        summary << QString::number(badLines) + QStringLiteral(" felaktiga rader");
    const int badIds = int(driver.IdentityErrors.size());
    if (badIds == 1)
        summary << QStringLiteral("1 felaktig identitet");
    else if (badIds > 1)
        summary << QString::number(badIds) + QStringLiteral(" felaktiga identiteter");
    Memo1->setPlainText(summary.join(u'\n'));

    if (imported && driver.AnswerRequestsData)
        ExportOnRequest(file);
    bbnShowAdisOutFile->setVisible(badLines >= 1 && QFile::exists(driver.ExportFilePath()));
    bbnShowErrorList->setVisible(badIds > 0);
    pbrProgress->hide();
    gbxSeReResult->show();
    return !failed;
}

void TExportHandDlg::pairCalvings(int firstCalvingNumber, bool twinHandling)
{
    TManSys &driver = *m_driver;
    auto *calving = static_cast<TDDKalvningar *>(driver.Record(11));
    auto *calf = static_cast<TDDFKalvar *>(driver.Record(1));
    if (!calving || !calf)
        return;
    QSqlDatabase herd = m_dmu.HerdConnection();
    DataSet &calvings = *m_dmu.uteImpKalvn;
    DataSet &calves = *m_dmu.uteImpFKalv;
    const auto deleteRow = [&herd](const char *table, int number) {
        SqliteDb::exec(herd, QStringLiteral("DELETE FROM %1 WHERE IDNUMMER = ?").arg(QString::fromLatin1(table)), {number});
    };
    const auto store = [&calving] {
        if (!calving->StoreImport(3))
            throw DbError(QStringLiteral("Kalvningen kunde inte sparas i importtabellen."));
    };

    // The calvings of this run that were kept back for pairing, in date order, with the
    // born calves each of them takes.
    const QList<TCalvingPairing> pairings = twinHandling ? pairCalvesByRunningNumber(herd, firstCalvingNumber)
                                                         : pairCalvesOfTheDay(herd, firstCalvingNumber);
    for (const TCalvingPairing &pairing : pairings) {
        if (!loadImportRow(calvings, *calving, pairing.calvingNumber))
            continue;
        bool paired = false;
        for (int calfNumber : pairing.calfNumbers) {
            try {
                if (!loadImportRow(calves, *calf, calfNumber))
                    continue;
                calving->SetCalfEarNumber(calf->GetIdNumber());
                if (!twinHandling) {
                    const int running = calf->GetRunningNumber();
                    if (calving->GetCalfRunningNumber() < 0 || calving->GetCalfRunningNumber() != running)
                        calving->SetCalfRunningNumber(running);
                }
                calving->SetCalfSex(calf->GetSex());
                calving->SetCalfUse(calf->GetCalfUse());
                if (calf->GetBreed() > 0)
                    calving->SetDamSideBreed(calf->GetBreed());
                // One calving line that stands for several calves gives a row per calf.
                if (!paired)
                    deleteRow("um_impkalvn", pairing.calvingNumber);
                store();
                deleteRow("um_impfkalv", calfNumber);
                paired = true;
            } catch (const DbError &) {
                throw;
            } catch (const TavoError &) {
                // A calf that cannot be paired is left for the next step.
            }
        }
        if (!paired) {
            // Validated again as it stands.
            deleteRow("um_impkalvn", pairing.calvingNumber);
            store();
        }
    }

    // Born calves whose dam has no calving of that day get one built from the calf.
    const QList<int> remaining =
        importRowNumbers(herd, QStringLiteral("SELECT IDNUMMER FROM um_impfkalv ORDER BY IDNUMMER"), {});
    for (int calfNumber : remaining) {
        try {
            if (!loadImportRow(calves, *calf, calfNumber))
                continue;
            const QString dam = calf->GetDamId();
            const QDate born = Adis::NumberToDate(calf->GetEventDate());
            if (SqliteDb::selectValue(herd,
                                      QStringLiteral("SELECT COUNT(*) FROM um_impkalvn WHERE IDFODID = ? AND DAHAND = ?"),
                                      {dam, born})
                    .toInt()
                > 0)
                continue;
            calving->ClearValues();
            calving->SetCalfEarNumber(calf->GetIdNumber());
            calving->SetCalfRunningNumber(calf->GetRunningNumber());
            calving->SetCalfSex(calf->GetSex());
            calving->SetCalfUse(calf->GetCalfUse());
            calving->SetDamSideBreed(calf->GetBreed());
            calving->SetAnimalId(dam);
            calving->SetEventDate(calf->GetEventDate());
            // The dam's running number is her barn number: without it the calving would be
            // refused and the calf lost with the emptied staging table.
            QString country;
            int damHerd = 0, damEar = 0;
            if (calving->SplitAnimalId(country, damHerd, damEar)) {
                const QVariant barn = SqliteDb::selectValue(
                    herd,
                    QStringLiteral("SELECT IDBONR FROM yr_harst WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = 2 "
                                   "AND IDBONR > 0 ORDER BY IDFAAR DESC LIMIT 1"),
                    {country, damHerd, damEar});
                if (barn.isValid() && !barn.isNull())
                    calving->SetRunningNumber(barn.toInt());
            }
            store();
        } catch (const DbError &) {
            throw;
        } catch (const TavoError &) {
        }
    }
    calvings.refresh();
}

void TExportHandDlg::ExportOnRequest(const QString &path)
{
    // The partner's request is read into the records; nothing is sent back, so no export
    // period moves.
    QStringList lines;
    if (!ReadTextFileLines(path.isEmpty() ? m_driver->ImportFilePath() : path, lines))
        return;
    m_driver->ClearAllValues();
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(QLatin1String("SN")))
            m_driver->ApplySelectionLine(line);
        else if (line.startsWith(QLatin1String("RN")))
            m_driver->MarkRequested(line);
    }
}

} // namespace Ulmora
