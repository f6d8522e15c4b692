#pragma once
// Ulmora's dialog "Övrigt inställningar ": whether explanations (tool tips) are shown
// (ulmora.ini [Övrigt] Hints) and whether backups are also copied to the maker's backup
// service (tavo.ini [Settings] BackupService). Only OK changes anything.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace Ulmora {

class TGlobals;

class TOvrInstDlg : public QDialog {
    Q_OBJECT
public:
    TOvrInstDlg(TGlobals &globals, QWidget *parent = nullptr);

    QGroupBox *grpGeneral, *grpBackup;
    QCheckBox *chbHints, *chbBackupService;
    QPushButton *OKBtn, *CancelBtn;

    // Writes the hint switch and switches hints, reads the settings again and stores the
    // backup-service choice. A write that fails is shown and the dialog stays open.
    void accept() override;

private:
    TGlobals &m_globals;
};

} // namespace Ulmora
