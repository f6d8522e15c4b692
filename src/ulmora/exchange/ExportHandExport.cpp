// The export file: per kind of the profile its period, its query and its value lines.
#include "ExportHandDlg.h"

#include "AdisLines.h"
#include "DataSetQuery.h"
#include "Errors.h"
#include "EventRecords.h"
#include "FdmUlmor.h"
#include "HostServices.h"
#include "ManSys.h"
#include "SqliteDb.h"
#include "UlmGlobals.h"
#include "Unicode.h"

#include <QComboBox>
#include <QProgressBar>
#include <QDir>
#include <QSqlQuery>

namespace Ulmora {

namespace {

// A null or unreadable date comes back as -1, the mark for a missing value that callers test with
// "> 0". A real date becomes the number from Adis::DateNumber.
double exportDay(const QVariant &value)
{
    if (value.isNull())
        return -1;
    QDate date = value.toDate();
    // Text with a time part may not convert as a whole. The first ten characters still give the
    // day, so "2024-03-05 07:30" is read as 2024-03-05.
    if (!date.isValid())
        date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? Adis::DateNumber(date) : -1;
}

// Null becomes -1 and so stays apart from a stored 0. Text that is no number becomes 0, not -1,
// because toInt gives 0 when it fails.
int exportInt(const QVariant &value) { return value.isNull() ? -1 : value.toInt(); }

// The barn journal keeps a technician as a number: the herd's list gives back the form the
// partner knows it by ("00456" for 456).
QString listedTechnician(const QStringList &listed, const QVariant &stored)
{
    const QString text = stored.toString().trimmed();
    bool numeric = false;
    const int number = text.toInt(&numeric);
    // The exact text is looked for through the whole list before numbers are compared. If both
    // "00456" and "456" are listed, a stored "456" keeps its own entry instead of taking the first
    // one of equal value.
    for (const QString &entry : listed) {
        if (entry.trimmed() == text)
            return entry.trimmed();
    }
    for (const QString &entry : listed) {
        bool ok = false;
        // An entry such as "AB" converts to 0 with ok false, so without the test of ok a stored 0
        // would match it. The conversion stands left of the last && because it sets ok.
        if (numeric && entry.trimmed().toInt(&ok) == number && ok)
            return entry.trimmed();
    }
    // A number the list does not know goes out as stored, trimmed. A null gives an empty text.
    return text;
}

double exportNumber(const QVariant &value) { return value.isNull() ? -1.0 : value.toDouble(); }

QVariant exportField(const QueryDataSet &q, const char *field) { return q.value(QString::fromLatin1(field)); }

// One row drives one round of the loop in ExportEvents: whether the kind is wanted, which query is
// prepared and which routine writes the lines.
struct TExportKind {
    // Name of the profile flag that switches the kind on.
    const char *flag;
    // Stem of the period's names: "F" is appended for the first day and "T" for the last, so
    // DAEXPSEM gives DAEXPSEMF and DAEXPSEMT.
    const char *base;
    // Number of the driver's record for the kind. It also selects the query and the export
    // routine, so it must agree with the cases in PrepareEventExport and ExportEvents.
    int eventType;
    // True sends the kind through PrepareMovementExport and the journal query, false through
    // PrepareEventExport. Type 12 is caught before this is looked at.
    bool movement;
};

// The order here is the order of the blocks in the file and of the lines in the summary. A new
// type without a case of its own in ExportEvents falls to exportJournal, which reads the journal
// query.
constexpr TExportKind kExportKinds[] = {
    {"KDKALV", "DAEXPKALV", 1, true},    {"KDINKOP", "DAEXPINK", 2, true},   {"KDUTG", "DAEXPUTG", 3, true},
    {"KDTFUT", "DAEXPTFUT", 4, true},    {"KDTFAT", "DAEXPTFAT", 5, true},   {"KDTFIN", "DAEXPTFIN", 20, true},
    {"KDTFIA", "DAEXPTFIA", 21, true},   {"KDSEM", "DAEXPSEM", 6, false},    {"KDBET", "DAEXPBET", 7, false},
    {"KDDRUND", "DAEXPDRUN", 8, false},  {"KDSIN", "DAEXPSIN", 9, false},    {"KDSJUK", "DAEXPSJUK", 10, false},
    {"KDMJK7", "DAEXPMJK7", 12, false},  {"KDINDAK", "DAEXPINDA", 14, false}, {"KDINDPM", "DAEXPINDP", 15, false},
    {"KDBESPM", "DAEXPBESP", 16, false},
};

} // namespace

QString TExportHandDlg::HerdNumberToSeText(int herd)
{
    // The number is filled with zeros to six digits, so 1234 gives "SE001234". Zero, a negative
    // number or a null column read as 0 gives eight question marks, the same width. A number of
    // more than six digits is not cut.
    return herd <= 0 ? QStringLiteral("????????") : QStringLiteral("SE%1").arg(herd, 6, 10, QLatin1Char('0'));
}

// The once-per-animal test compares the text built here, so rows of one animal must pass through
// the same formatting to be seen as the same. A null herd or ear number goes in as "0".
QString TExportHandDlg::identityOf(const QVariant &country, const QVariant &herd, const QVariant &ear) const
{
    return FormatIdentity(country.toString(), QString::number(herd.toLongLong()), QString::number(ear.toInt()));
}

// Called before the rows of a kind are read, so the definition stands ahead of its value lines,
// and it stays in the file even if no row follows. A type without a record adds nothing.
void TExportHandDlg::AddDefinitionLine(int eventType)
{
    if (TDDHandelsItems *record = m_driver->Record(eventType))
        m_lines << record->BuildExportDefinitionLine(m_driver->ManagementSystem);
}

// Builds the line from what the record holds at this moment, so the setters must have run first.
// An empty line is neither added nor counted, and the sum of these counts decides in ExportEvents
// whether a file is written at all.
void TExportHandDlg::addValueLine(int eventType, int &count)
{
    const QString line = m_driver->BuildValueLines(eventType);
    if (line.isEmpty())
        return;
    m_lines << line;
    ++count;
}

// Asking also marks: the first call for an identity returns false and remembers it, later calls
// return true. Call it once per row. The mark is set before the line is built, so an animal whose
// first row gives an empty line gets no second try from another row.
bool TExportHandDlg::skipExported(const QString &identity)
{
    if (!m_onePerAnimal)
        return false;
    if (m_exportedIds.contains(identity))
        return true;
    m_exportedIds.insert(identity);
    return false;
}

// Builds the journal query but does not open it; the export routine does that. False means the
// profile has the kind switched off, and then neither the query nor m_onePerAnimal is touched.
bool TExportHandDlg::PrepareMovementExport(const QString &flag, const QString &base, int eventType)
{
    if (!profileFlag(flag))
        return false;
    m_onePerAnimal = true;
    const QDate setFrom = besvarDate(base + u'F'), setTo = besvarDate(base + u'T');
    // A set period is widened by a day at both ends: 10 to 20 March is asked for as 9 to 21 March.
    // Without a first day the period starts 30 days before today, and without a last day 0 is
    // passed as the end.
    const QDate from = setFrom.isValid() ? setFrom.addDays(-1) : Today.addDays(-30);
    const double to = setTo.isValid() ? Adis::DateNumber(setTo.addDays(1)) : 0;
    m_dmu.BuildJournalQuery(eventType, 0, 0, Adis::DateNumber(from), to, 0, QString(), QString(), 0, 0, 0, 0);
    return true;
}

// Counterpart of PrepareMovementExport for the other kinds, each with its own query. A missing
// last day becomes tomorrow here, not 0. Types 14 to 16 build their queries from their records and
// do not use the two dates worked out here.
bool TExportHandDlg::PrepareEventExport(const QString &flag, const QString &base, int eventType)
{
    if (!profileFlag(flag))
        return false;
    m_onePerAnimal = true;
    const QDate setFrom = besvarDate(base + u'F'), setTo = besvarDate(base + u'T');
    const double from = Adis::DateNumber(setFrom.isValid() ? setFrom.addDays(-1) : Today.addDays(-30));
    const double to = Adis::DateNumber(setTo.isValid() ? setTo.addDays(1) : Today.addDays(1));
    switch (eventType) {
    case 6: case 7: case 8:
        m_dmu.BuildInsBetQuery(eventType, 0, 0, QString(), QString(), 0, 0, from, to);
        break;
    case 9: case 10: {
        // These two queries get no dates as arguments. The period is put into the record's
        // selection first, and the query builder is then handed the driver that holds the record,
        // so the setters must come before the Build call.
        TDDHandelsItems *record = m_driver->Record(eventType);
        const int item = eventType == 9 ? 18 : 60;
        record->SetSelectionFrom(item, from);
        record->SetSelectionTo(item, to);
        if (eventType == 9)
            m_dmu.BuildSinQuery(*m_driver);
        else
            m_dmu.BuildSjukQuery(*m_driver);
        break;
    }
    case 14: m_dmu.BuildAktIndQuery(static_cast<const TDDAktDjUppDV &>(*m_driver->Record(14))); break;
    case 15: m_dmu.BuildPmIndQuery(static_cast<const TDDIndPrMjUpp &>(*m_driver->Record(15))); break;
    case 16: m_dmu.BuildPmBesQuery(static_cast<const TDDBesMjUpp &>(*m_driver->Record(16))); break;
    default: break;
    }
    return true;
}

// Collects the whole file in m_lines and saves it once at the end, so an error in one of the kinds
// leaves no half-written file. True is returned only if no TavoError came up and at least one
// value line was counted. An empty path means the driver's own export path.
bool TExportHandDlg::ExportEvents(const QString &path)
{
    FormActivate();
    readProfileAndPeriods();
    pbrProgress->setRange(0, 15);
    pbrProgress->setValue(0);
    pbrProgress->show();
    // The header values must be filled in before the next statement, which builds the header's
    // value line from them.
    m_driver->Header().FillHeaderValues(Now, m_globals.FileDescription(), m_globals.FileVersion());
    m_lines = QStringList{m_driver->BuildHeaderDefinition(0, 0), m_driver->BuildValueLines(0)};
    m_calvingLines.clear();
    int written = 0;
    bool ok = true;
    m_exportFailed = false;
    m_exportSummary.clear();
    try {
        for (const TExportKind &kind : kExportKinds) {
            const QString flag = QString::fromLatin1(kind.flag), base = QString::fromLatin1(kind.base);
            // The remembered identities count for one kind only. Without the reset a cow written
            // with an insemination would be missing among the pregnancy checks.
            m_exportedIds.clear();
            m_onePerAnimal = false;
            bool enabled;
            // The milk kind needs only its flag, because exportMilk7Day runs a query of its own
            // and uses no period.
            if (kind.eventType == 12)
                enabled = profileFlag(flag);
            else if (kind.movement)
                enabled = PrepareMovementExport(flag, base, kind.eventType);
            else
                enabled = PrepareEventExport(flag, base, kind.eventType);
            if (enabled) {
                int lines = 0;
                switch (kind.eventType) {
                case 1:
                    lines = exportBirths();
                    // exportBirths fills this list while it runs, so it is appended afterwards.
                    // The calvings then follow as one block under their own definition line
                    // instead of being mixed with the calves.
                    m_lines << m_calvingLines;
                    break;
                case 6: case 7: case 8: lines = exportServices(kind.eventType); break;
                case 9: lines = exportDryOffs(); break;
                case 10: lines = exportDiseases(); break;
                case 12: lines = exportMilk7Day(); break;
                case 14: lines = exportCurrentAnimalData(); break;
                case 15: lines = exportTestMilkingPerAnimal(); break;
                case 16: lines = exportTestMilkingPerHerd(); break;
                default: lines = exportJournal(kind.eventType); break;
                }
                written += lines;
                if (lines > 0)
                    m_exportSummary << TDDHandelsItems::EventCountText(kind.eventType, lines);
                // Both marks are set for an enabled kind even when it gave no lines.
                // SetExportDates reads them later to decide about the stored periods, so the
                // records must not be reset in between.
                if (TDDHandelsItems *record = m_driver->Record(kind.eventType)) {
                    record->Requested = true;
                    record->HasValueLine = true;
                }
            }
            pbrProgress->setValue(pbrProgress->value() + 1);
        }
        m_lines << QStringLiteral("ZN");
        // Only counted value lines matter here. The header and the definition lines are in m_lines
        // by now, but alone they make no file.
        if (written > 0) {
            TWideStringList file;
            for (const QString &line : std::as_const(m_lines))
                file.Add(line);
            const QString target = path.isEmpty() ? m_driver->ExportFilePath() : path;
            // The throw ends in the catch below, so a failed save is shown and reported like a
            // failed query.
            if (!file.SaveToFile(target))
                throw TavoError(QStringLiteral("Exportfilen kunde inte skrivas:\n") + target);
            m_exportSummary.prepend(QStringLiteral("Exporterade händelser:"));
            m_exportSummary << QStringLiteral("Exportfilen: ") + QDir::toNativeSeparators(target);
        } else {
            Host::ShowMessageBox(cboMetod->currentIndex() == 1
                                     ? QStringLiteral(" Inget data att exportera = ingen exportfil skapas")
                                     : QStringLiteral(" Inget data att exportera = kommunikation startas ej"),
                                 QString(), Host::MbOk | Host::MbIconQuestion);
        }
    } catch (const TavoError &e) {
        ok = false;
        m_exportFailed = true;
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
    }
    // Reached after success and after a TavoError alike, so the next run starts without old lines.
    // The summary and m_exportFailed are kept for the caller.
    m_lines.clear();
    m_calvingLines.clear();
    m_exportedIds.clear();
    pbrProgress->reset();
    pbrProgress->hide();
    return ok && written > 0;
}

// Moves the stored periods on after an export, using the marks ExportEvents left on the records.
// One transaction holds the changes, so either the periods all move or none does. The inner catch
// rolls back and passes the error on, the outer one swallows it if it is a std::exception.
void TExportHandDlg::SetExportDates()
{
    readProfileAndPeriods();
    QSqlDatabase herd = m_dmu.HerdConnection();
    const int overlap = m_globals.ExportOverlap;
    try {
        SqliteDb::beginImmediate(herd);
        try {
            const TDDHandelsItems *calf = m_driver->Record(1), *calving = m_driver->Record(11);
            // Calves and calvings share one period, so a mark on either record counts for both.
            // Without a value line on either one the period is not touched, whereas the loop below
            // calls StorePeriodDates for its kinds in any case and leaves the decision to it.
            if (calf->HasValueLine || calving->HasValueLine)
                StorePeriodDates(QStringLiteral("DAEXPKALV"), overlap, calf->HasValueLine || calving->HasValueLine,
                                 calf->Requested || calving->Requested);
            const std::pair<const char *, int> kinds[] = {
                {"DAEXPINK", 2}, {"DAEXPUTG", 3}, {"DAEXPTFUT", 4}, {"DAEXPTFAT", 5}, {"DAEXPSEM", 6},
                {"DAEXPBET", 7}, {"DAEXPDRUN", 8}, {"DAEXPSIN", 9}, {"DAEXPSJUK", 10}, {"DAEXPMJK7", 12}};
            for (const auto &[base, type] : kinds) {
                const TDDHandelsItems *record = m_driver->Record(type);
                StorePeriodDates(QString::fromLatin1(base), overlap, record->HasValueLine, record->Requested);
            }
            SqliteDb::commit(herd);
        } catch (...) {
            SqliteDb::rollback(herd);
            throw;
        }
    } catch (const std::exception &) {
        // The periods stay as they were; the next export sends the same period again.
    }
}

// ---- Export routines ------------------------------------------------------------------------------------

int TExportHandDlg::exportBirths()
{
    // Each birth row fills two records: the calf as type 1 and the dam's calving as type 11. Only
    // calf lines are counted in the result. The once-per-animal test is not asked here, so no row
    // is skipped as a repeat.
    auto &calf = static_cast<TDDFKalvar &>(*m_driver->Record(1));
    auto &calving = static_cast<TDDKalvningar &>(*m_driver->Record(11));
    AddDefinitionLine(1);
    m_calvingLines << calving.BuildExportDefinitionLine(m_driver->ManagementSystem);
    QueryDataSet &q = *m_dmu.uqyJournHarst;
    int count = 0;
    q.open();
    for (q.last(); !q.bof(); q.prior()) {
        try {
            // The record is reused for row after row, so without this a field not set for this
            // calf would keep the value of the one before.
            calf.ClearValues();
            const QString identity = identityOf(q.value(QStringLiteral("IDFOR")), q.value(QStringLiteral("IDBES")),
                                                q.value(QStringLiteral("IDONR")));
            calf.SetAnimalId(identity);
            calf.SetRunningNumber(exportInt(q.value(QStringLiteral("IDBONR"))));
            calf.SetEventDate(exportDay(q.value(QStringLiteral("DAHAND"))));
            calf.SetSexCode(exportInt(q.value(QStringLiteral("KDKOEN"))));
            // Used twice: as the calf's dam here and as the animal of the calving line below, so
            // that the two lines name the same cow.
            const QString dam = identityOf(q.value(QStringLiteral("IDFORM")), q.value(QStringLiteral("IDBESM")),
                                           q.value(QStringLiteral("IDONRM")));
            calf.SetDamId(dam);
            // The milk flag is tested first: a calf with both flags set gets 1, one with only
            // KDKOTTPR gets 2, and one with neither gets -1.
            calf.SetCalfUse(q.value(QStringLiteral("KDMJOLKPR")).toBool()  ? 1
                            : q.value(QStringLiteral("KDKOTTPR")).toBool() ? 2
                                                                           : -1);
            calf.SetBreed(exportInt(q.value(QStringLiteral("KDRASD2"))));
            // From here on the calf's line is in the file and counted. A TavoError in the calving
            // part below loses only the calving line, while one above loses both.
            addValueLine(1, count);

            calving.ClearValues();
            calving.SetAnimalId(dam);
            calving.SetRunningNumber(exportInt(q.value(QStringLiteral("IDBONRM"))));
            calving.SetCalfEarNumber(exportInt(q.value(QStringLiteral("IDONR"))));
            calving.SetCalfRunningNumber(exportInt(q.value(QStringLiteral("IDBONR"))));
            calving.SetEventDate(exportDay(q.value(QStringLiteral("DAHAND"))));
            calving.SetCalfSex(exportInt(q.value(QStringLiteral("KDKOEN"))));
            calving.SetDamSideBreed(exportInt(q.value(QStringLiteral("KDRASD2"))));
            const int calfEar = q.value(QStringLiteral("IDONR")).toInt();
            // uqyKalvning is read only after this call has returned true. Otherwise calving ease
            // and lactation number stay as ClearValues left them, and so does the calf use.
            if (m_dmu.CalfHasCalving(calfEar)) {
                calving.SetCalvingEase(exportInt(m_dmu.uqyKalvning->value(QStringLiteral("KDFLOSS"))));
                calving.SetCalfUse(exportInt(m_dmu.uqyKalvning->value(QStringLiteral("KDKANV"))));
                // The way through the day number and back gives a date stored as text the same
                // fallback as in exportDay.
                const QDate day = Adis::NumberToDate(exportDay(q.value(QStringLiteral("DAHAND"))));
                calving.SetLactationNumber(m_dmu.CalvingNoOnDate(q.value(QStringLiteral("IDFORM")).toString(),
                                                                 q.value(QStringLiteral("IDBESM")).toInt(),
                                                                 q.value(QStringLiteral("IDONRM")).toInt(),
                                                                 exportInt(q.value(QStringLiteral("IDFAARM"))), day));
            }
            // addValueLine is not used because it would put the line among the calves in m_lines
            // and count the birth twice.
            const QString line = m_driver->BuildValueLines(11);
            if (!line.isEmpty())
                m_calvingLines << line;
        } catch (const TavoError &) {
            // A birth that cannot be written is left out; the others go.
        }
    }
    q.close();
    return count;
}

int TExportHandDlg::exportNewestPerAnimal(int eventType, QueryDataSet &q, const RecordFill &fill)
{
    // Newest means last in the query's order, so the query must deliver its rows oldest first.
    // With rows of 3 and 20 March for one cow, the walk from the end meets 20 March first, writes
    // it and skips 3 March. A TavoError from a row is not caught here: it reaches ExportEvents and
    // ends the export.
    TDDHandelsItems &record = *m_driver->Record(eventType);
    AddDefinitionLine(eventType);
    int count = 0;
    q.open();
    for (q.last(); !q.bof(); q.prior()) {
        const QString identity =
            identityOf(q.value(QStringLiteral("IDFOR")), q.value(QStringLiteral("IDBES")), q.value(QStringLiteral("IDONR")));
        if (skipExported(identity))
            continue;
        // The identity and running number are set here for the kinds that use this routine, so
        // their fill functions add only the fields of their own. Clearing must come first, or it
        // would wipe these two.
        record.ClearValues();
        record.SetAnimalId(identity);
        record.SetRunningNumber(exportInt(q.value(QStringLiteral("IDBONR"))));
        fill(record);
        addValueLine(eventType, count);
    }
    q.close();
    return count;
}

int TExportHandDlg::exportEachRow(int eventType, QueryDataSet &q, const RecordFill &fill)
{
    // Unlike exportNewestPerAnimal, this goes forward and writes a line for each row without
    // asking skipExported, although m_onePerAnimal is set for these kinds too. The fill function
    // must also set the identity or herd number itself.
    TDDHandelsItems &record = *m_driver->Record(eventType);
    AddDefinitionLine(eventType);
    int count = 0;
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        try {
            record.ClearValues();
            fill(record);
            addValueLine(eventType, count);
        } catch (const TavoError &) {
            // A row that cannot be written is left out; the others go.
        }
    }
    q.close();
    return count;
}

