// The print central's "Skriv ut" (the checks of the weighing reports, the report's form,
// the output), its printer and column choices, the free reports and the groups to print.
#include "PCntrDlg.h"

#include "Clock.h"
#include "DataSetRoutines.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "PRepDef.h"
#include "ReportForms.h"
#include "ReportOutputStep.h"
#include "ReportStatusWindow.h"
#include "Vagrap.h"
#include "prngrp.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>

namespace Flinta {

namespace {

// A message shown without the wait cursor.
void showPrintMessage(const QString &text, TMsgDlgType kind)
{
    // Qt keeps override cursors on a stack, so one level is taken off for the box and one wait
    // cursor is put back after it. With no override cursor set, the cursor is left alone.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::restoreOverrideCursor();
    ShowMessageBox(text, kind, mbOK);
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace

// ---- Skriv ut ------------------------------------------------------------------------------

void TPrintCentralDlg::bbnPrintClick()
{
    // Leaving the edit the user typed in checks it.
    bbnPrint->setFocus(Qt::OtherFocusReason);
    // Tested after the focus has moved, so whatever leaving the edit did to the selection or the
    // button already counts here. A number below 0 means that no report is chosen.
    if (GetSelReport() < 0 || !bbnPrint->isEnabled())
        return;
    // The bounds as the edits read now; a text that does not read is not printed.
    if (!readSelections())
        return;
    // The checks and the printing below run under the wait cursor, which is why their messages go
    // through showPrintMessage.
    HourglassCursor cursor;
    if (GetSelGroup() == 10 && !weighingChecksPass())
        return;
    printReport();
}

// Called for group 10. Plan values that do not read are refused first, then the rules of the
// single report are tried; the first one broken gives its message and false, and bbnPrintClick
// stops there.
bool TPrintCentralDlg::weighingChecksPass()
{
    const int report = GetSelReport();
    const QString growth = Edit11->text().trimmed();
    const QString planned = Edit1->text().trimmed();
    // A pasted text passes the key filters: a plan value that does not read is refused here.
    if (const TWeighingPlan plan = ReadWeighingPlan(report, Edit1->text(), Edit11->text()); plan.BadEdit != 0) {
        showPrintMessage(plan.Message, mtError);
        // BadEdit 1 means Edit1 and another value than 0 means Edit11. The text is selected so
        // that typing replaces it.
        QLineEdit *edit = plan.BadEdit == 1 ? Edit1 : Edit11;
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return false;
    }
    if (report == 0) {
        const double today = DateToDayNumber(Clock::Today());
        // Report 0 refuses a bound before today, and a bound of 0 counts as not given. With today
        // as day 45000, 44999 is refused while 45000 and 0 pass. The low bound is tried first, so
        // it gets the focus when both are too old.
        const std::pair<double, QLineEdit *> bounds[] = {{m_selections[2].Low.Number, EditLow[2]},
                                                         {m_selections[2].High.Number, EditHigh[2]}};
        for (const auto &[number, edit] : bounds)
            if (number != 0 && number < today) {
                showPrintMessage(QStringLiteral("Datum äldre än dagens datum får inte anges!"), mtError);
                edit->setFocus(Qt::OtherFocusReason);
                return false;
            }
    } else if ((report == 3 || report == 4) && !growth.isEmpty() && planned.isEmpty()) {
        // Growth needs the value in Edit1, but Edit1 may stand alone. Both texts are trimmed, so
        // an edit with nothing but spaces counts as empty.
        showPrintMessage(QStringLiteral("Om planerad tillväxt anges måste planerat datum också anges!"), mtError);
        return false;
    } else if (report == 5 && !growth.isEmpty() && planned.isEmpty()) {
        // The same rule for report 5, where Edit1 is named as a weight and not as a date.
        showPrintMessage(QStringLiteral("Om planerad tillväxt anges måste planerad vikt också anges!"), mtError);
        return false;
    }
    // A report number above 5 in this group is turned down without a message.
    return report <= 5;
}

// Finds the form for the chosen group and report, runs it modally and passes the finished report
// file on to the output step. A missing factory, a missing form, a form without columns, a failure
// or a cancelled form each end the method before any output.
void TPrintCentralDlg::printReport()
{
    const int group = GetSelGroup();
    const int report = GetSelReport();
    const TReportFormFactory *factory = FindReportForm(group, report);
    if (!factory)
        return;
    postSettings();
    // Read once, so that the form and the output step below are given the same file name. It is
    // empty when Globals is not set.
    const QString reportFile = Globals ? Globals->ReportFileName : QString();
    // Preview and PDF are one flag to the form; they are told apart again in the output options
    // below.
    const TReportFormStart start{*this, DBCheckPrev->isChecked() || DBCheckPDF->isChecked(), reportFile,
                                 m_printer.printerName(), this};
    bool done = false;
    try {
        std::unique_ptr<TReportStatusWindow> form = (*factory)(start);
        if (!form)
            return;
        // For a form that is not a TRappForm the cast gives null, and the column check is skipped.
        if (auto *rapp = qobject_cast<TRappForm *>(form.get()); rapp && !rapp->HasColumns()) {
            showPrintMessage(QStringLiteral("Rapporten saknar kolumner!"), mtInformation);
            return;
        }
        done = form->exec() == QDialog::Accepted;
    } catch (const std::exception &error) {
        // A form that fails is gone; nothing of it is shown.
        showPrintMessage(QString::fromUtf8(error.what()), mtError);
        return;
    }
    // The form was owned inside the try block, so it is already destroyed here, before the output
    // starts.
    if (!done)
        return;
    TReportOutputOptions output;
    output.ReportFile = reportFile;
    output.Preview = DBCheckPrev->isChecked();
    output.CreatePdf = DBCheckPDF->isChecked();
    // Flinta deletes its report file after a PDF too; its save dialog adds no suffix.
    output.DeleteReportFileAfterPdf = true;
    RunReportOutput(output, this);
}

void TPrintCentralDlg::bbnPrintSetupClick()
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        return;
    // The dialog works directly on m_printer, so the printer accepted here is the one whose name
    // printReport hands to the next form.
    QPrintDialog dialog(&m_printer, this);
    dialog.exec();
}

// ---- Columns and free-report definitions -------------------------------------------------------

void TPrintCentralDlg::bbnPrintDefClick()
{
    const int group = GetSelGroup();
    const int report = GetSelReport();
    const QString title = lbxReport->currentItem() ? lbxReport->currentItem()->text() : QString();
    const QString number = HerdCountry + QStringLiteral(" - ") + HerdNumber;
    // A free report opens the editor; the other groups open the column chooser further down. The
    // editor is a function that may be unset, and then the click does nothing.
    if (group == FreeReportGroup) {
        const TFreeReportEditor &editor = FreeReportEditor();
        if (!editor || report < 0)
            return;
        editor(TFreeReportEditorStart{*this, report, title, HerdName, number, this});
        // The editor may have changed the name, so the list is read again. That clears the
        // selection, and the report is found again by its number, since SelectReport wants a row.
        FillFreeReportList();
        for (int i = 0; i < m_freeReports.size(); ++i)
            if (m_freeReports.at(i).Number == report)
                SelectReport(i);
        return;
    }
    if (report < 0)
        return;
    TPrintDefDlg chooser(*this, m_herd, this);
    // Reports 4 and 5 of group 10 share one heading; the others show their name from the list.
    chooser.lblHeaderTitle()->setText(group == 10 && (report == 4 || report == 5) ? QStringLiteral("Prognos 2") : title);
    chooser.lblHeaderUser()->setText(HerdName);
    chooser.lblHeaderNo()->setText(number);
    chooser.exec();
}

// ---- Free reports ------------------------------------------------------------------------------

void TPrintCentralDlg::FillFreeReportList()
{
    try {
        // When the read throws, the assignment does not happen, and the list below is filled from
        // the reports read earlier.
        m_freeReports = ReadFreeReports(m_herd);
    } catch (const std::exception &error) {
        showError(error);
    }
    if (GetSelGroup() == FreeReportGroup) {
        // Blocked so that clearing and filling do not run the handlers of a changed selection. No
        // row is chosen afterwards; callers that want one call SelectReport.
        const QSignalBlocker block(lbxReport);
        lbxReport->clear();
        for (const TFreeReport &free : std::as_const(m_freeReports))
            lbxReport->addItem(free.Name);
        lbxReport->setCurrentRow(-1);
    }
    UpdateButtons();
}

// The definition button is switched off on the free tab when there is no report or no editor. The
// print button is switched off here for an empty free tab but not switched on again, so that must
// happen elsewhere.
void TPrintCentralDlg::UpdateButtons()
{
    const bool none = m_freeReports.isEmpty();
    const bool freeTab = GetSelGroup() == FreeReportGroup;
    bbnPrintDef->setEnabled(!(freeTab && (none || !FreeReportEditor())));
    bbnNew->setEnabled(m_freeReports.size() < MaxFreeReports);
    bbnDelete->setEnabled(!none);
    if (freeTab && none)
        bbnPrint->setEnabled(false);
}

void TPrintCentralDlg::bbnNewClick()
{
    try {
        NewFreeReport(m_herd);
    } catch (const std::exception &error) {
        showError(error);
        return;
    }
    FillFreeReportList();
    // The last row is taken as the new report, so the list has to come back with it at the end.
    // The editor then opens on it at once.
    SelectReport(lbxReport->count() - 1);
    bbnPrintDefClick();
}

void TPrintCentralDlg::bbnDeleteClick()
{
    // The number tells which report to delete and the row which neighbour to select afterwards.
    // Both are read before the list is refilled, because the refill clears the selection.
    const int report = GetSelReport();
    const int position = lbxReport->currentRow();
    if (report < 0)
        return;
    if (ShowMessageBox(QStringLiteral("Vill du ta bort rapporten?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        if (!DeleteFreeReport(m_herd, report))
            return;
    } catch (const std::exception &error) {
        showError(error);
        return;
    }
    FillFreeReportList();
    // The row that moved up is selected, or the new last one. Deleting row 2 of three leaves two
    // rows, and min(2, 1) selects row 1.
    if (lbxReport->count() > 0)
        SelectReport(std::min(position, lbxReport->count() - 1));
}

// ---- Groups ------------------------------------------------------------------------------------

void TPrintCentralDlg::bbnGrupperClick()
{
    {
        // The inner block destroys the group dialog before the filter is built again from the
        // marks it may have changed.
        TPrnGrpDlg groups(m_herd, this);
        groups.exec();
    }
    if (chbGrupper->isChecked())
        SetGruppdjurfilter();
}

void TPrintCentralDlg::chbGrupperClick()
{
    if (chbGrupper->isChecked())
        SetGruppdjurfilter();
}

// Works in two steps: uteGrp is filtered to the groups marked in UTSKRIFT, and their IDGRPNR
// values then become the filter of uteGrpDjur. Both tables stay filtered afterwards.
void TPrintCentralDlg::SetGruppdjurfilter()
{
    try {
        // Refreshed before filtering, so that marks just set in the group dialog are seen.
        RefreshTable(uteGrp, true);
        uteGrp.setFilterCondition(
            DataSetCondition::Compare(QStringLiteral("UTSKRIFT"), DataSetCondition::Op::Eq, true));
        uteGrp.setFiltered(true);
        QVariantList marked;
        const int number = uteGrp.fieldIndex(QStringLiteral("IDGRPNR"));
        for (int row = 0; row < uteGrp.recordCount(); ++row)
            marked << uteGrp.valueAt(row, number);
        // With no group marked no animal is in a marked group.
        RefreshTable(uteGrpDjur, false);
        uteGrpDjur.setFilterCondition(DataSetCondition::In(QStringLiteral("IDGRPNR"), marked));
        uteGrpDjur.setFiltered(true);
        uteGrpDjur.first();
    } catch (const std::exception &error) {
        showError(error);
    }
}

} // namespace Flinta
