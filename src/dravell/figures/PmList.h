#pragma once
// The test-day list "Provmjölkningslista": an MDI child of the main window that shows the
// herd's animals with their results at the two latest test milkings side by side. It
// only reads: the navigator moves through it and the data sheet follows its animal.
#include "MainChildForm.h"
#include "MainMenuRules.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

class TDbGlobals;

namespace Dravell {

class TGlobals;
class TKoKalGrid;
class TMainForm;
class TPmListData;
class TPmListModel;

class TPmListForm : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 168;
    static constexpr int ToolButtons = 16;
    static constexpr int NavigatorFlags = 3;

    // Opens the list of the current herd in the main window's work area; errors of the
    // view rise to the caller.
    TPmListForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db);
    ~TPmListForm() override;

    // The menu command "&Provmjölkningslista": the open list maximised and brought
    // forward, else a new one. Nullptr when it could not be opened (the reason shown).
    static TPmListForm *ShowPmList(TMainForm &mainForm);
    static TPmListForm *Find(TMainForm &mainForm);

    int Kind() const override { return int(TActiveChildKind::TestMilkingList); }
    DataSet *NavDataSet() const override;
    int NavFlags() const override { return NavigatorFlags; }
    int ToolMask() const override { return ToolButtons; }
    void ChildActivate(QObject *sender) override;

    TKoKalGrid *Grid() const { return m_grid; }
    TPmListModel *Model() const { return m_model.get(); }
    TPmListData &Data() const { return *m_data; }
    QMdiSubWindow *SubWindow() const { return m_subWindow; }

private:
    void rowChanged(int row);
    void followAnimal();

    QPointer<TMainForm> m_main;
    std::unique_ptr<TPmListData> m_data;
    std::unique_ptr<TPmListModel> m_model;
    TKoKalGrid *m_grid = nullptr;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_syncingGrid = false;
    bool m_justOpened = true;
};

} // namespace Dravell
