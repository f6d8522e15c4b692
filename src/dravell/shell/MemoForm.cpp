/*
 * Shows and edits the open herd's note in a window of its own, of which one exists at a time. The
 * text is read from the table when the window is activated and written back when it is deactivated
 * or closed. The document's modified flag steers both: unsaved text is not overwritten by a
 * refresh, and unchanged text is not posted. OpenMemoForm is the way in; it reuses a living window
 * and ties a new one to its owner.
 */
#include "MemoForm.h"

#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "DravellApplication.h"
#include "Globals.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "MainForm.h"

#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Dravell {

using namespace MemoIni;

namespace {

const QString MemoField = QStringLiteral("MEMO");

// Held in a QPointer, which turns null by itself when the form is deleted, so a closed window is
// not handed out again.
QPointer<TMemoForm> &instance()
{
    static QPointer<TMemoForm> form;
    return form;
}

// Without a focus policy the button leaves the keyboard focus in the text when it is clicked. The
// parent panel owns the button.
QToolButton *addToolButton(QWidget *panel, const char *name, const QString &caption, const QString &hint)
{
    auto *button = new QToolButton(panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Exactly Ctrl and Shift, no other modifier: Ctrl+D alone or with Alt is some other key.
bool isDateKey(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers held =
        key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return key.key() == Qt::Key_D && held == (Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

TMemoForm::TMemoForm(TGlobals &globals, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_globals(globals)
{
    // Closing deletes the form, which is also what empties the instance pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Anteckningar"));
    buildControls();
    SetStayOnTop(m_globals.OnTopFlags.NotesOnTop);

    const IniFile ini(m_globals.GetIniFileName());
    move(ini.ReadInteger(Section, QStringLiteral("Left"), LeftDefault),
         ini.ReadInteger(Section, QStringLiteral("Top"), TopDefault));
    resize(ini.ReadInteger(Section, QStringLiteral("Width"), WidthDefault),
           ini.ReadInteger(Section, QStringLiteral("Height"), HeightDefault));

    // The form has a data set of its own on the herd connection, so its edit state is not shared
    // with other windows.
    m_besvar = std::make_unique<TableDataSet>(m_globals.Db().HerdConnection(), MakeTableName(2, QStringLiteral("BESVAR")));
    m_besvar->open();
    showNote();
    // Set last: if opening the table throws, no half-built form is registered.
    instance() = this;
}

// Takes back the flag OpenMemoForm sets. MainForm may already be null when the program is closing,
// hence the test.
TMemoForm::~TMemoForm()
{
    if (MainForm)
        MainForm->MemoOpen = false;
}

TMemoForm *TMemoForm::Instance()
{
    return instance();
}

void TMemoForm::buildControls()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DateBtn = addToolButton(Panel1, "DateBtn", QStringLiteral("Datum"), QStringLiteral("Lägg till dagens datum i texten"));
    CutBtn = addToolButton(Panel1, "CutBtn", QStringLiteral("Klipp ut"), QStringLiteral("Klipp ut"));
    CopyBtn = addToolButton(Panel1, "CopyBtn", QStringLiteral("Kopiera"), QStringLiteral("Kopiera"));
    PasteBtn = addToolButton(Panel1, "PasteBtn", QStringLiteral("Klistra in"), QStringLiteral("Klistra in"));
    HelpBtn = addToolButton(Panel1, "HelpBtn", QStringLiteral("?"), QStringLiteral("Hjälp"));
    CloseBtn = new QPushButton(QStringLiteral("&Stäng"), Panel1);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setFocusPolicy(Qt::NoFocus);
    CloseBtn->resize(65, DateBtn->sizeHint().height());
    HelpBtn->resize(25, DateBtn->sizeHint().height());

    int x = 4;
    // Lays the buttons out from the left with 2 pixels between them: a first button 60 wide at 4
    // puts the next at 66.
    for (QToolButton *button : {DateBtn, CutBtn, CopyBtn, PasteBtn}) {
        button->move(x, 4);
        button->resize(button->sizeHint());
        x += button->width() + 2;
    }
    Panel1->setFixedHeight(DateBtn->sizeHint().height() + 8);
    // The filter sees the panel's resize events, which is how the two right-hand buttons get their
    // places.
    Panel1->installEventFilter(this);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // Lets the date key be caught before the editor handles it.
    DBMemo1->installEventFilter(this);
    // Never shown and not in the layout; InsertDate uses it to get the date onto the clipboard.
    DateEdit = new QLineEdit(this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBMemo1);

    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(DateBtn, &QToolButton::clicked, this, &TMemoForm::InsertDate);
    connect(CutBtn, &QToolButton::clicked, DBMemo1, &QPlainTextEdit::cut);
    connect(CopyBtn, &QToolButton::clicked, DBMemo1, &QPlainTextEdit::copy);
    connect(PasteBtn, &QToolButton::clicked, DBMemo1, &QPlainTextEdit::paste);
    connect(HelpBtn, &QToolButton::clicked, this, [] { Help::Context(HelpContext); });
    Help::BindF1(this, HelpContext);
    setFocusProxy(DBMemo1);
}

// The offsets count from the panel's right edge, so this must run again at each change of width.
void TMemoForm::placeRightButtons()
{
    HelpBtn->move(Panel1->width() - HelpBtnOffset, 4);
    CloseBtn->move(Panel1->width() - CloseBtnOffset, 4);
}

// Returns early when nothing changes, which spares the window being hidden and shown again.
// Visibility has to be read before the flag is set, as it is lost afterwards.
void TMemoForm::SetStayOnTop(bool on)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window's flags hides it.
    if (visible)
        show();
}

// An empty table gives an empty text. The document is then marked unmodified, so that loading a
// note does not count as an edit to be posted.
void TMemoForm::showNote()
{
    DBMemo1->setPlainText(m_besvar->isEmpty() ? QString() : m_besvar->fieldByName(MemoField).asString());
    DBMemo1->document()->setModified(false);
}

// Leaves the text alone while it holds unsaved changes; otherwise the table is reread so that
// changes made elsewhere appear.
void TMemoForm::RefreshNote()
{
    if (DBMemo1->document()->isModified())
        return;
    RefreshTable(*m_besvar, true);
    showNote();
}

// Does nothing for unchanged text. On failure the data set is taken out of edit mode and the
// exception passed on; the modified flag stays set, so the text is kept and the next attempt tries
// again.
void TMemoForm::PostNote()
{
    if (!DBMemo1->document()->isModified())
        return;
    try {
        m_besvar->edit();
        m_besvar->setValue(MemoField, DBMemo1->toPlainText());
        m_besvar->post();
    } catch (...) {
        if (m_besvar->state() != DataSetState::Browse)
            m_besvar->cancel();
        throw;
    }
    DBMemo1->document()->setModified(false);
}

// Puts the date in the system's short format into the hidden field, cuts it to the clipboard and
// pastes it at the cursor, where it replaces any selected text.
void TMemoForm::InsertDate()
{
    DateEdit->setText(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    DateEdit->selectAll();
    DateEdit->cut();
    DBMemo1->paste();
}

// Exceptions are reported here because they must not pass through Qt's event handling. The base
// class gets the event in either case.
bool TMemoForm::event(QEvent *event)
{
    try {
        if (event->type() == QEvent::WindowActivate)
            RefreshNote();
        else if (event->type() == QEvent::WindowDeactivate)
            PostNote();
    } catch (const std::exception &e) {
        MyExcept(e);
    }
    return QWidget::event(event);
}

bool TMemoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize)
        placeRightButtons();
    // Returning true consumes the key, so the editor does not see it; the resize handled above
    // goes on to the base class.
    if (event->type() == QEvent::KeyPress && isDateKey(*static_cast<QKeyEvent *>(event))) {
        InsertDate();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMemoForm::closeEvent(QCloseEvent *event)
{
    try {
        PostNote();
    } catch (const std::exception &e) {
        // The note stays on screen until it can be stored or the user undoes the change.
        MyExcept(e);
        event->ignore();
        return;
    }
    // A failure to store the placement is reported but does not keep the window open, unlike a
    // failure to store the note.
    try {
        IniFile ini(m_globals.GetIniFileName());
        ini.WriteInteger(Section, QStringLiteral("Top"), pos().y());
        ini.WriteInteger(Section, QStringLiteral("Left"), pos().x());
        ini.WriteInteger(Section, QStringLiteral("Height"), height());
        ini.WriteInteger(Section, QStringLiteral("Width"), width());
    } catch (const std::exception &e) {
        MyExcept(e);
    }
    event->accept();
}

TMemoForm *OpenMemoForm(QWidget *owner, TGlobals &globals)
{
    TMemoForm *form = TMemoForm::Instance();
    if (!form) {
        // A window of its own rather than a child of the owner: a child would be freed
        // while the owner is half destroyed and then clear the flag of a dead window.
        // Freed from the owner's destroyed signal instead, when MainForm is already null.
        form = new TMemoForm(globals);
        // With the form as context object the connection goes away when the form is closed first,
        // so it is not deleted twice.
        if (owner)
            QObject::connect(owner, &QObject::destroyed, form, [form] { delete form; });
        if (MainForm)
            MainForm->MemoOpen = true;
    }
    // Runs for an existing window too, bringing it to the front instead of opening a second one.
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

} // namespace Dravell
