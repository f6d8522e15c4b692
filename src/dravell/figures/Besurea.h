#pragma once
// "Ureahalt besättning": how the herd's cows spread over the urea classes at one of the
// twelve latest tests (one tab each), for up to ten groups of cows defined by ranges of a
// grouping value. The ranges are typed into the grid's second row ("5", "-50", "111-",
// "20-30", "-" to clear); the grouping is chosen from the popup of its label or "&Urval".
// The grouping is stored when chosen, the ranges when the dialog closes.
#include "BesureaGrp.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace Dravell {

class TGlobals;

class TBesUreaDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 236;
    static inline const QString Caption = QStringLiteral("Ureahalt besättning");
    // The grid's rows: 0 group number, 1 range, 2..11 classes 10 down to 1, 12 total.
    static constexpr int RangeRow = 1, TotalRow = 12;

    TBesUreaDlg(TGlobals &globals, QWidget *parent = nullptr);
    ~TBesUreaDlg() override;

    const TBesUreaGrp &Groups() const { return m_grp; }
    int Grouping() const { return m_grouping; }
    int CurrentSlot() const;
    const std::vector<TUreaTestSlot> &TestSlots() const { return m_slots; }

    QTableWidget *DrawGrid1;
    QTabBar *TabSet;
    QLabel *RangeLabel;
    QPushButton *RangeBtn, *CalcBtn, *OKBtn, *HelpBtn;
    QMenu *PopupMenu;
    QLineEdit *SumKorEdit;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetGroupingType(int code);
    void CalcBtnClick();
    void TabSetClick();
    void ApplyRangeEdit(int column, const QString &text);
    void ShowSumKor();
    void paintGrid();
    void countGroups(const std::vector<int> &groups);

    TGlobals &m_globals;
    TBesUreaGrp m_grp;
    std::vector<TUreaTestSlot> m_slots;
    int m_grouping = 0;
    bool m_ready = false;
    bool m_activated = false;
    bool m_painting = false;
};

} // namespace Dravell
