#pragma once
// The read of a result file into the thirteen staging tables of the common database:
// the work of the reading dialog (DravMell.h), in a class that runs without it.
//
// One write transaction on the common connection holds the whole read. Pass 1 counts the
// lines and empties the staging rows of every herd key the file holds; pass 2 stores each
// record through its reader. Only a read that reaches the end of the file is committed:
// a refused header, a faulty line or a purge that fails rolls everything back, so the
// staging tables and the herd register stay as they were.
#include "DataSetTable.h"
#include "ResultFileFormat.h"
#include "FetchedFiles.h"
#include "ResultFileRecord.h"
#include "ResultFileStaging.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TDbGlobals;

namespace Dravell {

// What the read needs of the program's settings object; the program binds it to its
// TGlobals.
class ResultReadContext {
public:
    virtual ~ResultReadContext() = default;
    // The database object: the common connection and the index catalogue.
    virtual TDbGlobals &dbGlobals() = 0;
    // Whether record 111 is checked (false in the unattended import).
    virtual bool checkHeader() const = 0;
    // The communication folder (default place of the file) and the data folder.
    virtual QString commDataPath() const = 0;
    virtual QString dataPath() const = 0;
    // Herd number of the herd open in the program (the copy of the file goes there).
    virtual int currentHerd() const = 0;
    // Records a fetch of the herd in the herd register; runs inside the read's transaction.
    virtual void logFetch(int association, int herd, const QDate &fetchDate, bool imported,
                          const QDate &testDate) = 0;
};

// Record 101: true when the line is longer than 124 characters, otherwise the error box
// and false.
bool CheckFileLength(const QString &line);
// Record 111: product tag "PCDRAVELLIAN" in columns 4-15 and the format date in columns
// 24-31 against 20050517. With checkHeader false: true at once.
bool CheckFileHeader(const QString &line, bool checkHeader);

// Name of the time-stamped copy: the name without its extension (removed once, case
// ignored), a blank, "yyyymmdd hhmmss" of the time and the extension.
QString TimeStampedCopyName(const QString &fileName, const QDateTime &time);

class TDravMellRead {
public:
    explicit TDravMellRead(ResultReadContext &context);
    ~TDravMellRead();
    TDravMellRead(const TDravMellRead &) = delete;
    TDravMellRead &operator=(const TDravMellRead &) = delete;

    // Full name of the file; empty: "B86CA2.DAT" in the communication folder.
    QString FileName;
    // True while the read goes well; false after a missing file, a faulty herd key, a
    // refused header, a read error or any other failure.
    bool ReadSucceeded = false;

    // What the dialog shows: LabelInfo's text, the gauge hidden with the OK button shown
    // (a read stopped in pass 1), the progress bar's maximum and position.
    std::function<void(const QString &)> OnInfo;
    std::function<void()> OnStopped;
    std::function<void(int)> OnProgressMax;
    std::function<void(int)> OnProgress;

    // The whole read; returns ReadSucceeded. The transaction is ended before it returns.
    bool Execute();

    // The staging tables, in the order they are opened; open only during Execute or
    // between OpenTables and CloseTables. The reader writes them straight through their
    // inserts (ResultFileStaging.h); Table gives a data set over one of them, opened at
    // its first use, that shows the rows as they stood then.
    void OpenTables();
    void CloseTables();
    TableDataSet &Table(const QString &number);
    ResultFile::StagingTable &Staging(const QString &number);

    // The record readers: each adds one row (record 032: at most one) to its table and
    // commits nothing. The flag of ReadB86002 is true for 002, false for 032; that of
    // ReadB86010 true for 010, false for 018.
    void ReadB86002(const QString &line, bool testResult);
    void ReadB86003(const QString &line);
    void ReadB86006(const QString &line);
    void ReadB86007(const QString &line);
    void ReadB86009(const QString &line);
    void ReadB86010(const QString &line, bool full);
    void ReadB86012(const QString &line);
    void ReadB86021(const QString &line);
    void ReadB86050(const QString &line);
    void ReadB86060(const QString &line);
    void ReadB86295(const QString &line);
    void ReadB86296(const QString &line);
    void ReadB86503(const QString &line);

    static void SetIntIfNotBlank(const QString &text, const DataSetField &field);
    // Deletes the herd key's rows from every staging table (the key bound); false when a
    // delete fails.
    bool PurgeHerdStaging(int herdKey);

