/*
 * Turns a file of fixed-column records into insert rows and writes those rows to the database.
 * BuildOpeningBalanceScript reads the file and hands its bytes to ParseOpeningBalance, which
 * checks the type and length of every line before it builds two rows from each, one for yr_harst
 * and one for yr_journal. WriteOpeningBalance is a separate, later step that inserts a list of
 * such rows, all or none. Every row carries the number of its line in the file, so that an error
 * in either step can name the line.
 */
#include "OpeningBalance.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "HostServices.h"
#include "SqliteDb.h"
#include "YnkBer.h"

#include <QFile>
#include <QStringDecoder>

namespace {

const char *const RecordType = "007";
// Counted in characters. The last field read is columns 99-100, so once a line has passed the
// length check no field reaches past its end.
constexpr int RecordLength = 100;

const QString MessagePrefix = QStringLiteral("Fel vid inläsning av ingående balans: ");
const QString ConversionErrorText = QStringLiteral("Conversion error!");
const QString ContentMessage =
    QStringLiteral("Fel vid inläsning av ingående balans: felaktigt filinnehåll.");
const QString LengthMessage =
    QStringLiteral("Fel vid inläsning av ingående balans: fealktig radlängd.");


// Columns count from 1, as in the error texts: column 17 with width 2 is index 16 and 17. The
// result is a view into line and must not outlive it.
QStringView field(const QString &line, int firstColumn, int width)
{
    return QStringView(line).mid(firstColumn - 1, width);
}

// A number field that holds no whole number. Its text is the reading's own "Conversion
// error!"; where it stands in the file follows on a second line once the line is known.
class NumberFieldError : public ConvertError {
public:
    explicit NumberFieldError(QString where) : ConvertError(ConversionErrorText), where(std::move(where)) {}
    // Names the columns and their content but not the line, which is known only to
    // ParseOpeningBalance.
    QString where;
};

// The error names the columns inclusively: first column 19 with width 6 gives "kolumn 19-24". The
// field's own text is filled in last, so a percent sign in the file is not taken for a
// placeholder.
int readInt(const QString &line, int firstColumn, int width)
{
    int value = 0;
    if (!TryParseInt(field(line, firstColumn, width), value))
        throw NumberFieldError(QStringLiteral("kolumn %1-%2 innehåller inget heltal: \"%3\".")
                                   .arg(firstColumn)
                                   .arg(firstColumn + width - 1)
                                   .arg(field(line, firstColumn, width)));
    return value;
}

// For fields where 0 means "not given": 0 becomes a null value, which is stored as NULL.
QVariant number(const QString &line, int firstColumn, int width)
{
    QVariant value;
    ReadNumberField(line, firstColumn, width, true, value);
    return value;
}

// Date of an eight-character yyyymmdd text; a part that is not a number counts as 0 and
// so makes the date invalid.
QDate compactTextToDate(QStringView text)
{
    int year = 0, month = 0, day = 0;
    if (!TryParseInt(text.mid(0, 4), year)) year = 0;
    if (!TryParseInt(text.mid(4, 2), month)) month = 0;
    if (!TryParseInt(text.mid(6, 2), day)) day = 0;
    // QDate accepts any numbers here, so "20230230" gives an invalid date rather than an error;
    // the caller has to test isValid().
    return QDate(year, month, day);
}

QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// Lines end at CR, LF or CR LF; a final line break adds no line.
QStringList splitLines(const QString &text)
{
    // Empty lines in the middle are kept, so an index plus 1 is the line number in the file; such
    // a line later fails the type check.
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            // CR LF is one break. Without this step the LF would end an extra, empty line and the
            // file would be refused.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size()) lines << text.mid(start);
    return lines;
}

// A sire, or the dam's sire, is given either by its bull number (country field 0) or by
// country, herd number and individual number.
void addSire(InsertRow &row, const QString &line, int countryColumn, const char *bullColumn,
             const char *const identityColumns[3])
{
    // The columns follow from countryColumn: with 50, the country is in 50-51, the herd or bull
    // number in 52-57 and the individual number in 58-61. Only the columns of the chosen form are
    // added; the others are absent from the row, not null. As 0 selects the bull number, a Swedish
    // identity must be given as country 52 here.
    const int country = readInt(line, countryColumn, 2);
    if (country == 0) {
        AddInsertColumn(row, QString::fromLatin1(bullColumn), number(line, countryColumn + 2, 6));
    } else {
        AddInsertColumn(row, QString::fromLatin1(identityColumns[0]),
                        ReadCountryField(line, countryColumn, 2));
        AddInsertColumn(row, QString::fromLatin1(identityColumns[1]),
                        number(line, countryColumn + 2, 6));
        AddInsertColumn(row, QString::fromLatin1(identityColumns[2]),
                        number(line, countryColumn + 8, 4));
    }
}

InsertRow harstRow(const QString &line, int n, const OpeningBalanceOptions &options)
{
    InsertRow row{QStringLiteral("yr_harst"), {}, n};
    const QVariant herd = number(line, 19, 6);
    // ReadCountryField turns 0 into "SE", so a missing herd has to null the country as well.
    AddInsertColumn(row, QStringLiteral("idfor"),
                    herd.isNull() ? QVariant() : QVariant(ReadCountryField(line, 17, 2)));
    AddInsertColumn(row, QStringLiteral("idbes"), herd);
    AddInsertColumn(row, QStringLiteral("idonr"), number(line, 25, 4));
    AddInsertColumn(row, QStringLiteral("idfaar"), ReadYearField(line, 29, 2));
    AddInsertColumn(row, QStringLiteral("kdkoen"), number(line, 12, 1));
    AddInsertColumn(row, QStringLiteral("idbonr"), number(line, 13, 4));
    AddInsertColumn(row, QStringLiteral("kdurspr"), 80);
    AddInsertColumn(row, QStringLiteral("kdhkat"), options.milkProduction ? 3 : 7);
    AddInsertColumn(row, QStringLiteral("kdaktiv"), QStringLiteral("A"));
    AddInsertColumn(row, QStringLiteral("daingang"), isoDate(options.today));
    // Read with readInt, not number(), so that 0 is stored as 0 and not as NULL.
    AddInsertColumn(row, QStringLiteral("kvkalv"), readInt(line, 40, 2));
    AddInsertColumn(row, QStringLiteral("kdmjolkpr"),
                    options.milkProduction ? QVariant(true) : QVariant());
    // Milk takes precedence: with both options on, kdmjolkpr is true and kdkottpr stays null.
    AddInsertColumn(row, QStringLiteral("kdkottpr"),
                    options.meatProduction && !options.milkProduction ? QVariant(true)
                                                                      : QVariant());
    AddInsertColumn(row, QStringLiteral("kdrasd1"), number(line, 42, 2));
    AddInsertColumn(row, QStringLiteral("kdrasd2"), number(line, 44, 2));

    // The birth date is required; one that is no real date stops the whole reading.
    const QDate born = compactTextToDate(field(line, 31, 8));
    if (!born.isValid())
        throw ConvertError(
            QStringLiteral("Ogiltigt födelsedatum: \"%1\".").arg(field(line, 31, 8)));
    AddInsertColumn(row, QStringLiteral("dafoed"), isoDate(born));

    // The dam.
    const QVariant damHerd = number(line, 68, 6);
    // An unknown dam has herd number 0, and without this test her country would be stored as "SE".
    AddInsertColumn(row, QStringLiteral("idform"),
                    damHerd.isNull() ? QVariant() : QVariant(ReadCountryField(line, 66, 2)));
    AddInsertColumn(row, QStringLiteral("idbesm"), damHerd);
    const QVariant damNumber = number(line, 74, 4);
    AddInsertColumn(row, QStringLiteral("idonrm"), damNumber);
    // Year 00 would become 2000, so a dam without a number gets no birth year either.
    AddInsertColumn(row, QStringLiteral("idfaarm"),
                    damNumber.isNull() ? QVariant() : QVariant(ReadYearField(line, 78, 2)));
    AddInsertColumn(row, QStringLiteral("kdrasd1m"), number(line, 80, 2));
    AddInsertColumn(row, QStringLiteral("kdrasd2m"), number(line, 82, 2));

    // The sire and the dam's sire.
    static const char *const sireColumns[3] = {"idforf", "idbesf", "idonrf"};
    addSire(row, line, 50, "idstamf", sireColumns);
    AddInsertColumn(row, QStringLiteral("kdrasd1f"), number(line, 62, 2));
    AddInsertColumn(row, QStringLiteral("kdrasd2f"), number(line, 64, 2));
    static const char *const damSireColumns[3] = {"idformf", "idbesmf", "idonrmf"};
    addSire(row, line, 85, "idstammf", damSireColumns);
    AddInsertColumn(row, QStringLiteral("kdras1mf"), number(line, 97, 2));
    AddInsertColumn(row, QStringLiteral("kdras2mf"), number(line, 99, 2));
    return row;
}

// The journal row that goes with harstRow's row for the same line. The line number n also serves
// as idnrhand, idnrsida and idnrvisa, so the entries are numbered from 1 in file order.
InsertRow journalRow(const QString &line, int n, const OpeningBalanceOptions &options)
{
    InsertRow row{QStringLiteral("yr_journal"), {}, n};
    AddInsertColumn(row, QStringLiteral("idnrhand"), n);
    AddInsertColumn(row, QStringLiteral("idsida"), QStringLiteral("+"));
    AddInsertColumn(row, QStringLiteral("idnrsida"), n);
    AddInsertColumn(row, QStringLiteral("lopnrsida"), 0);
    AddInsertColumn(row, QStringLiteral("idnrvisa"), n);
    AddInsertColumn(row, QStringLiteral("dahand"), isoDate(options.today));
    AddInsertColumn(row, QStringLiteral("dabokf"), isoDate(options.today));
    AddInsertColumn(row, QStringLiteral("kdkatj"), QStringLiteral("IB"));
    AddInsertColumn(row, QStringLiteral("kdid"), 0);
    AddInsertColumn(row, QStringLiteral("idfor"), ReadCountryField(line, 17, 2));
    const QVariant herd = number(line, 19, 6);
    const QVariant animal = number(line, 25, 4);
    AddInsertColumn(row, QStringLiteral("idbes"), herd);
    AddInsertColumn(row, QStringLiteral("idonr"), animal);
    AddInsertColumn(row, QStringLiteral("kdkoen"), number(line, 12, 1));
    AddInsertColumn(row, QStringLiteral("idfaar"), ReadYearField(line, 29, 2));

    // The check digit needs both numbers of the identity.
    if (herd.isNull() || animal.isNull())
        throw ConvertError(QStringLiteral(
            "Besättningsnummer eller individnummer saknas, så kontrollsiffran kan inte räknas ut."));
    int check = 0;
    // The number fields have dropped their leading zeros, so they are padded again to six and four
    // digits: herd 1234 and animal 56 give "0012340056". A ConvertError from the calculation is
    // replaced by a text that tells the user which numbers are at fault.
    try {
        check = SeIdCheckDigit(PadLeftZeros(QString::number(herd.toInt()), 6)
                               + PadLeftZeros(QString::number(animal.toInt()), 4));
    } catch (const ConvertError &) {
        throw ConvertError(QStringLiteral(
            "Besättningsnummer eller individnummer är ogiltigt, så kontrollsiffran kan inte räknas ut."));
    }
    AddInsertColumn(row, QStringLiteral("idkontsiff"), check);
    AddInsertColumn(row, QStringLiteral("idbonr"), number(line, 13, 4));
    return row;
}

// Names, marks and values are filled in the same order, which ties each value to its column.
// Values are appended, so the caller passes an empty list. Only values are bound; table and column
// names go into the SQL as they stand and must not come from file content.
QString insertStatement(const InsertRow &row, QVariantList &values)
{
    QStringList names;
    QStringList marks;
    for (const InsertColumn &c : row.columns) {
        names << c.name;
        marks << QStringLiteral("?");
        values << c.value;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(row.table, names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

} // namespace

// True also for a column whose value is null; the name must match in case.
bool InsertRow::has(const QString &column) const
{
    for (const InsertColumn &c : columns)
        if (c.name == column) return true;
    return false;
}

// A missing column and a null value both give a null QVariant; has() tells them apart.
QVariant InsertRow::value(const QString &column) const
{
    for (const InsertColumn &c : columns)
        if (c.name == column) return c.value;
    return QVariant();
}

// When the field holds no whole number this throws and leaves value unchanged.
void ReadNumberField(const QString &line, int firstColumn, int width, bool zeroAsNull,
                     QVariant &value)
{
    const int n = readInt(line, firstColumn, width);
    value = (zeroAsNull && n == 0) ? QVariant() : QVariant(n);
}

// Both 0 and 52 give "SE"; any other code becomes its plain number, so 7 gives "7" without a
// leading zero.
QString ReadCountryField(const QString &line, int firstColumn, int width)
{
    const int n = readInt(line, firstColumn, width);
    return (n == 0 || n == 52) ? QStringLiteral("SE") : QString::number(n);
}

// Two-digit years split at 50: 49 gives 2049 and 50 gives 1950.
int ReadYearField(const QString &line, int firstColumn, int width)
{
    const int n = readInt(line, firstColumn, width);
    return n < 50 ? 2000 + n : 1900 + n;
}

// Does not look for duplicates: a column added twice would stand twice in the INSERT.
void AddInsertColumn(InsertRow &row, const QString &column, const QVariant &value)
{
    row.columns.append({column, value});
}

// Fails in two ways: a wrong line type or length comes back in the result with its line number,
// while a bad field throws ConvertError. Either way the caller gets no rows.
OpeningBalanceResult ParseOpeningBalance(const QByteArray &content,
                                         const OpeningBalanceOptions &options)
{
    QStringDecoder decoder("windows-1252");
    const QStringList lines = splitLines(decoder.decode(content));

    // The whole file is checked before any record is read.
    OpeningBalanceResult result;
    // Line numbers start at 1, so 0 means that no such line was found.
    int firstWrongType = 0;
    int firstWrongLength = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!firstWrongType && !lines[i].startsWith(QLatin1String(RecordType)))
            firstWrongType = i + 1;
        if (!firstWrongLength && lines[i].size() != RecordLength) firstWrongLength = i + 1;
    }
    if (firstWrongType || firstWrongLength) {
        result.error = firstWrongType ? ContentMessage : LengthMessage;
        result.errorLine = firstWrongType ? firstWrongType : firstWrongLength;
        return result;
    }

    for (int i = 0; i < lines.size(); ++i) {
        const int n = i + 1;
        try {
            result.rows << harstRow(lines[i], n, options) << journalRow(lines[i], n, options);
        } catch (const NumberFieldError &e) {
            // NumberFieldError derives from ConvertError, so its handler has to stand first or the
            // column details would be lost.
            throw ConvertError(ConversionErrorText + QLatin1Char('\n') + MessagePrefix
                               + QStringLiteral("rad %1, ").arg(n) + e.where);
        } catch (const ConvertError &e) {
            throw ConvertError(MessagePrefix + QStringLiteral("rad %1. ").arg(n) + e.message());
        }
    }
    return result;
}

// Returns false once the user has been shown why the file was refused. A file that cannot be
// opened or read, and a bad field, throw instead. The caller's rows are touched only on success,
// when the new ones are added after those already there.
bool BuildOpeningBalanceScript(QList<InsertRow> &rows, const QString &fileName,
                               const OpeningBalanceOptions &options)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TavoError(QStringLiteral("Kan inte öppna filen %1").arg(fileName));
    const QByteArray content = file.readAll();
    // readAll() returns what it got before an error, so without this test a partly read file could
    // pass as a shorter one.
    if (file.error() != QFileDevice::NoError)
        throw TavoError(QStringLiteral("Kan inte läsa filen %1").arg(fileName));

