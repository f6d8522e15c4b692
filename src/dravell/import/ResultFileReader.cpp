#include "ResultFileReader.h"
#include "FailureLog.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "HostServices.h"
#include "ResultFileFormat.h"
#include "ResultFileLayouts.h"
#include "SqlConnectionRoutines.h"
#include "SqliteDb.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <cstring>
#include <future>
#include <optional>

namespace Dravell {

using namespace ResultFile;

namespace {

constexpr int DravellModule = 2; // table prefix dv_
constexpr int OldestFormatDate = 20050517;
const QString DefaultFileName = QStringLiteral("B86CA2.DAT");

// What stops a record when the copy being written failed: the copy's failure is told.
class CopyFailed : public std::exception {
public:
    const char *what() const noexcept override { return "copy failed"; }
};

void showError(const QString &text)
{
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconError);
}

void showInformation(const QString &text)
{
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconInformation);
}

// The last column a record of the type can hold: the end of its layout; for the header
// records what they carry (111 up to its format date, 101 a little over its required
// 124 characters); for a type that is not stored the longest record of the format.
int RecordWidth(int type)
{
    const auto width = [](const RecordLayout &layout) {
        int end = 11; // the herd key
        for (const FieldSpec &f : layout) end = std::max({end, f.pos + f.len - 1, f.when.pos + f.when.len - 1});
        return end;
    };
    switch (type) {
    case 111: return 31;
    case 101: return 131;
    case 2: case 32: return width(Layout002());
    case 3: return width(Layout003());
    case 6: return width(Layout006());
    case 7: return width(Layout007());
    case 9: return width(Layout009());
    case 10: case 18: return width(Layout010());
    case 12: return width(Layout012());
    case 15: return width(Layout015());
    case 21: return width(Layout021());
    case 50: return width(Layout050());
    case 295: return width(Layout295());
    case 296: return width(Layout296());
    case 502: return width(Layout502());
    case 503: return width(Layout503());
    default: break;
    }
    int longest = 0;
    for (const int t : {2, 3, 6, 7, 9, 10, 12, 15, 21, 50, 295, 296, 502, 503}) longest = std::max(longest, RecordWidth(t));
    return longest;
}

// A first record more than twice as long as its type allows is several records run
// together: a file whose line ends are missing or of a kind the reader does not know.
// Read as it stands it would be taken for a header and give an empty, "successful" read.
bool RunTogether(const QString &line)
{
    qint64 type = 0;
    if (!TryToInt(Field(line, 1, 3), type)) return false; // the type check reports it
    return line.size() > 2 * RecordWidth(int(type));
}

} // namespace

bool CheckFileLength(const QString &line)
{
    if (line.size() > 124) return true;
    showError(QStringLiteral("Filen kommer inte från en Dravell-hämtning och kan ej läsas in av programmet!"));
    return false;
}

bool CheckFileHeader(const QString &line, bool checkHeader)
{
    if (!checkHeader) return true;
    if (Field(line, 4, 12) != QLatin1String("PCDRAVELLIAN")) {
        showError(QStringLiteral("Filen kommer ej från en Dravell-hämtning och kan ej läsas in av programmet"));
        return false;
    }
    qint64 formatDate = 0;
    if (!TryToInt(Field(line, 24, 8), formatDate)) return true;
    if (formatDate < OldestFormatDate) {
        showError(QStringLiteral("Filen kommer ifrån en gammal version av Dravell och kan ej läsas in av programmet!"));
        return false;
    }
    if (formatDate > OldestFormatDate)
        showInformation(
            QStringLiteral("Det finns en nyare version av Dravell än den du använder.\r Kontakta Kundsupport för information om uppgradering"));
    return true;
}

QString TimeStampedCopyName(const QString &fileName, const QDateTime &time)
{
    const QString name = QFileInfo(fileName).fileName();
    const QString suffix = QFileInfo(fileName).suffix();
    const QString extension = suffix.isEmpty() && !name.endsWith(QLatin1Char('.')) ? QString() : QLatin1Char('.') + suffix;
    QString base = name;
    if (!extension.isEmpty()) {
        const qsizetype at = base.indexOf(extension, 0, Qt::CaseInsensitive);
        if (at >= 0) base.remove(at, extension.size());
    }
    return base + QLatin1Char(' ') + time.toString(QStringLiteral("yyyyMMdd hhmmss")) + extension;
}