int TExportHandDlg::exportJournal(int eventType)
{
    QueryDataSet &q = *m_dmu.uqyJournHarst;
    // The lambda holds q by reference and reads whatever row the loop in exportNewestPerAnimal
    // stands on. The casts inside rely on the driver's record for a type being of the class named
    // in that case.
    return exportNewestPerAnimal(eventType, q, [&q, eventType](TDDHandelsItems &record) {
        const double date = exportDay(q.value(QStringLiteral("DAHAND")));
        const QString herd = HerdNumberToSeText(q.value(QStringLiteral("IDBESML")).toInt());
        switch (eventType) {
        case 2: {
            auto &r = static_cast<TDDInkop &>(record);
            r.SetSexCode(exportInt(q.value(QStringLiteral("KDKOEN"))));
            const int breed1 = q.value(QStringLiteral("KDRASD1")).toInt(), breed2 = q.value(QStringLiteral("KDRASD2")).toInt();
            // The first breed column wins if it is above 0, otherwise the second: 0 and 5 give 5.
            // If neither is above 0, the breed is sent as 0, not as the missing mark -1.
            r.SetBreed(breed1 > 0 ? breed1 : breed2 > 0 ? breed2 : 0);
            r.SetBirthDate(exportDay(q.value(QStringLiteral("DAFOED"))));
            r.SetLactationNumber(exportInt(q.value(QStringLiteral("KVKALV"))));
            r.SetAnimalName(q.value(QStringLiteral("BEDJUR")).toString());
            r.SetEventDate(date);
            r.SetSellerHerd(herd);
            break;
        }
        case 3: {
            auto &r = static_cast<TDDUtgang &>(record);
            r.SetEventDate(date);
            r.SetDepartureCause(exportInt(q.value(QStringLiteral("KDUTGH"))));
            r.SetDepartureSubCause1(exportInt(q.value(QStringLiteral("KDUTGB1"))));
            r.SetDepartureSubCause2(exportInt(q.value(QStringLiteral("KDUTGB2"))));
            r.SetBuyerHerd(herd);
            break;
        }
        // IDBESML holds the other herd of the movement, and the type decides its role: types 4 and
        // 21 name it as the receiving herd, types 5 and 20 as the herd the animal came from.
        case 4: static_cast<TDDTillfUte &>(record).SetEventDate(date); static_cast<TDDTillfUte &>(record).SetToHerd(herd); break;
        case 5: static_cast<TDDReturTUte &>(record).SetEventDate(date); static_cast<TDDReturTUte &>(record).SetFromHerd(herd); break;
        case 20: {
            auto &r = static_cast<TDDTillfInne &>(record);
            r.SetSexCode(exportInt(q.value(QStringLiteral("KDKOEN"))));
            r.SetEventDate(date);
            r.SetFromHerd(herd);
            break;
        }
        case 21: static_cast<TDDReturTInne &>(record).SetEventDate(date); static_cast<TDDReturTInne &>(record).SetToHerd(herd); break;
        default: break;
        }
    });
}

