#pragma once
// The drying-off dialog "Registrera sinläggning": the date on which a cow was dried off,
// in yr_sin, with a queue row of kind "SI". Besides the entry mode it has a list mode
// that shows the drying offs of the present cows since their latest calving.
#include "DataSetQuery.h"
#include "RegDialog.h"

namespace Flinta {

class TRegSinDlg : public TRegDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 87;
    TRegSinDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals);

    // The menu command: the open dialog to the front, else a new one.
    static TRegSinDlg *Open(TMainForm &main);
    // What the pattern needs to know of drying offs.
    static TRegDefinition Definition();

    void bbnShowHideClick();
    bool ListMode() const { return m_listMode; }
    QueryDataSet &uqySin() { return m_uqySin; }

    QPushButton *bbnShowHide;
    QLabel *lblInfo;

protected:
    DataSet *GridDataSet() const override;
    void FormActivate() override;

private:
    QueryDataSet m_uqySin;
    bool m_listMode = false;
};

} // namespace Flinta
