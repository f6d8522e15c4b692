// The SQL functions every connection of the suite has, registered when it opens, and the
// form in which the code reads a value.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <vector>

namespace SqliteDb {

// ECMKG, FODID, VALUEINT, VALUEREAL, ROUNDHALFEVEN, VALUEFODID, and ROUNDEDINT and
// VALUEROUND (one call for an expression of SQLite's functions or of these): set-based
// statements compute with them what the code computes row by row, with the same results.
// TESTDAYCODE, TESTDAYYIELD, TESTDAYCOUNT, TESTDAYECM, TESTDAYUDDER, TESTDAYUREA and
// TESTDAYMARK each form one value of a test day from a result file's record (TESTDAYUDDERCLASS
// is TESTDAYUDDER that ends its statement with an error at a class that is no whole number),
// NOTONEDIGIT tells a class that is no single digit, and the aggregate TESTRECORDS lists the
// distinct tests of a file's records and the records of one test.
void registerValueFunctions(sqlite3 *handle);

// A value in the form QtSql gives it from a row, which is the form the code reads: an
// integer as qlonglong, a real as double, a text as QString, a blob as QByteArray, NULL
// as a null QString.
QVariant readValue(sqlite3_value *value);

// NULL as readValue gives it: a null text. Copied from one made once, which costs a
// fraction of making it from its type.
inline const QVariant &nullValue()
{
    static const QVariant nullText(QMetaType::fromType<QString>());
    return nullText;
}

// readValue's value of a type (as sqlite3_value_type gives it) appended to values, made in
// place: a whole row's read, value by value.
inline void appendValue(std::vector<QVariant> &values, sqlite3_value *value, int type)
{
    switch (type) {
    case SQLITE_INTEGER: values.emplace_back(qlonglong(sqlite3_value_int64(value))); break;
    case SQLITE_FLOAT: values.emplace_back(sqlite3_value_double(value)); break;
    case SQLITE_NULL: values.push_back(nullValue()); break;
    default: values.push_back(readValue(value)); break;
    }
}

} // namespace SqliteDb
