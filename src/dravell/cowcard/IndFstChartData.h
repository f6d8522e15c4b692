#pragma once
// Reads what the cow card's charts plot from the herd database: the cow's test-day rows,
// the herd's average lactation curves and the test dates, and draws a chart slot's kind
// for one cow with the figures of IndFstChartFigures.
#include "IndFstChartFigures.h"

#include <QSqlDatabase>

#include <map>

namespace Dravell {

class TGlobals;

class TIndFstChartData {
public:
    TIndFstChartData(TGlobals &globals, const QSqlDatabase &herd);

    // Reads the averages and test dates of the herd again (they change with an import).
    void ReloadHerd();
    // Moves to another cow: her record and her test-day rows in test-number order.
    void SetCow(const IndFstChart::CowRecord &cow);

    // The drawing of a slot's kind; kinds without a drawing give no figure.
    std::optional<IndFstChart::Figure> Draw(const TBesFst &settings, int slot);

    const std::vector<IndFstChart::TestRow> &Rows() const { return m_rows; }
    const IndFstChart::CowRecord &Cow() const { return m_cow; }
    // Days from the latest calving to the first test of the current lactation, -1 when
    // unknown; the urea drawing sets it.
    int FirstTestDayOffset = -1;
    std::array<quint8, IndFstChart::PlottedCount> PlottedValues{};

private:
    IndFstChart::Sources sources(const TBesFst &settings);
    TGlobals &m_globals;
    QSqlDatabase m_herd;
    IndFstChart::CowRecord m_cow;
    std::vector<IndFstChart::TestRow> m_rows;
    std::map<int, IndFstChart::AverageLactation> m_averages;
    std::map<int, QDate> m_testDates;
};

} // namespace Dravell
