#pragma once
// The printed list of deviations between the user's registrations and the service's:
// a page header with date, herd, page number, title and the test, two heading rows, and
// one line per deviation placed in four columns by tab stops.
#include "ReportOutput.h"
#include "ReportSystem.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

namespace Dravell {

class TDeviationReport {
public:
    static inline const QString Title = QStringLiteral("Avvikelser mellan PC-programmet och dravellen");

    TDeviationReport(QStringList lines, QString herdDisplayId, int fileTestNo, QDate fileTestDate);

    // The date printed in the page header.
    QDate Today = QDate::currentDate();

    // The report run with its events and the suite's set-up, status and preview windows
    // connected; a test may change its destination before Print.
    ReportSystem &System() { return m_rs; }

    // Runs the report: set-up window, status window, then the chosen destination. The
    // preview window belongs to owner. False when the set-up was cancelled; throws
    // TavoError when the output cannot be made.
    bool Print(QWidget *owner);

private:
    void BeforePrint(ReportCanvas &c);
    void PrintHeader(ReportCanvas &c);
    void PrintLines(ReportCanvas &c);

    QStringList m_lines;
    QString m_herdDisplayId;
    int m_fileTestNo = 0;
    QDate m_fileTestDate;
    ReportSystem m_rs;
    // Offers PDF among the output formats while the report lives.
    ReportPdfRenderer m_pdf;
    QWidget *m_owner = nullptr;
};

} // namespace Dravell
