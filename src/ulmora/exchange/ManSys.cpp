// The management-system driver: settings, converter, answer-file scan and import.
#include "ManSys.h"

#include "AdisLines.h"
#include "Errors.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "ProgramMessageBox.h"
#include "SqliteDb.h"
#include "UlmGlobals.h"
#include "UlmRoutines.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSqlError>
#include <QSqlQuery>

namespace Ulmora {

namespace {

// The event types of the records after the header, in the order they are kept.
constexpr std::array<int, 20> kRecordTypes{1, 2, 3, 4, 5, 20, 21, 6, 7, 8, 9, 10, 11, 22, 12, 13, 14, 15, 16, 17};
// The order of the import summary; born calves are counted within the calvings' line.
constexpr std::array<int, 18> kSummaryOrder{11, 2, 3, 4, 5, 20, 21, 6, 7, 8, 9, 10, 22, 12, 13, 14, 15, 16};
// ImportValueLine checks for this entity number before the general lookup, so a value line
// carrying it goes straight to the header record in slot 0.
constexpr int kHeaderEntity = 990001;

// Returns null for an unlisted type. The constructor calls SetDatabase on each result without a
// check, so every number in kRecordTypes needs a case here.
std::unique_ptr<TDDHandelsItems> makeRecord(int eventType)
{
    switch (eventType) {
    case 0: return std::make_unique<TDDHeader>();
    case 1: return std::make_unique<TDDFKalvar>();
    case 2: return std::make_unique<TDDInkop>();
    case 3: return std::make_unique<TDDUtgang>();
    case 4: return std::make_unique<TDDTillfUte>();
    case 5: return std::make_unique<TDDReturTUte>();
    case 20: return std::make_unique<TDDTillfInne>();
    case 21: return std::make_unique<TDDReturTInne>();
    case 6: return std::make_unique<TDDSeminering>();
    case 7: return std::make_unique<TDDBeteckning>();
    case 8: return std::make_unique<TDDDrUndSokn>();
    case 9: return std::make_unique<TDDSinlaggning>();
    case 10: return std::make_unique<TDDSjukdom>();
    case 11: return std::make_unique<TDDKalvningar>();
    case 22: return std::make_unique<TDDHull>();
    case 12: return std::make_unique<TDDMjk7Dygn>();
    case 13: return std::make_unique<TDDMjkInd>();
    case 14: return std::make_unique<TDDAktDjUppDV>();
    case 15: return std::make_unique<TDDIndPrMjUpp>();
    case 16: return std::make_unique<TDDBesMjUpp>();
    case 17: return std::make_unique<TDDUpdFodidMan>();
    default: return nullptr;
    }
}

// The entity number is the six characters after the two-letter line code: "VH990001..." gives
// 990001. A line too short to hold one, or with other text there, gives -1.
int entityOfLine(const QString &line)
{
    bool ok = false;
    const int entity = line.mid(2, 6).trimmed().toInt(&ok);
    return ok ? entity : -1;
}

// The folder part of a path written with either separator, with its separator.
QString folderOf(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// The error text of the expansion is dropped; callers get whatever the expansion left in the
// result.
QString expandedPath(const QString &setting)
{
    QString error, expanded;
    ExpandPathPlaceholders(setting, error, expanded);
    return expanded;
}

// The order must match the files arrays of both FillFilePlaceholders functions, which pair them by
// index. The names are seen from the converter: its %OUTFILE% is the file imported here, and its
// %INFILE% is the one exported here.
const char *const kFilePlaceholders[] = {"%OUTFILE%", "%INFILE%", "%LOGFILE%"};

// Keeps the hourglass up for the scope when there is a screen to show it on.
class WaitCursor {
public:
    // Override cursors need a QGuiApplication. With a plain QCoreApplication, or no application
    // object, the cast gives null and the object does nothing.
    WaitCursor()
        : m_on(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() { reset(); }
    // Qt stacks override cursors, so the one set must be restored exactly once. Clearing m_on lets
    // the destructor run after an early reset without popping a cursor that belongs to someone
    // else.
    void reset()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on;
};

// The hourglass goes before the box opens, since the box waits for the user and would otherwise be
// shown under a busy cursor.
void stopExchange(WaitCursor &cursor, const QString &text)
{
    cursor.reset();
    ShowMessageBox(text + QStringLiteral("\nÖverföringen avbruten!"), mtError, mbOK);
}

// The end of a converter's log as the message can show it: Windows-1252 text, its last
// lines only, so that a long log does not make the box taller than the screen.
QString converterLogText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Counted in bytes: a log of 5000 bytes is read from byte 3000. Windows-1252 has one byte per
    // character, so the jump cannot split a character, though the first line read may be cut.
    constexpr qint64 kTail = 2000;
    if (file.size() > kTail)
        file.seek(file.size() - kTail);
    QStringDecoder decode("windows-1252");
    QStringList lines = QString(decode(file.readAll())).split(QRegularExpression(QStringLiteral("\r?\n")));
    // Blank lines at the end go first, so that they do not use up the twelve lines kept below.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() > 12)
        lines = lines.mid(lines.size() - 12);
    return lines.join(u'\n').trimmed();
}

} // namespace

// Replaces the first occurrence of each placeholder, in any letter case; an absent one changes
// nothing. With import file isoin.dat and export file isoout.dat, "-i %INFILE% -o %OUTFILE%"
// becomes "-i isoout.dat -o isoin.dat".
QString FillFilePlaceholders(const QString &parameters, const QString &importFile, const QString &exportFile,
                             const QString &logFile)
{
    const QString files[] = {importFile, exportFile, logFile};
    QString text = parameters;
    for (int i = 0; i < 3; ++i) {
        const QString placeholder = QString::fromLatin1(kFilePlaceholders[i]);
        const qsizetype at = text.indexOf(placeholder, 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.replace(at, placeholder.size(), files[i]);
    }
    return text;
}

// Works on arguments that are already split, so a path with spaces put in place of a placeholder
// stays within its one argument.
QStringList FillFilePlaceholders(const QStringList &arguments, const QString &importFile, const QString &exportFile,
                                 const QString &logFile)
{
    const QString files[] = {importFile, exportFile, logFile};
    QStringList filled = arguments;
    for (int i = 0; i < 3; ++i) {
        const QString placeholder = QString::fromLatin1(kFilePlaceholders[i]);
        for (QString &argument : filled) {
            const qsizetype at = argument.indexOf(placeholder, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                argument.replace(at, placeholder.size(), files[i]);
                // Leaves only the loop over the arguments; the next placeholder is then searched
                // from the first argument again.
                break; // each placeholder once
            }
        }
    }
    return filled;
}

TManSys::TManSys(const QSqlDatabase &herdDb) : m_db(herdDb)
{
    // The header has slot 0 and kRecordTypes[i] has slot i + 1. indexOfType relies on the same
    // layout, so the two must be changed together.
    m_records[0] = makeRecord(0);
    for (size_t i = 0; i < kRecordTypes.size(); ++i)
        m_records[i + 1] = makeRecord(kRecordTypes[i]);
    for (auto &record : m_records)
        record->SetDatabase(m_db);
    ReadSettings();
}

TManSys::~TManSys() = default;

// Gives the slot in m_records: type 20 is at index 5 of kRecordTypes and so in slot 6. An unknown
// type gives -1, which Record turns into null.
int TManSys::indexOfType(int eventType)
{
    if (eventType == 0)
        return 0;
    for (size_t i = 0; i < kRecordTypes.size(); ++i)
        if (kRecordTypes[i] == eventType)
            return static_cast<int>(i) + 1;
    return -1;
}

// The cast holds because the constructor fills slot 0 with makeRecord(0), a TDDHeader.
TDDHeader &TManSys::Header() const { return static_cast<TDDHeader &>(*m_records[0]); }

TDDHandelsItems *TManSys::Record(int eventType) const
{
    const int i = indexOfType(eventType);
    return i < 0 ? nullptr : m_records[static_cast<size_t>(i)].get();
}

// Searches the header as well, so definition and value lines of the header find their record by
// the same route as the event lines.
TDDHandelsItems *TManSys::RecordOfEntity(int entity) const
{
    for (const auto &record : m_records)
        if (record->Entity() == entity)
            return record.get();
    return nullptr;
}

// ---- Settings ---------------------------------------------------------------------------------

bool TManSys::ReadSettings()
{
    // Set before the database is read, so that these names stand when the system has no row,
    // leaves a file name blank or cannot be read. Being relative, they are resolved against
    // WorkFolder.
    ImportFile = QStringLiteral("isoin.dat");
    ExportFile = QStringLiteral("isoout.dat");
    LogFile = QStringLiteral("iso.log");
    try {
        QSqlQuery herdRow(m_db);
        herdRow.setForwardOnly(true);
        if (!herdRow.exec(QStringLiteral("SELECT KDMANSYS, KDIEMETOD FROM um_besvar LIMIT 1")))
            throw DbError(herdRow.lastError().text());
        int method = 0;
        // Without a row in um_besvar the system number keeps its earlier value and the method
        // stays 0.
        if (herdRow.next()) {
            ManagementSystem = herdRow.value(0).toInt();
            method = herdRow.value(1).toInt();
        }
        QSqlQuery system(m_db);
        system.setForwardOnly(true);
        system.prepare(QStringLiteral("SELECT BENAMN, PGMSOKV, PARAMS, KDVISAPGM, BEEXPFIL, BEIMPFIL, SENDVEREX1, "
                                      "KDFLTBESNR FROM Common.um_mansysin WHERE ID = ?"));
        system.addBindValue(ManagementSystem);
        if (!system.exec())
            throw DbError(system.lastError().text());
        // A system without a row is no read error: the converter is cleared and the default file
        // names stay. RunConverter then stops at the empty program path.
        if (!system.next()) {
            ConverterName.clear();
            ConverterProgram.clear();
            ConverterParameters.clear();
            ConverterArguments.clear();
            return true;
        }
        const QString importSetting = system.value(5).toString();
        const QString exportSetting = system.value(4).toString();
        if (!IsBlank(importSetting))
            ImportFile = importSetting.trimmed();
        if (!IsBlank(exportSetting)) {
            ExportFile = exportSetting.trimmed();
            LogFile = folderOf(ExportFile) + QStringLiteral("iso.log");
        }
        QString parameters = ConverterParameters;
        // With any other method the converter's name, program and parameters are not taken from
        // the row, while the file names above still are.
        if (method == 0) {
            ConverterName = system.value(0).toString();
            ConverterProgram = system.value(1).toString().trimmed();
            parameters = system.value(2).toString();
        }
        // The paths are expanded before they are put into the parameters, so the converter
        // receives the same names that this program uses. Those still relative fit too, because
        // RunConverter starts the converter in WorkFolder, where ImportFilePath and ExportFilePath
        // also look.
        ConverterProgram = expandedPath(ConverterProgram);
        ImportFile = expandedPath(ImportFile);
        ExportFile = expandedPath(ExportFile);
        LogFile = expandedPath(LogFile);
        if (method == 0) {
            ConverterParameters = FillFilePlaceholders(parameters, ImportFile, ExportFile, LogFile);
            // Split first, filled afterwards. In the other order a path such as "C:\Mina
            // filer\isoin.dat" would be broken at its space into two arguments.
            ConverterArguments = FillFilePlaceholders(QProcess::splitCommand(parameters), ImportFile, ExportFile, LogFile);
        }
        ShowConverter = system.value(3).toBool();
        PartnerVersionLimit = system.value(6).toString();
        FilterOnHerd = system.value(7).toBool();
        return true;
    } catch (const std::exception &) {
        // A database error is reported by the result alone; fields assigned before it keep their
        // new values.
        return false;
    }
}

// ---- Converter ----------------------------------------------------------------------------------

QString TManSys::WorkFolder() const
{
    // Falls back on the current directory when there are no globals or they have no data path.
    const QString data = Globals ? Globals->DataPath() : QString();
    return data.isEmpty() ? QDir::currentPath() : data;
}

// QDir returns an absolute setting as it is and joins a relative one to the work folder.
QString TManSys::ImportFilePath() const { return QDir(WorkFolder()).absoluteFilePath(ImportFile); }
QString TManSys::ExportFilePath() const { return QDir(WorkFolder()).absoluteFilePath(ExportFile); }

// Runs the converter and returns once it has ended. Each failure is shown to the user here before
// false is returned, so callers need no message of their own. Without expectAnswer the answer file
// is neither removed beforehand nor looked for afterwards.
bool TManSys::RunConverter(bool expectAnswer)
{
    WaitCursor cursor;
    const QString program = ConverterProgram;
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        cursor.reset();
        ShowMessageBox(QStringLiteral("Hittar ej programmet:\n") + program + QStringLiteral("\nÖverföringen avbruten!"),
                       mtError, mbOK);
        return false;
    }
    // An answer left from an earlier exchange must never pass for this one's.
    const QString answer = ImportFilePath();
    if (expectAnswer && QFile::exists(answer) && !QFile::remove(answer)) {
        stopExchange(cursor, QStringLiteral("Den gamla svarsfilen kan inte tas bort:\n") + answer);
        return false;
    }
    // The converter's log tells why it failed; a log left from an earlier run does not.
    const QFileInfo logBefore(QDir(WorkFolder()).absoluteFilePath(LogFile));
    // Time and size together tell afterwards whether this run wrote to the log. A size of -1 means
    // there was no log before.
    const QDateTime logTimeBefore = logBefore.exists() ? logBefore.lastModified() : QDateTime();
    const qint64 logSizeBefore = logBefore.exists() ? logBefore.size() : -1;
    QProcess process;
    process.setProgram(program);
    process.setArguments(ConverterArguments);
    process.setWorkingDirectory(WorkFolder());
    // The converter's output goes to this program's own channels, so there is no pipe to read
    // while it runs.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // A local event loop keeps windows repainting during the wait, which a blocking wait would
    // not. The connections are made before start() so that an early signal is not missed.
    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        // Other errors do not end the wait here: after a crash QProcess also emits finished, which
        // quits the loop.
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    process.start();
    // A failed start can be signalled inside start() itself. Calling quit() on a loop that is not
    // yet running has no effect, so entering it then would wait forever; hence the checks first.
    if (!failedToStart && process.state() != QProcess::NotRunning)
        loop.exec();
    else if (!failedToStart && process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart)
        failedToStart = true;
    if (failedToStart) {
        stopExchange(cursor, QStringLiteral("Programmet kunde inte startas:\n") + program);
        return false;
    }
    // Tested before the exit code, which QProcess defines only for a normal exit.
    if (process.exitStatus() == QProcess::CrashExit) {
        stopExchange(cursor, QStringLiteral("Programmet avbröts oväntat:\n") + program);
        return false;
    }
    if (process.exitCode() != 0) {
        // A converter that reports a failure has not handed the file over, whatever it left.
        QString text = QStringLiteral("Programmet avslutades med felkod %1:\n").arg(process.exitCode()) + program;
        // A fresh QFileInfo is needed, as QFileInfo caches what it has read and logBefore
        // describes the file before the run.
        const QFileInfo log(QDir(WorkFolder()).absoluteFilePath(LogFile));
        if (!LogFile.isEmpty() && log.isFile()
            && (logSizeBefore < 0 || log.lastModified() != logTimeBefore || log.size() != logSizeBefore)) {
            const QString logText = converterLogText(log.absoluteFilePath());
            if (!logText.isEmpty())
                text += QStringLiteral("\n\nProgrammets logg:\n") + logText;
        }
        stopExchange(cursor, text);
        return false;
    }
    // Existence is proof enough, because an older answer was removed before the start.
    if (expectAnswer && !QFileInfo(answer).isFile()) {
        stopExchange(cursor, QStringLiteral("Programmet lämnade ingen svarsfil:\n") + answer);
        return false;
    }
    return true;
}

// ---- Scanning and importing ---------------------------------------------------------------------

void TManSys::ScanLines(const QStringList &lines)
{
    // The scan finds line positions and reads definitions; it stores no values. Index 0 stands for
    // "none yet". The records' own line indexes are not cleared here, so those of an earlier file
    // would count in the order rules unless the records are reset first.
    FirstHeaderValueLine = FirstValueLine = ValueLineCount = 0;
    FileAccepted = AnswerRequestsData = false;
    bool sawRequest = false;
    int errorLines = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1String("DH"))) {
            ApplyDefinitionLine(line, i, true);
        } else if (line.startsWith(QLatin1String("VH"))) {
            if (FirstHeaderValueLine == 0)
                FirstHeaderValueLine = i;
            NoteValueLine(line, i);
        } else if (line.startsWith(QLatin1String("DN"))) {
            ApplyDefinitionLine(line, i, true);
        } else if (line.startsWith(QLatin1String("VN"))) {
            // Counts every VN line, also one whose entity has no record.
            ++ValueLineCount;
            if (FirstValueLine == 0)
                FirstValueLine = i;
            NoteValueLine(line, i);
        } else if (line.startsWith(QLatin1String("RN"))) {
            sawRequest = true;
        }
        // One error line anywhere is enough to keep AnswerRequestsData false, even when the file
        // holds requests.
        if (line.startsWith(QLatin1Char('F')))
            ++errorLines;
    }
    // Must follow the loop: the two order rules compare the line indexes that it has just left in
    // the records.
    FileAccepted = Adis::AnswerOrderAccepted(Adis::ScanAnswerLines(lines)) && HeaderLinesFirst()
                   && DefinitionsBeforeValues();
    AnswerRequestsData = sawRequest && errorLines == 0;
    ResetImportCounts();
    // Cleared last, so notes made by the scan's own definition lines go too and the lists start
    // empty for the import.
    ErrorList.clear();
    IdentityErrors.clear();
}

