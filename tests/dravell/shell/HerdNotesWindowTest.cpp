// The herd notes window: the note stored in BESVAR.MEMO and read back, the date key and
// button through the clipboard, and the window's placement in dravell.ini.
#include "DravellTestSupport.h"

#include "IniFile.h"
#include "MainForm.h"
#include "MemoForm.h"
#include "QtSwedish.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QTranslator>
#include <QKeyEvent>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Dravell;

namespace {

// Types the text key by key; QTest's own typing knows only ASCII.
void typeText(QWidget *widget, const QString &text)
{
    // Splits at code 128: 'K' (75) goes through keyClick, while 'ö' (246) is sent as a hand-made
    // key press and release. Characters go one QChar at a time, in order, so the text lands at the
    // widget's cursor as if typed.
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(widget, char(ch.unicode()));
            continue;
        }
        // The key code is unknown on purpose: a text field inserts the event's text, not its key.
        // sendEvent delivers the event before it returns, so the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Fixture for the one notes window. A test opens it with open(), which may be called again after
// closeWithButton(), and compares what the window shows with what memo() reads from the database.
class MemoFormTest : public DravellHerdFixture {
protected:
    void TearDown() override
    {
        // Frees a window the test left open, before the base class takes down what the window
        // works on. Deleting a null pointer does nothing, so having no window left is fine too.
        delete TMemoForm::Instance();
        DravellHerdFixture::TearDown();
    }

    TMemoForm *open()
    {
        // Opened without an owner, so these tests don't need a main window. The wait matters
        // because focus, key and mouse events are meant for a window that is already on screen.
        TMemoForm *form = OpenMemoForm(nullptr, *globals);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }
    // Closes through the close button and lets the window be freed.
    void closeWithButton(TMemoForm *form)
    {
        // The guard turns null when the window is destroyed. Closing only schedules the deletion,
        // so the deferred delete events are sent by hand here; otherwise the window would still
        // exist at the check. Afterwards the caller's own pointer is dangling and must be assigned
        // anew from open().
        QPointer<TMemoForm> guard(form);
        QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
    }
    QString memo() { return rows(QStringLiteral("SELECT MEMO FROM dv_besvar")).value(0); }
    // Uses the system locale's short format, so the expected text follows the settings of the
    // machine running the tests and is not a fixed pattern.
    static QString today() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }
};

TEST_F(MemoFormTest, NoteIsStoredOnCloseAndShownAgain)
{
    // An UPDATE, so it relies on the row of dv_besvar that the fixture has already made. It must
    // come before open(), since the window reads the note when it opens.
    exec(QStringLiteral("UPDATE dv_besvar SET MEMO = ?"), {QStringLiteral("Ring veterinären.")});
    TMemoForm *form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Anteckningar"));
    EXPECT_EQ(form->DBMemo1->toPlainText(), QStringLiteral("Ring veterinären."));

    // The cursor is moved to the end because a freshly filled field has it at the start, where the
    // new line would land before the old text. Return shows up in the stored note as a single
    // "\n".
    form->DBMemo1->setFocus();
    form->DBMemo1->moveCursor(QTextCursor::End);
    QTest::keyClick(form->DBMemo1, Qt::Key_Return);
    typeText(form->DBMemo1, QStringLiteral("Köp kalvfoder å ö"));
    closeWithButton(form);
    EXPECT_EQ(memo(), QStringLiteral("Ring veterinären.\nKöp kalvfoder å ö"));

    // The first window has been destroyed, so this one can only have the text from the database.
    form = open();
    EXPECT_EQ(form->DBMemo1->toPlainText(), QStringLiteral("Ring veterinären.\nKöp kalvfoder å ö"));
}

TEST_F(MemoFormTest, LeavingTheWindowStoresTheNoteAndComingBackReadsItAgain)
{
    TMemoForm *form = open();
    QTest::keyClicks(form->DBMemo1, QStringLiteral("Ny text"));
    // The activation events are sent by hand, so the test needs no second window to take the
    // focus. The handler has finished when sendEvent returns, and the stored note can be read at
    // once.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(form, &deactivate);
    EXPECT_EQ(memo(), QStringLiteral("Ny text"));

    // Another program changed the note meanwhile.
    exec(QStringLiteral("UPDATE dv_besvar SET MEMO = 'Från Ferbo'"));
    // "Ny text" was stored on leaving, so replacing the field's content with the newer note loses
    // nothing.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form, &activate);
    EXPECT_EQ(form->DBMemo1->toPlainText(), QStringLiteral("Från Ferbo"));
}

