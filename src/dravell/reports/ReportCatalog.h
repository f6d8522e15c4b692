#pragma once
// The vocabulary of Dravell's reports: the names of the reports by group and index, the
// caption tables of their columns (whose numbers are the column numbers that dv_rappdef
// stores and the report forms print by), where each report's optional calendar columns
// are numbered, and the font and column records the report forms keep.
#include <QString>

#include <span>

namespace Dravell {

// The report groups of the print central's tabs.
enum TReportGroup { rgCowLists = 2, rgObservations = 3, rgDisturbances = 4, rgOccupancyPlan = 6, rgYoungStock = 7 };

// The number of reports of a group (0 for a group the print central does not have).
int ReportCount(int group);
// The name of a report; empty for a pair the catalogue does not hold.
QString GetReportName(int group, int index);
inline void GetReportName(int group, int index, QString &text) { text = GetReportName(group, index); }

// "Saknas #" and the number: the caption of a number without a column.
QString MissingColumnCaption(int number);
inline bool IsMissingCaption(const QString &caption) { return caption.contains(QStringLiteral("Saknas #")); }

// The caption routines of the reports; a number without a column gives MissingColumnCaption.
void ColumnNameKoKal(int number, QString &text);
void ColumnNamePmList(int number, QString &text);
void ColumnNameKoAnt(int number, QString &text);
void ColumnNameObs(int number, int report, QString &text);
void ColumnNameStr(int number, int report, QString &text);
void ColumnNameBelPlan(int number, QString &text);
void ColumnNameUdKal(int number, QString &text);
void ColumnNameUdAnt(int number, QString &text);
void ColumnNameSlakt(int number, QString &text);
void ColumnNameKvIns(int number, QString &text);

// Where a report's columns are numbered: its fixed columns first..last (numbers inside
// without a caption are not columns) and, when it has them, its ten optional columns,
// slot n numbered optionalFirst + n - 1. A report without columns to choose has none.
struct TReportColumnRange {
    bool HasColumns = false;
    int FixedFirst = 0;
    int FixedLast = -1;
    int OptionalFirst = -1; // -1: no optional columns
    int OptionalLast = -1;
};
TReportColumnRange ReportColumnRange(int group, int report);
// The caption of a fixed column of a report (the report's caption routine).
QString FixedColumnCaption(int group, int report, int number);
// Whether a number lies in the report's optional range.
bool IsOptionalColumnNumber(int group, int report, int number);
// The occupancy plan's two reports keep their rows one below their numbers.
inline bool StoresRowsOneLower(int group, int report) { return group == rgOccupancyPlan && (report == 0 || report == 1); }

// The font of a report form: name (at most 35 characters), size in points, style bits
// (1 bold, 2 italic, 4 underline).
struct TReportFont {
    QString Name = QStringLiteral("Arial");
    int Size = 10;
    quint8 Style = 0;
};

// A column of a report form: its width (-1.0 until measured) and justification (1 left,
// 2 right).
struct TColumnDef {
    double Width = -1.0;
    quint8 Justify = 1;
};

// Every entry 0..highest: width -1.0, left justified.
void ResetColumnDefs(std::span<TColumnDef> defs, int highest);
// Every style byte 0..highest: 0.
void ClearStyleBytes(std::span<quint8> styles, int highest);

} // namespace Dravell
