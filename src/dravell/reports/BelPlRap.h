#pragma once
// "Beläggningsplan": the occupancy plan printed week by week in landscape, one column per
// plan week, in bands of as many weeks as a page holds: per chosen row the counts of
// animals and places and the over-occupation, and for every plan animal a row of symbols
// of its state and events. The compact twin (BelCoRap.h) shows the first seven weeks one
// by one and then blocks of four weeks, so a whole plan fits one page width.
//
// The form reads the plan when it is made; the print central's font size, shading, cover
// page and chosen rows (row code 22 being the animal rows) when it runs.
#include "BelPlRapData.h"
#include "ReportDocument.h"
#include "ReportFormFrame.h"

#include <memory>
#include <vector>

namespace Dravell {

class TBelpBlipps;

class TBelPlanRappBase : public TReportFormFrame {
    Q_OBJECT
public:
    ~TBelPlanRappBase() override;

    const TBelRapWeekTable &WeekTable() const { return m_weeks; }
    // Weeks (full) or columns (compact) per page of the last run.
    int WeeksPerPage() const { return m_weeksPerPage; }
    // The bands the last run printed.
    int Bands() const { return m_bands; }

protected:
    TBelPlanRappBase(const QString &objectName, const QString &title, bool compact, TPrintCentralSource &source,
                     QWidget *owner);

    void PrepareReport(ReportCanvas &canvas) override;
    void PrintHeading(ReportCanvas &) override {}
    void PrintBody(ReportCanvas &canvas) override;

private:
    struct TAnimal {
        QString FodId;
        QString Number;
        bool NurseCow = false, Culled = false, InHerd = false;
        // The week cells, read once for all bands: the symbol and the one-character
        // symbol of a compact block, per plan week.
        std::vector<QString> Symbols, BlockSymbols;
    };

    void PrintPageHeader(ReportCanvas &canvas);
    void PrintColumnHeads(ReportCanvas &canvas);
    void SetWeekTabs(ReportCanvas &canvas, int columns, ReportAlign labelAlign);
    void SetLegendTabs(ReportCanvas &canvas);
    void PrintLegend(ReportCanvas &canvas);
    QString BuildWeekHeadRow(int first, int weeks) const;
    QString BuildAnimalHeadRow(int first, int weeks) const;
    QString BuildCountRow(int code, int first, int weeks) const;
    QString BuildAnimalRow(const TAnimal &animal, int first, int weeks) const;
    void PrintPlanRow(ReportCanvas &canvas, const QString &text, quint8 firstStyle = 0, quint8 allStyle = 0);
    void PrintBand(ReportCanvas &canvas, int first, int weeks);
    void readAnimals();
    void readSymbols();
    std::vector<TBelRapColumn> bandColumns(int first, int weeks) const;

    const QString m_title;
    const bool m_compact;
    TBelRapWeekTable m_weeks;
    std::vector<TAnimal> m_animals;
    std::unique_ptr<TBelpBlipps> m_events;
    std::vector<int> m_rows;  // chosen row codes
    bool m_cover = false;
    bool m_animalRows = false;
    bool m_bodyStarted = false;
    int m_weeksPerPage = 0;
    int m_bands = 0;
    int m_firstBodyPage = 1;
};

class TBelPlanRappForm : public TBelPlanRappBase {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("Beläggningsplan");
    TBelPlanRappForm(TPrintCentralSource &source, QWidget *owner);
};

} // namespace Dravell
