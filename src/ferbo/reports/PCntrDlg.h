#pragma once
// "Utskriftscentral": Ferbo's one window for printing. Two report groups on two tabs: the
// barn-journal reports (group 0, tab "Ferbo") and the paper forms and transaction list of a
// kept sending (group 3, tab "Export"). The print settings of each report are kept in
// yr_rappins; the dialog sets up the selection lines, the sort choices and the option
// boxes of the chosen report, runs the report's print job and afterwards shows the report
// file in the preview or turns it into a PDF.
//
// The report windows read their settings back from the dialog while they run (through
// the program-wide PrintCentralDlg); the column chooser reads the group and report.
#include "DataSetTable.h"
#include "PRepDef.h"
#include "PrintCentralControls.h"
#include "ReportSettingsRow.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTabBar;
class QTableView;
class TNumberKeyFilter;

namespace Ferbo {

class TGlobals;

class TPrintCentralDlg : public QDialog, public PrintCentralInterface {
    Q_OBJECT
public:
    static constexpr int HelpContext = 95;
    static constexpr int SelectionLines = 4;
    static constexpr int CheckBoxCount = 8;
    // The report groups of the two tabs.
    static constexpr int JournalGroup = 0;
    static constexpr int ExportGroup = 3;

    explicit TPrintCentralDlg(TGlobals &globals, QWidget *parent = nullptr);
    ~TPrintCentralDlg() override;

    // ---- What the report windows and the column chooser read -----------------------
    // KDTYPSN of the chosen report's settings row.
    int GetSelFontSize() const;
    // 0 for the tab "Ferbo", 3 for "Export".
    int GetSelGroup() const override;
    // The chosen entry of the report list, -1 when none.
    int GetSelReport() const override;
    bool DBCheckLigg() const override;
    // The chosen entry of "&Sortering".
    QString GetSelIndexName() const;
    // The kind of selection line 1..4 and its checked bounds (null for an empty field).
    int SelectionKind(int line) const;
    QVariant LowValue(int line) const;
    QVariant HighValue(int line) const;
    // The order of the journal table (uteJournal) for the chosen report.
    QString JournalOrder() const { return m_journalOrder; }
    // Preview or PDF chosen: the report windows write the report file.
    bool ToReportFile() const;

    // Header values the report windows print: the herd's name, "SE" and its number, and
    // the date of the barn journal's earliest event (the default low date).
    QString HerdName;
    QString HerdCountry = QStringLiteral("SE");
    QString HerdNumber;
    QString EarliestEventDate;

    // ---- Own operations ---------------------------------------------------------------
    // Fills the report list of the chosen tab's group and selects the entry.
    void FillReportList(int entry);
    void SelectReport(int index);
    // Sets selection line 1..4: its caption, both fields enabled when it has one, their
    // length and the keys they take for the kind (TSelectionKind).
    void SetSelection(int line, const QString &caption, int maxLength, int kind);
    // The check of a field that is left; false puts the focus back with the text selected.
    bool ValidateLow(int line);
    bool ValidateHigh(int line);
    // The output step after a report window that ended with OK: the PDF (beside the
    // report file with the job's running number and opened, or where the save dialog
    // says), else the preview; nothing when the report went to the printer.
    void ShowReportOutput();
    // The set-up of the journal reports of group 0, by report index.
    void JvYrSelect();
    void Transpselect();
    void FullStSelect();
    void CdbRappSelect();
    void SjvKontrRappSelect();
    void KontrTillfUteRappSelect();
    void KontrTillfInneRappSelect();
    void TillfUteReturRappSelect();
    void TillfInneReturRappSelect();

    // ---- The print job ("Skriv &ut") -----------------------------------------------------
    // The running number of the job's next PDF: 1 at the start, one more for each PDF
    // written; a stopped report pass sets it to 0.
    int PdfNumber = 1;
    // Shows a report window modally as a step of the job; whether it ended with OK.
    bool ShowReportWindow(QDialog &window);
    // The sending chosen in "Tillg&ängliga sändningsnummer" (-1 without one: a new herd's
    // first sending has number 0), and the lines of its kept text; false when no text is
    // kept for it.
    int SelectedSending() const;
    bool SendingLines(QStringList &lines) const;
    // The herd is in a recording scheme (KONTROLL, SEMIN, HKONTR or KOTTKON).
    bool InRecordingScheme() const;
    TGlobals &Globals() const { return m_globals; }

    // ---- Handlers --------------------------------------------------------------------------
    void TabSetGroupClick();
    void lbxReportClick();
    void lbxSortClick();
    void bbnPrintClick();
    void bbnPrintSetupClick();
    void DefBtnClick();
    void cboIdBesMLChange();
    void cboIdBesMLExit();

    // ---- Controls --------------------------------------------------------------------------
    QTabBar *TabSetGroup;
    QGroupBox *grpReport, *grpUrval, *grpSort, *grpSand;
    QListWidget *lbxReport, *lbxSort;
    QCheckBox *DBCheckGranska, *DBCheckPDF, *DBCheckLandscape, *DBCheckSkugg;
    QLabel *lblFontSize;
    QComboBox *DBComboTypsn;
    QLabel *lblFrom, *lblTo, *LabelSpare;
    // Lines 1..4; element 0 is not used.
    std::array<QLabel *, SelectionLines + 1> LabelSel{};
    std::array<QLineEdit *, SelectionLines + 1> EditLow{}, EditHigh{};
    // CheckBox1..CheckBox8; element 0 is not used.
    std::array<QCheckBox *, CheckBoxCount + 1> CheckBox{};
    QLabel *lblBesML, *lblBesSE;
    QComboBox *cboIdBesML;
    QLineEdit *edtNamnML;
    QTableView *dbgSand;
    QPushButton *bbnPrint, *bbnPrintSetup, *DefBtn, *bbnHelp, *bbnClose;

    std::unique_ptr<TableDataSet> uteRappIns, uteJournal;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    struct TLine {
        int Kind = 0;
        QVariant Low, High;
    };
    void buildControls();
    void buildSelections(QGroupBox *box);
    void connectControls();
    void showSettingsRow();
    void setSetting(const QString &field, const QVariant &value);
    void postSettings();
    void showError(const std::exception &error);
    // The parts of a report's set-up.
    void setSortEntries(const QStringList &entries);
    void reopenJournal(const QString &order);
    void showLine(int line, bool on);
    void setLine2(const QString &caption, int maxLength, const QString &low, const QString &high);
    void onlyLowDateToday();
    void showRecipientLine(const QString &caption);
    void fillSendings();
    bool validate(int line, bool high);
    int lineOf(const QLineEdit *edit, bool *high = nullptr) const;

    TGlobals &m_globals;
    QSqlDatabase m_herd;
    TReportSettingsRow m_settings;
    // The print settings' boxes and choice with their fields.
    PrintCentralParts::TSettingControls m_settingControls;
    std::array<TLine, SelectionLines + 1> m_lines{};
    std::array<TNumberKeyFilter *, 2 * (SelectionLines + 1)> m_keyFilters{};
    QStandardItemModel *m_sendings = nullptr;
    QString m_journalOrder;
    bool m_lastReportOk = false;
    bool m_closed = false;
};

// The print central while it is open: the report windows' way back to it.
inline TPrintCentralDlg *PrintCentralDlg = nullptr;

} // namespace Ferbo
