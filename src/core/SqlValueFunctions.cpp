// The SQL functions every connection of the suite has: a statement over many rows
// computes with them exactly what the code computes for one row it read.
#include "SqlValueFunctions.h"

#include "ExtUtils.h"
#include "YnkBer.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace SqliteDb {
namespace {

// ECMKG(milk, fat, protein): the energy-corrected milk of the suite's own formula, so that
// a statement over many rows computes it exactly as the code does row by row. NULL when
// the formula cannot take the values.
void ecmKgFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    try {
        sqlite3_result_int(context, EcmKg(sqlite3_value_double(args[0]), sqlite3_value_double(args[1]),
                                          sqlite3_value_double(args[2])));
    } catch (const std::exception &) {
        sqlite3_result_null(context);
    }
}

// The functions below convert a value as the code does (QVariant::toInt, toDouble) from
// the form it reads (readValue), so that a statement over many rows takes each value exactly
// as the code took it row by row; integers, reals and NULL, which is what the tables hold,
// skip the variant.
int intOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return int(sqlite3_value_int64(v)); // as QVariant narrows a qlonglong
    case SQLITE_NULL: return 0;
    default: return readValue(v).toInt();
    }
}

double realOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return 0;
    default: return readValue(v).toDouble();
    }
}

// VALUEINT(x): the whole number the code takes from the value (QVariant::toInt): a real
// rounds to the nearest; a text that is no whole number, and NULL, give 0.
void valueIntFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    sqlite3_result_int(context, intOf(args[0]));
}

// VALUEREAL(x): the number the code takes from the value (QVariant::toDouble); a text that
// is no number, and NULL, give 0.
void valueRealFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    sqlite3_result_double(context, realOf(args[0]));
}

// A part of an animal identity as the expression CAST(ROUND(COALESCE(x, 0)) AS INTEGER)
// gives it, step by step as SQLite takes them: an empty value is 0; any other is read as
// a number (a text by its leading number, else 0) and rounded half away from zero,
// except beyond 2^52, where a double has no fraction left; the cast then clamps to the
// 64-bit range. An integer within 2^52 is itself, without the trip through a double.
sqlite3_int64 fodIdPart(sqlite3_value *value)
{
    constexpr double NoFraction = 4503599627370496.0; // 2^52
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) return 0;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_value_int64(value);
        if (i >= -sqlite3_int64(NoFraction) && i <= sqlite3_int64(NoFraction)) return i;
    }
    double r = sqlite3_value_double(value);
    if (r >= -NoFraction && r <= NoFraction) r = double(sqlite3_int64(r + (r < 0 ? -0.5 : 0.5)));
    if (r <= double(std::numeric_limits<sqlite3_int64>::min())) return std::numeric_limits<sqlite3_int64>::min();
    if (r >= double(std::numeric_limits<sqlite3_int64>::max())) return std::numeric_limits<sqlite3_int64>::max();
    return sqlite3_int64(r);
}

// ROUNDEDINT(x): CAST(ROUND(COALESCE(x, 0)) AS INTEGER) in one call, as fodIdPart takes
// it: a set-based pass works out the test number of every staging record this way.
void roundedIntFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    sqlite3_result_int64(context, fodIdPart(args[0]));
}

// ROUNDHALFEVEN(x, decimals): x rounded to the decimals as the suite rounds (RoundToDecimals:
// half to even, worked in long double); NULL for NULL.
void roundHalfEvenFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, RoundToDecimals(sqlite3_value_int(args[1]), sqlite3_value_double(args[0])));
}

// VALUEROUND(x): ROUNDHALFEVEN(VALUEREAL(x), 0) in one call, for the six yields of every
// control-year staging row. A whole number rounds to itself, so an integer, and a
// real with no fraction, skip the rounding (within 2^52 a real with no fraction is one its
// cast to an integer and back leaves as it is; -0.0 stays -0.0, as the rounding keeps it);
// a NaN (from a text) gives NULL, as VALUEREAL's NULL does.
void valueRoundFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    constexpr double NoFraction = 4503599627370496.0; // 2^52
    sqlite3_value *v = args[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER) {
        sqlite3_result_double(context, double(sqlite3_value_int64(v)));
        return;
    }
    const double r = type == SQLITE_FLOAT ? sqlite3_value_double(v) : realOf(v);
    if (r > -NoFraction && r < NoFraction && double(sqlite3_int64(r)) == r)
        sqlite3_result_double(context, r);
    else
        sqlite3_result_double(context, RoundToDecimals(0, r));
}

