/*
 * Answers with the fixed moment while it is valid, else with the system clock.
 */
#include "Clock.h"

namespace Clock {

namespace {
QDateTime &fixedMoment()
{
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime Now()
{
    const QDateTime &fixed = fixedMoment();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate Today() { return Now().date(); }

void Fix(const QDateTime &moment) { fixedMoment() = moment; }

// Nothing is stacked: the end of an inner FixedDay also releases an outer one.
void Release() { fixedMoment() = QDateTime(); }

} // namespace Clock
