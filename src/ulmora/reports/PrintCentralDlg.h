#pragma once
// "Utskriftscentral": the two reports about the herd's imported events (the transfer
// statistics and the imported events per type and status), each with its own choices kept
// in um_rappins (report group 0), printed to the suite's preview.
#include "DataSetTable.h"
#include "PrintCentralReports.h"
#include "ReportSettingsRow.h"
#include "ReportSystem.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace Ulmora {

class TDMU;
class TGlobals;

class TPrintCentralDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 46;

    TPrintCentralDlg(TDMU &dmu, TGlobals &globals, QWidget *parent = nullptr);
    ~TPrintCentralDlg() override;

    void lbxReportClick();
    void lbxSortClick();
    void sbnTillvAllClick() { checkAll(clbHandTyp, true); }
    void sbnTillvNoneClick() { checkAll(clbHandTyp, false); }
    void sbnImpHandAllClick() { checkAll(clbImpHand, true); }
    void sbnImpHandNoneClick() { checkAll(clbImpHand, false); }
    void RBClick();
    void bbnPrintClick();
    // KDTYPSN of the current um_rappins row (0 when none is stored).
    int GetSelFontSize() const;

    // The choices the dialog shows now.
    TPrintChoices Choices() const;
    int PeriodItem() const;
    // The day the dialog counts from and prints in the heading (a test sets it).
    QDate Today;

    QListWidget *lbxReport, *lbxSort, *clbHandTyp, *clbImpHand;
    QComboBox *dcbFontSize;
    QCheckBox *dchShadeLine;
    QGroupBox *grpSort, *grpConditions;
    QPushButton *sbnTillvAll, *sbnTillvNone, *sbnImpHandAll, *sbnImpHandNone;
    QButtonGroup *rgpPeriod;
    QRadioButton *rbnLastWeek, *rbnLastMonth, *rbnSince;
    QDateEdit *dtpDateSince;
    QPushButton *bbnPrint, *bbnClose, *bbnHelp, *bbnColumns, *bbnPrinter;
    // The report run of "Skriv &ut"; its preview is the suite's preview window.
    ReportSystem rpsReportSystem;

protected:
    void done(int result) override;

private:
    void buildControls();
    void checkAll(QListWidget *list, bool on);
    // The um_rappins row of the report, inserted when missing; false when it cannot be had.
    bool gotoReportRow(int report);
    void loadChoices(int report);
    void saveChoices();
    void postValue(const char *field, const QVariant &value);
    // Edits the shown report's row of choices with setValues and posts it; a failure is
    // cancelled and shown.
    void writeChoiceRow(const std::function<void(TableDataSet &)> &setValues);
    void showError(const std::exception &error);

    TDMU &m_dmu;
    TGlobals &m_globals;
    // The shown report's row of um_rappins.
    TReportSettingsRow m_settingsRow;
    int m_shownReport = -1;
    bool m_loading = false;
    bool m_closed = false;
};

} // namespace Ulmora
