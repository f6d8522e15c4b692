#pragma once
// The hand-correction window "Korrigera händelser": the events that the exchange with the
// herd's management system stored in the import tables, one event kind per tab, a
// read-only grid of the kind's rows of one status, and an edit area in which an erroneous
// row is corrected and written back. The main window's navigator, edit tools and status
// filters drive it; the data module calls it when the bound import table scrolls or a row
// is deleted.
//
// The code is split by concern: HandKorrForm.cpp (window, tabs, grids, commands),
// HandKorrPanels.cpp (edit panels, layout, enabling, code boxes, clearing),
// HandKorrRecord.cpp (showing, filling, comparing and saving a row) and
// HandKorrLookups.cpp (animals, parents and bulls looked up for the identity fields).
#include "FdmUlmor.h"
#include "HandKorrControls.h"
#include "HandKorrKinds.h"
#include "MainChildForm.h"

#include <QHash>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTableView;
class DataSetModel;
class TDateEdit;

namespace Ulmora {

class TGlobals;
class TMainForm;
class TManSys;
class TDDHandelsItems;
class TDDInkop;
class TDDKalvningar;
class TDDTillfInne;
class TDDSeminering;
class TDDDrUndSokn;
class TDDBeteckning;

// The kind the main window knows the correction window by (TMainChildForm::Kind).
constexpr int CorrectionWindowKind = 41;

class THandKorrForm : public TMainChildForm, public ICorrectionWindow {
    Q_OBJECT
public:
    THandKorrForm(TMainForm &mainForm, TDMU &dmu, TGlobals &globals);
    ~THandKorrForm() override;

    // ---- Child-window protocol -------------------------------------------------------------
    int Kind() const override { return CorrectionWindowKind; }
    DataSet *NavDataSet() const override;
    int NavFlags() const override { return 2; }
    int ToolMask() const override { return 26; }
    void ChildActivate(QObject *sender) override;
    // Saves the shown row when the farmer changed it; false when it could not be written.
    bool SaveEdits() override;

    // ---- State ------------------------------------------------------------------------------
    int ShownStatus = isErroneous;
    bool RecordShown = false;
    bool FieldEdited = false;
    QString EntryText;
    int LastAnswer = 0;
    bool Activated = false;
    bool TabChanging = false;
    bool FaderLock = false, ModerLock = false, BModerLock = false;
    bool OwnAnimal = true;
    bool BullFound = false;

    // ---- Tabs, grids, commands (HandKorrForm.cpp) ------------------------------------------------
    void BuildTabs(quint16 enabledKinds);
    // The kind of the current tab; -1 without tabs.
    int CurrentKind() const;
    int KindOfTab(int index) const;
    // The position of the tab that shows the event type; -1 when none does.
    int TabOfEventType(int eventType) const;
    TableDataSet *KindDataSet(int kind) const;
    QTableView *KindGrid(int kind) const;
    void ShowKindGrid(int kind);
    void tctHandChange();
    // False when pending changes could not be saved: the tab stays.
    bool tctHandChanging();
    void SelectTab(int index);
    void UpdateMainButtons();
    void ReloadTechnicianList();
    void FormActivate();
    void UpdateTabCaptions();
    void SetStatus(int filterCode);

    // ---- Panels (HandKorrPanels.cpp) ---------------------------------------------------------------
    void tbsDjurClick();
    void HidePanels(int kind);
    void LoadLevMottList();
    void EnableInsDrundFields(bool editable, bool insemination, bool bullName);
    void EnableBetFields(bool editable, bool sireName);
    void EnableSinSjFields(bool editable);
    void EnablePurchaseFields(bool editable);
    void EnableBirthFields(bool editable);
    void EnableDepartureFields(bool editable, bool withCauses);
    void wcbChange(TCodeBox *box);
    void SetComboCode(QComboBox *box, const QString &text);
    void wcbCommonExit(TCodeBox *box);
    void wcbKoenChange();
    void DepartureCauseRule();
    void cboOnrExit();
    void MarkLabel(QWidget *control, bool on);
    bool LabelMarked(QWidget *control) const;
    void ClearDjurPanel();
    void ClearFaderPanel();
    void ClearModerPanel();
    void ClearBModerPanel();
    void ClearInsDrundPanel();
    void ClearBetPanel();
    void ClearSinSjHuMlkPanel();
    // Whether the kind's data set has a current row and the shown status allows editing.
    bool Editable() const;