// The identities a function of an animal's identity has formed, each kept with its parts
// for the connection's life and handed to SQLite as a constant text (SQLITE_STATIC): SQLite
// then copies it neither into the result nor where a statement hands the value on (a
// subquery's row to its outer select), and a text kept is never changed or freed before the
// connection closes, which is what a constant text asks. A staging table lists an animal's
// records one after another, so the last identity is at hand without a look-up. Past a cap
// on the texts kept, an identity is handed over as a copy, as any text, so that the memory
// stays bounded.
struct TFodIds {
    using TParts = std::array<sqlite3_int64, 5>;
    struct THash {
        std::size_t operator()(const TParts &parts) const noexcept
        {
            std::size_t h = 0;
            for (const sqlite3_int64 part : parts)
                h = h * 1000003u ^ std::hash<sqlite3_int64>()(part);
            return h;
        }
    };
    static constexpr std::size_t MaxKept = 1u << 14; // about 1.6 MB at most

    std::unordered_map<TParts, const std::string, THash> kept;
    TParts lastParts{};
    const std::string *last = nullptr; // the kept text of lastParts
};

// The identity of the parts as the function's result: the kept text, or the one format
// forms (and the ids keep) for parts met the first time.
template <typename Format>
void resultFodId(sqlite3_context *context, const TFodIds::TParts &parts, Format &&format)
{
    auto *ids = static_cast<TFodIds *>(sqlite3_user_data(context));
    if (!ids->last || parts != ids->lastParts) {
        try { // no exception may pass through SQLite
            auto found = ids->kept.find(parts);
            if (found == ids->kept.end()) {
                std::string text = format(parts);
                if (ids->kept.size() >= TFodIds::MaxKept) {
                    ids->last = nullptr;
                    sqlite3_result_text(context, text.data(), int(text.size()), SQLITE_TRANSIENT);
                    return;
                }
                found = ids->kept.emplace(parts, std::move(text)).first;
            }
            ids->last = &found->second;
            ids->lastParts = parts;
        } catch (const std::bad_alloc &) {
            ids->last = nullptr;
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    sqlite3_result_text(context, ids->last->data(), int(ids->last->size()), SQLITE_STATIC);
}

// VALUEFODID(association, herd, number, birthYear, sex): the animal identity of the parts as
// the update's walks take them from a staging row (FormatFodId of whole numbers as VALUEINT
// takes them, the herd, kept as a real, rounded to the nearest whole number). The control
// years name each animal several times, once a year.
void valueFodIdFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    const TFodIds::TParts parts{intOf(args[0]), qRound(realOf(args[1])), intOf(args[2]), intOf(args[3]),
                                intOf(args[4])};
    resultFodId(context, parts, [](const TFodIds::TParts &p) {
        return FormatFodId(int(p[0]), int(p[1]), int(p[2]), int(p[3]), int(p[4])).toStdString();
    });
}

// Appends the part as printf's "%0<width>d" gives it.
char *appendFodIdPart(char *out, sqlite3_int64 value, int width)
{
    if (value < 0 || value >= 1000000000) return out + std::snprintf(out, 24, "%0*lld", width, static_cast<long long>(value));
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < width) digits[n++] = '0';
    while (n > 0) *out++ = digits[--n];
    return out;
}

// FODID(association, herd, number, birthYear, sex): an animal's identity from the parts
// a staging row carries, the same text as
// printf('%02d%06d%04d%02d%d', CAST(ROUND(COALESCE(part, 0)) AS INTEGER), ...) gives for
// any values, at a fraction of its cost: a set-based pass forms it for every record.
void fodIdFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    TFodIds::TParts parts;
    for (int i = 0; i < 5; ++i)
        parts[i] = fodIdPart(args[i]);
    resultFodId(context, parts, [](const TFodIds::TParts &p) {
        static constexpr int Widths[] = {2, 6, 4, 2, 1};
        char text[5 * 24];
        char *end = text;
        for (int i = 0; i < 5; ++i)
            end = appendFodIdPart(end, p[i], Widths[i]);
        return std::string(text, end);
    });
}