int TExportHandDlg::exportServices(int eventType)
{
    QueryDataSet &q = *m_dmu.uqyBetInsDr;
    try {
        m_globals.LoadTechnicianNumbers();
    } catch (const TavoError &) {
        // Without the list the numbers go out as the barn journal keeps them.
    }
    // The list is fetched once before the rows are read. The lambda refers to this local copy,
    // which outlives the call it is passed to.
    const QStringList technicians = m_globals.TechnicianNumbers;
    return exportNewestPerAnimal(eventType, q, [&q, eventType, &technicians](TDDHandelsItems &record) {
        const double date = exportDay(q.value(QStringLiteral("DAINSBET")));
        if (eventType == 6) {
            auto &r = static_cast<TDDSeminering &>(record);
            // For types 6 and 7 a missing date leaves the cleared field alone. In the last branch,
            // for type 8, the date is set as it comes, -1 included.
            if (date > 0)
                r.SetEventDate(date);
            if (!q.value(QStringLiteral("KDBRUNST")).isNull())
                r.SetHeatStrength(q.value(QStringLiteral("KDBRUNST")).toInt());
            r.SetBullSemenId(q.value(QStringLiteral("tseminid")).toString());
            r.SetBullNumber(exportInt(q.value(QStringLiteral("tdfopnr"))));
            r.SetTechnicianNumber(listedTechnician(technicians, q.value(QStringLiteral("IDTJM"))));
        } else if (eventType == 7) {
            auto &r = static_cast<TDDBeteckning &>(record);
            if (date > 0)
                r.SetEventDate(date);
            // A covering without an end date keeps the end field cleared, and the line is still
            // written.
            const double end = exportDay(q.value(QStringLiteral("DASDATBP")));
            if (end > 0)
                r.SetCoveringEndDate(end);
            r.SetCoveringBullId(q.value(QStringLiteral("tfodid")).toString());
            r.SetSireBreed(exportInt(q.value(QStringLiteral("tkdras"))));
            r.SetBullHerdbookNumber(exportInt(q.value(QStringLiteral("tstambnr"))));
        } else {
            auto &r = static_cast<TDDDrUndSokn &>(record);
            r.SetEventDate(date);
            r.SetPregnancyStatus(exportInt(q.value(QStringLiteral("KDREDRHU"))));
            r.SetTechnicianNumber(listedTechnician(technicians, q.value(QStringLiteral("IDTJM"))));
        }
    });
}