TEST_F(MemoFormTest, OnlyCtrlShiftDInsertsTheDateThroughTheClipboard)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool inserts;
    };
    // Ctrl+D lacks Shift, and Ctrl+Alt+Shift+D has one modifier too many; the date needs exactly
    // Ctrl and Shift.
    const Case cases[] = {
        {Qt::ControlModifier, false},
        {Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, false},
        {Qt::ControlModifier | Qt::ShiftModifier, true},
    };
    TMemoForm *form = open();
    for (const Case &c : cases) {
        form->DBMemo1->setPlainText(QStringLiteral("Kalvning "));
        form->DBMemo1->moveCursor(QTextCursor::End);
        // A known old content shows whether the key touched the clipboard: it must survive the two
        // refused combinations and be replaced by the date in the accepted one.
        QGuiApplication::clipboard()->setText(QStringLiteral("gammalt"));
        QTest::keyClick(form->DBMemo1, Qt::Key_D, c.modifiers);
        const QString text = form->DBMemo1->toPlainText();
        // For the refused combinations just the absence of the date is checked; what else the
        // field itself does with such a key is left open.
        if (c.inserts)
            EXPECT_EQ(text, QStringLiteral("Kalvning ") + today());
        else
            EXPECT_FALSE(text.contains(today())) << int(c.modifiers);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.inserts ? today() : QStringLiteral("gammalt"))
            << int(c.modifiers);
    }
}

TEST_F(MemoFormTest, ButtonsInsertTheDateAndCutAndPasteThroughTheClipboard)
{
    TMemoForm *form = open();
    EXPECT_EQ(form->DateBtn->toolTip(), QStringLiteral("Lägg till dagens datum i texten"));
    QTest::keyClicks(form->DBMemo1, QStringLiteral("abc"));
    QTest::mouseClick(form->DateBtn, Qt::LeftButton);
    EXPECT_EQ(form->DBMemo1->toPlainText(), QStringLiteral("abc") + today());

    form->DBMemo1->selectAll();
    QTest::mouseClick(form->CutBtn, Qt::LeftButton);
    EXPECT_EQ(form->DBMemo1->toPlainText(), QString());
    // The cut emptied the field but left its text on the clipboard. Each paste leaves the cursor
    // behind the pasted text, so two pastes give the text twice in a row.
    QTest::mouseClick(form->PasteBtn, Qt::LeftButton);
    QTest::mouseClick(form->PasteBtn, Qt::LeftButton);
    EXPECT_EQ(form->DBMemo1->toPlainText(), (QStringLiteral("abc") + today()).repeated(2));
    closeWithButton(form);
    EXPECT_EQ(memo(), (QStringLiteral("abc") + today()).repeated(2));
}

TEST_F(MemoFormTest, OpensAtItsDefaultPlaceFirstAndWhereItWasClosedAfterwards)
{
    TMemoForm *form = open();
    EXPECT_EQ(form->pos(), QPoint(125, 145));
    EXPECT_EQ(form->size(), QSize(520, 300)); // room for a dozen lines of the note
    // The right-hand buttons follow the panel's right edge.
    EXPECT_EQ(form->HelpBtn->x(), form->Panel1->width() - 34);
    // Both distances are from the panel's right edge, so the two buttons stay 72 pixels apart
    // whatever the width. The same check after the resize shows that they move with the edge.
    EXPECT_EQ(form->CloseBtn->x(), form->Panel1->width() - 106);

    form->move(300, 200);
    form->resize(500, 260);
    // Lets pending move and resize events be handled before the button position is read and the
    // window closed.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->CloseBtn->x(), form->Panel1->width() - 106);
    closeWithButton(form);
    // Read only after the close, which is when the placement is written. The default 0 differs
    // from all four expected values, so a missing key fails the check.
    const IniFile ini(globals->GetIniFileName());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Anteckningar"), QStringLiteral("Left"), 0), 300);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Anteckningar"), QStringLiteral("Top"), 0), 200);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Anteckningar"), QStringLiteral("Width"), 0), 500);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Anteckningar"), QStringLiteral("Height"), 0), 260);

    form = open();
    EXPECT_EQ(form->pos(), QPoint(300, 200));
    EXPECT_EQ(form->size(), QSize(500, 260));
}

