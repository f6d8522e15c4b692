#pragma once
// The cow card "Kobild": one cow of the herd at a time, its identity, place, group,
// weight, yield, body condition, lactation and reproduction dates, exit date, production
// index and note, beside two charts of her lactation. An MDI child of the main window,
// at most one: while it is active the main window's navigator moves through the card's
// cows. Most values are edited in place; the dates pass the date rules and are recorded
// in the event history with the cow's post.
#include "MainChildForm.h"
#include "MainMenuRules.h"

#include <QPointer>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class TDbGlobals;
class TScaler;
class TSpinButtonNew;

namespace Dravell {

class TGlobals;
class TIndDataDM;
class TIndFstCharts;
class TIndFstData;
class TMainForm;

class TIndFstForm : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 121;
    static constexpr int ToolButtons = 64; // the costs and diseases button
    static constexpr int NavigatorMode = 1;
    static constexpr int NavigatorFlags = 3; // search and sort

    // Opens the card of the current herd in the main window's work area; errors of the
    // tables rise to the caller.
    TIndFstForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db, TIndDataDM *indData);
    ~TIndFstForm() override;

    // The menu command "Kobild": the open card brought forward, else a new one. Nullptr
    // when it could not be opened (the reason has been shown).
    static TIndFstForm *ShowCowCard(TMainForm &mainForm);
    static TIndFstForm *Find(TMainForm &mainForm);

    int Kind() const override { return int(TActiveChildKind::CowCard); }
    DataSet *NavDataSet() const override;
    int NavMode() const override { return NavigatorMode; }
    int NavFlags() const override { return NavigatorFlags; }
    int ToolMask() const override { return ToolButtons; }
    void PrepareNavigable(TDataSetNavigable &navigable) override;
    // The main window's guard: the focused box's value taken and the cow posted; false
    // when either failed (the cow stays in edit).
    bool SaveEdits() override;
    // The focused box's value taken and the cow posted, errors ignored.
    void FlushActiveEdit();
    void ChildActivate(QObject *sender) override;
    void ChildDeactivate(QObject *sender) override;

    // Recolours and re-hints the card for the current cow.
    void UpdateKo();

    TIndFstData &Data() const { return *m_data; }
    TIndFstCharts *Charts() const { return m_charts; }
    QMdiSubWindow *SubWindow() const { return m_subWindow; }
    // The text colour a box or label shows now.
    static QColor TextColour(const QWidget *widget);

    // The boxes, named as the card names them.
    QLineEdit *DBEditLopNr = nullptr;
    QLabel *DBTextAmko = nullptr;
    QLineEdit *DBEditPtsNr = nullptr;
    QLineEdit *DBEditFstGrp = nullptr;
    TSpinButtonNew *SpinButtonFstGrp = nullptr;
    QLineEdit *DBEditLevVikt = nullptr;
    QLineEdit *DBEditSenAvk = nullptr;
    QLabel *dbtHullDatum = nullptr;
    QLineEdit *DBEditHull = nullptr;
    TSpinButtonNew *SpinButtonHull = nullptr;
    QLineEdit *DBEditLaktNr = nullptr;
    QLineEdit *DBEditLaktDag = nullptr;
    QLineEdit *DBEditKalv = nullptr;
    QCheckBox *DBCheckBoxUtslag = nullptr;
    QLineEdit *DBEditBrunst = nullptr;
    QLineEdit *DBEditInsBet = nullptr;
    QLineEdit *DBEditInsBetNr = nullptr;
    QLabel *DBTextDrStat = nullptr;
    QLabel *LabelSin = nullptr;
    QLineEdit *DBEditSin = nullptr;
    QLineEdit *DBEditBerKalv = nullptr;
    QLineEdit *DBEditUtg = nullptr;
    QLineEdit *DBEditProdTal = nullptr;
    QLineEdit *DBEditMemo = nullptr;
    TScaler *Scaler1 = nullptr;

    // The touch flags of the score, weight and date boxes; they belong to the box entered
    // last (TouchedBox).
    bool KeyPressed = false;
    bool Changed = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QLineEdit *edit;
        QString field;
    };
    void buildLayout();
    QLineEdit *addEdit(const char *name, const QString &field, bool readOnly);
    const Binding *bindingOf(const QObject *widget) const;
    // The exit handler of a box: its text taken for its field; false when refused.
    bool leaveEdit(QLineEdit *edit);
    bool runFocusedExitHandler();
    void showRecord();
    void followCow();
    void dateAccepted(const QString &field);
    void openSucklerDialog();
    void openStatusDialog();
    void stepScore(bool up);
    void stepGroup(bool up);
    bool isTouchBox(const QLineEdit *edit) const;

    QPointer<TMainForm> m_main;
    TGlobals &m_globals;
    TIndDataDM *m_indData;
    std::unique_ptr<TIndFstData> m_data;
    TIndFstCharts *m_charts = nullptr;
    QPointer<QMdiSubWindow> m_subWindow;
    std::vector<Binding> m_bindings;
    bool m_initialised = false;
    bool m_showing = false;
    // The box the touch flags were set in: the score is stamped as entered by hand only
    // when they are the score box's own.
    QPointer<QLineEdit> m_touched;
    // A box's value is being taken (its message may be open): the focus changes the
    // message causes leave the other boxes alone.
    bool m_leaving = false;
};

} // namespace Dravell
