#pragma once
// "Uppdatera managementsystem med födelseidentiter": sends the birth identities of the
// herd's animals (the milk-recording animal data of um_aktind, entity 055504) to the
// management system, through its converter program or into a file the user chooses.
#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;

namespace Ulmora {

class TDMU;
class TGlobals;
class TManSys;

class TUpdFodidManDlg : public QDialog {
    Q_OBJECT
public:
    TUpdFodidManDlg(TGlobals &globals, TDMU &dmu, QWidget *parent = nullptr);
    ~TUpdFodidManDlg() override;

    // The first activation (also run by showing) creates the driver with the herd's
    // converter settings.
    void FormActivate();
    void bbnStartClick();
    void bbnKommInstClick();
    // Writes the identity file to the path (empty: the driver's export file); false, with
    // a message and no file, when there is no animal to send.
    bool WriteIdentityFile(const QString &path);
    // Adds a value line per animal of um_aktind; the number of lines added.
    int CollectIdentities();
    TManSys *Driver() const { return m_driver.get(); }

    QGroupBox *gbxMetod;
    QComboBox *cboMetod;
    QPushButton *bbnStart, *bbnKommInst, *bbnClose, *bbnHelp;
    QProgressBar *pbrProgress;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    TGlobals &m_globals;
    TDMU &m_dmu;
    std::unique_ptr<TManSys> m_driver;
    QStringList m_lines;
    int m_written = 0; // identities in the last file written
    // "1 födelseidentitet har" or "n födelseidentiteter har", for the word of what was done.
    QString identityCountText() const;
};

} // namespace Ulmora
