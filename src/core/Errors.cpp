/*
 * Puts the rejected text in single quotes before the Swedish wording for its kind; the error built
 * from it is returned, not thrown, so the caller must throw it.
 */
#include "Errors.h"

QString NotValidText(const QString &text, ValueKind kind)
{
    const QString value = QLatin1Char('\'') + text + QLatin1Char('\'');
    switch (kind) {
    case ValueKind::Integer: return value + QStringLiteral(" är inte ett giltigt heltal");
    case ValueKind::Number: return value + QStringLiteral(" är inte ett giltigt tal");
    case ValueKind::Date: return value + QStringLiteral(" är ej ett giltigt datum");
    case ValueKind::DateTime: return value + QStringLiteral(" är inte en giltig tidpunkt");
    case ValueKind::Boolean: return value + QStringLiteral(" är inte ett giltigt ja- eller nej-värde");
    }
    // Reached only when kind is outside the enumerators, as after an integer cast; the quoted text
    // then stands alone.
    return value;
}

ConvertError NotValidError(const QString &text, ValueKind kind)
{
    return ConvertError(NotValidText(text, kind));
}
