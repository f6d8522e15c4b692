#pragma once
// Ferbo's small text routines: numbers typed by the user, dates written as fixed-width
// digits, blanks taken out of identities.
#include <QDate>
#include <QString>

namespace Ferbo {

// The date in the format (letters y, m, d as in "yymmdd" or "yyyy-mm-dd"); without a date,
// as many "0" as the format has characters, so that a fixed-width field keeps its width.
QString FormatDateOrZeros(const QString &format, const QDate &date);

// The trimmed text as a whole number: 0 for an empty text, -1 for a text that is no whole
// number (a text of blanks only counts as no number).
int IntOfText(const QString &text);

// The text without any blank.
QString RemoveSpaces(const QString &text);

} // namespace Ferbo
