#pragma once
// "Definiera kolumner" (or "Definiera rader"): Dravell's chooser of a report's columns, or
// of the occupancy plan's rows. Two lists, "Valda" and "Att välja", between which the
// user moves entries with the buttons, by double-click or by dragging (also to reorder
// "Valda"); each entry keeps its column number wherever it goes. For the cow lists it
// also offers a note row per animal, and for a report with a group and index the choice
// can be saved under a name in the common database and fetched again ("nyckeltalsgrupp").
//
// The caller sets the title, mode, help context, the columns on offer and the chosen ones,
// shows it, and after OK reads the chosen captions; it needs no print central.
#include "ReportColumns.h"

#include <QDialog>
#include <QListWidget>
#include <QPoint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDbGlobals;

namespace Dravell {

// A list of the chooser whose entries can be dragged with the left button; the chooser
// decides where a dragged entry lands.
class TChooserList : public QListWidget {
    Q_OBJECT
public:
    explicit TChooserList(QWidget *parent = nullptr);

signals:
    // An entry was dragged from this list and let go at a global position.
    void dropped(TChooserList *source, const QPoint &globalPosition);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPoint m_pressPosition;
    bool m_pressedOnEntry = false;
    bool m_dragging = false;
};

class TPrintDefDlg : public QDialog {
    Q_OBJECT
public:
    // db: the database object whose common connection keeps the named groups; the
    // program's when null.
    explicit TPrintDefDlg(QWidget *parent = nullptr, TDbGlobals *db = nullptr);
    ~TPrintDefDlg() override;

    // --- set before showing ---
    QString ReportName;
    int Mode = 0;         // 0 columns, 1 rows
    int ReportGroup = -1; // both 0 or more: named groups can be saved and fetched
    int ReportIndex = -1;
    void SetHelpContext(int context);
    // The columns on offer, in list order.
    void SetColumns(const QList<TReportColumns::TColumn> &columns);
    // Fills "Valda" with these entries in order.
    void SetChosen(const QList<TReportColumns::TColumn> &chosen);
    // Shows or hides "Tillval".
    void ShowExtras(bool on);
    void SetShowMemo(bool on);
    bool GetShowMemo() const;

    // --- read after OK ---
    QList<TReportColumns::TColumn> Chosen() const;
    QStringList ChosenCaptions() const;

    // The caption of a number on offer, else "Saknas #" and the number.
    QString ColumnCaption(int number) const;

    QGroupBox *GroupBoxColumns, *GroupBoxExtras;
    QLabel *LabelDst, *LabelSrc;
    TChooserList *DstListBox, *SrcListBox;
    QPushButton *IncludeBtn, *IncAllBtn, *ExcludeBtn, *ExAllBtn;
    QPushButton *SaveBtn, *GetBtn, *OKBtn, *CancelBtn, *HelpBtn;
    QCheckBox *CheckBoxShowMemo;

    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();
    void SaveBtnClick();
    void GetBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refillSource();
    void updateButtons();
    void dropEntry(TChooserList *source, const QPoint &globalPosition);
    static QListWidgetItem *entry(const TReportColumns::TColumn &column);
    static TReportColumns::TColumn columnOf(const QListWidgetItem *item);
    TDbGlobals &db() const;

    TDbGlobals *m_db;
    QList<TReportColumns::TColumn> m_columns;
    int m_helpContext = 0;
};

} // namespace Dravell