TEST_F(MemoFormTest, OneWindowStayingOnTopAsSet)
{
    // The setting is read when the window is opened, so it is set first. A second call while the
    // window is open must hand back the same window and not build another.
    globals->OnTopFlags.NotesOnTop = true;
    TMemoForm *form = open();
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(OpenMemoForm(nullptr, *globals), form);
    closeWithButton(form);

    globals->OnTopFlags.NotesOnTop = false;
    form = open();
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a widget when its window flags change, so SetStayOnTop has to show the window
    // again; the visibility check below guards that.
    form->SetStayOnTop(true);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MemoFormTest, ANoteThatCannotBeStoredKeepsTheWindowOpen)
{
    // The trigger aborts any update of dv_besvar, so storing the note fails while reading it still
    // works.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON dv_besvar BEGIN SELECT RAISE(ABORT, 'låst'); END"));
    TMemoForm *form = open();
    QTest::keyClicks(form->DBMemo1, QStringLiteral("Viktigt"));
    QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
    // Without this a window wrongly scheduled for deletion would still pass the next check. That
    // check is an ASSERT because the lines after it use the form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TMemoForm::Instance(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(form->DBMemo1->toPlainText(), QStringLiteral("Viktigt"));

    // Nothing is typed again: the second close must still treat the text as unsaved after the
    // failed attempt and store it.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    closeWithButton(form);
    EXPECT_EQ(memo(), QStringLiteral("Viktigt"));
}

TEST_F(MemoFormTest, TheMainWindowKnowsWhileTheNotesAreOpen)
{
    TMainForm main(*globals);
    // The notes have the main window as owner but stay a window of their own. MemoOpen follows
    // them from opening to closing.
    TMemoForm *form = OpenMemoForm(&main, *globals);
    EXPECT_TRUE(main.MemoOpen);
    EXPECT_TRUE(form->isWindow());
    closeWithButton(form);
    EXPECT_FALSE(main.MemoOpen);

    // The notes go with the main window.
    auto owner = std::make_unique<TMainForm>(*globals);
    // The guard pointer shows the destruction. No close and no event handling is needed here:
    // destroying the owner must free the notes right away.
    QPointer<TMemoForm> notes = OpenMemoForm(owner.get(), *globals);
    owner.reset();
    EXPECT_TRUE(notes.isNull());
}

// A right click in the note's text: the field's own menu in Swedish (Debian's catalogue
// lacks the multi-line field's texts; the suite's own supplies them).
TEST_F(MemoFormTest, TheRightClickMenuOfTheNoteIsSwedish)
{
    // Installed before the window and its menu are made, so that their texts are looked up in
    // Swedish.
    QTranslator *swedish = InstallQtSwedish();
    ASSERT_NE(swedish, nullptr);
    TMemoForm *form = open();
    typeText(form->DBMemo1, QStringLiteral("Kalvning"));
    QStringList items;
    // Armed before the click, so the menu is read and closed even if handling the click blocks in
    // an event loop of its own. If no menu comes up, items stays empty and the comparison at the
    // end fails.
    QTimer::singleShot(50, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // Keeps the part before the tab character, which parts the text from the shortcut:
            // "&Kopiera\tCtrl+C" gives "&Kopiera". Separators have no text to compare.
            for (QAction *action : menu->actions())
                if (!action->isSeparator()) items << action->text().section(u'\t', 0, 0);
            menu->close();
        }
    });
    // The click as the window system reports it to the text's viewport.
    QWidget *viewport = form->DBMemo1->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &click);
    // Longer than the timer's 50 ms, so the callback has run before its captured list is compared
    // and goes out of scope.
    QTest::qWait(100);
    // Taken away before the comparison, so the tests that follow run without the Swedish texts
    // whatever the result.
    QCoreApplication::removeTranslator(swedish);
    delete swedish;
    EXPECT_EQ(items, (QStringList{QStringLiteral("&Ångra"), QStringLiteral("&Gör om"), QStringLiteral("Klipp &ut"),
                                  QStringLiteral("&Kopiera"), QStringLiteral("Klistra &in"), QStringLiteral("Ta bort"),
                                  QStringLiteral("Markera alla")}));
}

} // namespace
