// The inventory report's run in its status window: to the report file or the printer,
// with the counts and page count kept for the print central.
#include "AKRapp.h"

#include "ReportCanvas.h"

#include <QLabel>
#include <QPrinter>

#include <memory>

namespace Flinta {

TAKRappForm::TAKRappForm(const TAKRappSource &source, const QSqlDatabase &herd, QWidget *parent)
    : TReportStatusForm(QStringLiteral("AKRappForm"), parent), m_source(source), m_herd(herd)
{
    setProperty("HelpContext", HelpContext);
}

TAKRappForm::~TAKRappForm() = default;

void TAKRappForm::runReport(ReportCanvas &canvas)
{
    std::unique_ptr<QPrinter> printer;
    try {
        TAKRappInput input;
        input.Source = &m_source;
        input.Herd = m_herd;
        input.Today = QDate::currentDate();
        const std::shared_ptr<TAKRappRun> run = PrepareAKRapp(canvas, input);
        canvas.setOrientation(m_source.DBCheckLigg() ? QPageLayout::Landscape : QPageLayout::Portrait);
        canvas.setStatusFormat(QStringLiteral("Redigerar sida %p"));
        canvas.setStatusLabel(lblStatus);
        if (UseFiler) {
            canvas.setDestination(ReportCanvas::Destination::ReportFile);
            canvas.setFileName(ReportFileName);
        } else {
            printer = std::make_unique<QPrinter>();
            if (!PrinterFileName.isEmpty()) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(PrinterFileName);
            }
            canvas.setDestination(ReportCanvas::Destination::Printer);
            canvas.setPrinter(printer.get());
        }
        if (!m_aborted && !canvas.execute())
            m_aborted = true;
        m_counts = AKRappCounts(*run);
        m_pages = canvas.document().pages.size();
        canvas.setStatusFormat(m_aborted ? QStringLiteral("\rRapporten avbruten!") : QStringLiteral("\rRapporten klar!"));
        canvas.updateStatus();
    } catch (const std::exception &error) {
        // A field that does not read or a database failure: the report is not made.
        m_aborted = true;
        lblStatus->setText(QString::fromUtf8(error.what()) + QStringLiteral("\nRapporten avbruten!"));
    }
}

} // namespace Flinta