// The test-day record functions below give, each in one call, a value of a test day as
// a result file's record brings it; a set-based pass forms every record of a file with
// them. Each stands for the SQL expression it replaced, step by step as SQLite takes it:
// CAST(x AS INTEGER) is sqlite3_value_int64 and CAST(x AS REAL) sqlite3_value_double
// (for a text or blob both read its leading number), and a text is blank when TRIM of
// the blanks QString::trimmed takes leaves nothing.
bool blankBytes(const void *data, int size)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (int i = 0; i < size; ++i)
        switch (bytes[i]) {
        case ' ': case '\t': case '\n': case '\v': case '\f': case '\r': break;
        default: return false;
        }
    return true;
}

// A text or blob whose bytes are all blanks (or none); a number or NULL is not.
bool blankValue(sqlite3_value *value, int type)
{
    if (type == SQLITE_TEXT) return blankBytes(sqlite3_value_text(value), sqlite3_value_bytes(value));
    if (type == SQLITE_BLOB) return blankBytes(sqlite3_value_blob(value), sqlite3_value_bytes(value));
    return false;
}

// The yield code of a record: the whole number the value casts to, none for NULL or a
// blank text. A number is never blank.
bool yieldCode(sqlite3_value *value, sqlite3_int64 &code)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL || blankValue(value, type)) return false;
    code = sqlite3_value_int64(value);
    return true;
}

// A record with a yield: one with a code other than 5 (no test) and 8 (dry).
bool hasYield(sqlite3_value *code)
{
    sqlite3_int64 value = 0;
    return yieldCode(code, value) && value != 5 && value != 8;
}

// TESTDAYCODE(code): the yield code, NULL when none.
void testDayCodeFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    sqlite3_int64 code = 0;
    if (yieldCode(args[0], code)) sqlite3_result_int64(context, code);
}

// TESTDAYYIELD(code, x): x as a real (NULL counts 0) when the record has a yield and x is
// above 0, else NULL: the milk, fat and protein of a record.
void testDayYieldFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    if (!hasYield(args[0])) return;
    const double value = sqlite3_value_double(args[1]);
    if (value > 0) sqlite3_result_double(context, value);
}

// TESTDAYCOUNT(code, x): as TESTDAYYIELD, for a count that is taken from 1 up: the cells.
void testDayCountFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    if (!hasYield(args[0])) return;
    const double value = sqlite3_value_double(args[1]);
    if (value >= 1) sqlite3_result_double(context, value);
}

// TESTDAYECM(code, milk, fat, protein): ECMKG of the record's yields, when it has a yield
// and milk above 0; NULL else, or when the formula cannot take the values.
void testDayEcmFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    if (!hasYield(args[0])) return;
    const double milk = sqlite3_value_double(args[1]);
    if (!(milk > 0)) return;
    try {
        sqlite3_result_int(context, EcmKg(milk, sqlite3_value_double(args[2]), sqlite3_value_double(args[3])));
    } catch (const std::exception &) {
        sqlite3_result_null(context);
    }
}

// The whole number a real's text casts to: SQLite writes a real as its digits, a point
// and its fraction, or an exponent (1.0e+20), or Inf, and the cast reads the leading
// digits.
sqlite3_int64 leadingWholeNumber(const unsigned char *text)
{
    const bool negative = *text == '-';
    if (negative) ++text;
    sqlite3_int64 value = 0;
    for (int digits = 0; *text >= '0' && *text <= '9' && digits < 18; ++digits)
        value = value * 10 + (*text++ - '0');
    return negative ? -value : value;
}

void resultUdderClass(sqlite3_context *context, sqlite3_value *udder, int type)
{
    if (type == SQLITE_FLOAT) // the class is read as text, which a real is first written as
        sqlite3_result_int64(context, leadingWholeNumber(sqlite3_value_text(udder)));
    else
        sqlite3_result_int64(context, sqlite3_value_int64(udder));
}