// Lines of unknown entities are skipped. A rejected definition is listed with its first letter
// changed to F, so "DN..." becomes "FN...".
void TManSys::ApplyDefinitionLine(const QString &line, int lineIndex, bool locate)
{
    TDDHandelsItems *record = RecordOfEntity(entityOfLine(line));
    if (!record)
        return;
    if (!record->SetDefinitionLine(line, lineIndex, locate, ManagementSystem))
        ErrorList << QStringLiteral("F") + line.mid(1);
}

void TManSys::NoteValueLine(const QString &line, int lineIndex)
{
    TDDHandelsItems *record = RecordOfEntity(entityOfLine(line));
    if (!record)
        return;
    const int type = record->EventType();
    // Types 14 to 17 are left out; DefinitionsBeforeValues passes over the same types.
    if (!(type <= 13 || (type >= 20 && type <= 22)))
        return;
    // Only the first value line is kept, since that is the one a definition has to precede.
    if (record->FirstValueLine == 0)
        record->FirstValueLine = lineIndex;
}

// Lists a rejected value line beneath the definition it was read by, with "VN..." turned into
// "VF...". The identity message is added separately, once per running number, so an animal with
// three failed lines gets three pairs in ErrorList but one entry in IdentityErrors.
void TManSys::addFailedLine(TDDHandelsItems &record, const QString &line)
{
    if (record.Status == rsAllUnknown)
        return;
    ErrorList << record.GetFailedDefinitionLine() << QStringLiteral("VF") + line.mid(2);
    // A negative running number means there is nothing to tie an identity message to; the failed
    // line itself is already listed.
    const int running = record.GetRunningNumber();
    if (running < 0)
        return;
    for (const TIdentityError &entry : IdentityErrors)
        if (entry.runningNumber == running)
            return;
    const QString identity = record.GetAnimalId().trimmed();
    TIdentityError entry;
    entry.runningNumber = running;
    entry.text = identity.isEmpty()
                     ? QStringLiteral("Identitet saknas för löpnummer: %1").arg(running)
                     : QStringLiteral("Felaktigt identitet: %1 för löpnummer: %2").arg(identity).arg(running);
    IdentityErrors << entry;
}

