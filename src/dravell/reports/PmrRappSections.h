#pragma once
// The sections of the herd's test-milking results (report 5) and of the individual animal
// data sheets (report 4): their titles, column gaps and columns (heading lines, a fixed
// width or a sample, a heading line left out of the measuring, the alignment), the
// periods of the test-day sections, the calculated fields and the text of every row.
// Rows are built from plain rows of the herd tables, so a test calls them without a form.
#include "ReportAnimal.h"
#include "ReportColumnBlocks.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Dravell {

inline constexpr int PmResReport = 5;
inline constexpr int AnimalDataReport = 4;
inline constexpr int MaxSectionColumns = 16;

// A column of a section: a column part and the heading line (0-2) left out of the
// measuring, -1 for none.
struct TPmColumn : TColumnPart {
    int Unmeasured = -1;
};

// A section: its title, the gap added to every column width (millimetres) and its columns.
struct TPmSection {
    QString Title;
    double Gap = 0;
    std::vector<TPmColumn> Columns;
};

// The sections of report 5 (0-5) and report 4 (0-2); the test-day sections take the gap
// of the report's settings (2 when below 1). Report 5's calvings are headed by the twelve
// months after the latest test's month, named from monthNames.
TPmSection HerdSection(int section, int columnGap, int latestTestNo, const std::array<QString, 12> &monthNames);
TPmSection AnimalSection(int section, int columnGap);
inline constexpr int HerdSectionCount = 6;
inline constexpr int AnimalSectionCount = 3;

// The width of a column: its fixed width, else the widest of its measured heading lines
// (bold) and its sample (plain); then the section's gap.
double PmColumnWidth(const TPmColumn &column, const TTextMeasure &measure, double gap);

// The period of a test-day section by its setting: 12, 24, 36 or 48 test months, 0 for all.
int PeriodMonths(const QVariant &setting);
// "Senaste 12 månader" ... "Samtliga månader".
QString PeriodLine(const QVariant &setting);
// Whether a test lies within the period counted back from the latest test.
bool WithinPeriod(int latestTestNo, int testNo, int periodMonths);

// A row of a herd table: its values by column name.
class TPmRow {
public:
    TPmRow() = default;
    TPmRow(std::shared_ptr<const QHash<QString, int>> columns, std::vector<QVariant> values)
        : m_columns(std::move(columns)), m_values(std::move(values))
    {
    }
    QVariant operator()(const char *name) const;
    // Sets a field; a name the row lacks is added to this row alone.
    void set(const char *name, const QVariant &value);
    bool isEmpty() const { return !m_columns; }

private:
    std::shared_ptr<const QHash<QString, int>> m_columns;
    std::vector<QVariant> m_values;
};
// The rows of a statement of ours with bound values, with room for the calculated fields
// named (empty until set).
std::vector<TPmRow> ReadPmRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
                               std::initializer_list<const char *> calculated = {});

// The calculated fields: ANCELL and MEVIKGMJDM of dv_bespm, TIMMMEJJF of dv_bespmaar.
void CalcBesPmFields(TPmRow &row);
void CalcBesPmAarFields(TPmRow &row);

// The value forms of the rows: the field's text (0 shown), the text without 0, a number
// format applied above 0 only, a number format applied to any value but 0, a date yy-mm-dd.
QString PmText(const QVariant &v);
QString PmTextNo0(const QVariant &v);
QString PmPositive(const QVariant &v, int decimals);
QString PmNonZero(const QVariant &v, int decimals);
QString PmShortDate(const QVariant &v);

// A row's cells (from cell 1) and whether its first cell is a bold label.
struct TPmRowText {
    QStringList Cells;
    bool BoldLabel = false;
    // The row's text: each cell after a tab.
    QString Text() const;
};

// Report 5: the fixed rows of sections 0-4 from the key-figure rows by result type and
// the test day of the latest test (either may be empty); the row of a test day.
std::vector<TPmRowText> HerdFixedRows(int section, const QHash<int, TPmRow> &yearRows, const TPmRow &latestTestDay,
                                      int latestTestNo);
TPmRowText HerdTestDayRow(const TPmRow &testDay);

// Report 4: the identity rows, the yield rows (the 12-month and the control-year row may
// be empty) and the row of a test.
struct TAnimalTexts {
    QString BEDJURKAT, RASSTR, SEID, FAARSTR, KDKOEN, MJKINDEX, MSEID, FIDSTR, MFIDSTR;
};
// The calculated fields of dv_indakt from the animal's row.
TAnimalTexts AnimalTexts(const TPmRow &animal);
std::vector<TPmRowText> AnimalIdentityRows(const TPmRow &animal, const TAnimalTexts &texts);
std::vector<TPmRowText> AnimalYieldRows(const TPmRow &twelveMonths, const TPmRow &controlYear,
                                        const TAnimalTexts &texts, const TPmRow &animal);
// A test row with its calculated fields BEDIVKOD, PROVMJKDATUM and BEDIAGNKOD set.
TPmRowText AnimalTestRow(const TPmRow &test);
// Sets BEDIVKOD of a test row and PROVMJKDATUM from the herd's test dates by test number.
void CalcIndPmFodFields(TPmRow &test, const QHash<int, QDate> &testDates);

} // namespace Dravell