struct TDravMellRead::CopyInFlight {
    std::unique_ptr<QSaveFile> file;
    std::future<void> written; // declared after the file: waited for before it goes
    bool finished = false;
    std::exception_ptr failure;
    int line = 0;
    QString type; // the line's record type as it stands
};

TDravMellRead::TDravMellRead(ResultReadContext &context) : m_context(context) {}

TDravMellRead::~TDravMellRead() = default;

void TDravMellRead::OpenTables()
{
    CloseTables();
    const QSqlDatabase common = m_context.dbGlobals().CommonConnection();
    for (const QString &number : StagingTableNumbers()) {
        OpenTable table;
        table.number = number;
        table.staging = std::make_unique<StagingTable>(common, MakeTableName(DravellModule, QStringLiteral("B86") + number));
        table.herdKeyField = table.staging->fieldIndex(QStringLiteral("IDBFORBES"));
        m_tables.push_back(std::move(table));
    }
}

void TDravMellRead::CloseTables()
{
    m_lastWriter = nullptr;
    m_writers.clear();
    m_resultKeyFields.clear();
    m_repeatedField = -1;
    m_tables.clear();
}

TDravMellRead::OpenTable &TDravMellRead::openTable(const QString &number)
{
    for (OpenTable &t : m_tables)
        if (t.number == number) return t;
    throw DbError(QStringLiteral("Tabellen dv_b86%1 är inte öppen.").arg(number));
}

StagingTable &TDravMellRead::Staging(const QString &number) { return *openTable(number).staging; }

TableDataSet &TDravMellRead::Table(const QString &number)
{
    OpenTable &t = openTable(number);
    if (m_queueing) t.staging->storeQueued();
    if (!t.view) {
        auto view = std::make_unique<TableDataSet>(m_context.dbGlobals().CommonConnection(), t.staging->tableName());
        view->setObjectName(QStringLiteral("uteB86") + number);
        m_context.dbGlobals().SetIndex(*view, QStringLiteral("PRIMARY"));
        view->open();
        t.view = std::move(view);
    }
    return *t.view;
}

TDravMellRead::LayoutWriter &TDravMellRead::writer(const QString &number, const RecordLayout &layout)
{
    // Fourteen layouts at most, asked for on every record: a look along a short list.
    // Records of a type come in runs: the last one's writer first.
    if (m_lastWriter && m_lastWriter->layout == &layout) return *m_lastWriter;
    for (LayoutWriter &slot : m_writers)
        if (slot.layout == &layout) return *(m_lastWriter = &slot);
    // Made whole before it is kept: a table or column that is missing throws, and the
    // next record of the layout tries again.
    OpenTable &open = openTable(number);
    auto fields = std::make_unique<RecordWriter>(*open.staging, layout);
    // A field's message waits for the copy being written: had it failed, the read would
    // have stopped before this line.
    fields->BeforeMessage = [this] {
        if (copyFailed()) throw CopyFailed();
        // The rows of the lines before are stored first: one that fails stops the read
        // before the box shows.
        storeQueuedRows();
    };
    m_writers.push_back({&layout, &open, std::move(fields)});
    return *(m_lastWriter = &m_writers.back());
}

void TDravMellRead::SetIntIfNotBlank(const QString &text, const DataSetField &field)
{
    ResultFile::SetIntIfNotBlank(text, field);
}

namespace {

// The record type of a line read from its bytes; one that is no number throws the error
// of RecordType.
int recordTypeOf(const FileLine &line)
{
    qint64 type = 0;
    if (TryBytesToInt(FieldBytes(line.bytes(), 1, 3), type)) return int(type);
    return RecordType(line.text());
}

} // namespace

int TDravMellRead::herdKeyOf(const FileLine &line)
{
    // Line after line holds the same key: the bytes of the last one read are compared
    // instead of read again.
    const QByteArrayView bytes = FieldBytes(line.bytes(), 4, 8);
    if (m_lastKeySize > 0 && bytes.size() == m_lastKeySize) {
        // A whole key is 8 bytes: compared as one word, asked twice a line.
        if (m_lastKeySize == 8) {
            quint64 key, last;
            std::memcpy(&key, bytes.data(), 8);
            std::memcpy(&last, m_lastKeyBytes, 8);
            if (key == last) return m_lastKey;
        } else if (std::memcmp(bytes.data(), m_lastKeyBytes, size_t(m_lastKeySize)) == 0) {
            return m_lastKey;
        }
    }
    qint64 key = 0;
    if (!TryBytesToInt(bytes, key)) return HerdKeyOf(line.text()); // throws its error
    m_lastKeySize = bytes.size();
    std::memcpy(m_lastKeyBytes, bytes.data(), size_t(m_lastKeySize));
    m_lastKey = int(key);
    return m_lastKey;
}

