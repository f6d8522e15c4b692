// The print central's "Skriv ut" (the steps before the report's form, the form, the
// output), its column chooser and its option dialogs.
#include "PCntrDlg.h"

#include "DataSetRoutines.h"
#include "HerdDatabases.h"
#include "IduLiDlg.h"
#include "ObsLiDlg.h"
#include "PRepDef.h"
#include "PmrLiDlg.h"
#include "ProgramMessageBox.h"
#include "ReportCatalog.h"
#include "ReportFormFrame.h"
#include "ReportForms.h"
#include "ReportOutputStep.h"
#include "StrLiDlg.h"
#include "UdLiDlg.h"
#include "ValfriDv.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

namespace Dravell {

namespace {

// Without open database globals this is a default-built, invalid connection, and it is passed on
// to m_columns like any other.
QSqlDatabase herdConnection() { return DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase(); }

} // namespace

// ---- Columns ------------------------------------------------------------------------------------

void TPrintCentralDlg::BuildColumnList()
{
    // Runs before LoadColumns both in DefColumn and in the printing, so the saved choice is loaded
    // against the list of the current report and its optional columns.
    m_columns.BuildColumnList(GetReportGroup(), GetReportIndex(), m_optional.get());
}

void TPrintCentralDlg::LoadColumns() { m_columns.LoadColumns(herdConnection(), GetReportGroup(), GetReportIndex()); }

// A failed save is reported here and goes no further, so the caller carries on as after a
// successful one. LoadColumns has no such catch.
void TPrintCentralDlg::SaveColumns()
{
    try {
        m_columns.SaveColumns(herdConnection(), GetReportGroup(), GetReportIndex());
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

// Hands the report's column list and its saved choice to the chooser, and on OK turns the captions
// that come back into column numbers and saves them. Cancel leaves before anything is written, but
// m_columns has by then been rebuilt and loaded.
void TPrintCentralDlg::DefColumn(int mode)
{
    const int group = GetReportGroup();
    const int report = GetReportIndex();
    if (report < 0)
        return;
    BuildColumnList();
    TPrintDefDlg chooser(this, DbGlobals);
    chooser.SetHelpContext(mode == 0 ? ColumnsHelpContext : RowsHelpContext);
    LoadColumns();
    // The positions and ChosenColumns run in parallel: slot i holds a place in ColumnNames in the
    // one and the column's number in the other. If slot 0 has position 3, the entry gets the
    // caption of ColumnNames.at(3) and the number in ChosenColumns[0]. A position outside the list
    // is skipped, so that column is not shown as chosen and falls away on OK.
    TColumnArray positions;
    m_columns.GetChosenPositions(positions, group, report);
    QList<TReportColumns::TColumn> chosen;
    for (int i = 0; i < m_columns.ChosenCount; ++i) {
        const int position = positions[size_t(i)];
        if (position >= 0 && position < m_columns.ColumnNames.size())
            chosen.append({m_columns.ColumnNames.at(position).Caption, m_columns.ChosenColumns[size_t(i)]});
    }
    chooser.ReportName = GetReportName(group, report);
    chooser.Mode = mode;
    chooser.ShowExtras(group == rgCowLists);
    chooser.SetShowMemo(GetMemoRow());
    chooser.SetColumns(m_columns.ColumnNames);
    chooser.SetChosen(chosen);
    chooser.ReportGroup = group;
    // The occupancy plan's rows are not kept as named groups.
    chooser.ReportIndex = group == rgOccupancyPlan ? -1 : report;
    if (chooser.exec() != QDialog::Accepted)
        return;
    // The memo row is one of the print settings, not part of the column choice, so it is posted on
    // its own.
    SetMemoRow(chooser.GetShowMemo());
    postSettings();
    // Clearing every slot first keeps old numbers from staying behind a shorter choice: going from
    // five columns to two leaves -1 from slot 2 on.
    m_columns.ChosenColumns.fill(-1);
    int count = 0;
    for (const QString &caption : chooser.ChosenCaptions()) {
        // A caption that gives a negative number is passed over without using a slot, so the
        // numbers stay packed from 0. Captions beyond MaxReportColumns are dropped.
        const int number = m_columns.NumberOfCaption(caption);
        if (number >= 0 && count < MaxReportColumns)
            m_columns.ChosenColumns[size_t(count++)] = number;
    }
    m_columns.ChosenCount = count;
    SaveColumns();
}

// ---- Options -----------------------------------------------------------------------------------

void TPrintCentralDlg::VillkDefBtnClick()
{
    // A pending edit of the BESVAR row is settled before an option dialog works on the same row. A
    // failure is shown, but the dialog still opens.
    if (uteBesVar && uteBesVar->isActive()) {
        try {
            uteBesVar->checkBrowseMode();
        } catch (const std::exception &error) {
            ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        }
    }
    const int group = GetReportGroup();
    const int report = GetReportIndex();
    // Stays empty for a report without options, such as cow list 3, and the button then does
    // nothing. The constructors run inside the try, so one that throws ends in a message.
    std::unique_ptr<QDialog> dialog;
    try {
        if (group == rgCowLists && report == 4)
            dialog = std::make_unique<TIndDjUppListDlg>(this);
        else if (group == rgCowLists && report == 5)
            dialog = std::make_unique<TPmResListDlg>(this);
        else if (group == rgObservations)
            dialog = std::make_unique<TObsListDlg>(report, this);
        else if (group == rgDisturbances)
            dialog = std::make_unique<TStrListDlg>(report, this);
        else if (group == rgYoungStock)
            dialog = std::make_unique<TUdListDlg>(this);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return;
    }
    if (!dialog)
        return;
    // The result is not looked at: the row is read again and the boxes are redrawn after a cancel
    // too.
    dialog->exec();
    dialog.reset();
    // The dialogs edit the same row through their own tables.
    if (uteBesVar && uteBesVar->isActive()) {
        try {
            RefreshTable(*uteBesVar, true);
        } catch (const std::exception &error) {
            ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        }
    }
    showCategories();
}

// ---- Skriv ut -------------------------------------------------------------------------------------

void TPrintCentralDlg::OKBtnClick()
{
    // Leaving an edit runs its check; a selection that does not read is not printed.
    OKBtn->setFocus(Qt::OtherFocusReason);
    // The focus change concerns just the edit being left. This goes through every enabled edit and
    // also stores the numbers that ReadSelections later relies on.
    if (!checkAllSelectionEdits())
        return;
    const int group = GetReportGroup();
    const int report = GetReportIndex();
    if (report < 0)
        return;
    const TReportFormEntry *entry = FindReportForm(group, report);
    if (!entry)
        return;
    // A copy, so the steps below do not lean on the catalogue's pointer while events and the
    // form's own loop run.
    const TReportFormEntry form = *entry;
    HourglassCursor cursor;
    // Posted before the form exists, because the form reads its parameters back through the
    // dialog.
    postSettings();
    BuildColumnList();
    // Missing Globals counts as a missing plan. The wait cursor is taken off for the message and
    // put back before the return, which leaves the override-cursor stack as deep as it was; the
    // catch below does the same.
    if (form.NeedsOccupancyPlan && !(Globals && Globals->HasOccupancyPlan())) {
        QApplication::restoreOverrideCursor();
        ShowMessageBox(QStringLiteral("Beläggningsplan saknas, rapporten avbryts !"), mtInformation, mbOK);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // The catalogue entry decides which state is read anew. Without the flag, this step leaves
    // m_selections, or the chosen columns, as they were.
    if (form.ReadSelections)
        ReadSelections();
    if (form.LoadColumns)
        LoadColumns();

    bool done = false;
    try {
        // The dialog is both the form's source and its parent. The form lives inside this try
        // block and is destroyed before the output step starts.
        std::unique_ptr<TReportFormFrame> reportForm = form.Create(*this, this);
        if (reportForm) {
            bool show = true;
            // Pending events are handled first, so the screen is up to date while Prepare works.
            // If Prepare returns false the form is not run, done stays false and no output
            // follows.
            if (form.Prepare) {
                QApplication::processEvents();
                show = form.Prepare(*reportForm);
            }
            if (show)
                done = reportForm->exec() == QDialog::Accepted;
        }
    } catch (const std::exception &error) {
        // A form that fails is gone; nothing of it is shown.
        QApplication::restoreOverrideCursor();
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    if (!done)
        return;

    TReportOutputOptions output;
    output.ReportFile = QDir(Globals ? Globals->GetDataPath() : Host::GetDataPath())
                            .filePath(TReportFormFrame::ReportFileLeaf);
    output.Preview = GetPreview();
    output.CreatePdf = GetCreatePdf();
    // Dravell keeps the report file after a PDF.
    output.DeleteReportFileAfterPdf = false;
    output.SaveTitle = QStringLiteral("Spara PDF-fil som");
    output.SaveFilters = {QStringLiteral("Adobe Acrobat (PDF) (*.pdf)")};
    output.SaveDefaultSuffix = QStringLiteral("pdf");
    RunReportOutput(output, this);
}

} // namespace Dravell