// Returns the event type for rejected lines as well, so the result does not tell whether the line
// was stored. Bad input ends up in the error lists, whereas a record that passed its checks but
// cannot be saved throws DbError.
int TManSys::ImportValueLine(const QString &line)
{
    const int entity = entityOfLine(line);
    TDDHandelsItems *record = entity == kHeaderEntity ? m_records[0].get() : RecordOfEntity(entity);
    if (!record)
        return TDDEventItems::OtherEventType;
    const int type = record->EventType();
    const bool accepted = record->ParseValueLine(line);
    // Three outcomes: a header line is listed with F, types 14 to 17 are passed over without a
    // note, and the rest go through addFailedLine.
    if (!accepted) {
        if (type == 0)
            ErrorList << QStringLiteral("F") + line.mid(1);
        else if (type < 14 || type > 17)
            addFailedLine(*record, line);
        return type;
    }
    const int mode = (type == 1 || type == 11) ? 1 : 3;
    // The read validated the record against the herd as it stands.
    if (!record->StoreValidated(mode))
        throw DbError(QStringLiteral("Händelsen kunde inte sparas i importtabellen:\n") + line);
    return type;
}

// A selection that the record cannot read is listed like a failed definition: "SN..." becomes
// "FN...".
void TManSys::ApplySelectionLine(const QString &line)
{
    TDDHandelsItems *record = RecordOfEntity(entityOfLine(line));
    if (!record)
        return;
    if (!record->ParseSelectionLine(ManagementSystem, line, 0))
        ErrorList << QStringLiteral("F") + line.mid(1);
}

