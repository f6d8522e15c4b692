#pragma once
// The small conversions the posters share between a record's values and the columns
// they write: unknown numbers (-1 or less) and missing dates are written as nulls.
#include "AdisLines.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace Ulmora::PostValues {

// A record's day number as a date; invalid for an unknown date.
inline QDate dateOf(double dayNumber)
{
    return dayNumber <= 0 ? QDate() : Adis::NumberToDate(dayNumber);
}

// ISO text of a date column, null for an invalid date.
inline QVariant postDate(const QDate &date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

// A value that counts only when above zero.
inline QVariant positive(int value) { return value > 0 ? QVariant(value) : QVariant(); }

// A value that counts when not negative.
inline QVariant known(int value) { return value >= 0 ? QVariant(value) : QVariant(); }

inline QVariant textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

// DAUPPDAT columns hold the day of the change.
inline QString todayText() { return QDate::currentDate().toString(Qt::ISODate); }

// A country text without its leading zeros ("07" is association 7).
inline QString withoutLeadingZeros(const QString &country)
{
    qsizetype i = 0;
    while (i < country.size() - 1 && country.at(i) == u'0')
        ++i;
    return country.mid(i);
}

} // namespace Ulmora::PostValues
