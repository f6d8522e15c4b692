/*
 * Maps the report chosen in the print central to a job and runs it. A job first takes what it
 * needs out of the dialog: the field values as a TJournalReportChoices, or the lines of the chosen
 * sending. It then builds a drawing and shows it in a report window owned by the dialog, through
 * runJournalReport for journal reports and runPaperForm for the numbered forms. Jobs that check a
 * precondition tell the user and return before a window is built. Some jobs call ShowReportOutput
 * themselves after a report; the others return without it.
 */
#include "PrintCentralJobs.h"

#include "CdbRapp.h"
#include "DbDef.h"
#include "FerboGlobals.h"
#include "PCntrDlg.h"
#include "ProgramMessageBox.h"
#include "Tranrap.h"
#include "Trrapp.h"
#include "Yrcomrep.h"
#include "Yrrapp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include "Rapp883.h"
#include "Semrapp.h"
#include "betrap806.h"
#include "kalvrap814.h"
#include "prmjrap811.h"
#include "rapp815.h"

#include <map>
#include <memory>
#include <utility>

namespace Ferbo {

namespace {

// One line per report that can be printed: (group, report index) and its job.
const std::map<std::pair<int, int>, TPrintJob> &printJobs()
{
    // Built on the first call and kept. Several indexes share one job, which tells them apart by
    // the report index it reads back from the dialog: index 3 reaches PrintFullJournal, which then
    // draws the minus side. A pair left out here gives a null job, and that keeps "Skriv ut"
    // disabled for it.
    static const std::map<std::pair<int, int>, TPrintJob> jobs{
        {{TPrintCentralDlg::JournalGroup, 0}, &PrintJournalPages},
        {{TPrintCentralDlg::JournalGroup, 1}, &PrintTransports},
        {{TPrintCentralDlg::JournalGroup, 2}, &PrintFullJournal},
        {{TPrintCentralDlg::JournalGroup, 3}, &PrintFullJournal},
        {{TPrintCentralDlg::JournalGroup, 4}, &PrintCdbReport},
        {{TPrintCentralDlg::JournalGroup, 5}, &PrintCdbReport},
        {{TPrintCentralDlg::JournalGroup, 6}, &PrintCdbReport},
        {{TPrintCentralDlg::JournalGroup, 7}, &PrintCdbReport},
        {{TPrintCentralDlg::JournalGroup, 8}, &PrintCdbReport},
        {{TPrintCentralDlg::JournalGroup, 9}, &PrintCdbReport},
        {{TPrintCentralDlg::JournalGroup, 10}, &PrintCdbReport},
        {{TPrintCentralDlg::JournalGroup, 11}, &PrintCdbReport},
        {{TPrintCentralDlg::ExportGroup, 0}, &PrintTransactionList},
        {{TPrintCentralDlg::ExportGroup, 1}, &PrintCdbForm},
        {{TPrintCentralDlg::ExportGroup, 2}, &PrintRecordingForms},
    };
    return jobs;
}

void informJob(const QString &text) { ShowMessageBox(text, mtInformation, mbOK); }

// Shows a paper form of the sending as a step of the job.
template <typename Form>
bool runPaperForm(TPrintCentralDlg &dlg, const QStringList &lines)
{
    // The fields are set before the window is shown, because the form runs as soon as it is. The
    // shading is a callback and not a value, so ticking the box during the run counts from the
    // next data line.
    Form form(dlg.Globals(), &dlg);
    form.SendingText = lines;
    form.ToReportFile = dlg.ToReportFile();
    form.Shading = [&dlg] { return dlg.DBCheckSkugg->isChecked(); };
    return dlg.ShowReportWindow(form);
}

// False means that the user has already been told, so the callers just return.
bool sendingLinesOrError(TPrintCentralDlg &dlg, QStringList &lines)
{
    if (dlg.SendingLines(lines))
        return true;
    ShowMessageBox(QStringLiteral("Sändningsfil saknas!"), mtError, mbOK);
    return false;
}

// Shows a journal report window as a step of the job; whether its job was cancelled.
bool runJournalReport(TPrintCentralDlg &dlg, const TJournalReportMaker &maker, int helpContext, bool tickFromCreation,
                      bool acceptStopped)
{
    // The maker holds references to the caller's locals, which works because the window is shown
    // and destroyed before this function returns. The cancel state is read from the window itself,
    // so the window must still exist after ShowReportWindow.
    TJournalReportWindow window(dlg.Globals(), maker, helpContext, tickFromCreation, acceptStopped, &dlg);
    window.ToReportFile = dlg.ToReportFile();
    dlg.ShowReportWindow(window);
    return window.ReportAborted();
}

// The code lists a report reads; a failure is told and ends the job.
std::unique_ptr<TJournalCodeTexts> codeTexts(TPrintCentralDlg &dlg)
{
    // Both opening the common connection and reading the lists may throw. Null tells the caller
    // that the message has been shown.
    try {
        return std::make_unique<TJournalCodeTexts>(dlg.Globals().Db().CommonConnection());
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return nullptr;
    }
}

QSqlDatabase herdOf(TPrintCentralDlg &dlg) { return dlg.Globals().Db().HerdConnection(); }

} // namespace

// Copies the fields, so a report keeps the values it started with even if the dialog changes.
// Shading is the exception: it reads the check box at each call, so the dialog must outlive the
// choices.
TJournalReportChoices JournalReportChoices(const TPrintCentralDlg &dlg)
{
    TJournalReportChoices c;
    c.Group = dlg.GetSelGroup();
    c.Report = dlg.GetSelReport();
    c.StoredFontSize = dlg.GetSelFontSize();
    c.Landscape = dlg.DBCheckLigg();
    const QCheckBox *shading = dlg.DBCheckSkugg;
    c.Shading = [shading] { return shading->isChecked(); };
    c.DateLow = dlg.EditLow[1]->text();
    c.DateHigh = dlg.EditHigh[1]->text();
    // isHidden tells whether the field itself was hidden; isVisible would also be false whenever
    // the dialog around it is not on screen.
    c.HighDateShown = !dlg.EditHigh[1]->isHidden();
    c.NumberLow = dlg.EditLow[2]->text();
    c.NumberHigh = dlg.EditHigh[2]->text();
    // The row is -1 when nothing is chosen in the list.
    c.Sort = dlg.lbxSort->currentRow();
    c.Place = dlg.cboIdBesML->currentText();
    c.PlaceShown = !dlg.cboIdBesML->isHidden();
    // The check boxes count from 1, so element 0 of Boxes is not set here.
    for (int i = 1; i <= TPrintCentralDlg::CheckBoxCount; ++i)
        c.Boxes[std::size_t(i)] = dlg.CheckBox[std::size_t(i)]->isChecked();
    c.HerdName = dlg.HerdName;
    c.HerdCountry = dlg.HerdCountry;
    c.HerdNumber = dlg.HerdNumber;
    return c;
}

// Runs up to two passes, plus before minus, and does nothing when neither side is ticked. The code
// lists are read once and lent to both passes, so they must outlive both windows.
void PrintJournalPages(TPrintCentralDlg &dlg)
{
    const std::unique_ptr<TJournalCodeTexts> texts = codeTexts(dlg);
    if (!texts)
        return;
    for (const bool minus : {false, true}) {
        if (!dlg.CheckBox[minus ? 2 : 1]->isChecked())
            continue;
        // Read inside the loop, so the minus pass takes the fields as they stand after the plus
        // pass and its output step.
        const TJournalReportChoices choices = JournalReportChoices(dlg);
        const QSqlDatabase herd = herdOf(dlg);
        const bool aborted = runJournalReport(
            dlg, [&] { return std::make_unique<TYRRappForm>(herd, *texts, choices, minus); }, TYRRappForm::HelpContext,
            true, true);
        // A cancelled pass shows nothing and starts no further pass.
        if (aborted) {
            dlg.PdfNumber = 0;
            return;
        }
        dlg.ShowReportOutput();
    }
}

void PrintFullJournal(TPrintCentralDlg &dlg)
{
    const std::unique_ptr<TJournalCodeTexts> texts = codeTexts(dlg);
    if (!texts)
        return;
    const TJournalReportChoices choices = JournalReportChoices(dlg);
    const QSqlDatabase herd = herdOf(dlg);
    const bool minus = choices.Report == 3;
    // Unlike the other journal jobs, this one passes false for both tickFromCreation and
    // acceptStopped, and it does not use the cancel result.
    runJournalReport(
        dlg,
        [&]() -> std::unique_ptr<TJournalReport> {
            // The lambda names its return type because the two branches make pointers to different
            // classes.
            if (minus)
                return std::make_unique<TYRComRappMForm>(herd, *texts, choices);
            return std::make_unique<TYRComRappForm>(herd, *texts, choices);
        },
        TYRComRappForm::HelpContext, false, false);
}

void PrintTransports(TPrintCentralDlg &dlg)
{
    const TJournalReportChoices choices = JournalReportChoices(dlg);
    const QSqlDatabase herd = herdOf(dlg);
    runJournalReport(
        dlg, [&] { return std::make_unique<TTransportRappForm>(herd, choices); }, TTransportRappForm::HelpContext, true,
        true);
}

// Serves journal indexes 4 to 11; the form learns which one it is from the report index in the
// choices. A cancelled run clears PdfNumber and skips the output step.
void PrintCdbReport(TPrintCentralDlg &dlg)
{
    const TJournalReportChoices choices = JournalReportChoices(dlg);
    const QSqlDatabase herd = herdOf(dlg);
    if (runJournalReport(
            dlg, [&] { return std::make_unique<TCdbRappForm>(herd, choices); }, TCdbRappForm::HelpContext, true, true)) {
        dlg.PdfNumber = 0;
        return;
    }
    dlg.ShowReportOutput();
}

// Draws from the sending's lines and the choices alone, without the herd database.
void PrintTransactionList(TPrintCentralDlg &dlg)
{
    QStringList lines;
    if (!sendingLinesOrError(dlg, lines))
        return;
    const TJournalReportChoices choices = JournalReportChoices(dlg);
    runJournalReport(
        dlg, [&] { return std::make_unique<TTransRappForm>(choices, lines); }, TTransRappForm::HelpContext, true, true);
}

TPrintJob FindPrintJob(int group, int report)
{
    const auto it = printJobs().find({group, report});
    return it == printJobs().end() ? nullptr : it->second;
}

void PrintCdbForm(TPrintCentralDlg &dlg)
{
    if (dlg.InRecordingScheme()) {
        informJob(QStringLiteral("Besättningen är ansluten till en kontrollform. "
                                 "Välj inrapportering till Dravell/Lom istället!"));
        return;
    }
    QStringList lines;
    if (!sendingLinesOrError(dlg, lines))
        return;
    // The sending may have been made under other settings than the herd has now. Without an "A883"
    // line TForm883 would print no group at all, so the user is told instead.
    const bool any883 =
        std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.startsWith(QLatin1String("A883")); });
    if (!any883) {
        informJob(QStringLiteral("Sändningsfilen är skapad med besättningen ansluten till en kontrollform.  "
                                 "Ändra inställningar och välj inrapportering till Dravell/Lom istället!"));
        return;
    }
    // The job's last output step shows it.
    runPaperForm<TRapp883Form>(dlg, lines);
}

