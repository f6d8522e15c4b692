#pragma once
// The sending dialog "Sändning till CDB/Dravell": the farmer chooses the current material
// or a previous sending, the method of delivery and the person number, and starts the
// export (SendingExport.h), which builds the send file, delivers it and records it.
#include "SendingExport.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace Ferbo {

class TDataModule1;
class TGlobals;

class TSandGrDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 62;

    // data may be null (nothing to refresh). The herd must be open.
    TSandGrDlg(TGlobals &globals, TDataModule1 *data, QWidget *parent = nullptr);
    ~TSandGrDlg() override;

    // ---- Handlers ----------------------------------------------------------------------------
    void FormActivate();
    void rgpSendClick();
    void cboMetodChange();
    void bbnExportClick();
    void bbnInstClick();
    // Opens the label's hint: the portal address (a web address only) or the mail address.
    void UrlMailToClick(QLabel *label);

    // ---- Own operations ----------------------------------------------------------------------
    void UpdateControls();
    // Re-reads the previous sendings, keeping the chosen one where it is still listed.
    void ReopenSendings();
    // The previous sending chosen in the grid (0 without a row) and its send date.
    int SelectedSending() const;
    QDate SelectedDate() const;
    bool HasRemovedRows(int sendingNo) const { return m_export.HasRemovedRows(sendingNo); }
    TSendingExport &Export() { return m_export; }
    // The request of the dialog's present choices.
    TExportRequest Request() const;

    // ---- Controls ----------------------------------------------------------------------------
    QGroupBox *rgpSend, *rgpAlt, *grpMetod, *grpPersNr;
    QButtonGroup *sendGroup, *altGroup;
    QRadioButton *rbCurrent, *rbPrevious, *rbExisting, *rbNew;
    QComboBox *cboMetod;
    QLineEdit *MaskEditPersNr;
    QTableView *wwDBGrid1;
    QPushButton *bbnExport, *bbnInst, *bbnClose, *bbnHelp;
    QLabel *lblWebsite, *lblEmail;
    QWidget *pnlExport, *pnlSend;
    QProgressBar *progressExport;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void readPersonNumber();

    TGlobals &m_globals;
    TDataModule1 *m_data;
    TSendingExport m_export;
    QStandardItemModel *m_sendings;
    bool m_activated = false;
};

} // namespace Ferbo