void TManSys::MarkRequested(const QString &line)
{
    if (TDDHandelsItems *record = RecordOfEntity(entityOfLine(line)))
        record->Requested = true;
}

void TManSys::ClearAllValues()
{
    // Starts at 1, so the header keeps its values.
    for (size_t i = 1; i < m_records.size(); ++i)
        m_records[i]->ClearValues();
}

void TManSys::ResetRecords(bool full)
{
    // The header too: its line indexes take part in the next file's order rules.
    for (auto &record : m_records)
        record->ResetState(full);
}

// Called by ScanLines, so the figures behind the import summary start from zero with each scanned
// file.
void TManSys::ResetImportCounts()
{
    for (size_t i = 1; i < m_records.size(); ++i) {
        m_records[i]->StoredCount = 0;
        m_records[i]->DuplicateCount = 0;
    }
}

// OtherEventType covers both an unknown type and a record that could not be loaded.
int TManSys::LoadRecord(int eventType)
{
    TDDHandelsItems *record = Record(eventType);
    return record && record->LoadFromImportTable() ? eventType : TDDEventItems::OtherEventType;
}

// ---- Lines of request and export files --------------------------------------------------------------

QString TManSys::BuildHeaderDefinition(int eventType, int importDirection)
{
    // The header builds its whole line itself and takes no direction; the others get the DN code
    // in front of their definition.
    if (eventType == 0)
        return Header().BuildHeaderDefinitionLine(ManagementSystem);
    TDDHandelsItems *record = Record(eventType);
    return record ? QStringLiteral("DN") + record->BuildDefinitionLine(ManagementSystem, importDirection) : QString();
}