    // ---- Record cycle (HandKorrRecord.cpp) --------------------------------------------------------
    void ShowRecord();
    void FillRecord();
    bool HasChanges();
    void ConfirmSave(bool ask);
    bool SaveRecord(bool refresh);
    void ClearPanels();
    void AfterRowScroll();
    void BeforeRowScroll(bool atEnd);

    // ---- Look-ups (HandKorrLookups.cpp) -------------------------------------------------------------
    void tbsFaderClick(bool fromTabSet);
    void tbsModerClick(bool fromTabSet);
    void tbsBModerClick(bool fromTabSet);
    bool LookupFader(const QString &value, const QString &field);
    bool LookupModer(const QString &value, const QString &field);
    bool LookupBModer(const QString &value, const QString &field);
    void ShowParents(int kind);
    void ShowDamOfCalving();
    bool FillAnimalFromId(const QString &identity, int kind, const QDate &eventDate);
    bool ShowFemaleId(const QString &identity, QLabel *label, QComboBox *runningNumberBox);
    bool LookupBullByCode(const QString &semenId, int bullNumber);
    bool LookupBull(const QString &value, const QString &field);
    void SetBetOwnAnimal(bool own, bool withFocus = true);
    bool LookupBetFather(const QString &value, const QString &field, bool fromBulls);
    void cboOnrBetEnter();
    void cboOnrBetChange();
    void cboNamnBetChange();
    void wcbFadRasBetChange();
    void wcbDatumKodBetChange();
    // False when the prefix was refused ("Felaktigt värde").
    bool cboSeForBetExit();
    void cboKodNrInsChange();
    void cboNamnInsChange();
    void cboOnrFChange();
    void cboLopNrFChange();
    void cboBullIdFChange(QComboBox *box);
    void cboOnrMChange();
    void cboLopNrMChange();
    void cboOnrBMChange();
    void cboLopNrBMChange();

    // ---- ICorrectionWindow -----------------------------------------------------------------------------
    void ShowCurrentRecord() override { AfterRowScroll(); }
    void BeforeLeaveRecord(bool atEnd) override { BeforeRowScroll(atEnd); }
    void ClearEditFields() override
    {
        RecordShown = false;
        ClearPanels();
    }

    // ---- Widgets -------------------------------------------------------------------------------------
    QTabBar *tctHand = nullptr;
    QWidget *pnlEdit = nullptr;
    QWidget *pnlEditBottom = nullptr;
    QStackedWidget *gridArea = nullptr;
    QTableView *wdgImpInk = nullptr, *wdgImpKalvn = nullptr, *wdgImpUtg = nullptr, *wdgImpTF = nullptr,
               *wdgImpIns = nullptr, *wdgImpBet = nullptr, *wdgImpDrund = nullptr, *wdgImpSin = nullptr,
               *wdgImpSj = nullptr, *wdgImpHull = nullptr, *wdgImpMlk7d = nullptr, *wdgImpMlkInd = nullptr;

    // Animal panel.
    QWidget *pnlDjurEdit = nullptr;
    TDateEdit *wdtHaendDatum = nullptr, *wdtFodDatum = nullptr;
    QLineEdit *edtSeFor = nullptr, *edtBes = nullptr, *edtK = nullptr, *edtFodAr = nullptr, *edtNamn = nullptr,
              *edtKalvNr = nullptr;
    QComboBox *cboOnr = nullptr, *cboLopNr = nullptr, *cboLevMottNr = nullptr;
    QSpinBox *updKalvNr = nullptr;
    TCodeBox *wcbKoen = nullptr, *wcbFadRas = nullptr, *wcbModRas = nullptr, *wcbAnv = nullptr, *wcbForlKod = nullptr,
             *wcbUtgOrsak = nullptr, *wcbBiorsak1 = nullptr, *wcbBiorsak2 = nullptr;
    QTabBar *tbsDjur = nullptr;
    QCheckBox *chbET = nullptr;
    QLabel *lblRasX = nullptr, *lblLevMott = nullptr, *lblHaendDatum = nullptr;

