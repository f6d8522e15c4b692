#pragma once
// The herd's notes "Anteckningar": one free text per herd (BESVAR.MEMO), edited in a
// floating window that may stay on top of the others. A changed note is stored when the
// window loses the focus or closes; the window keeps its placement in dravell.ini.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TableDataSet;

namespace Dravell {

class TGlobals;

namespace MemoIni {
inline const QString Section = QStringLiteral("Anteckningar");
constexpr int TopDefault = 145;
constexpr int LeftDefault = 125;
// The first size shows a note of a dozen lines beside its buttons.
constexpr int HeightDefault = 300;
constexpr int WidthDefault = 520;
} // namespace MemoIni

class TMemoForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int HelpContext = 35;
    // Distances of the two right-hand buttons' left edges from the panel's right edge.
    static constexpr int HelpBtnOffset = 34;
    static constexpr int CloseBtnOffset = 106;

    // Opens BESVAR of the current herd and shows its note; placement and stay-on-top
    // from globals and dravell.ini. Errors of the database go on to the caller.
    explicit TMemoForm(TGlobals &globals, QWidget *parent = nullptr);
    ~TMemoForm() override;

    // The one notes window while it exists.
    static TMemoForm *Instance();

    QWidget *Panel1;
    QToolButton *DateBtn, *CutBtn, *CopyBtn, *PasteBtn, *HelpBtn;
    QPushButton *CloseBtn;
    QPlainTextEdit *DBMemo1;
    // Hidden: today's date passes through it on its way to the clipboard.
    QLineEdit *DateEdit;

    // Today's date in the system's short format at the caret, through the clipboard,
    // which holds the date afterwards.
    void InsertDate();
    // Stores a changed note; errors go on to the caller and the change stays pending.
    void PostNote();
    // Reads the note again from the database unless a change is pending.
    void RefreshNote();
    void SetStayOnTop(bool on);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void placeRightButtons();
    void showNote();

    TGlobals &m_globals;
    std::unique_ptr<TableDataSet> m_besvar;
};

// The notes command: creates the window the first time (marking the main window's notes
// as open), brings it to the front afterwards. The window is freed when the owner is
// (without storing a pending change: close it first for that). Errors of the database go
// on to the caller.
TMemoForm *OpenMemoForm(QWidget *owner, TGlobals &globals);

} // namespace Dravell
