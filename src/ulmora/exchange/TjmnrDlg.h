#pragma once
// "Aktuella tjänstemannanummer": the technician numbers of the farm's own inseminators.
// The farm's own number comes first and cannot be deleted here; the others live in
// um_tjmnr of the herd. Imported services by any other technician fail validation.
#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

namespace Ulmora {

class TGlobals;

class TdlgTjmnr : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the list filled.
    TdlgTjmnr(TGlobals &globals, QWidget *parent = nullptr);

    void RefreshList();
    void lbxProfilesClick();
    void NewBtnClick();
    void bbnDeleteClick();

    // Asks for a number (the one-line text dialog); empty when cancelled. Tests put their own in.
    std::function<QString()> AskNumber;

    QListWidget *lbxProfiles;
    QPushButton *NewBtn, *bbnDelete, *CloseBtn, *HelpBtn;

private:
    TGlobals &m_globals;
};

} // namespace Ulmora
