/*
 * Lets the user choose how an analysis is printed, remembers the choice by report group and
 * number, and runs the print. The caller first calls Setup(), which fills the date list and loads
 * the stored row, and sets public fields such as Rows before the print button is pressed.
 * bbnOkClick() then copies the controls and those fields into a report window and, when that
 * window completes, hands the report file to the output step. The settings are written back once,
 * on closing or at the latest in the destructor.
 */
#include "PRepDlg.h"

#include "AnalysRapp.h"
#include "DataSetMem.h"
#include "DbDef.h"
#include "Errors.h"
#include "Globals.h"
#include "HostServices.h"
#include "LumoHtmlHelp.h"
#include "PrinterSetup.h"
#include "ReportOutputStep.h"
#include "SqliteDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QTimer>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace Flinta {

// Not a pure read: when the select finds no row, one is inserted with the same values as the
// defaults of TReportSettings, so the two must be changed together. WriteReportSettings() only
// updates, and depends on this row being there.
TReportSettings ReadReportSettings(const QSqlDatabase &herd, int group, int report)
{
    QSqlQuery q(herd);
    q.prepare(QStringLiteral("SELECT LGRANSKA, LLIGGANDE, LSKUGGA, KDTYPSN FROM yr_rappins WHERE IDGROUP = ? AND IDREPORT = ?"));
    q.addBindValue(group);
    q.addBindValue(report);
    if (!q.exec())
        throw DbError(q.lastError().text());
    TReportSettings settings;
    if (q.next()) {
        settings.Preview = q.value(0).toBool();
        settings.Landscape = q.value(1).toBool();
        settings.Shading = q.value(2).toBool();
        // A NULL size counts as 10, while a NULL in one of the three flags reads as false through
        // toBool().
        settings.FontSize = q.value(3).isNull() ? 10 : q.value(3).toInt();
        return settings;
    }
    SqliteDb::exec(herd,
                   QStringLiteral("INSERT INTO yr_rappins (IDGROUP, IDREPORT, LGRANSKA, LLIGGANDE, LSKUGGA, KDTYPSN)"
                                  " VALUES (?, ?, 0, 0, 0, 10)"),
                   {group, report});
    return settings;
}

// The values follow the order of the placeholders: four settings, then the two keys of the WHERE.
// Without a matching row the update changes nothing.
void WriteReportSettings(const QSqlDatabase &herd, int group, int report, const TReportSettings &settings)
{
    SqliteDb::exec(herd,
                   QStringLiteral("UPDATE yr_rappins SET LGRANSKA = ?, LLIGGANDE = ?, LSKUGGA = ?, KDTYPSN = ?"
                                  " WHERE IDGROUP = ? AND IDREPORT = ?"),
                   {settings.Preview, settings.Landscape, settings.Shading, settings.FontSize, group, report});
}