// TESTDAYUDDER(code, class): the udder class as the whole number its text casts to, when
// the record has a yield and the class is not blank; NULL else.
void testDayUdderFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    if (!hasYield(args[0])) return;
    sqlite3_value *udder = args[1];
    const int type = sqlite3_value_type(udder);
    if (type == SQLITE_NULL || blankValue(udder, type)) return;
    resultUdderClass(context, udder, type);
}

// A text of one digit, up to a NUL as length() counts: the class nearly every record has.
bool oneDigitText(sqlite3_value *value, int type)
{
    if (type != SQLITE_TEXT) return false;
    const unsigned char *text = sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    return size >= 1 && text[0] >= '0' && text[0] <= '9' && (size == 1 || text[1] == 0);
}

// Whether a class that is not blank reads as a whole number the way the udder check reads
// it: its text, without TRIM's blanks at either end, as the code's text (QString), trimmed,
// takes toInt. A single digit does at once.
bool udderClassReads(sqlite3_value *udder, int type)
{
    if (oneDigitText(udder, type)) return true;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(udder));
    int begin = 0, end = sqlite3_value_bytes(udder);
    if (!text) return false; // out of memory: the check tells what it finds
    while (begin < end && blankBytes(text + begin, 1)) ++begin;
    while (end > begin && blankBytes(text + end - 1, 1)) --end;
    bool ok = false;
    QString::fromUtf8(text + begin, end - begin).trimmed().toInt(&ok);
    return ok;
}

// TESTDAYUDDERCLASS(code, class): TESTDAYUDDER's value, for a statement that must stop
// where the udder check would: a class it refuses (not blank, of a record with a yield,
// that reads as no whole number) ends the statement with an error.
void testDayUdderClassFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    if (!hasYield(args[0])) return;
    sqlite3_value *udder = args[1];
    const int type = sqlite3_value_type(udder);
    if (type == SQLITE_NULL || blankValue(udder, type)) return;
    bool reads = false;
    try { // no exception may pass through SQLite
        reads = udderClassReads(udder, type);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!reads) {
        sqlite3_result_error(context, "udder class is no whole number", -1);
        return;
    }
    resultUdderClass(context, udder, type);
}

// TESTDAYUREA(code, urea, milk): the urea as a real when the record has a yield, milk
// above 0 and a urea of 0 or more; NULL else.
void testDayUreaFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    if (!hasYield(args[0]) || sqlite3_value_type(args[1]) == SQLITE_NULL) return;
    const double urea = sqlite3_value_double(args[1]);
    if (urea >= 0 && sqlite3_value_double(args[2]) > 0) sqlite3_result_double(context, urea);
}

// TESTDAYMARK(x): 1 when the whole number x casts to is not 0, NULL else (and for NULL).
void testDayMarkFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) != SQLITE_NULL && sqlite3_value_int64(args[0]) != 0)
        sqlite3_result_int(context, 1);
}

// NOTONEDIGIT(x): 0 for a text of one digit (up to a NUL, as length() counts), 1 for any
// other text, number or blob, NULL for NULL: what length(x) <> 1 OR x < '0' OR x >= ':'
// gives, in one call. The udder check reads every record of a file with it, and
// nearly every record has such a class.
void notOneDigitFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    // a number sorts before '0', a blob after ':'
    const int type = sqlite3_value_type(args[0]);
    if (type != SQLITE_NULL) sqlite3_result_int(context, oneDigitText(args[0], type) ? 0 : 1);
}

// TESTRECORDS(x, row, test), an aggregate over a result file's records: the distinct whole
// numbers ROUNDEDINT gives for x (the tests), and the rows (their rowids, row) whose x gives
// the whole number test (a NULL test matches no row, as = does), each in the order the rows
// came, as the JSON array [[tests], [rows]] for json_each to take apart. A file's records
// name a handful of tests many times over: one call per record collects both, where a
// DISTINCT would round every record and look its number up in a table of its own, and the
// records of the one test would take a second pass over all of them. The state is made at
// the first row and given up when the value is formed (which SQLite also does for a
// statement it stops early).
struct TTestRecords {
    std::vector<sqlite3_int64> tests;
    std::unordered_set<sqlite3_int64> met;
    std::vector<sqlite3_int64> rows;
};

