#pragma once
// What "Skriv ut" of the print central does for each report: one print job per report
// group and index. A report without a job is listed but cannot be printed yet; the print
// central keeps "Skriv ut" disabled for it.
namespace Ferbo {

class TPrintCentralDlg;

using TPrintJob = void (*)(TPrintCentralDlg &dlg);

// The job of a report; null when the program has none for it.
TPrintJob FindPrintJob(int group, int report);

// "Inrapportering till CDB": form 883 of the chosen sending, for a herd outside the
// recording schemes.
void PrintCdbForm(TPrintCentralDlg &dlg);
// "Inrapportering till Dravell/Lom": forms 422, 814, 815, 806 and 811 of the chosen
// sending, each whose family the sending holds, each followed by its output step.
void PrintRecordingForms(TPrintCentralDlg &dlg);

} // namespace Ferbo
