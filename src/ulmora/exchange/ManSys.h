#pragma once
// The driver of the exchange with the herd's management system: one record object of every
// kind, the system's settings and converter, and the file-level operations (the lines of
// request and export files, starting the converter, scanning an answer file and importing
// its value lines into the import tables, the error lists and the import summary). It holds
// no file contents itself: callers load and save the line lists.
#include "EventRecords.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace Ulmora {

class TManSys {
public:
    // Creates the records (bound to the herd connection for their code lists) and reads
    // the settings.
    explicit TManSys(const QSqlDatabase &herdDb);
    virtual ~TManSys();
    TManSys(const TManSys &) = delete;
    TManSys &operator=(const TManSys &) = delete;

    // ---- Fields -----------------------------------------------------------------------------
    int ManagementSystem = 0;
    QString ConverterName;
    QString ImportFile;          // the file the converter writes and the program reads
    QString ExportFile;          // the file the program writes for the converter
    QString LogFile;
    QString ConverterProgram;    // full path, as stored (file names on Linux are case-sensitive)
    QString ConverterParameters; // the parameters with the file names put in, for showing
    QStringList ConverterArguments; // what the converter is started with, one argument each
    bool ShowConverter = false;  // no meaning on Linux; kept for the settings dialogs
    QString PartnerVersionLimit;
    bool FilterOnHerd = false;
    QStringList ErrorList;
    struct TIdentityError {
        QString text;
        int runningNumber = -1;
    };
    QList<TIdentityError> IdentityErrors;
    int FirstHeaderValueLine = 0;
    int FirstValueLine = 0;
    int ValueLineCount = 0;
    bool FileAccepted = false;
    bool AnswerRequestsData = false;

    // ---- Records ----------------------------------------------------------------------------
    TDDHeader &Header() const;
    // The record of an event type (0 the header); nullptr for a type without one.
    TDDHandelsItems *Record(int eventType) const;
    // The record of an entity number; nullptr for an unknown entity.
    TDDHandelsItems *RecordOfEntity(int entity) const;

    // ---- Operations -------------------------------------------------------------------------
    // False when the settings could not be read; the defaults then stand.
    bool ReadSettings();
    // Starts the converter and waits for it while the event loop runs. The old answer file
    // is removed first; when the converter cannot be found or started, crashes, or (with
    // expectAnswer) leaves no answer file, a message says so and the result is false.
    bool RunConverter(bool expectAnswer = true);
    // The import file with a relative name resolved against the converter's working folder.
    QString ImportFilePath() const;
    QString ExportFilePath() const;
    // The converter runs in the program's data folder (the current folder without one).
    QString WorkFolder() const;

    void ScanLines(const QStringList &lines);
    void ApplyDefinitionLine(const QString &line, int lineIndex, bool locate);
    void NoteValueLine(const QString &line, int lineIndex);
    // Answers the line's event type (18 for an unknown entity). A line that was accepted but
    // could not be written raises DbError, so that the caller can roll the import back.
    int ImportValueLine(const QString &line);
    void ApplySelectionLine(const QString &line);
    void MarkRequested(const QString &line);
    void ClearAllValues();
    void ResetRecords(bool full);
    void ResetImportCounts();
    int LoadRecord(int eventType);
    QString BuildHeaderDefinition(int eventType, int importDirection);
    QString BuildRequestLine(int eventType, int importDirection);
    QString BuildSelectionLine(int eventType, int importDirection);
    QString BuildDefinitionFor(int eventType, int importDirection);
    QString BuildValueLines(int eventType);
    bool HeaderLinesFirst() const;
    bool DefinitionsBeforeValues() const;
    void AddImportSummary(QStringList &lines) const;

private:
    static int indexOfType(int eventType);
    void addFailedLine(TDDHandelsItems &record, const QString &line);

    QSqlDatabase m_db;
    std::array<std::unique_ptr<TDDHandelsItems>, 21> m_records;
};

// Replaces the first occurrence of each of the placeholders "%OUTFILE%", "%INFILE%" and
// "%LOGFILE%" (matched without regard to case) by the import, export and log file. In an
// argument list each placeholder is replaced inside the argument that holds it, so a file
// name with blanks stays one argument.
QString FillFilePlaceholders(const QString &parameters, const QString &importFile, const QString &exportFile,
                             const QString &logFile);
QStringList FillFilePlaceholders(const QStringList &arguments, const QString &importFile, const QString &exportFile,
                                 const QString &logFile);

} // namespace Ulmora
