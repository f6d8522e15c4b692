#pragma once
// The selection lines of Ferbo's print central as plain values: the kinds of a line, the
// characters its fields take, and the check of a field that is left.
#include <QDate>
#include <QString>
#include <QVariant>

namespace Ferbo {

enum TSelectionKind : int { skDecimal = 0, skDate = 1, skText = 2, skWhole = 3 };

// The characters a field of the kind takes besides digits; control keys always pass.
// Every key passes into a text field.
QString SelectionExtraCharacters(int kind);
bool SelectionTakesAnyKey(int kind);

// What the check of a field gives: whether the text passed, the value of the bound, and
// the text the field shows afterwards (a date is written back in the short form).
struct TSelectionCheck {
    bool Ok = true;
    QVariant Value;
    QString Text;
};

// The bounds of a date field that does not read.
inline const QDate EarliestSelectionDate{100, 1, 1};
inline const QDate LatestSelectionDate{9999, 12, 31};
inline constexpr int SelectionTextLength = 12;

// Checks the text of a low (high false) or high field of a line of the kind. An empty
// field always passes with a null value. A decimal number that does not read gives 0 or
// the largest number; a date (yymmdd, yyyymmdd or with dashes) that does not read gives
// the earliest or the latest date; a text loses its leading blanks and is cut to 12
// characters; a whole number is taken as it stands.
TSelectionCheck CheckSelectionText(int kind, const QString &text, bool high);

} // namespace Ferbo
