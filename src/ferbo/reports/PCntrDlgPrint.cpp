// The print central's "Skriv ut" (the job of the chosen report and its output steps), its
// printer setup and its column chooser.
#include "PCntrDlg.h"

#include "FerboGlobals.h"
#include "HerdDatabases.h"
#include "LumoHtmlHelp.h"
#include "PrintCentralJobs.h"
#include "PrinterSetup.h"
#include "ReportOutputStep.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

namespace Ferbo {

bool TPrintCentralDlg::ShowReportWindow(QDialog &window)
{
    m_lastReportOk = window.exec() == QDialog::Accepted;
    return m_lastReportOk;
}

void TPrintCentralDlg::bbnPrintClick()
{
    const TPrintJob job = FindPrintJob(GetSelGroup(), GetSelReport());
    if (GetSelReport() < 0 || !job)
        return;
    postSettings();
    HourglassCursor cursor;
    PdfNumber = 1;
    m_lastReportOk = false;
    job(*this);
    // The reports without an output step of their own get it now; after a preview the
    // report file is gone and nothing more is shown.
    if (PdfNumber == 1)
        ShowReportOutput();
}

void TPrintCentralDlg::ShowReportOutput()
{
    if (!m_lastReportOk)
        return;
    TReportOutputOptions output;
    output.ReportFile = m_globals.ReportFile;
    output.Preview = DBCheckGranska->isChecked();
    output.CreatePdf = DBCheckPDF->isChecked();
    output.DeleteReportFileAfterPdf = true;
    output.PdfNumber = PdfNumber;
    output.SaveTitle = QStringLiteral("Spara PDF-fil som");
    output.SaveFilters = {QStringLiteral("Adobe Acrobat (PDF) (*.pdf)")};
    output.SaveDefaultSuffix = QStringLiteral("pdf");
    const TReportOutcome outcome = RunReportOutput(output, this);
    if (outcome == TReportOutcome::PdfOpened || outcome == TReportOutcome::PdfSaved)
        ++PdfNumber;
}

void TPrintCentralDlg::bbnPrintSetupClick() { ShowPrinterSetup(this); }

void TPrintCentralDlg::DefBtnClick()
{
    if (GetSelReport() < 0)
        return;
    postSettings();
    TPrintDefDlg chooser(*this, m_herd, this);
    chooser.lblHeaderTitle()->setText(lbxReport->currentItem()->text());
    chooser.lblHeaderUser()->setText(HerdName);
    chooser.lblHeaderNo()->setText(HerdCountry + QStringLiteral(" - ") + HerdNumber);
    connect(&chooser, &TPrintDefDlg::helpRequested, this, [](int context) { Help::Context(context); });
    chooser.exec();
}

} // namespace Ferbo
