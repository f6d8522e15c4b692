#pragma once
// "Utskriftscentral": Flinta's one entry to its reports. The user picks a report group on
// the tabs, a report in the list, its print settings (kept per report in yr_rappins), the
// selection rows, the single edits and check boxes of "&Urval", the sort order and the
// groups to print, and presses "Skriv &ut". The report's form prints to the printer or to
// the report file; the dialog then shows the preview or makes the PDF, and stays open for
// the next report. Free reports are created and deleted here too.
//
// While a report form runs it reads its parameters back from the dialog, which is its
// TPrintCentralSource.
#include "DataSetTable.h"
#include "PrintCentralControls.h"
#include "PrintCentralRules.h"
#include "PrintCentralSource.h"
#include "ReportSettingsRow.h"

#include <QDialog>
#include <QPrinter>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabBar;
class TNumberKeyFilter;

namespace Flinta {

class TPrintCentralDlg : public QDialog, public TPrintCentralSource {
    Q_OBJECT
public:
    static constexpr int HelpContext = 95;

    explicit TPrintCentralDlg(QWidget *parent = nullptr);
    ~TPrintCentralDlg() override;

    // --- what the report forms read ---
    int GetSelGroup() const override;
    int GetSelReport() const override;
    int GetSelFontSize() const override;
    bool DBCheckLigg() const override;
    bool InGruppdjurTable(const QString &idfor, const QString &idbes, const QString &idonr, const QString &idfaar,
                          const QString &kdkoen) const override;
    TPrintChoices PrintChoices() const override;
    const TSelections &Selections() const override { return m_selections; }
    QSqlDatabase HerdConnection() const override { return m_herd; }

    // --- the routines of the dialog ---
    void FillReportList();
    void SelectReport(int index);
    void FillFreeReportList();
    void SetSelection(int row, const QString &caption, int maxLength, quint8 kind);
    // Read the bound of a row from EditLow<row> (EditHigh<row>); a text that does not read
    // sends the focus back to the edit that was left, its text selected.
    bool CheckLowValue(int row, QLineEdit *left = nullptr);
    bool CheckHighValue(int row, QLineEdit *left = nullptr);
    void SetGruppdjurfilter();
    void UpdateButtons();

    // --- controls ---
    QTabBar *tbsGroup;
    QGroupBox *GroupBoxReport, *GroupBoxUrval, *GroupBoxSort, *GroupBoxGrupper;
    QListWidget *lbxReport, *lbxSort;
    QCheckBox *DBCheckPrev, *DBCheckPDF, *DBCheckLiggBox, *DBCheckSkugg;
    QLabel *LabelTypsn;
    QComboBox *DBComboBoxTypsn;
    QLabel *LabelFrom, *LabelTo;
    std::array<QLabel *, 5> LabelSel{};                 // rows 1-4
    std::array<QLineEdit *, 5> EditLow{}, EditHigh{};   // rows 1-4
    QLineEdit *Edit1, *Edit11;
    QLabel *Label2, *Label4, *Label5, *Label6;
    QCheckBox *chbKor, *chbKvigor, *chbTjurar, *chbStutar, *chbAvelstjurar, *chbSin, *chbUtg, *chbGrupper;
    QWidget *pnlUrvalKoder;
    QRadioButton *rbnDiagKod, *rbnLakKod;
    std::array<QLineEdit *, 9> CodeEdits{};             // Edit2 .. Edit10
    QGroupBox *RadioGroupJournal;
    QButtonGroup *RadioGroupJournalItems;
    QPushButton *bbnPrint, *bbnClose, *bbnHelp, *bbnPrintSetup, *bbnPrintDef, *bbnNew, *bbnDelete, *bbnGrupper;

    // --- tables of the visit ---
    TableDataSet uteRappIns;
    TableDataSet uteGrp;
    mutable TableDataSet uteGrpDjur;

    // The header texts of the reports and the first date of the barn journal.
    QString HerdCountry = QStringLiteral("SE");
    QString HerdNumber;
    QString HerdName;
    QString EarliestJournal;

    // The printer the reports print on ("Skr&ivare...").
    QPrinter &Printer() { return m_printer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void tbsGroupClick();
    void lbxReportClick();
    void bbnPrintClick();
    void bbnPrintSetupClick();
    void bbnPrintDefClick();
    void bbnNewClick();
    void bbnDeleteClick();
    void bbnGrupperClick();
    void chbGrupperClick();
    void Edit1Exit(QLineEdit *left);

    void configureReport(int group, int report);
    void setSingleEdit(QLineEdit *edit, QLabel *caption, QLabel *unit, const TSingleEditSetup &setup);
    void installKeyFilter(QLineEdit *edit, TEditKeys keys);
    bool checkBound(int row, bool high, QLineEdit *left);
    // Reads every row's bounds from the edits as they stand now; false (the focus on the
    // edit) when one holds a text that does not read.
    bool readSelections();
    bool weighingChecksPass();
    void printReport();
    int selectionRowOf(const QObject *edit) const;
    void showSettingsRow();
    void setSetting(const QString &field, const QVariant &value);
    void postSettings();
    QVariant setting(const QString &field) const;
    void showError(const std::exception &error);

    // The chosen report's row of uteRappIns.
    TReportSettingsRow m_settingsRow{uteRappIns};
    // The print settings' boxes and choice with their fields.
    PrintCentralParts::TSettingControls m_settingControls;
    QSqlDatabase m_herd;
    TSelections m_selections{};
    QList<TFreeReport> m_freeReports;
    std::unique_ptr<TNumberKeyFilter> m_floatKeys, m_dateKeys, m_integerKeys;
    QPrinter m_printer;
    bool m_clickHandled = false;
    bool m_closed = false;
};

// The one print central while it is open.
inline TPrintCentralDlg *PrintCentralDlg = nullptr;

} // namespace Flinta