int TExportHandDlg::exportDryOffs()
{
    QueryDataSet &q = *m_dmu.uqySinlaggn;
    // Only the date is left to set. Identity, running number and the choice of one row per cow
    // come from exportNewestPerAnimal.
    return exportNewestPerAnimal(9, q, [&q](TDDHandelsItems &record) {
        static_cast<TDDSinlaggning &>(record).SetEventDate(exportDay(q.value(QStringLiteral("DAHAND"))));
    });
}

int TExportHandDlg::exportDiseases()
{
    QueryDataSet &q = *m_dmu.uqySjukdom;
    return exportNewestPerAnimal(10, q, [&q](TDDHandelsItems &record) {
        auto &r = static_cast<TDDSjukdom &>(record);
        r.SetEventDate(exportDay(q.value(QStringLiteral("DAHAND"))));
        r.SetDiagnosisCode(exportInt(q.value(QStringLiteral("SJUKDOM"))));
    });
}

int TExportHandDlg::exportMilk7Day()
{
    auto &record = static_cast<TDDMjk7Dygn &>(*m_driver->Record(12));
    AddDefinitionLine(12);
    // This kind reads its table directly and not through a prepared data set. No period and no
    // once-per-animal test apply, so each row of yr_mjolk is offered for a line.
    QSqlQuery q(m_dmu.HerdConnection());
    q.setForwardOnly(true);
    // A failed read is thrown and not treated as an empty table, which would look like a herd
    // without milk records.
    if (!q.exec(QStringLiteral("SELECT IDFOR, IDBES, IDONR, IDBONR, KDKOPP, IDKOPPNR FROM yr_mjolk ORDER BY rowid")))
        throw DbError(QStringLiteral("Mjölkuppgifterna kunde inte läsas."));
    int count = 0;
    while (q.next()) {
        record.ClearValues();
        record.SetAnimalId(identityOf(q.value(0), q.value(1), q.value(2)));
        record.SetRunningNumber(exportInt(q.value(3)));
        // The sample number counts only if KDKOPP is set and a number is stored. With the flag
        // off, a number left in IDKOPPNR is ignored and -1 is sent.
        record.SetSampleNumber(q.value(4).toBool() && !q.value(5).isNull() ? q.value(5).toDouble() : -1);
        // The query delivers no date, yield or milking details, so these fields are explicitly
        // given their missing marks. The line carries the animal and, where there is one, its
        // sample number.
        record.SetEventDate(-1);
        record.SetMilkYield7Day(-1);
        record.SetUnitNumber(-1);
        record.SetRackNumber(-1);
        record.SetMilkingTime(QStringLiteral("??????"));
        addValueLine(12, count);
    }
    return count;
}

