#pragma once
// "Medellaktationskurvor": the herd's average lactation curves, one calving group at a
// time, as 15 monthly values of milk kg, fat % and protein % that the farmer may edit
// (with a decimal comma, or one hundredth at a time with the spin buttons), the yield per
// cow and year they give, the basis and level texts of all three groups, and a line chart
// of the three groups with the current one in red. Hand edits stay in memory and reach the
// working curves (KDBER 1) each time the window is left; the calculated curves (KDBER 0)
// are never written here. "Omräkning" and "Inställningar" of the main window's tool bar
// run Recalculate and ShowChartSettings.
#include "MainChildForm.h"
#include "MedlaktData.h"

#include <QPointer>
#include <QtCharts/QChartView>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QRadioButton;
class TScaler;
class TSpinButtonNew;

namespace Dravell {

class TGlobals;

class TMedLaktChartView : public QChartView {
    Q_OBJECT
public:
    explicit TMedLaktChartView(QWidget *parent = nullptr);
signals:
    void RightButtonDown(const QPoint &globalPos);
    void LeftDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class TMedLaktForm : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 264;
    static inline const QString Caption = QStringLiteral("Medellaktationskurvor");
    static constexpr int Months = TLactationGroup::Months;

    TMedLaktForm(TMainFrame &mainForm, TGlobals &globals);

    // The menu item: the open window maximised; else, with curves, a new window; else the
    // basis dialog first and the window after OK. nullptr when nothing opened.
    static TMedLaktForm *ShowCurves(TMainFrame &mainForm, TGlobals &globals);
    static TMedLaktForm *Find(const TMainFrame &mainForm);

    int Kind() const override;
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override;
    void ChildActivate(QObject *sender) override;
    void ChildDeactivate(QObject *sender) override;

    // "Omräkning": the recalculation dialog and its choice applied.
    void Recalculate();
    // "Inställningar": the chart settings and the chart drawn again.
    void ShowChartSettings();

    const TMedLaktData &Data() const { return m_data; }
    int CurrentGroup() const { return m_group; }
    int CurrentMonth() const { return m_month; }
    QMdiSubWindow *SubWindow() const { return m_subWindow; }

    // Index 0..2 for groups 1..3.
    std::array<QLabel *, 3> PrMjUppPanel{}, SankHelPanel{}, Sank150Panel{}, SankFettPanel{};
    std::array<QRadioButton *, 3> RadioGroup1{};
    QGroupBox *GroupBox2;
    std::array<QLabel *, Months> LabelLakt{};
    std::array<QLineEdit *, Months> EditMjk{}, EditFett{}, EditProt{}, EditAntal{};
    QLabel *LabelAntal;
    TSpinButtonNew *SpinButton1, *SpinButton2, *SpinButton3;
    QLineEdit *MaskEditNew1, *MaskEditNew2;
    TMedLaktChartView *ChartFX1;
    QMenu *pmuInst;
    TScaler *Scaler1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class TValueKind { Milk, Fat, Protein };

    void RadioGroup1Click(int index);
    void EditLaktEnter(QLineEdit *edit);
    void EditExit(QLineEdit *edit, TValueKind kind);
    void Spin(TValueKind kind, bool up);
    void RefreshPanels();
    void GrayPanels(int group, bool edited);
    void UpdateMMgd(int group);
    void DoEditPaint();
    void Chart1();
    void SaveCurves();
    void markMonth(int month, bool current);
    std::array<QLineEdit *, Months> &edits(TValueKind kind);
    std::array<double, Months> &values(TValueKind kind);
    static const TLactValueRange &range(TValueKind kind);
    static QString valueText(double value, TValueKind kind);

    TGlobals &m_globals;
    TMedLaktData m_data;
    int m_group = 1;
    int m_month = 1;
    bool m_firstActivation = true;
    bool m_loaded = false;
    bool m_inExit = false;
    QString m_enterText;
    // The recalculation choice of the last dialog; cleared before the dialog opens again.
    TLactRecalc m_recalc;
    QPointer<QMdiSubWindow> m_subWindow;
};

} // namespace Dravell