    const OpeningBalanceResult result = ParseOpeningBalance(content, options);
    if (!result.accepted()) {
        Host::ShowMessageBox(result.error + QStringLiteral("\nRad %1.").arg(result.errorLine),
                             QString(), Host::MbOk | Host::MbIconError);
        return false;
    }
    rows << result.rows;
    return true;
}

void WriteOpeningBalance(const QSqlDatabase &db, const QList<InsertRow> &rows)
{
    // A copied QSqlDatabase refers to the same connection, so this works within the caller's
    // transaction.
    QSqlDatabase connection = db;
    // SQLite cannot nest BEGIN. Inside a caller's transaction a savepoint is used instead, so a
    // failure undoes only these rows and the final commit stays with the caller.
    const bool ownTransaction = !SqliteDb::inTransaction(connection);
    if (ownTransaction)
        SqliteDb::beginImmediate(connection);
    else
        SqliteDb::exec(connection, QStringLiteral("SAVEPOINT opening_balance"));

    // Declared outside the try block so that the handler can name the line being inserted.
    int line = 0;
    try {
        for (const InsertRow &row : rows) {
            line = row.line;
            QVariantList values;
            const QString sql = insertStatement(row, values);
            SqliteDb::exec(connection, sql, values);
        }
    } catch (...) {
        if (ownTransaction) {
            SqliteDb::rollback(connection);
        } else {
            SqliteDb::exec(connection, QStringLiteral("ROLLBACK TO opening_balance"));
            // ROLLBACK TO undoes the inserts but leaves the savepoint open; RELEASE removes it.
            SqliteDb::exec(connection, QStringLiteral("RELEASE opening_balance"));
        }
        // Rethrown after the rollback only to sort by type: a DbError gets the line number added,
        // and any other exception passes on unchanged.
        try {
            throw;
        } catch (const DbError &e) {
            throw DbError(MessagePrefix + QStringLiteral("rad %1. ").arg(line) + e.message());
        }
    }
    if (ownTransaction)
        SqliteDb::commit(connection);
    else
        SqliteDb::exec(connection, QStringLiteral("RELEASE opening_balance"));
}
