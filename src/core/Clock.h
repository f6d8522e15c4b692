#pragma once
// "Today" and "now" as the programs see them, from one place: every rule that depends on the
// day (ages, expected dates, defaults of date fields, report headers) asks here, so that a
// test can set the day and get the same answer every day it runs.
#include <QDate>
#include <QDateTime>

namespace Clock {

QDate Today();
QDateTime Now();

// Fixes the clock at `moment` until Release (tests only); an invalid moment releases it.
void Fix(const QDateTime &moment);
void Release();

// Fixes the clock for the life of a scope.
class FixedDay {
public:
    explicit FixedDay(const QDate &day) { Fix(QDateTime(day, QTime(12, 0))); }
    explicit FixedDay(const QDateTime &moment) { Fix(moment); }
    ~FixedDay() { Release(); }
    FixedDay(const FixedDay &) = delete;
    FixedDay &operator=(const FixedDay &) = delete;
};

} // namespace Clock