// A request names its items in the same form as a definition, so only the line code differs from
// BuildHeaderDefinition.
QString TManSys::BuildRequestLine(int eventType, int importDirection)
{
    TDDHandelsItems *record = Record(eventType);
    return record ? QStringLiteral("RN") + record->BuildDefinitionLine(ManagementSystem, importDirection) : QString();
}

QString TManSys::BuildSelectionLine(int eventType, int importDirection)
{
    // These types have no date to select by here, so their selection line is the bare code without
    // entity or item.
    if (eventType >= 14 && eventType <= 17)
        return QStringLiteral("SN");
    TDDHandelsItems *record = Record(eventType);
    const int dateItem = TDDEventItems::SelectionDateItem(eventType);
    if (!record || dateItem < 0)
        return QString();
    // The selection names a single item, the event's date, after the entity number. An event
    // without a date item, or a system without a definition for it, gives an empty text instead of
    // a half line.
    const QString group = TDDItems::DefinitionText(ManagementSystem, dateItem, importDirection);
    if (group.isEmpty())
        return QString();
    return QStringLiteral("SN") + Adis::EntityText(record->Entity()) + group;
}

// Gives the definition without a line code, for callers that put their own in front.
QString TManSys::BuildDefinitionFor(int eventType, int importDirection)
{
    TDDHandelsItems *record = Record(eventType);
    return record ? record->BuildDefinitionLine(ManagementSystem, importDirection) : QString();
}

