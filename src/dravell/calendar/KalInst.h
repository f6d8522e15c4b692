#pragma once
// "Kalendrar": the herd's optional calendar columns (ten slots, one tab each), the
// drying-off days, the dry-cow treatment question and how live weight is typed in the two
// calendars; named settings of the columns and column orders are saved, fetched and
// deleted here.
//
// Nothing of the herd is written until OK: then the erasing of changed columns, the
// slots, fetched column orders and the herd settings go in one transaction, so a closed
// dialog leaves all or nothing and an open one keeps no write lock on the herd. Named
// settings live in the common database and are written at once.
#include "FStat.h"
#include "ValfriDv.h"

#include <QDialog>
#include <QList>
#include <QPair>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class TDbGlobals;
class TSpinButtonNew;

namespace Dravell {

class TGlobals;
class TKalInstPickDlg;

class TKalInstDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 530;

    TKalInstDlg(TGlobals &globals, TDbGlobals &db, QWidget *parent = nullptr);
    ~TKalInstDlg() override;

    // The grid key of the calendar that opened the dialog (kept only: the named settings
    // always hold both calendars).
    void SetGridKey(const QString &key) { m_gridKey = key; }
    QString GridKey() const { return m_gridKey; }
    // Shows slot n (1..10).
    void SelectTab(int n);
    // The slot whose tab is current (1..10), 0 when none.
    int CurrentSlot() const;

    // The checking and storing steps of a slot.
    bool BreddTest();
    bool ValfriUpdate(int slot);
    // A number column is made as wide as its headings and format need.
    void FitNumberWidth();
    void ReloadTabs();

    TValfriDv &ValfriDv() { return *m_valfri; }
    TBesFst &BesFst() { return *m_besFst; }

    void accept() override;

    // Seams for the name of a new setting and the pick dialog; by default the text-entry
    // dialog and the pick dialog are shown modally. True for OK.
    std::function<bool(QString &name)> AskSettingName;
    std::function<bool(TKalInstPickDlg &pick)> RunPickDialog;

    void SaveBtnClick();
    void GetBtnClick();

    QTabBar *TabSet;
    QComboBox *ComboBoxTyp, *ComboBoxFormat;
    QGroupBox *GroupBoxVisning;
    QLineEdit *EditRubrik1, *EditRubrik2, *EditBredd, *EditSinKo, *EditSinFk;
    TSpinButtonNew *SpinButtonBredd;
    QCheckBox *CheckBoxSinBeh, *CheckBoxKoKal, *CheckBoxUdKal;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn, *SaveBtn, *GetBtn;

private:
    void tabChanged(int index);
    void showSlot(int slot);
    void typeChanged(int index);
    void setTabCaption(int slot, bool inUse);
    void spin(int step);
    bool writeHerd();

    TGlobals &m_globals;
    TDbGlobals &m_db;
    std::unique_ptr<TBesFst> m_besFst;
    std::unique_ptr<TValfriDv> m_valfri;
    QString m_gridKey;
    bool m_slotLoaded = false;
    bool m_showing = false;
    int m_shownSlot = 0;
    // Column orders fetched from named settings, written to the herd at OK.
    QList<QPair<int, QString>> m_fetchedOrders;
};

} // namespace Dravell
