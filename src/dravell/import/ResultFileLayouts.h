#pragma once
// The record layouts of the result file, one table of fields per staging table. Each
// entry reads like a line of the format's record table: column, position, length,
// conversion and rule. The generic reader (ResultFileRecord.h) walks a table in order,
// so a field that a later rule or date message depends on comes earlier in its table.
#include <QString>
#include <QStringList>
#include <vector>

namespace Dravell {

namespace ResultFile {

// How the text of a field becomes its value.
enum class Conv {
    Int,        // int: integer, blank or non-numeric is a format error
    IntOpt,     // int?: blanks give no value
    Dec1,       // integer with one implied decimal
    Dec2,       // integer with two implied decimals
    Num,        // a number as it stands
    Test,       // yypp to yyyypp
    Date,       // yyyymmdd through SetDateFieldFromText with the field's message
    DayNumber,  // as Date, stored as days since 1899-12-30
    Text,       // characters as they stand
    BirthDate,  // record 007 DAFOED: year, month, day each an integer, 00 read as 01
    EntryDate,  // record 007 DAINGANG: stored only when valid and after 1900, no message
    StrictDate, // record 503 DAPROVMJ: year 0000 empty, otherwise a valid date or a format error
    SignedInt,  // sign in the first column, the value in the rest; rest blank: no value
    SignedDec2, // as SignedInt, the value / 100
};

// Rules on top of the conversion (flags).
enum Rule : unsigned {
    None = 0,
    NotBlank = 1u << 0,     // nb: read only when not blank; blank leaves the column as it is
    IgnoreBad = 1u << 1,    // a value that does not convert is ignored (column as it is)
    ZeroEmpty = 1u << 2,    // 0 leaves the column empty
    Positive = 1u << 3,     // stored only when above 0
    Assoc52 = 1u << 4,      // 0 when KDKOEN is 1 and the value is 52
    HerdKey52 = 1u << 5,    // KDKOEN 1 and a key in 52000001..52999999: the key less 52000000
    Name = 1u << 6,         // blanks trimmed, then lower case with a capital first letter
    DairyMonth = 1u << 7,   // blank or "0000": no value, and the fields that need it are skipped
    DefaultZero = 1u << 8,  // still empty after this entry: 0
};

// When a field is read at all.
enum class When {
    Always,
    Primary,       // only for the record type of the reader's flag (002, 010)
    Set,           // the column named holds a value
    Yield,         // the yield code named holds a value that is neither 5 nor 8
    EmptyOrZero,   // the column named is empty or 0
    ColumnsFilled, // columns whenPos .. whenPos + whenLen - 1 are not all blank
};

struct Condition {
    When kind = When::Always;
    const char *column = nullptr;
    int pos = 0;
    int len = 0;
};

constexpr Condition Always() { return {}; }
constexpr Condition OnlyPrimary() { return {When::Primary}; }
constexpr Condition IfSet(const char *column) { return {When::Set, column}; }
constexpr Condition IfYield(const char *column) { return {When::Yield, column}; }
constexpr Condition IfEmptyOrZero(const char *column) { return {When::EmptyOrZero, column}; }
constexpr Condition IfColumns(int pos, int len) { return {When::ColumnsFilled, nullptr, pos, len}; }

struct FieldSpec {
    const char *column;
    const char *type; // column type of the staging table: smallint, float, date, text(n), boolean
    int pos;
    int len;
    Conv conv;
    unsigned rules = None;
    Condition when = {};
    // Date fields: the message of an invalid date and the column whose value follows it.
    const char *message = nullptr;
    const char *numberColumn = nullptr;
};

using RecordLayout = std::vector<FieldSpec>;

// The thirteen staging tables by their number ("002" ... "503") as the file names them:
// table name "B86" + number, stored dv_b86002 ... dv_b86503.
const QStringList &StagingTableNumbers();

// The layout of each record type that is stored; IDBFORBES (columns 4-11) is added to
// every row by the reader and appears here only where a rule changes it (007).
const RecordLayout &Layout002();  // 002 and 032
const RecordLayout &Layout003();
const RecordLayout &Layout006();
const RecordLayout &Layout007();
const RecordLayout &Layout009();
const RecordLayout &Layout010();  // 010 and 018
const RecordLayout &Layout012();
const RecordLayout &Layout015();
const RecordLayout &Layout021();
const RecordLayout &Layout050();
const RecordLayout &Layout502();  // table DV_B86060
const RecordLayout &Layout295();
const RecordLayout &Layout296();
const RecordLayout &Layout503();

// Columns of the staging tables that exist but that no record fills.
struct UnfilledColumn {
    const char *table;
    const char *column;
    const char *type;
};
const std::vector<UnfilledColumn> &UnfilledColumns();

} // namespace ResultFile

} // namespace Dravell