int TExportHandDlg::exportCurrentAnimalData()
{
    QueryDataSet &q = *m_dmu.uqyIndAktUpp;
    return exportEachRow(14, q, [&q](TDDHandelsItems &record) {
        auto &r = static_cast<TDDAktDjUppDV &>(record);
        r.SetAnimalId(q.value(QStringLiteral("IDFODID")).toString());
        // Despite its name this helper does not test the sign. It returns -1 for null, and the ">
        // 0" in the lines below does the filtering, so a null or 0 leaves the field as ClearValues
        // set it.
        const auto positive = [&q](const char *field) { return exportInt(exportField(q, field)); };
        const auto day = [&q](const char *field) { return exportDay(exportField(q, field)); };
        const auto text = [&q](const char *field) { return exportField(q, field).toString(); };
        if (positive("IDLOPNR") > 0) r.SetRunningNumber(positive("IDLOPNR"));
        if (positive("IDKOEN") > 0) r.SetSexCode(positive("IDKOEN"));
        if (positive("KDRAS") > 0) r.SetBreed(positive("KDRAS"));
        if (day("DAFOED") > 0) r.SetBirthDate(day("DAFOED"));
        if (!text("BENAMN").isEmpty()) r.SetAnimalName(text("BENAMN"));
        if (positive("IDBBES") > 0) r.SetHerdNumber(positive("IDBBES"));
        // An animal that arrived on the day it was born was born in the herd as far as these dates
        // tell, so no arrival date is sent. Born 5 March and arrived 5 March gives none, arrived 9
        // March gives 9 March.
        if (day("DAING") > 0 && day("DAING") != day("DAFOED")) r.SetArrivalDate(day("DAING"));
        if (positive("STAMBNR") > 0) r.SetHerdbookNumber(positive("STAMBNR"));
        if (!text("MOFODID").isEmpty()) r.SetDamId(text("MOFODID"));
        if (positive("MOKDRAS") > 0) r.SetDamBreed(positive("MOKDRAS"));
        if (!text("FAFODID").isEmpty()) r.SetSireId(text("FAFODID"));
        if (positive("FAKDRAS") > 0) r.SetSireBreed(positive("FAKDRAS"));
        if (!text("MFFODID").isEmpty()) r.SetMaternalGrandsireId(text("MFFODID"));
        if (positive("ANLAKT") > 0) r.SetLactationNumber(positive("ANLAKT"));
        if (day("DAKALV") > 0) r.SetCalvingDate(day("DAKALV"));
        if (day("DASENINS") > 0) r.SetInseminationDate(day("DASENINS"));
        if (positive("KDDRSTAT") > 0) r.SetPregnancyStatus(positive("KDDRSTAT"));
        if (day("DADRSTAT") > 0) r.SetPregnancyTestDate(day("DADRSTAT"));
        if (positive("ANINS") > 0) r.SetInseminationCount(positive("ANINS"));
        if (day("DASIN") > 0) r.SetDryOffDate(day("DASIN"));
        if (day("DABERKALV") > 0) r.SetExpectedCalvingDate(day("DABERKALV"));
    });
}