void TDravMellRead::readRecord(const QString &number, const RecordLayout &layout, const FileLine &line, bool primary,
                               const std::function<void(StagingTable &)> &complete)
{
    LayoutWriter &slot = writer(number, layout);
    const OpenTable &open = *slot.table;
    StagingTable &table = *open.staging;
    const RecordWriter &fields = *slot.fields;
    const int herdKey = herdKeyOf(line);
    try {
        if (open.herdKeyField < 0) throw DbError(QStringLiteral("Field 'IDBFORBES' not found."));
        table.setInteger(open.herdKeyField, herdKey);
        fields.read(line, primary);
        if (complete) complete(table);
        if (m_queueing) table.queueRow(m_lineNumber);
        else table.insertRow();
    } catch (...) {
        table.clearRow();
        throw;
    }
}

void TDravMellRead::ReadB86002(const QString &line, bool testResult) { readResult(lineOf(line), testResult); }

void TDravMellRead::readResult(const FileLine &line, bool testResult)
{
    if (!testResult) {
        // A repeated result is kept only for a test the file gave no result of: neither
        // read before nor stored by an earlier read of another herd key.
        StagingTable &table = Staging(QStringLiteral("002"));
        if (m_resultKeyFields.empty()) {
            static const QString keyColumns[] = {QStringLiteral("IDBFORBES"), QStringLiteral("IDBONR"), QStringLiteral("IDPNR")};
            std::vector<int> fields;
            for (const QString &column : keyColumns) {
                fields.push_back(table.fieldIndex(column));
                if (fields.back() < 0) throw DbError(QStringLiteral("Field '%1' not found.").arg(column));
            }
            m_resultKeyFields = std::move(fields);
        }
        // The key from the bytes; a field that is no number throws its error from the text.
        const QByteArrayView bytes = line.bytes();
        qint64 key = 0, animal = 0, test = 0;
        if (TryBytesToInt(FieldBytes(bytes, 4, 8), key) && TryBytesToInt(FieldBytes(bytes, 13, 4), animal)
            && TryBytesToInt(FieldBytes(bytes, 34, 4), test) && test >= 0 && test <= 9999) {
            key = int(key);
            test = ExpandYearMonth(int(test));
        } else {
            const QString &text = line.text();
            key = HerdKeyOf(text);
            animal = ToInt(FieldView(text, 13, 4));
            test = ToTest(FieldView(text, 34, 4));
        }
        if (m_queueing) table.storeQueued(); // the look-up sees every result read before
        if (table.holdsRow(m_resultKeyFields, {key, animal, test})) return;
    }
    readRecord(QStringLiteral("002"), Layout002(), line, testResult, [this, testResult](StagingTable &table) {
        if (testResult) return;
        if (m_repeatedField < 0) {
            m_repeatedField = table.fieldIndex(QStringLiteral("KDANBES"));
            if (m_repeatedField < 0) throw DbError(QStringLiteral("Field 'KDANBES' not found."));
        }
        table.setValue(m_repeatedField, QVariant(true));
    });
}

void TDravMellRead::ReadB86003(const QString &line) { readType(3, lineOf(line)); }
void TDravMellRead::ReadB86006(const QString &line) { readType(6, lineOf(line)); }
void TDravMellRead::ReadB86007(const QString &line) { readType(7, lineOf(line)); }
void TDravMellRead::ReadB86009(const QString &line) { readType(9, lineOf(line)); }
void TDravMellRead::ReadB86010(const QString &line, bool full) { readType(full ? 10 : 18, lineOf(line)); }
void TDravMellRead::ReadB86012(const QString &line) { readHerdTest(lineOf(line)); }

void TDravMellRead::readHerdTest(const FileLine &line)
{
    const bool record012 = recordTypeOf(line) == 12;
    readRecord(QStringLiteral("012"), record012 ? Layout012() : Layout015(), line, true, [this](StagingTable &table) {
        const QDate testDate = table.value(QStringLiteral("DAPROVNSEN")).toDate();
        const int key = int(table.value(QStringLiteral("IDBFORBES")).toLongLong());
        if (testDate.isValid() && (!m_testDates[key].isValid() || m_testDates[key] < testDate)) m_testDates[key] = testDate;
    });
}

