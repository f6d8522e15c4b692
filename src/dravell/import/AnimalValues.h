// The tests of a value that the animal passes share.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "VariantForms.h"

namespace Dravell {

// A value as QVariant::toInt and toDouble give it, read in place for the types a read
// gives (a whole number, a real) instead of through Qt's general conversion.
inline int IntOf(const QVariant &value)
{
    switch (TypeIdOf(value)) {
    case QMetaType::LongLong: return int(*static_cast<const qlonglong *>(value.constData()));
    case QMetaType::Int: return *static_cast<const int *>(value.constData());
    default: return value.toInt();
    }
}
inline double NumberOf(const QVariant &value)
{
    switch (TypeIdOf(value)) {
    case QMetaType::Double: return *static_cast<const double *>(value.constData());
    case QMetaType::LongLong: return double(*static_cast<const qlonglong *>(value.constData()));
    case QMetaType::Int: return *static_cast<const int *>(value.constData());
    default: return value.toDouble();
    }
}

// A column's value that differs from the one read. Only those columns are written:
// the animal table carries many indexes, and SQLite rewrites those of every column named.
bool AnimalValueDiffers(const QVariant &now, const QVariant &was);

// Whether the text is the date as a column stores it (yyyy-MM-dd), without formatting
// the date; false for a date outside the years 1000-9999.
bool IsStoredDateText(const QDate &date, const QString &text);

// A staging value that holds nothing but blanks, or nothing at all.
bool StagingValueBlank(const QVariant &value);

} // namespace Dravell