int TExportHandDlg::exportTestMilkingPerAnimal()
{
    QueryDataSet &q = *m_dmu.uqyIndPMUpp;
    return exportEachRow(15, q, [&q](TDDHandelsItems &record) {
        auto &r = static_cast<TDDIndPrMjUpp &>(record);
        const auto v = [&q](const char *field) { return exportField(q, field); };
        const auto num = [&q](const char *field) { return exportNumber(exportField(q, field)); };
        r.SetAnimalId(v("IDFODID").toString());
        if (exportInt(v("IDLOPNR")) > 0) r.SetRunningNumber(exportInt(v("IDLOPNR")));
        if (exportInt(v("IDBBES")) > 0) r.SetHerdNumber(exportInt(v("IDBBES")));
        if (exportDay(v("DAPROVN")) > 0) r.SetEventDate(exportDay(v("DAPROVN")));
        // From here on values are passed without a test: a null goes out as -1, but a stored 0
        // stays 0 as a real result. The three fields above are set only when above 0.
        r.SetTestNumber(exportInt(v("IDPNR")));
        r.SetYieldCode(exportInt(v("KDAVKAST")));
        r.SetMilkKgPerDay(num("VIKGMJKDY"));
        r.SetFatPercent(num("PCFETT"));
        r.SetProteinPercent(num("PCPROT"));
        r.SetEcmKgPerDay(num("VIKGECMDY"));
        r.SetCellCount(exportInt(v("ANCELL")));
        r.SetCellCountK(exportInt(v("ANKCELL")));
        r.SetUreaPercent(num("PCUREA"));
        r.SetUdderHealthClass(exportInt(v("KDJUVKL")));
        r.SetAnFods12(exportInt(v("ANFODS12")));
        // Read as a whole number, while the 12-month herd milk in exportTestMilkingPerHerd is read
        // with its decimals.
        r.SetMilk12m(exportInt(v("VIMJKGS12")));
        r.SetFat12m(num("VIFETTS12"));
        r.SetProtein12m(num("VIPROTS12"));
        r.SetLactationNumber305(exportInt(v("ANLAKT305")));
        r.SetCalvingDate305(exportDay(v("DAKALV305")));
        r.SetMilk305(num("VIMJK305"));
        r.SetFat305(num("VIFETT305"));
        r.SetProtein305(num("VIPROT305"));
    });
}