void TDravMellRead::ReadB86021(const QString &line) { readType(21, lineOf(line)); }
void TDravMellRead::ReadB86050(const QString &line) { readType(50, lineOf(line)); }
void TDravMellRead::ReadB86060(const QString &line) { readType(502, lineOf(line)); }
void TDravMellRead::ReadB86295(const QString &line) { readType(295, lineOf(line)); }
void TDravMellRead::ReadB86296(const QString &line) { readType(296, lineOf(line)); }
void TDravMellRead::ReadB86503(const QString &line) { readType(503, lineOf(line)); }

bool TDravMellRead::readType(int type, const FileLine &line)
{
    switch (type) {
    case 2: readResult(line, true); break;
    case 32: readResult(line, false); break;
    case 3: readRecord(QStringLiteral("003"), Layout003(), line, true); break;
    case 6: readRecord(QStringLiteral("006"), Layout006(), line, true); break;
    case 7: readRecord(QStringLiteral("007"), Layout007(), line, true); break;
    case 9: readRecord(QStringLiteral("009"), Layout009(), line, true); break;
    case 10: readRecord(QStringLiteral("010"), Layout010(), line, true); break;
    case 18: readRecord(QStringLiteral("010"), Layout010(), line, false); break;
    case 12: case 15: readHerdTest(line); break;
    case 21: readRecord(QStringLiteral("021"), Layout021(), line, true); break;
    case 50: readRecord(QStringLiteral("050"), Layout050(), line, true); break;
    case 295: readRecord(QStringLiteral("295"), Layout295(), line, true); break;
    case 296: readRecord(QStringLiteral("296"), Layout296(), line, true); break;
    case 502: readRecord(QStringLiteral("060"), Layout502(), line, true); break;
    case 503: readRecord(QStringLiteral("503"), Layout503(), line, true); break;
    default: return false; // a type this program does not store
    }
    return true;
}

bool TDravMellRead::PurgeHerdStaging(int herdKey)
{
    if (m_queueing) storeQueuedRows();
    bool purged = true;
    for (OpenTable &t : m_tables)
        if (!t.staging->deleteHerdRows(herdKey, false)) purged = false;
    // The herd's males of association 52 are registered under the herd number alone.
    if (const qint64 maleKey = MaleRegisterKey(herdKey))
        if (!Staging(QStringLiteral("007")).deleteHerdRows(maleKey, true)) purged = false;
    // A data set that shows a table is read again: the rows read before hold every row.
    for (OpenTable &t : m_tables)
        if (t.view) RefreshTable(*t.view, true);
    return purged;
}

QString TDravMellRead::resolvedFileName() const
{
    QString name = FileName;
    if (name.isEmpty()) {
        name = m_context.commDataPath();
        if (!name.endsWith(QLatin1Char('/')) && !name.endsWith(QLatin1Char('\\'))) name += QLatin1Char('/');
        name += DefaultFileName;
    }
    return FindFileIgnoringCase(name);
}

void TDravMellRead::stopPass1()
{
    if (OnInfo) OnInfo(QStringLiteral("Inläsningen avbruten!"));
    if (OnStopped) OnStopped();
    ReadSucceeded = false;
}

namespace {

TavoError copyError(const char *pattern, const QString &fileName)
{
    return TavoError(QString::fromUtf8(pattern).replace(QLatin1String("%s"), fileName));
}

} // namespace

void TDravMellRead::copyFile(const FileLine &line, int number)
{
    if (m_copyFolder.isNull()) m_copyFolder = HerdFolder(m_context.dataPath(), m_context.currentHerd());
    // Written as a copy of the file on disk is written (into a folder of the target's
    // name when there is one, replaced whole, synced), from the bytes the read holds: the
    // file is not read a second time, and the copy is what was read.
    QString name = QFileInfo(m_copyFolder + QLatin1Char('/') + TimeStampedCopyName(m_readFile, QDateTime::currentDateTime()))
                       .absoluteFilePath();
    if (QFileInfo(name).isDir()) name = QDir(name).filePath(QFileInfo(m_readFile).fileName());
    auto copy = std::make_unique<CopyInFlight>();
    copy->file = std::make_unique<QSaveFile>(name);
    if (!copy->file->open(QIODevice::WriteOnly)) throw copyError("Kan inte skapa filen %s", name);
    copy->line = number;
    copy->type = Field(line.text(), 1, 3);
    copy->written = std::async(std::launch::async, [file = copy->file.get(), bytes = m_fileBytes, name] {
        if (file->write(*bytes) != bytes->size()) {
            file->cancelWriting();
            throw copyError("Kan inte skriva till filen %s", name);
        }
        if (!file->commit()) throw copyError("Kan inte skriva till filen %s", name);
    });
    m_copy = std::move(copy);
}