    // Parent panels.
    QWidget *pnlFader = nullptr, *pnlFaderEdit = nullptr;
    QComboBox *cboSeForF = nullptr, *cboOnrF = nullptr, *cboStbNrF = nullptr, *cboKodNrF = nullptr, *cboLopNrF = nullptr,
              *cboNamnF = nullptr;
    QLineEdit *edtBesF = nullptr, *edtFodArF = nullptr;
    TCodeBox *wcbFaderRasDel1 = nullptr, *wcbFaderRasDel2 = nullptr;
    QTabBar *tbsFader = nullptr;
    QWidget *pnlModer = nullptr, *pnlModerEdit = nullptr, *pnlModerFill = nullptr;
    QComboBox *cboSeForM = nullptr, *cboOnrM = nullptr, *cboLopNrM = nullptr;
    QLineEdit *edtBesM = nullptr, *edtKM = nullptr, *edtFodArM = nullptr, *edtNamnM = nullptr;
    TCodeBox *wcbModerRasDel1 = nullptr, *wcbModerRasDel2 = nullptr;
    QTabBar *tbsModer = nullptr;
    QWidget *pnlBModer = nullptr, *pnlBModerEdit = nullptr;
    QComboBox *cboSeForBM = nullptr, *cboOnrBM = nullptr, *cboLopNrBM = nullptr;
    QLineEdit *edtBesBM = nullptr, *edtKBM = nullptr, *edtFodArBM = nullptr, *edtNamnBM = nullptr;
    TCodeBox *wcbBModerRasDel1 = nullptr, *wcbBModerRasDel2 = nullptr;
    QTabBar *tbsBModer = nullptr;

    // Services panel (insemination and pregnancy test).
    QWidget *pnlInsDrundEdit = nullptr;
    TDateEdit *wdtHaendDatumInsDrund = nullptr;
    QLabel *lblFodIdInsDrund = nullptr;
    QComboBox *cboLopNrInsDrund = nullptr, *cboKodNrIns = nullptr, *cboNamnIns = nullptr, *cboTjmInsDrund = nullptr;
    QLineEdit *edtDFOpNrIns = nullptr;
    TCodeBox *wcbBrunstIns = nullptr, *wcbUpplIns = nullptr, *wcbDrStatDrund = nullptr;

    // Covering panel.
    QWidget *pnlBetEdit = nullptr;
    TCodeBox *wcbDatumKodBet = nullptr, *wcbFadRasBet = nullptr;
    TDateEdit *wdtHaendDatum1Bet = nullptr, *wdtHaendDatum2Bet = nullptr;
    QLabel *lblFodIdBet = nullptr;
    QComboBox *cboLopNrBet = nullptr, *cboSeForBet = nullptr, *cboOnrBet = nullptr, *cboNamnBet = nullptr;
    QLineEdit *edtBesBet = nullptr;
    QFrame *pnlEget = nullptr, *pnlEjBes = nullptr;

    // Drying off, disease, body condition and milk.
    QWidget *pnlSinSjHuMlkEdit = nullptr;
    TDateEdit *wdtHaendDatumSinSjMlk = nullptr;
    QLabel *lblFodIdSinSjMlk = nullptr;
    QComboBox *cboLopNrSinSjMlk = nullptr;
    TCodeBox *wcbSjukdom = nullptr;
    QLineEdit *edtStarttid = nullptr, *edtMjolktid = nullptr, *edtMjolkmangd = nullptr, *edtHullKod = nullptr;

