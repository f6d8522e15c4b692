#pragma once
// The opening balance of a new herd: the file IB_<herd>.dat of fixed-width "007" records
// (100 characters each, Windows-1252), one animal a line, read into one row of the animal
// register yr_harst and one "IB" entry of the barn journal yr_journal per animal.
//
// Reading is kept apart from writing: the reader turns the file into rows of column names
// and values without touching a database, and the writer inserts those rows with bound
// values inside the caller's transaction, so that the new herd's database and its opening
// balance are created together or not at all.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// One column of a row to insert. The name is always one of our own constants; a null
// QVariant is SQL NULL.
struct InsertColumn {
    QString name;
    QVariant value;
};

// One row to insert into a table, in column order, with the file line it came from.
struct InsertRow {
    QString table;
    QList<InsertColumn> columns;
    int line = 0;

    bool has(const QString &column) const;
    // The value of a column; an invalid QVariant when the row has no such column.
    QVariant value(const QString &column) const;
};

// What the herd being created is: it decides the animal category and the production
// flags of the register rows. `today` is the date of entry and of the journal entries.
struct OpeningBalanceOptions {
    bool milkProduction = false;
    bool meatProduction = false;
    QDate today = QDate::currentDate();
};

// The outcome of reading a file: its rows, or the message of a failed check of the
// whole file (then no rows) with the first line that failed it.
struct OpeningBalanceResult {
    QList<InsertRow> rows;
    QString error;
    int errorLine = 0;
    bool accepted() const { return error.isEmpty(); }
};

// Reading of single fields; columns are counted from 1.
// The field as a whole number (leading blanks and a sign allowed); with zeroAsNull set a
// 0 becomes NULL. Throws ConvertError when the field is not a whole number.
void ReadNumberField(const QString &line, int firstColumn, int width, bool zeroAsNull,
                     QVariant &value);
// A country code field: 0 and 52 are "SE", any other number its decimal text.
QString ReadCountryField(const QString &line, int firstColumn, int width);
// A two-digit year: below 50 in the 2000s, from 50 in the 1900s.
int ReadYearField(const QString &line, int firstColumn, int width);
// Appends a column and its value to a row.
void AddInsertColumn(InsertRow &row, const QString &column, const QVariant &value);

// Reads the content of an opening-balance file into rows: for every record its yr_harst
// row, then its yr_journal row. A file in which not every line is a "007" record, or not
// every line has 100 characters, gives an error and no rows. A field that does not read
// (not a number, an invalid birth date, an identity without herd or animal number for
// the check digit) throws ConvertError with a Swedish text naming the line.
OpeningBalanceResult ParseOpeningBalance(const QByteArray &content,
                                         const OpeningBalanceOptions &options);

// Reads the file into `rows` (appended). When the file fails the check, the message is
// shown through the host's message box, nothing is added and the result is false.
// Throws TavoError when the file cannot be read, ConvertError as ParseOpeningBalance.
bool BuildOpeningBalanceScript(QList<InsertRow> &rows, const QString &fileName,
                               const OpeningBalanceOptions &options);

// Inserts the rows with bound values. Inside the caller's transaction the rows are
// written in a savepoint that is released, or rolled back on failure (the caller's
// transaction stays open and is the caller's to end); without a transaction the writer
// runs its own. On failure nothing of the rows is left and DbError is thrown, its text
// naming the line of the record.
void WriteOpeningBalance(const QSqlDatabase &db, const QList<InsertRow> &rows);
