#pragma once
// What a print central does with a report once its form has closed with OK and the report
// stands in the report file (RPFIL.RPT): with "Skapa PDF-fil" the file becomes a PDF, beside
// it and opened on the desktop when the preview is also chosen, else under a name the
// user asks for; with the preview alone the preview window shows it and the file goes.
// Without either the report went to the printer and nothing follows.
//
// The programs differ in what they keep and ask; those differences are the options.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// Opens a written file with the desktop's program for it (the shell's "Open").
using TDesktopOpener = std::function<bool(const QUrl &)>;
// The program-wide opener: QDesktopServices unless one is set (tests set a recorder).
// Returns the previous one.
TDesktopOpener SetDesktopOpener(TDesktopOpener opener);
bool OpenWithDesktop(const QUrl &url);

struct TReportOutputOptions {
    QString ReportFile;          // the report file the form wrote
    bool Preview = false;        // "Förhandsgranska"
    bool CreatePdf = false;      // "Skapa PDF-fil"
    // Whether the report file is deleted after a PDF too (it always is after a preview).
    bool DeleteReportFileAfterPdf = false;
    // The save dialog of a PDF without preview.
    QString SaveTitle;
    QStringList SaveFilters;
    QString SaveDefaultSuffix;
    int PreviewHelpContext = 0;
    // The opener of a PDF made with preview; empty: OpenWithDesktop.
    TDesktopOpener Opener;
    // Above 0: the PDF beside the report file carries this running number of the print
    // job before ".PDF", so that the reports of one job do not overwrite each other.
    int PdfNumber = 0;
};

enum class TReportOutcome {
    Printed,           // neither preview nor PDF: the printer had it
    Previewed,         // the preview was shown (or there was no report file to show)
    PdfOpened,         // the PDF beside the report file, handed to the desktop
    PdfSaved,          // the PDF under the name the user gave
    PdfNotAsked,       // the save dialog was cancelled: nothing written
    ReportFileMissing, // "Rapportfil saknas!": nothing written, nothing opened
    PdfFailed,         // the PDF could not be written; the error was shown
};

// The PDF beside a report file: the name with its first ".RPT" (any letter case) as ".PDF",
// or as number + ".PDF" when a running number above 0 is given (RPFIL2.PDF).
QString PdfNameOfReportFile(const QString &reportFile, int number = 0);

// Runs the output step; its boxes and windows belong to owner. A wait cursor the caller
// set is lifted while a window or box is shown.
TReportOutcome RunReportOutput(const TReportOutputOptions &options, QWidget *owner);
