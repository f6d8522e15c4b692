/*
 * Carries out what follows a finished report: a PDF, a preview window, or nothing when the report
 * was printed. RunReportOutput picks the branch, and the PDF choice comes before the preview
 * choice. makePdf reads the report file, writes the PDF and turns failures into a message and an
 * outcome instead of letting them reach the caller. Opening a PDF goes through the options'
 * opener, then the program-wide one, then QDesktopServices. NormalCursor objects mark the
 * stretches where the user has to act.
 */
#include "ReportOutputStep.h"

#include "Errors.h"
#include "HostServices.h"
#include "Preview.h"
#include "ReportDocument.h"
#include "ReportOutput.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>

namespace {

TDesktopOpener &openerSlot()
{
    static TDesktopOpener opener;
    return opener;
}

// Lifts the caller's wait cursor while the user is asked or shown something.
class NormalCursor {
public:
    NormalCursor()
    {
        // Copied before the restore, which drops the cursor that the pointer refers to. Only the
        // topmost override cursor is lifted.
        if (QApplication::overrideCursor()) {
            m_cursor = *QApplication::overrideCursor();
            m_lifted = true;
            QApplication::restoreOverrideCursor();
        }
    }
    ~NormalCursor()
    {
        // Without the flag, a caller that had set no wait cursor would be left with an override
        // cursor.
        if (m_lifted)
            QApplication::setOverrideCursor(m_cursor);
    }
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;

private:
    QCursor m_cursor;
    bool m_lifted = false;
};

void inform(const QString &text, int icon)
{
    const NormalCursor normal;
    Host::ShowMessageBox(text, QString(), Host::MbOk | icon);
}

TReportOutcome makePdf(const TReportOutputOptions &o, QWidget *owner)
{
    if (!QFile::exists(o.ReportFile)) {
        // Without the report there is nothing to turn into a PDF.
        inform(QStringLiteral("Rapportfil saknas!"), Host::MbIconInformation);
        return TReportOutcome::ReportFileMissing;
    }
    try {
        // Read inside the try block, so a report that cannot be read also ends as a message and
        // PdfFailed.
        const ReportDocument document = ReportDocument::readFile(o.ReportFile);
        if (o.Preview) {
            const QString pdfName = PdfNameOfReportFile(o.ReportFile, o.PdfNumber);
            ReportOutput::writePdf(document, pdfName);
            const QUrl url = QUrl::fromLocalFile(pdfName);
            // Made only after the PDF is written, so the caller's wait cursor stays up during the
            // writing.
            const NormalCursor normal;
            if (o.Opener)
                o.Opener(url);
            else
                OpenWithDesktop(url);
            return TReportOutcome::PdfOpened;
        }
        Host::FileDialogRequest request;
        request.save = true;
        request.title = o.SaveTitle;
        request.filters = o.SaveFilters;
        request.defaultSuffix = o.SaveDefaultSuffix;
        Host::FileDialogAnswer answer;
        {
            // The inner block ends with the dialog, which brings the wait cursor back for
            // writePdf.
            const NormalCursor normal;
            answer = Host::ShowFileDialog(request, owner);
        }
        if (answer.fileName.isEmpty())
            return TReportOutcome::PdfNotAsked;
        ReportOutput::writePdf(document, answer.fileName);
        inform(QStringLiteral("Acrobat reader fil skapad med namnet: ") + answer.fileName, Host::MbIconInformation);
        return TReportOutcome::PdfSaved;
    } catch (const std::exception &error) {
        // A PDF that could not be made is never reported as made.
        inform(QString::fromUtf8(error.what()), Host::MbIconError);
        return TReportOutcome::PdfFailed;
    }
}

} // namespace

// Swaps the shared opener and hands the old one back, so a caller can put it in place again later.
// Setting an empty function returns to QDesktopServices.
TDesktopOpener SetDesktopOpener(TDesktopOpener opener)
{
    TDesktopOpener previous = std::move(openerSlot());
    openerSlot() = std::move(opener);
    return previous;
}

bool OpenWithDesktop(const QUrl &url)
{
    if (const TDesktopOpener &opener = openerSlot())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

// "RPFIL.RPT" with number 2 gives "RPFIL2.PDF", and with 0 or below "RPFIL.PDF". A name without
// ".RPT" gets the ending added: "report" becomes "report2.PDF".
QString PdfNameOfReportFile(const QString &reportFile, int number)
{
    QString name = reportFile;
    const QString pdf = (number > 0 ? QString::number(number) : QString()) + QStringLiteral(".PDF");
    const qsizetype at = name.indexOf(QStringLiteral(".RPT"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        name.replace(at, 4, pdf);
    else
        name += pdf; // never the report file itself
    return name;
}

TReportOutcome RunReportOutput(const TReportOutputOptions &o, QWidget *owner)
{
    if (o.CreatePdf) {
        // The report file has to stay until makePdf returns, since it is read there.
        const TReportOutcome outcome = makePdf(o, owner);
        if (o.DeleteReportFileAfterPdf)
            QFile::remove(o.ReportFile);
        return outcome;
    }
    if (!o.Preview)
        return TReportOutcome::Printed;
    // A missing file skips the window but still counts as Previewed. The block ends the preview
    // object before the file is removed below.
    if (QFile::exists(o.ReportFile)) {
        const NormalCursor normal;
        TPreviewForm preview(owner, o.ReportFile);
        preview.setHelpContext(o.PreviewHelpContext);
        preview.exec();
    }
    QFile::remove(o.ReportFile);
    return TReportOutcome::Previewed;
}