    // The label that names a control (its mark turns it red).
    QLabel *LabelOf(QWidget *control) const { return m_labels.value(control); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Building (HandKorrForm.cpp, HandKorrPanels.cpp).
    // The keys a panel field takes (an unwatched field gets no key filter and no entry
    // check), and whether it has a label, is a drop-down look-up box or is glued to the
    // field before it.
    enum TFieldKeys { fkUnwatched, fkDigits, fkAny };
    enum TFieldLook { flLabelled, flDropDown, flGlued };
    struct TPanelField;
    void createGrids();
    QTableView *addGrid(const QString &name, DataSet *dataSet, const QList<QPair<QString, QString>> &columns,
                        bool importedFirst, bool statusAfterLopNr);
    void createPanels();
    void createDjurPanel();
    void createParentPanels();
    void createInsDrundPanel();
    void createBetPanel();
    void createSinSjPanel();
    QLabel *addLabel(QWidget *panel, const QString &caption, QWidget *control);
    // Makes a panel's fields from their table, in its order, with their labels and sizes.
    void addFields(QWidget *panel, const QList<TPanelField> &fields);
    // The two breed boxes of a parent with the "x" between them.
    QList<TPanelField> breedFields(const QString &prefix, TCodeBox *&first, TCodeBox *&second);
    // A parent's ear-number box looks its animal up when chosen from, or left after typing.
    void connectEarNumberLookup(QComboBox *box, void (THandKorrForm::*lookup)());
    void watchField(QWidget *control, bool numbersOnly);
    void layoutRow(QWidget *panel, const QList<QWidget *> &fields, int left = 8);
    void hideRowFields(QWidget *panel);
    // Moves the fields (already laid out in a row) and their labels down to the given tops.
    void lowerRow(const QList<QWidget *> &fields, int fieldTop, int labelTop);
    // The box with or without its drop-down button, wide enough for the characters.
    void setDropDown(QComboBox *box, bool dropDown, int chars);
    // The width of a panel field that shows the characters whole (a date field with its
    // calendar button).
    static int fieldWidth(QWidget *control, int chars, bool digits);
    QStringList breedList() const;
    void fieldLeft(QWidget *control);
    void arrangeKind(int kind);
    void resizePanels();
    void clearFields(const QList<QWidget *> &fields); // emptied, labels no longer red
    void clearFemaleId(QLabel *label);

    // Record cycle helpers (HandKorrRecord.cpp).
    void showKindRecord(int kind);
    // One display step per kind of event: the record's items into the panel, the labels
    // of its wrong items red.
    void showPurchaseRecord(TDDInkop &record);
    void showBirthRecord(TDDKalvningar &record);
    void showDepartureOrReturnRecord(int kind, TDDHandelsItems &record);
    void showTempInRecord(TDDTillfInne &record);
    void showInseminationRecord(TDDSeminering &record);
    void showPregnancyCheckRecord(TDDDrUndSokn &record);
    void showCoveringRecord(TDDBeteckning &record);
    void showCoveringSireId(const QString &bullId);
    void showDryOffDiseaseOrMilkRecord(int kind, TDDHandelsItems &record);
    void showArrivingAnimal(const TDDHandelsItems &record, double eventDate, int checkDigit);
    void enableRefusedDate(int kind, const TDDHandelsItems &record);
    void markParentLabels(const TDDHandelsItems &record);
    static bool itemWrong(const TDDHandelsItems &record, int item);
    void fillKindRecord(int kind);
    // The texts of the edit fields as a row was shown, and whether any of the controls
    // now holds another text.
    void rememberShownTexts();
    bool touched(std::initializer_list<const QWidget *> controls) const;
    static QString controlText(const QWidget *control);
    void showAnimalId(const QString &identity);
    QString animalIdFromFields() const;
    void showTechnician(const QString &technician);
    void markLabels(const QList<QWidget *> &controls, bool on);

    // Look-up helpers (HandKorrLookups.cpp).
    void fillFaderFromBull();
    void fillFromHarstRow(TableDataSet &harst, QComboBox *seFor, QLineEdit *bes, QComboBox *onr, QLineEdit *fodAr,
                          QComboBox *lopNr, QWidget *namn, TCodeBox *ras1, TCodeBox *ras2);
    // Runs the body over the herd register filtered to the filter's animals and lifts the
    // filter again however the body ends; the body's answer is returned.
    bool overOwnAnimals(const QString &filter, const std::function<bool(TableDataSet &)> &body);
    // The check digit the journal gives the animal of a register row; -1 for none.
    int checkDigitOf(const TableDataSet &animal);
    void showInseminationBull(); // the bull register's current bull in the insemination fields
    bool locateBull(const QString &field, const QString &value);
    void putParentParts(const QString &identity, QComboBox *seFor, QLineEdit *bes, QComboBox *onr);
    void emptyFaderFields();
    void emptyModerFields();

    TMainForm &m_mainForm;
    TDMU &m_dmu;
    TGlobals &m_globals;
    std::unique_ptr<TManSys> m_work;
    std::unique_ptr<TManSys> m_reference;
    QHash<QWidget *, QLabel *> m_labels;
    QHash<const QWidget *, QString> m_shownTexts;
    QHash<QWidget *, QList<QWidget *>> m_rowFields; // every field a row layout may place, per panel
    QHash<QTableView *, DataSetModel *> m_modelOf;
    QWidget *m_enteredField = nullptr;
    bool m_syncingGrid = false;
    bool m_fillingLists = false;
    int m_shownKind = -1;         // the kind whose panels and grid are shown
    bool m_revertingTab = false;
    bool m_writeFailed = false;   // the last save could not write its row
    bool m_refreshQueued = false; // a save while leaving a row refreshes after the move
    void refreshAfterRowSave();
};

} // namespace Ulmora
