#pragma once
// The smallest program on the frame alone: a main window with one menu that opens a
// list of animals as a child window, and the answers to the other programs of the suite.
// It shows what a new program of the suite writes, and nothing of Dravell is used.
#include "DataSetMem.h"
#include "MainChildForm.h"
#include "MainFrame.h"
#include "MainFrameShell.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>

namespace Mini {

// A child window over three animals held in memory.
class TAnimalList : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int ListKind = 1;

    TAnimalList(TMainFrame &frame, bool *openFlag) : TMainChildForm(frame, QStringLiteral("Djurlista"), openFlag)
    {
        animals.addField(QStringLiteral("IDBONR"), FieldType::Integer);
        animals.addField(QStringLiteral("NAMN"), FieldType::Text);
        animals.open();
        for (const auto &[number, name] : {std::pair{1, "Stjärna"}, {2, "Rosa"}, {3, "Majros"}}) {
            animals.append();
            animals.setValue(QStringLiteral("IDBONR"), number);
            animals.setValue(QStringLiteral("NAMN"), QString::fromUtf8(name));
            animals.post();
        }
        animals.first();
    }

    int Kind() const override { return ListKind; }
    DataSet *NavDataSet() const override { return &animals; }
    int NavFlags() const override { return 1 | 2; }
    int ToolMask() const override { return 0x0004; }
    bool SaveEdits() override { return !keepsUser; }

    mutable MemDataSet animals;
    bool keepsUser = false;
};

class TMainForm : public TMainFrame {
    Q_OBJECT
public:
    TMainForm()
    {
        setObjectName(QStringLiteral("MainForm"));
        QMenu *file = menuBar()->addMenu(QStringLiteral("&Arkiv"));
        QAction *open = file->addAction(QStringLiteral("&Djurlista"));
        open->setObjectName(QStringLiteral("FileListItem"));
        open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        connect(open, &QAction::triggered, this, &TMainForm::OpenList);
        QAction *close = file->addAction(QStringLiteral("Stä&ng"));
        close->setObjectName(QStringLiteral("FileCloseItem"));
        close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
        connect(close, &QAction::triggered, this, &TMainFrame::CloseActiveChild);
        AddNavigator();
        AddStatusPanels({{0, QStringLiteral("Information"), {}}, {120, QStringLiteral("Vald besättning"), {}}});
        UpdateMenuItems();
    }

    void OpenList()
    {
        auto *list = new TAnimalList(*this, &ListOpen);
        AddChildWindow(list)->showMaximized();
    }

    void UpdateMenuItems() override
    {
        ++menuUpdates;
        Item(QStringLiteral("FileCloseItem"))->setEnabled(!MdiArea()->subWindowList().isEmpty());
        ShowPanelBackground(false);
    }

    bool ListOpen = false;
    int menuUpdates = 0;
};

// The program's answers: its herd is 123456, which it opens on request.
class TShell : public TMainFrameShell {
public:
    explicit TShell(TMainForm &form) : TMainFrameShell(form) {}
    bool DisconnectDatabase() override { return true; }
    bool RefreshClient() override { return true; }
    bool ClientExists(int herd) override { return herd == 123456; }
    bool OpenClient(int herd) override
    {
        openedHerd = herd;
        return true;
    }
    inline static int openedHerd = 0;
};

} // namespace Mini
