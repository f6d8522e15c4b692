// The SQL functions every connection of the suite has, registered when it opens, and the
// form in which the code reads a value.
#pragma once

#include <vector>

struct sqlite3;
struct sqlite3_value;
class QVariant;

namespace SqliteDb {

// ECMKG, FODID, VALUEINT, VALUEREAL, ROUNDHALFEVEN and VALUEFODID: set-based statements
// compute with them what the code computes row by row, with the same results.
void registerValueFunctions(sqlite3 *handle);

// A value in the form QtSql gives it from a row, which is the form the code reads: an
// integer as qlonglong, a real as double, a text as QString, a blob as QByteArray, NULL
// as a null QString.
QVariant readValue(sqlite3_value *value);
// readValue's value appended to values, made in place (a whole row's read).
void appendValue(std::vector<QVariant> &values, sqlite3_value *value);

} // namespace SqliteDb