    // Newest test date (DAPROVNSEN) of each herd key's 012 and 015 records read so far.
    const std::map<int, QDate> &TestDates() const { return m_testDates; }

private:
    struct OpenTable {
        QString number;
        std::unique_ptr<ResultFile::StagingTable> staging;
        int herdKeyField = -1; // IDBFORBES
        std::unique_ptr<TableDataSet> view; // Table's data set, once asked for
    };
    OpenTable &openTable(const QString &number);
    void readRecord(const QString &number, const ResultFile::RecordLayout &layout, const ResultFile::FileLine &line,
                    bool primary, const std::function<void(ResultFile::StagingTable &)> &complete = {});
    void readResult(const ResultFile::FileLine &line, bool testResult);
    // The herd key of a line (columns 4-11); one that is no number throws HerdKeyOf's error.
    int herdKeyOf(const ResultFile::FileLine &line);
    void readHerdTest(const ResultFile::FileLine &line);
    // Stores the line as a record of its type; false for a type that is not stored.
    bool readType(int type, const ResultFile::FileLine &line);
    // A line given as text.
    ResultFile::FileLine lineOf(const QString &text) { return ResultFile::FileLine(text, m_lineBuffer); }
    // A layout's table and the writer of its records, made on the layout's first record.
    struct LayoutWriter {
        const ResultFile::RecordLayout *layout = nullptr;
        OpenTable *table = nullptr;
        std::unique_ptr<ResultFile::RecordWriter> fields;
    };
    LayoutWriter &writer(const QString &number, const ResultFile::RecordLayout &layout);
    QString resolvedFileName() const;
    bool readLines(const std::vector<QByteArrayView> &lines);
    void handleHerdKey(const ResultFile::FileLine &line, int &previousKey, int number);
    // Starts the copy of the file made at the first line of a herd key (line number):
    // the file to write is made at once (a failure throws), its bytes are written and
    // synced meanwhile. Whatever would follow a failure of the copy (a message, the next
    // herd, the end of the read) waits for it first, and its failure is told as the
    // failure of its line.
    void copyFile(const ResultFile::FileLine &line, int number);
    // Waits for the copy being written; true when it failed.
    bool copyFailed();
    // Tells the copy's failure as its line's and ends the read as failed: false.
    bool tellCopyFailure();
    void tellLineFailure(const QString &type, int number, const std::exception &error);
    // Stores the rows every table keeps (pass 2 keeps them for inserts of many rows at
    // once); a failure throws the QueuedRowError of its line. Called before anything that
    // shows, looks at or ends on the rows stored so far, so that the read stops where it
    // would stop had each row been stored with its line.
    void storeQueuedRows();
    // Tells the failure that stops pass 2 at line number (the error of a row stored later
    // tells its own line): the first line whose row or record fails, once the rows of the
    // lines before it are stored; false.
    bool tellFirstFailure(int number, const std::exception &error);
    void stopPass1();

    ResultReadContext &m_context;
    std::vector<OpenTable> m_tables;
    std::deque<LayoutWriter> m_writers; // stays in place as it grows
    LayoutWriter *m_lastWriter = nullptr; // the writer of the record before
    // 002's columns of a repeated result's look-up, and its KDANBES; -1 until needed.
    std::vector<int> m_resultKeyFields;
    int m_repeatedField = -1;
    std::map<int, QDate> m_testDates;
    std::vector<int> m_herdKeys; // in the order the file holds them
    QString m_readFile;
    // The file's bytes while its lines are read (the copies are written from them), and the
    // folder the copies go to, found at the first copy of a read.
    const QByteArray *m_fileBytes = nullptr;
    QString m_copyFolder;
    struct CopyInFlight;
    std::unique_ptr<CopyInFlight> m_copy; // the last copy started
    QByteArray m_lineBuffer; // lineOf's
    // Pass 2: rows are queued (ResultFileStaging.h) with their line's number; the lines.
    bool m_queueing = false;
    int m_lineNumber = 0;
    const std::vector<QByteArrayView> *m_lines = nullptr;
    // The bytes of the last herd key read and the key.
    char m_lastKeyBytes[8] = {};
    qsizetype m_lastKeySize = 0;
    int m_lastKey = 0;
};

} // namespace Dravell