void PrintRecordingForms(TPrintCentralDlg &dlg)
{
    if (!dlg.InRecordingScheme()) {
        informJob(QStringLiteral("Besättningen är inte ansluten till någon kontrollform. "
                                 "Välj inrapportering till CDB istället!"));
        return;
    }
    QStringList lines;
    if (!sendingLinesOrError(dlg, lines))
        return;
    // Keeps the first four characters of each header line, such as "A806". Repeats do no harm,
    // since the list is only asked whether it contains a family.
    QStringList families;
    for (const QString &line : std::as_const(lines))
        if (line.startsWith(u'A'))
            families << line.left(4);
    using TRun = bool (*)(TPrintCentralDlg &, const QStringList &);
    // The forms are printed in this order, whatever order the families have in the sending.
    const std::pair<const char *, TRun> forms[] = {{"A422", &runPaperForm<TSemRappForm>},
                                                   {"A814", &runPaperForm<TKalvRapp814Form>},
                                                   {"A815", &runPaperForm<TRapp815Form>},
                                                   {"A806", &runPaperForm<TBetr806Form>},
                                                   {"A811", &runPaperForm<TPrmRapp811Form>}};
    bool any = false;
    for (const auto &[family, run] : forms) {
        if (!families.contains(QLatin1String(family)))
            continue;
        any = true;
        // Each form gets the whole text and picks out its own family. The result is not used, so
        // the output step and the remaining forms follow in any case.
        run(dlg, lines);
        dlg.ShowReportOutput();
    }
    if (!any)
        informJob(QStringLiteral("Sändningsfilen är skapad utan anslutning till någon kontrollform. "
                                 "Ändra inställningar och välj inrapportering till CDB istället!"));
}

} // namespace Ferbo
