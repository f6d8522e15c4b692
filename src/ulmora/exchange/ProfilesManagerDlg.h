#pragma once
// "Profiler": the import or export profiles of the herd (um_profdef), with new, copy and
// delete (also by the keys Insert, Shift+Insert and Ctrl+Delete) and the settings of the
// chosen profile. Default profiles are listed like the others but cannot be deleted.
#include <QDialog>
#include <QString>

#include <functional>

class QListWidget;
class QPushButton;

namespace Ulmora {

class TDMU;

class TProfilesManagerDlg : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the export list until the opener chooses.
    TProfilesManagerDlg(TDMU &dmu, QWidget *parent = nullptr);

    // 0 import, 1 export; the opener sets it before showing.
    int Direction = 1;

    // The first activation (also run by showing): the direction's button pressed, the list filled.
    void FormActivate();
    void FillProfileList();
    void SetDirection(int direction);
    void UpdateDeleteButton();
    // New profile (copy false) or copy of the selected one.
    void bbnAddClick(bool copy);
    void bbnDeleteClick();
    void bbnSetupClick();

    // Asks for a name with the caption and the prompt "Namn:"; an empty text when
    // cancelled. Tests put their own in.
    std::function<QString(const QString &caption)> AskName;
    // Shows the settings of a profile modally; tests put their own in.
    std::function<void(const QString &name, int direction)> OpenSettings;

    QPushButton *sbnImport, *sbnExport, *bbnSetup, *bbnAdd, *bbnCopy, *bbnDelete, *bbnClose, *bbnHelp;
    QListWidget *lbxProfiles;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString selectedName() const;
    TDMU &m_dmu;
    bool m_prepared = false;
};

} // namespace Ulmora
