#include "PrintCentralJobs.h"

#include "PCntrDlg.h"
#include "ProgramMessageBox.h"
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
    static const std::map<std::pair<int, int>, TPrintJob> jobs{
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
    Form form(dlg.Globals(), &dlg);
    form.SendingText = lines;
    form.ToReportFile = dlg.ToReportFile();
    form.Shading = [&dlg] { return dlg.DBCheckSkugg->isChecked(); };
    return dlg.ShowReportWindow(form);
}

bool sendingLinesOrError(TPrintCentralDlg &dlg, QStringList &lines)
{
    if (dlg.SendingLines(lines))
        return true;
    ShowMessageBox(QStringLiteral("Sändningsfil saknas!"), mtError, mbOK);
    return false;
}

} // namespace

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
    QStringList families;
    for (const QString &line : std::as_const(lines))
        if (line.startsWith(u'A'))
            families << line.left(4);
    using TRun = bool (*)(TPrintCentralDlg &, const QStringList &);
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
        run(dlg, lines);
        dlg.ShowReportOutput();
    }
    if (!any)
        informJob(QStringLiteral("Sändningsfilen är skapad utan anslutning till någon kontrollform. "
                                 "Ändra inställningar och välj inrapportering till CDB istället!"));
}

} // namespace Ferbo
