#pragma once
// The value routines of Dravell's report columns: numbers by a count of decimals in the
// program's Swedish form, ratios, field values by kind, the animal's label with its marks,
// the justification of an optional column and the shading of every other row.
#include <QString>

class DataSet;
class DataSetField;

namespace Dravell {

// A number in the form of its decimals: 0 a whole number ("0" for zero, nothing for a
// value that rounds to zero), 1-4 that many decimals after a decimal comma; above 4 as 4.
QString FormatDecimals(double value, int decimals);
// Empty for 0 or less; from 100 up a whole number, below 100 one decimal.
void FormatAutoDecimals(double value, QString &text);
// Appends a tab first when asked; when b > 0 and not suppressed, a / b by the decimals
// (0-4), or by FormatAutoDecimals with decimals 99.
void AppendRatio(int decimals, QString &text, bool addTab, bool suppress, double a, double b);

// The kinds of AppendFieldValue.
enum TFieldValueKind {
    fvPositive = 0,   // a value above 0 by the decimals
    fvNumber = 1,     // a value by the decimals; 0 only with show zero
    fvShortDate = 2,  // yy-mm-dd
    fvDate = 3,       // yyyy-mm-dd
    fvText = 4,       // the field's text; 0 only with show zero
    fvYes = 5,        // "Ja" when true
    fvHeiferKv = 6,   // the number, "kv" for 0
};
// Appends a tab first when asked, then the field's value by kind.
void AppendFieldValue(const DataSetField &field, QString &text, int kind, bool addTab, int decimals, bool showZero);
// The field's value as a report prints it as text: dates yyyy-mm-dd, numbers with a
// decimal comma, booleans "True"/"False".
QString FieldText(const DataSetField &field);

// The marks of an animal's label: "A" for a nurse cow, then "*" for one marked for culling.
QString AnimalMarks(bool nurseCow, bool culled);
// Appends the current animal's label: its marks ("A" nurse cow, then "*" marked for
// culling), a blank and its number IDBONR. marked becomes true when the animal has a mark.
void AnimalLabel(DataSet &animals, QString &text, bool &marked);

// 2 (right) for an optional column of numbers (kind 3), 1 (left) for every other kind.
int OptionalColumnJustify(int kind);
// The shading of a printed row: 5 per cent grey for an even counter, none for an odd one.
int RowShade(int counter);

} // namespace Dravell
