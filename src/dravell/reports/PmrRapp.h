#pragma once
// Two reports of report group 2 printed in sections: report 5, the herd's test-milking
// results (yearly yield, urea, services, calvings by month, delivery index and the test
// days of a period), and report 4, one data sheet per chosen animal (identity and
// pedigree, yearly yield, its tests). Each section has a centered title, perhaps a period
// line, its own columns with headings, and its rows; which sections print is the herd's
// choice in BESVAR.
#include "PmrRappSections.h"
#include "ReportFormFrame.h"

#include <QSet>

#include <functional>
#include <span>
#include <vector>

namespace Dravell {

class TPmResRappForm : public TReportFormFrame {
    Q_OBJECT
public:
    TPmResRappForm(TPrintCentralSource &source, QWidget *owner);
    ~TPmResRappForm() override;

    // Report 4: counts the chosen animals and, for more than one, asks whether to print
    // them all; false leaves the report unprinted. Report 5: true.
    bool CheckAnimalCount();

    // Prints one row of a section: a new page when fewer than 2 lines are left; shaded
    // every other row when allowed and chosen, else after an empty line when the counter
    // of rows since the last one is above 3.
    bool PrintRow(const QString &text, std::span<const quint8> styles, int counter, bool shadingAllowed);

    // The running numbers of the animals whose sheets were printed, in order.
    QStringList PrintedAnimals() const { return m_printedAnimals; }

    // The animals report 4 takes: the range of the selection rows, not on their way out,
    // within the herd's animal categories.
    struct TAnimal {
        TPmRow Row;
        QString Id;
        QString Number;
    };
    std::vector<TAnimal> SelectAnimals() const;

protected:
    void PrepareReport(ReportCanvas &canvas) override;
    void PrintHeading(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;
    void AfterPrint(ReportCanvas &canvas) override;
    void PrintHeaderLines(ReportCanvas &canvas) override;

private:
    void OpenReportTables(ReportCanvas &canvas);
    void CloseReportTables();
    void PrintPmReport(ReportCanvas &canvas);
    void PrintHerdSection(ReportCanvas &canvas, int section);
    void PrintAnimalSection(ReportCanvas &canvas, int section);
    void PrintSectionHeading(ReportCanvas &canvas);
    void startSection(ReportCanvas &canvas, TPmSection section, const QString &period);
    void printRows(ReportCanvas &canvas, const std::vector<TPmRowText> &rows);
    void pageEndCheck(ReportCanvas &canvas);
    // The rows of a test-day section, newest first, within a period of test months (0: all).
    void printTestRows(ReportCanvas &canvas, std::vector<TPmRow> rows, int periodMonths,
                       const std::function<QString(TPmRow &)> &text);
    bool sectionFlag(const char *name) const;
    QVariant besVar(const char *name) const;

    ReportCanvas *m_canvas = nullptr;
    int m_report = PmResReport;
    QString m_title;
    TReportFont m_sectionFont;
    bool m_widthAsked = false;
    int m_latestTestNo = 0;

    // The section being printed, its period line and whether its rows are under way.
    TPmSection m_section;
    QString m_period;
    bool m_sectionInProgress = false;

    // Report 5.
    std::vector<TPmRow> m_testDays; // newest first
    QHash<int, TPmRow> m_yearRows;  // by result type

    // Report 4.
    std::vector<TAnimal> m_animals;
    int m_current = -1, m_previousPageAnimal = -1;
    QHash<int, QDate> m_testDates;
    QHash<QString, std::vector<TPmRow>> m_tests;      // by animal, newest first
    QHash<QString, QHash<int, TPmRow>> m_yieldRows;   // by animal and control year
    QSet<QString> m_sickAnimals;                      // animals with disease records
    QStringList m_printedAnimals;
};

} // namespace Dravell
