/*
 * Turns numbers, ratios, database fields and animal marks into the text of report columns. The
 * routines that append leave the caller's earlier text in place, and a requested tab is written
 * even when no value follows, so later columns keep their places. Numbers go through
 * FormatDecimals, other field values mostly through FieldText.
 */
#include "ReportValues.h"

#include "DataSet.h"
#include "SwedishFormat.h"

#include <cmath>

namespace Dravell {

QString FormatDecimals(double value, int decimals)
{
    // Infinity and NaN print as nothing.
    if (!std::isfinite(value))
        return QString();
    decimals = qBound(0, decimals, 4);
    if (decimals == 0) {
        // A whole number prints "0" only for zero itself: a value that rounds to zero
        // has no digit to show.
        const double whole = std::round(value);
        // 0.4 rounds to 0 and prints nothing, and so does -0.4, whose -0.0 also equals 0. Halves
        // round away from zero, so 0.5 prints as 1.
        if (whole == 0)
            return value == 0 ? QStringLiteral("0") : QString();
        return SwedishFormat::Number(whole, 0);
    }
    return SwedishFormat::Number(value, decimals);
}

void FormatAutoDecimals(double value, QString &text)
{
    // Written as a negation so that NaN is cleared too. The limit of 100 is tested before
    // rounding: 99.96 still gets one decimal.
    if (!(value > 0))
        text.clear();
    else
        text = FormatDecimals(value, value >= 100 ? 0 : 1);
}

void AppendRatio(int decimals, QString &text, bool addTab, bool suppress, double a, double b)
{
    if (addTab)
        text += u'\t';
    // Guards the division against a zero, negative or NaN divisor; the tab above stays.
    if (suppress || !(b > 0))
        return;
    // 99 has to be caught here, since FormatDecimals would take it as 4.
    if (decimals == 99) {
        QString value;
        FormatAutoDecimals(a / b, value);
        text += value;
    } else {
        text += FormatDecimals(a / b, decimals);
    }
}

QString FieldText(const DataSetField &field)
{
    const QVariant value = field.value();
    if (!value.isValid() || value.isNull())
        return QString();
    switch (field.type()) {
    case FieldType::Date: return SwedishFormat::Date(value.toDate());
    case FieldType::DateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case FieldType::Float: return SwedishFormat::NumberTrimmed(value.toDouble(), 10);
    case FieldType::Boolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

void AppendFieldValue(const DataSetField &field, QString &text, int kind, bool addTab, int decimals, bool showZero)
{
    if (addTab)
        text += u'\t';
    // The automatic 99 of AppendRatio has no meaning here: it becomes 4 decimals.
    decimals = qMin(decimals, 4);
    switch (kind) {
    case fvPositive:
        if (!field.isNull() && field.asFloat() > 0)
            text += FormatDecimals(field.asFloat(), decimals);
        break;
    case fvNumber:
        if (!field.isNull() && (field.asFloat() != 0 || showZero))
            text += FormatDecimals(field.asFloat(), decimals);
        break;
    case fvShortDate:
        // 2024-03-05 becomes 24-03-05; the length of 8 also cuts the time off a DateTime field.
        if (field.asDate().isValid())
            text += FieldText(field).mid(2, 8);
        break;
    case fvDate:
        if (field.asDate().isValid())
            text += FieldText(field).left(10);
        break;
    case fvText:
        if (!field.isNull()) {
            // Text fields skip the number test, so a text of "0" prints even without showZero.
            const bool zero = field.type() != FieldType::Text && field.asFloat() == 0;
            if (!zero || showZero)
                text += FieldText(field);
        }
        break;
    case fvYes:
        if (field.asBoolean())
            text += QStringLiteral("Ja");
        break;
    case fvHeiferKv:
        text += field.asInteger() != 0 ? FieldText(field) : QStringLiteral("kv");
        break;
    default: break;
    }
}

QString AnimalMarks(bool nurseCow, bool culled)
{
    QString mark;
    if (nurseCow)
        mark += u'A';
    if (culled)
        mark += u'*';
    return mark;
}

void AnimalLabel(DataSet &animals, QString &text, bool &marked)
{
    const bool nurse = animals.fieldByName(QStringLiteral("KDAMKO")).asBoolean();
    const bool culled = animals.fieldByName(QStringLiteral("KDUTSLAG")).asBoolean();
    // marked is only raised, so the caller clears it. A culled nurse cow numbered 123 gives "A*
    // 123", an unmarked one " 123".
    if (!marked)
        marked = nurse || culled;
    text += AnimalMarks(nurse, culled) + u' ' + animals.fieldByName(QStringLiteral("IDBONR")).asString();
}

int OptionalColumnJustify(int kind) { return kind == 3 ? 2 : 1; }

int RowShade(int counter) { return counter % 2 == 0 ? 5 : 0; }

} // namespace Dravell
