#pragma once
// The cow calendar: one grid row per cow of the current herd, the main working view of
// the program. An MDI child of the main window: while it is active the main window's
// navigator moves through its cows and the tool bar shows the calendar's buttons.
#include "MainChildForm.h"
#include "MainMenuRules.h"
#include "NewCtrls.h"
#include "BatchEntry.h"

#include <QMdiSubWindow>
#include <QDate>
#include <QPointer>
#include <QSize>

#include <memory>

class TDbGlobals;

namespace Dravell {

class TGlobals;
class TIndDataDM;
class TKoKalData;
class TKoKalGrid;
class TKoKalModel;
class TMainForm;

// What sets the two calendars apart at the window: their caption, help, size, grid key,
// the main window's flag of the open window and whether the rows are the young stock.
struct TCalendarWindow {
    QString Caption;
    int HelpContext = 0;
    QString GridKey;
    bool TMainForm::*OpenFlag = nullptr;
    QSize Size;
    bool YoungStock = false;
};

class TKoKalForm : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 67;
    static constexpr int ToolButtons = 2132; // move, memo, diseases, settings buttons
    static constexpr int NavigatorFlags = 15; // search, sort, new and delete allowed
    static inline const QString GridKey = QStringLiteral("KOKAL");

    // Opens the calendar of the current herd as a child of mainForm: the table is read,
    // the optional columns laid out, the tab added, and the window shown in the work area.
    // Errors of the table rise to the caller.
    TKoKalForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db, TIndDataDM *indData);
    ~TKoKalForm() override;
    // The calendar's grid key ("KOKAL" or "UDKAL").
    const QString &CalendarGridKey() const { return m_window.GridKey; }
    bool IsYoungStock() const { return m_window.YoungStock; }

    // The menu command "&Kokalender": nothing when the calendar is the active child; the
    // open one maximised when it is behind another; else a new one. The calendar, or
    // nullptr when it could not be opened (the reason has been shown).
    static TKoKalForm *ShowCowCalendar(TMainForm &mainForm);
    // The open cow calendar of the main window, if any.
    static TKoKalForm *Find(TMainForm &mainForm);

    // Posts or drops the pending edit (an open cell editor is finished first); false when
    // the row could not be written and stays in edit.
    bool PostEdits();

    // Lays out the ten optional slots from the catalogue as it is.
    void ApplyOptionalColumns();
    // Reads the catalogue again, then lays the slots out.
    void ReloadOptionalColumns();
    // Hides the fields of a slot that do not belong to its kind (1 date, 2 yes/no,
    // 3 number, 4 text; 0 all four) and moves them to the visual position index.
    void HideSlotSiblings(int kind, int slot, int index);
    void ResetShowFlags();

    int Kind() const override { return int(TActiveChildKind::CowCalendar); }
    // --- actions (KoKalFormActions.cpp) ---
    // "&Ändra löpnummer" of the main window: a new running number for the current animal.
    void ChangeRunningNumber();
    // The settings dialog "Kalendrar", opened on the optional column under the cursor.
    void ShowCalendarSettings();
    // A new animal: its identity from "Lägg till djur", then the row with its defaults.
    void NewAnimal();
    // The dialog of a double-clicked cell: pregnancy status, mother, sire, dam's sire.
    void CellDoubleClicked(const QModelIndex &index);
    // Batch entry of the grid's current column at the screen point; nothing for a column
    // outside the batch list. True when a batch was written.
    bool BatchEntry(const QPoint &screenPoint);
    // The hooks the calendar lends the batch dialog (KoKalFormBatch.cpp).
    void PickPregnancyStatus(const TBatchField &field, DataSet &row, QString &text);
    void AskNewEvent(const TBatchField &field, bool &canClose);
    void RememberRowDates(DataSet &row);
    void ApplyBatchValue(const TBatchField &field, DataSet &row, const QString &text);
    void CheckBatchRow(const TBatchField &field, DataSet &row, bool &post);

    // What the calendar hands the main window while it is active.
    DataSet *NavDataSet() const override;
    int NavFlags() const override { return NavigatorFlags; }
    int ToolMask() const override { return ToolButtons; }
    void PrepareNavigable(TDataSetNavigable &navigable) override;
    bool SaveEdits() override { return PostEdits(); }

    // Activation and deactivation by the work area (sender: this window or the one that
    // took over) or relayed by the main window (sender: the main window, ignored while it
    // relays).
    void ChildActivate(QObject *sender) override;
    void ChildDeactivate(QObject *sender) override;

    TKoKalGrid *Grid() const { return m_grid; }
    TKoKalModel *Model() const { return m_model.get(); }
    TKoKalData &Data() const { return *m_data; }
    QMdiSubWindow *SubWindow() const { return m_subWindow; }

protected:
    TKoKalForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db, TIndDataDM *indData,
               const TCalendarWindow &window);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The young-stock calendar's hook for a typed use in batch entry.
    void YoungUseExit(const TBatchField &field, QString &text, bool &handled);

private:
    void buildColumns();
    void setMoveTexts(bool calendar);
    void rowChanged(int row, int previousRow);
    void columnMoved(int logical, int newVisual);
    void moveHiddenColumnsLast();
    QString titleHint(int column) const;
    QString cellHint(int row, int column) const;

    TCalendarWindow m_window;
    QPointer<TMainForm> m_main;
    QPointer<TDBNavigatorNew> m_navigator;
    TGlobals &m_globals;
    TIndDataDM *m_indData;
    std::unique_ptr<TKoKalData> m_data;
    std::unique_ptr<TKoKalModel> m_model;
    TKoKalGrid *m_grid = nullptr;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_laying = false;
    bool m_revertingRow = false;
    int m_lastColumn = 1;
    // Until the first activation: the rows were read by the open a moment ago.
    bool m_justOpened = true;
    // One batch: the status picked for DRSTATSTR, whether the dates are new events, and
    // the previous date of the row being written.
    struct {
        QString Field;
        int Status = 0;
        bool NewEvent = false;
        QDate Previous;
    } m_batch;
};

// The batch hooks that need nothing of the window.
// KDHULL: a score outside 1..5 is brought to the nearest bound, shown as "0.00".
void ClampBatchScore(const TBatchField &field, QString &text, bool &handled);
// IDDJGRP must be a group of the herd; DAKALV, DAINK and DAUTG follow the batch date rules.
void CheckBatchText(TGlobals &globals, const TBatchField &field, QString &text, bool &valid);

} // namespace Dravell
