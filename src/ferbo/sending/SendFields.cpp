/*
 * Turns column values into the pieces of text that fixed-width records are joined from. The
 * QVariant forms of the padding functions go through Text first, so a null value becomes an empty
 * text and then a field of pure filling. Dates take their own path through DateOf and the D
 * functions. Today and SetToday share one static date, which stays until it is set again.
 */
#include "SendFields.h"

#include <QMetaType>

#include <cmath>

namespace Ferbo::SendField {

namespace {
QDate &fixedToday()
{
    static QDate date;
    return date;
}
} // namespace

QString Text(const QVariant &value)
{
    if (value.isNull() || !value.isValid()) return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // 12.0 gives "12", while 12.5 falls through to the next line and gives "12.5". The limits
        // keep the cast to qint64 in range, as it is undefined for infinity, NaN or too large a
        // value.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return value.toString();
    }
}

QString Z(const QString &text, int n) { return text.size() >= n ? text.left(n) : text.rightJustified(n, u'0'); }
QString Z(const QVariant &value, int n) { return Z(Text(value), n); }
QString L(const QString &text, int n) { return text.size() >= n ? text.left(n) : text.leftJustified(n, u' '); }
QString L(const QVariant &value, int n) { return L(Text(value), n); }
QString R(const QString &text, int n) { return text.size() >= n ? text.left(n) : text.rightJustified(n, u' '); }
QString R(const QVariant &value, int n) { return R(Text(value), n); }
QString B(int n) { return QString(n, u' '); }
QString Zeros(int n) { return QString(n, u'0'); }
QString T(const QVariant &value) { return Text(value); }

QString D6(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("yyMMdd")) : Zeros(6); }
QString D8(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : Zeros(8); }
QString D6s(const QDate &date) { return date.isValid() ? D6(date) : QString(); }
QString D8s(const QDate &date) { return date.isValid() ? D8(date) : QString(); }

QDate DateOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid()) return {};
    if (value.typeId() == QMetaType::QDate) return value.toDate();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    // Cutting to ten characters drops a time part: "2024-03-05T10:30" is read as 2024-03-05.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QString Assoc(const QString &association)
{
    if (association.trimmed().compare(QLatin1String("SE"), Qt::CaseInsensitive) == 0) return QStringLiteral("00");
    return Z(association, 2);
}

QDate Today()
{
    const QDate fixed = fixedToday();
    // The static date starts out invalid, so the system date applies until SetToday gets a valid
    // one.
    return fixed.isValid() ? fixed : QDate::currentDate();
}

void SetToday(const QDate &date) { fixedToday() = date; }

} // namespace Ferbo::SendField
