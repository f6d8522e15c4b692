/*
 * Checks the text of a low or high selection field and turns it into a bound, with a fixed
 * fallback for each side when a number or date does not read.
 */
#include "PrintSelection.h"

#include "ExtUtils.h"
#include "SwedishFormat.h"

#include <limits>

namespace Ferbo {

QString SelectionExtraCharacters(int kind)
{
    switch (kind) {
    case skDecimal: return QStringLiteral(".");
    case skDate: return QStringLiteral("-");
    default: return QString();
    }
}

bool SelectionTakesAnyKey(int kind) { return kind == skText; }

TSelectionCheck CheckSelectionText(int kind, const QString &text, bool high)
{
    TSelectionCheck check;
    check.Text = text;
    if (text.trimmed().isEmpty())
        return check;
    switch (kind) {
    case skDecimal: {
        double value = 0;
        check.Ok = SwedishFormat::ParseNumber(text, value);
        // A number that does not read leaves Ok false but still gives a bound: 0 in a low field,
        // the largest double in a high one.
        check.Value = check.Ok ? value : high ? std::numeric_limits<double>::max() : 0.0;
        break;
    }
    case skDate: {
        QDate date;
        try {
            // TextToDate may throw; the date then stays null, isValid is false and the fallback
            // below applies.
            date = TextToDate(text.trimmed());
        } catch (const std::exception &) {
        }
        check.Ok = date.isValid();
        if (check.Ok)
            check.Text = SwedishFormat::Date(date);
        check.Value = check.Ok ? date : high ? LatestSelectionDate : EarliestSelectionDate;
        break;
    }
    case skText: {
        qsizetype at = 0;
        while (at < text.size() && text.at(at) == u' ')
            ++at;
        const QString value = text.mid(at, SelectionTextLength);
        check.Value = value.isEmpty() ? QVariant() : QVariant(value);
        break;
    }
    default:
        break;
    }
    return check;
}

} // namespace Ferbo
