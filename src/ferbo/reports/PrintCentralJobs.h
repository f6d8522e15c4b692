#pragma once
// What "Skriv ut" of the print central does for each report: one print job per report
// group and index. The print central keeps "Skriv ut" disabled for an entry without one.
#include "JournalReportFrame.h"

namespace Ferbo {

class TPrintCentralDlg;

using TPrintJob = void (*)(TPrintCentralDlg &dlg);

// The job of a report; null when the program has none for it.
TPrintJob FindPrintJob(int group, int report);

// What the journal reports read of the print central: its report, settings and fields
// as they stand.
TJournalReportChoices JournalReportChoices(const TPrintCentralDlg &dlg);

// "SJV Ferbo": the plus side when "+ sida" is ticked, then, unless that pass was
// cancelled, the minus side when "- sida" is ticked, each followed by its output step.
void PrintJournalPages(TPrintCentralDlg &dlg);
// "Fullständig djurjournal +" and "-".
void PrintFullJournal(TPrintCentralDlg &dlg);
// "Transporter, övriga noteringar".
void PrintTransports(TPrintCentralDlg &dlg);
// The reconciliation and control reports, each followed by its output step unless
// cancelled.
void PrintCdbReport(TPrintCentralDlg &dlg);
// "Transaktionslista" of the chosen sending.
void PrintTransactionList(TPrintCentralDlg &dlg);

// "Inrapportering till CDB": form 883 of the chosen sending, for a herd outside the
// recording schemes.
void PrintCdbForm(TPrintCentralDlg &dlg);
// "Inrapportering till Dravell/Lom": forms 422, 814, 815, 806 and 811 of the chosen
// sending, each whose family the sending holds, each followed by its output step.
void PrintRecordingForms(TPrintCentralDlg &dlg);

} // namespace Ferbo