void testRecordsStep(sqlite3_context *context, int, sqlite3_value **args)
{
    auto **state = static_cast<TTestRecords **>(sqlite3_aggregate_context(context, sizeof(TTestRecords *)));
    if (!state) {
        sqlite3_result_error_nomem(context);
        return;
    }
    try { // no exception may pass through SQLite
        if (!*state)
            *state = new TTestRecords;
        TTestRecords &records = **state;
        const sqlite3_int64 test = fodIdPart(args[0]);
        if (records.tests.empty() || records.tests.back() != test) // an animal's records come test by test
            if (records.met.insert(test).second)
                records.tests.push_back(test);
        if (sqlite3_value_type(args[2]) != SQLITE_NULL && test == sqlite3_value_int64(args[2]))
            records.rows.push_back(sqlite3_value_int64(args[1]));
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    }
}

void appendNumbers(std::string &json, const std::vector<sqlite3_int64> &numbers)
{
    json += '[';
    char digits[24];
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) json += ',';
        json.append(digits, std::size_t(std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(numbers[i]))));
    }
    json += ']';
}

void testRecordsFinal(sqlite3_context *context)
{
    auto **state = static_cast<TTestRecords **>(sqlite3_aggregate_context(context, 0));
    static const TTestRecords none;
    try {
        const TTestRecords &records = state && *state ? **state : none;
        std::string json = "[";
        appendNumbers(json, records.tests);
        json += ',';
        appendNumbers(json, records.rows);
        json += ']';
        sqlite3_result_text(context, json.data(), int(json.size()), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    }
    if (state) {
        delete *state;
        *state = nullptr;
    }
}

} // namespace

QVariant readValue(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return nullValue();
    case SQLITE_BLOB: {
        const void *blob = sqlite3_value_blob(v);
        return QByteArray(static_cast<const char *>(blob), sqlite3_value_bytes(v));
    }
    default: {
        const unsigned char *text = sqlite3_value_text(v);
        return QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_value_bytes(v));
    }
    }
}

void registerValueFunctions(sqlite3 *h)
{
    sqlite3_create_function_v2(h, "ECMKG", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ecmKgFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(h, "FODID", 5, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new TFodIds, fodIdFunction,
                               nullptr, nullptr, [](void *ids) { delete static_cast<TFodIds *>(ids); });
    sqlite3_create_function_v2(h, "VALUEINT", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, valueIntFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "VALUEREAL", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, valueRealFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "ROUNDHALFEVEN", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               roundHalfEvenFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "ROUNDEDINT", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, roundedIntFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "VALUEROUND", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, valueRoundFunction,
                               nullptr, nullptr, nullptr);
    const struct {
        const char *name;
        int arguments;
        void (*function)(sqlite3_context *, int, sqlite3_value **);
    } testDayFunctions[] = {{"TESTDAYCODE", 1, testDayCodeFunction},   {"TESTDAYYIELD", 2, testDayYieldFunction},
                            {"TESTDAYCOUNT", 2, testDayCountFunction}, {"TESTDAYECM", 4, testDayEcmFunction},
                            {"TESTDAYUDDER", 2, testDayUdderFunction}, {"TESTDAYUDDERCLASS", 2, testDayUdderClassFunction},
                            {"TESTDAYUREA", 3, testDayUreaFunction},
                            {"TESTDAYMARK", 1, testDayMarkFunction},   {"NOTONEDIGIT", 1, notOneDigitFunction}};
    for (const auto &f : testDayFunctions)
        sqlite3_create_function_v2(h, f.name, f.arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.function,
                                   nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "TESTRECORDS", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               testRecordsStep, testRecordsFinal, nullptr);
    sqlite3_create_function_v2(h, "VALUEFODID", 5, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new TFodIds,
                               valueFodIdFunction, nullptr, nullptr, [](void *ids) { delete static_cast<TFodIds *>(ids); });
}

} // namespace SqliteDb