int TExportHandDlg::exportTestMilkingPerHerd()
{
    QueryDataSet &q = *m_dmu.uqyBesPMUpp;
    return exportEachRow(16, q, [&q](TDDHandelsItems &record) {
        auto &r = static_cast<TDDBesMjUpp &>(record);
        const auto v = [&q](const char *field) { return exportField(q, field); };
        const auto num = [&q](const char *field) { return exportNumber(exportField(q, field)); };
        // These lines describe a herd and not an animal, so the herd number takes the place of the
        // identity the other kinds set.
        r.SetHerdNumber(exportInt(v("IDBBES")));
        r.SetEventDate(exportDay(v("DAPROVN")));
        r.SetTestNumber(exportInt(v("IDPNR")));
        r.SetCowCount(exportInt(v("ANKOR")));
        r.SetHerdMilkKgPerDay(num("VIKGMJKDY"));
        r.SetHerdFatPerDay(num("VIFETTDY"));
        r.SetHerdProteinPerDay(num("VIPROTDY"));
        r.SetMeanCellCount(exportInt(v("MECELL")));
        // An empty class is sent as 0 and an unknown one as -1, so the two can be told apart for
        // each of the nine classes.
        r.SetUdderClass1Count(exportInt(v("ANKJVKL1")));
        r.SetUdderClass2Count(exportInt(v("ANKJVKL2")));
        r.SetUdderClass3Count(exportInt(v("ANKJVKL3")));
        r.SetUdderClass4Count(exportInt(v("ANKJVKL4")));
        r.SetUdderClass5Count(exportInt(v("ANKJVKL5")));
        r.SetUdderClass6Count(exportInt(v("ANKJVKL6")));
        r.SetUdderClass7Count(exportInt(v("ANKJVKL7")));
        r.SetUdderClass8Count(exportInt(v("ANKJVKL8")));
        r.SetUdderClass9Count(exportInt(v("ANKJVKL9")));
        r.SetHerdAnFods12(exportInt(v("ANFODS12")));
        r.SetHerdMilk12m(num("VIMJKS12"));
        r.SetHerdFat12m(num("VIFETTS12"));
        r.SetHerdProtein12m(num("VIPROTS12"));
    });
}

} // namespace Ulmora
