// The SQL functions every connection of the suite has, registered when it opens.
#pragma once

struct sqlite3;

namespace SqliteDb {

// ECMKG, FODID, VALUEINT, VALUEREAL, ROUNDHALFEVEN and VALUEFODID: set-based statements
// compute with them what the code computes row by row, with the same results.
void registerValueFunctions(sqlite3 *handle);

} // namespace SqliteDb