QString TManSys::BuildValueLines(int eventType)
{
    TDDHandelsItems *record = Record(eventType);
    if (!record)
        return QString();
    const QString line = record->BuildValueLine();
    // Marks that a value line was built for this event type; the header is left unmarked.
    if (eventType != 0)
        record->HasValueLine = true;
    return line;
}

// ---- Order rules over the scanned line indexes ----------------------------------------------------

bool TManSys::HeaderLinesFirst() const
{
    const TDDHandelsItems &header = *m_records[0];
    if (header.FirstValueLine < header.DefinitionLineIndex)
        return false;
    for (size_t i = 1; i < m_records.size(); ++i) {
        const TDDHandelsItems &record = *m_records[i];
        const int type = record.EventType();
        if (((type >= 1 && type <= 13) || type == 22) && !record.DefinitionLine().isEmpty()
            && header.FirstValueLine > record.DefinitionLineIndex)
            return false;
    }
    return true;
}

bool TManSys::DefinitionsBeforeValues() const
{
    for (size_t i = 1; i < m_records.size(); ++i) {
        const TDDHandelsItems &record = *m_records[i];
        const int type = record.EventType();
        // A FirstValueLine of 0 means the record had no value lines, so a missing definition does
        // not matter for it.
        if (!((type >= 1 && type <= 13) || (type >= 20 && type <= 22)) || record.FirstValueLine == 0)
            continue;
        if (record.DefinitionLine().isEmpty() || record.FirstValueLine < record.DefinitionLineIndex)
            return false;
    }
    return true;
}

void TManSys::AddImportSummary(QStringList &lines) const
{
    // Follows kSummaryOrder and not the slots, so a type absent from that list, such as 17, adds
    // nothing of its own.
    for (int type : kSummaryOrder)
        if (const TDDHandelsItems *record = Record(type))
            record->AddImportSummary(lines);
}

} // namespace Ulmora