TPrintReportDlg::TPrintReportDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintReportDlg"));
    setWindowTitle(QStringLiteral("Utskrift"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    // Without Globals the connection stays a default, invalid QSqlDatabase, and the dialog can
    // still be built.
    if (Globals)
        m_herd = Globals->Db().HerdConnection();

    lblReportDate = new QLabel(QStringLiteral("Välj datum:"), this);
    cboReportDate = new QComboBox(this);
    cboReportDate->setObjectName(QStringLiteral("cboReportDate"));
    lblReportDate->setBuddy(cboReportDate);
    chbPreview = new QCheckBox(QStringLiteral("&Förhandsgranska"), this);
    chbLandscape = new QCheckBox(QStringLiteral("&Liggande utskrift"), this);
    chbShading = new QCheckBox(QStringLiteral("Skugg&ning varannan rad"), this);
    chbPDF = new QCheckBox(QStringLiteral("Skapa &PDF-fil"), this);
    chbPreview->setObjectName(QStringLiteral("chbPreview"));
    chbLandscape->setObjectName(QStringLiteral("chbLandscape"));
    chbShading->setObjectName(QStringLiteral("chbShading"));
    chbPDF->setObjectName(QStringLiteral("chbPDF"));
    auto *lblFontSize = new QLabel(QStringLiteral("&Teckenstorlek:"), this);
    cboFontSize = new QComboBox(this);
    cboFontSize->setObjectName(QStringLiteral("cboFontSize"));
    cboFontSize->addItems({QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14")});
    lblFontSize->setBuddy(cboFontSize);

    bbnOk = new QPushButton(QStringLiteral("Skriv &ut"), this);
    bbnPrintSetup = new QPushButton(QStringLiteral("Skr&ivare..."), this);
    bbnClose = new QPushButton(QStringLiteral("&Stäng"), this);
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    bbnOk->setObjectName(QStringLiteral("bbnOk"));
    bbnOk->setDefault(true);
    bbnPrintSetup->setObjectName(QStringLiteral("bbnPrintSetup"));
    bbnClose->setObjectName(QStringLiteral("bbnClose"));

    auto *grid = new QGridLayout;
    grid->addWidget(lblReportDate, 0, 0);
    grid->addWidget(cboReportDate, 0, 1);
    grid->addWidget(chbPreview, 1, 0, 1, 2);
    grid->addWidget(chbLandscape, 2, 0, 1, 2);
    grid->addWidget(chbShading, 3, 0, 1, 2);
    grid->addWidget(chbPDF, 4, 0, 1, 2);
    grid->addWidget(lblFontSize, 5, 0);
    grid->addWidget(cboFontSize, 5, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {bbnOk, bbnPrintSetup, bbnClose, bbnHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(bbnOk, &QPushButton::clicked, this, &TPrintReportDlg::bbnOkClick);
    connect(bbnPrintSetup, &QPushButton::clicked, this, &TPrintReportDlg::bbnPrintSetupClick);
    connect(bbnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
}

// Covers a dialog destroyed without passing through done(). The controls can still be read here,
// because the child widgets are deleted later, in the QWidget destructor.
TPrintReportDlg::~TPrintReportDlg() { save(); }

// Must run before the dialog can save, since m_setUp tells save() that there is a group and report
// to write to. Two dates give an enabled list with the first one chosen, one date gives a disabled
// list showing it, and no dates for report 3 give an empty list with index -1.
void TPrintReportDlg::Setup(int group, int report, const QStringList &dates)
{
    ReportGroup = group;
    ReportNo = report;
    m_setUp = true;
    cboReportDate->clear();
    if (!dates.isEmpty())
        cboReportDate->addItems(dates);
    else if (report == 0)
        cboReportDate->addItem(QStringLiteral("Alla"));
    cboReportDate->setCurrentIndex(cboReportDate->count() > 0 ? 0 : -1);
    const bool choice = dates.size() > 1;
    cboReportDate->setEnabled(choice);
    lblReportDate->setEnabled(choice);

    // When the read throws, the assignment never happens, so after the message the dialog shows
    // the defaults: no boxes checked and size 10.
    TReportSettings settings;
    try {
        settings = ReadReportSettings(m_herd, group, report);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    chbPreview->setChecked(settings.Preview);
    chbLandscape->setChecked(settings.Landscape);
    chbShading->setChecked(settings.Shading);
    // findText() gives -1 for a size outside the list, such as 11. The box then shows no choice,
    // which Settings() reports as 0.
    const int font = cboFontSize->findText(QString::number(settings.FontSize));
    cboFontSize->setCurrentIndex(font);
}

TReportSettings TPrintReportDlg::Settings() const
{
    TReportSettings settings;
    settings.Preview = chbPreview->isChecked();
    settings.Landscape = chbLandscape->isChecked();
    settings.Shading = chbShading->isChecked();
    settings.FontSize = cboFontSize->currentIndex() < 0 ? 0 : cboFontSize->currentText().toInt();
    return settings;
}

int TPrintReportDlg::FontSize() const { return Settings().FontSize; }

// The close button's reject() ends here too, so closing saves the settings as well.
void TPrintReportDlg::done(int result)
{
    save();
    QDialog::done(result);
}

// Writes at most once in the life of the dialog. The flag is set before the attempt, so a write
// that fails in done() is not tried again by the destructor.
void TPrintReportDlg::save()
{
    if (m_saved || !m_setUp)
        return;
    m_saved = true;
    try {
        WriteReportSettings(m_herd, ReportGroup, ReportNo, Settings());
    } catch (const std::exception &) {
        // The settings are a convenience: the next print starts from the stored ones.
    }
}

void TPrintReportDlg::bbnPrintSetupClick() { ShowPrinterSetup(this); }

// Prints for group 9 only; other groups return before the cursor is touched. The dialog stays open
// afterwards, so the user can print again with other choices.
void TPrintReportDlg::bbnOkClick()
{
    if (ReportGroup != 9)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Setup() enables the list for two or more dates only. With a single date or "Alla" the
    // DateLine set by the caller is kept and ReportDate is not set.
    const bool dateChoice = cboReportDate->isEnabled() && cboReportDate->count() > 0;
    if (dateChoice)
        DateLine = QStringLiteral("Datum: ") + cboReportDate->currentText();

    const TReportSettings settings = Settings();
    const QString reportFile = Globals ? Globals->ReportFileName : Host::GetDataPath() + QStringLiteral("/RPFIL.RPT");
    const bool pdf = chbPDF->isChecked();
    {
        // The braces end the life of the report window before the output step below takes over the
        // report file.
        TAnalysRappForm report(this);
        if (dateChoice)
            report.ReportDate = QDate::fromString(cboReportDate->currentText(), Qt::ISODate);
        if (ReportNo == 0)
            report.Groups = Groups;
        // The same condition decides below whether the file is removed after a run that did not
        // complete, so the two must change together.
        report.UseFiler = settings.Preview || pdf;
        report.Landscape = settings.Landscape;
        report.ReportFileName = reportFile;
        report.Timer1->setInterval(ReportCloseInterval);
        report.Input.ReportNo = ReportNo;
        report.Input.FontSize = settings.FontSize;
        report.Input.Shading = settings.Shading;
        report.Input.HerdName = Globals ? Globals->HerdName() : QString();
        report.Input.Herd = Globals ? Globals->Herd : QString();
        report.Input.Today = QDate::currentDate();
        report.Input.DateLine = DateLine;
        report.Input.SelectionLine = SelectionLine;
        report.Input.Rows = Rows;
        // Override cursors are stacked, so every set needs its own restore. The wait cursor is
        // lifted while the report window runs its event loop, put back for the output step and
        // taken away by the last restore.
        QApplication::restoreOverrideCursor();
        m_completed = report.exec() == QDialog::Accepted;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }

    if (m_completed) {
        // Flinta's report file lives only for the preview or the PDF of this print.
        TReportOutputOptions output;
        output.ReportFile = reportFile;
        output.Preview = settings.Preview;
        output.CreatePdf = pdf;
        output.DeleteReportFileAfterPdf = true;
        output.SaveFilters = {QStringLiteral("Adobe Acrobat (PDF) (*.pdf)")};
        output.Opener = OpenDocument;
        RunReportOutput(output, this);
    } else if (settings.Preview || pdf) {
        // The output step, which otherwise handles the file, is not reached after an incomplete
        // run. If no file was written, remove() just returns false.
        QFile::remove(reportFile);
    }
    QApplication::restoreOverrideCursor();
}

} // namespace Flinta
