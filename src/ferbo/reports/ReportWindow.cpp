/*
 * Runs one report from start to end text and keeps its outcome. A derived form sets up the canvas
 * in AttachReport, then runReport picks the report file or a printer, executes the canvas and
 * notes the page count. An exception on the way marks the run as aborted and is told both in the
 * window and in a message box.
 */
#include "ReportWindow.h"

#include "FerboGlobals.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "ReportCanvas.h"

#include <QLabel>
#include <QPrinter>

#include <memory>

namespace Ferbo {

TFerboReportWindow::TFerboReportWindow(const QString &objectName, TGlobals &globals, int helpContext,
                                       bool tickFromCreation, bool acceptStopped, QWidget *owner)
    : TReportStatusWindow(objectName, QStringLiteral("Label1"), owner), m_globals(globals)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setMinimumSize(345, 57);
    Help::BindF1(this, helpContext);
    AcceptWhenStopped = acceptStopped;
    if (tickFromCreation)
        TickFromCreation();
}

TFerboReportWindow::~TFerboReportWindow() = default;

void TFerboReportWindow::runReport(ReportCanvas &canvas)
{
    // Owned here because the canvas gets only a raw pointer; declared ahead of the try block, it
    // outlives the drawing and the end text.
    std::unique_ptr<QPrinter> printer;
    try {
        AttachReport(canvas);
        canvas.setStatusLabel(StatusLabel);
        if (ToReportFile) {
            canvas.setDestination(ReportCanvas::Destination::ReportFile);
            canvas.setFileName(m_globals.ReportFile);
        } else {
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            if (!PrinterOutputFile.isEmpty()) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(PrinterOutputFile);
            }
            // Read after AttachReport, which is where the form sets the orientation.
            printer->setPageOrientation(canvas.orientation());
            canvas.setDestination(ReportCanvas::Destination::Printer);
            canvas.setPrinter(printer.get());
        }
        // A run already marked as aborted is not drawn, but it still gets its end text.
        if (!m_aborted && !canvas.execute())
            m_aborted = true;
        m_pages = int(canvas.document().pages.size());
        showEndText(canvas);
    } catch (const std::exception &error) {
        // The data could not be read or the output not written: the report is not made.
        m_aborted = true;
        const QString text = QString::fromUtf8(error.what());
        StatusLabel->setText(text + QStringLiteral("\nRapporten avbruten!"));
        ShowMessageBox(text, mtError, mbOK);
    }
}

} // namespace Ferbo