bool TDravMellRead::copyFailed()
{
    if (!m_copy) return false;
    if (!m_copy->finished) {
        m_copy->finished = true;
        try {
            m_copy->written.get();
        } catch (...) {
            m_copy->failure = std::current_exception();
        }
    }
    return bool(m_copy->failure);
}

void TDravMellRead::tellLineFailure(const QString &type, int number, const std::exception &error)
{
    LogFailure(QStringLiteral("Inläsning, posttyp ") + type + QStringLiteral(" på rad ") + QString::number(number), error);
    showError(QStringLiteral("Fel vid läsning av posttyp ") + type + QStringLiteral(" på rad ") + QString::number(number)
              + QStringLiteral(".\r") + QStringLiteral("Inläsningen avbryts!"));
}

bool TDravMellRead::tellCopyFailure()
{
    // The read ends where the copy was made, as far as the progress shows too.
    if (OnProgress) OnProgress(m_copy->line);
    try {
        std::rethrow_exception(m_copy->failure);
    } catch (const std::exception &error) {
        tellLineFailure(m_copy->type, m_copy->line, error);
    }
    ReadSucceeded = false;
    return false;
}

void TDravMellRead::handleHerdKey(const FileLine &line, int &previousKey, int number)
{
    const int key = herdKeyOf(line);
    if (key == previousKey) return;
    // What shows or starts for the next herd follows the rows of the lines before.
    storeQueuedRows();
    if (copyFailed()) throw CopyFailed();
    const qint64 association = ToInt(Field(line.text(), 4, 2));
    const qint64 herd = ToInt(Field(line.text(), 6, 6));
    if (OnInfo) OnInfo(QStringLiteral("Besättning: ") + QString::number(association) + QLatin1Char('-') + QString::number(herd));
    if (std::find(m_herdKeys.begin(), m_herdKeys.end(), key) == m_herdKeys.end()) m_herdKeys.push_back(key);
    copyFile(line, number);
    previousKey = key;
}

bool TDravMellRead::readLines(const std::vector<QByteArrayView> &lines)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (BytesBlank(lines[i])) continue;
        const QString line = FileLine(lines[i]).text();
        if (RunTogether(line)) {
            showError(QStringLiteral("Fel vid läsning av posttyp ") + Field(line, 1, 3) + QStringLiteral(" på rad ")
                      + QString::number(i + 1) + QStringLiteral(".\r") + QStringLiteral("Inläsningen avbryts!"));
            ReadSucceeded = false;
            return false;
        }
        break;
    }

    // Pass 1: count the lines and empty the staging rows of each herd key.
    int previousKey = 0;
    for (const QByteArrayView bytes : lines) {
        if (BytesBlank(bytes) || (bytes.size() >= 3 && bytes[0] == '1' && bytes[1] == '1' && bytes[2] == '1')) continue;
        qint64 key = 0;
        if (!TryBytesToInt(FieldBytes(bytes, 4, 8), key)) {
            showError(QStringLiteral("Inläsning avbruten pga att importfilen\rär felaktig, gör om hämtningen"));
            stopPass1();
            return false;
        }
        if (int(key) == previousKey) continue;
        if (!PurgeHerdStaging(int(key))) {
            showError(QStringLiteral("Tidigare inlästa uppgifter för besättning ") + QString::number(key)
                      + QStringLiteral(" kunde inte tas bort.\rInläsningen avbryts!"));
            stopPass1();
            return false;
        }
        previousKey = int(key);
    }

    // Pass 2: each line one unit; the first that fails stops the read. The rows are queued
    // and stored many at once; rows still queued when the read stops are let go of with
    // the rest of the read.
    if (OnProgressMax) OnProgressMax(int(lines.size()));
    previousKey = 0;
    int number = 0;
    m_lines = &lines;
    m_queueing = true;
    const auto stopQueueing = qScopeGuard([this] {
        m_queueing = false;
        m_lines = nullptr;
        for (OpenTable &t : m_tables) t.staging->dropQueued();
    });
    for (const QByteArrayView bytes : lines) {
        ++number;
        m_lineNumber = number;
        if (OnProgress) OnProgress(number);
        if (BytesBlank(bytes)) continue;
        const FileLine line(bytes);
        try {
            const int type = recordTypeOf(line);
            if (type == 101 || type == 111) {
                if (copyFailed()) return tellCopyFailure();
                storeQueuedRows();
                if (!(type == 101 ? CheckFileLength(line.text()) : CheckFileHeader(line.text(), m_context.checkHeader()))) {
                    ReadSucceeded = false;
                    return false;
                }
                continue;
            }
            readType(type, line);
            handleHerdKey(line, previousKey, number);
        } catch (const std::exception &error) {
            // A copy that failed stopped the read at its own line, before this one.
            if (copyFailed()) return tellCopyFailure();
            return tellFirstFailure(number, error);
        }
    }
    try {
        storeQueuedRows();
    } catch (const std::exception &error) {
        if (copyFailed()) return tellCopyFailure();
        return tellFirstFailure(number, error);
    }
    if (copyFailed()) return tellCopyFailure();
    return true;
}

void TDravMellRead::storeQueuedRows()
{
    if (!m_queueing) return;
    for (OpenTable &t : m_tables) t.staging->storeQueued();
}

bool TDravMellRead::tellFirstFailure(int number, const std::exception &error)
{
    // The failure of a queued row is that of its own line. Rows of earlier lines still
    // queued in other tables would have been stored before it: the first of them that
    // fails is the line the read stops at. Nothing more is stored once the failure has
    // ended the transaction.
    int first = number;
    const std::exception *told = &error;
    if (const auto *queued = dynamic_cast<const QueuedRowError *>(&error)) first = queued->tag;
    std::optional<QueuedRowError> earlier;
    for (OpenTable &t : m_tables) {
        if (!t.staging->hasQueued()) continue;
        if (!SqliteDb::inTransaction(m_context.dbGlobals().CommonConnection())) break;
        try {
            t.staging->storeQueued();
        } catch (const QueuedRowError &failure) {
            if (failure.tag < first) {
                earlier = failure;
                first = failure.tag;
            }
        }
    }
    if (earlier) told = &*earlier;
    // The read ends at that line, as far as the progress shows too.
    if (first != number && OnProgress) OnProgress(first);
    const QByteArrayView bytes = m_lines && first >= 1 && size_t(first) <= m_lines->size() ? (*m_lines)[size_t(first - 1)] : QByteArrayView();
    tellLineFailure(Field(FileLine(bytes).text(), 1, 3), first, *told);
    ReadSucceeded = false;
    return false;
}

bool TDravMellRead::Execute()
{
    ReadSucceeded = true;
    m_copyFolder = QString();
    m_testDates.clear();
    m_herdKeys.clear();
    TSqlTransaction transaction;
    try {
        BeginSqlTransaction(m_context.dbGlobals().CommonConnection(), transaction);
        OpenTables();
        m_readFile = resolvedFileName();
        QFile file(m_readFile);
        if (!file.exists()) {
            showInformation(QStringLiteral("Filen: ") + m_readFile + QStringLiteral(" saknas"));
            ReadSucceeded = false;
        } else {
            if (!file.open(QIODevice::ReadOnly)) throw TavoError(QStringLiteral("Kan inte öppna filen ") + m_readFile);
            // The file's bytes, for as long as the lines over them are read.
            const QByteArray bytes = file.readAll();
            file.close();
            m_fileBytes = &bytes;
            // The copy being written reads the bytes: it is waited for before they go.
            const auto forgetBytes = qScopeGuard([this] {
                copyFailed();
                m_copy.reset();
                m_fileBytes = nullptr;
            });
            if (readLines(SplitLineBytes(bytes))) {
                for (const int key : m_herdKeys) {
                    const auto date = m_testDates.find(key);
                    m_context.logFetch(key / 1000000, key % 1000000, QDate::currentDate(), true,
                                       date == m_testDates.end() ? QDate() : date->second);
                }
            }
        }
        CloseTables();
        if (ReadSucceeded) CommitSqlTransaction(transaction);
        else RollbackSqlTransaction(transaction);
    } catch (const std::exception &error) {
        LogFailure(QStringLiteral("Inläsning"), error);
        ReadSucceeded = false;
        CloseTables();
        try {
            if (SqlTransactionAssigned(transaction)) RollbackSqlTransaction(transaction);
        } catch (const std::exception &) {
        }
    }
    return ReadSucceeded;
}

} // namespace Dravell
