/*
 * Shows the journal in a sortable list and starts the removal of the chosen entry. Pressing delete
 * stores bookmarks of the row and of a neighbour, the journal number and GoBack in the window,
 * then passes the window to the removal dialog. When the window is activated again, the stored
 * bookmark and sort choice bring the cursor back. Opening reuses a window that is already in the
 * MDI area.
 */
#include "Andrareg.h"

#include "Borttag.h"
#include "FailureLog.h"
#include "JournalViewRules.h"
#include "ProgramMessageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>

namespace Ferbo {

TAndraRegDlg::TAndraRegDlg(TMainForm &mainForm, TDbGlobals &db)
    : TJournalView(mainForm, db, QStringLiteral("Ändra journal"), HelpContext)
{
    setObjectName(QStringLiteral("AndraRegDlg"));
    bbnDelete = new QPushButton(QStringLiteral("&Ta bort"), ButtonRow());
    bbnDelete->setObjectName(QStringLiteral("bbnDelete"));
    addButton(bbnDelete);
    connect(bbnDelete, &QPushButton::clicked, this, &TAndraRegDlg::bbnDeleteClick);
    // "&Ta bort" is the window's cancel button: Esc presses it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits Esc to this window and its children, so that it does not act while another MDI child
    // has the focus.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, bbnDelete, &QPushButton::click);
    connect(bbnClose, &QPushButton::clicked, this, &TAndraRegDlg::bbnCloseClick);
    FormCreate();
    GoBack = false;
}

void TAndraRegDlg::rgpSortClick()
{
    // checkedId gives -1 when no button is checked, which becomes sort 0. The choice is kept for
    // afterActivate.
    SortIndex = std::max(rgpSort->checkedId(), 0);
    TJournalView::rgpSortClick();
}

void TAndraRegDlg::afterActivate()
{
    // Nothing to return to until a delete has stored a bookmark.
    if (!GoBack) return;
    // Key values of the current row; an empty list when there is no valid bookmark or no row.
    const auto key = [this] {
        QVariantList values;
        if (BookmarkValid(BookmarkRow) && !uteJournal.isEmpty()) GetKeyValues(uteJournal, BookmarkRow.KeyFields, values);
        return values;
    };
    bool back = false;
    try {
        if (BookmarkValid(BookmarkRow)) {
            GotoBookmark(uteJournal, BookmarkRow);
            // setChecked emits no clicked signal, so the sort handler is called directly below.
            if (QAbstractButton *button = rgpSort->button(SortIndex)) button->setChecked(true);
            rgpSortClick();
            // Judged after the sort, by comparing keys, because the row may be gone or the cursor
            // may have moved meanwhile. Without a match the list starts at its first row.
            back = key() == BookmarkRow.KeyValues;
        }
    } catch (const std::exception &) {
        back = false;
    }
    if (!back) uteJournal.first();
}

void TAndraRegDlg::bbnDeleteClick()
{
    if (!uteJournal.isActive() || uteJournal.isEmpty()) return;
    const QVariant visa = uteJournal.value(QStringLiteral("IDNRVISA"));
    // A null would also convert to 0, so it is ruled out first: only a stored 0 marks a removed
    // entry.
    if (!visa.isNull() && visa.toDouble() == 0) {
        ShowMessageBox(QStringLiteral("Denna registrering har redan tagits bort"), mtError, mbOK);
        return;
    }
    GetBookmark(uteJournal, BookmarkRow);
    GoBack = true;
    // The neighbour is the next row, or the previous one when the chosen row is last: in A, B, C,
    // choosing B gives C and choosing C gives B. Each branch undoes its step, because the journal
    // number below is read from the current row.
    uteJournal.next();
    if (uteJournal.eof()) {
        uteJournal.prior();
        GetBookmark(uteJournal, BookmarkNeighbour);
        uteJournal.next();
    } else {
        GetBookmark(uteJournal, BookmarkNeighbour);
        uteJournal.prior();
    }
    // Goes through an integer because a double such as 1234567 would be written as "1.23457e+06".
    JournalNo = QString::number(qlonglong(uteJournal.value(QStringLiteral("IDNRHAND")).toDouble()));
    ShowBorttag(m_main, *this);
}

void TAndraRegDlg::bbnCloseClick()
{
    try {
        // An edit that cannot be completed throws here, and the window then stays open with the
        // message.
        uteJournal.checkBrowseMode();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return;
    }
    m_main.ChildClosing(SubWindow());
}

TAndraRegDlg *ShowAndraReg(TMainForm &mainForm)
{
    for (QMdiSubWindow *sub : mainForm.MdiArea()->subWindowList())
        if (auto *open = qobject_cast<TAndraRegDlg *>(sub->widget())) {
            if (mainForm.ActiveChild() != open) mainForm.MdiArea()->setActiveSubWindow(sub);
            return open;
        }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Override cursors stack, so each path restores exactly once, and on failure before the
        // message box appears.
        auto *form = new TAndraRegDlg(mainForm, mainForm.Db());
        QApplication::restoreOverrideCursor();
        return form;
    } catch (const std::exception &error) {
        QApplication::restoreOverrideCursor();
        LogFailure(QStringLiteral("Ändra journal"), error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return nullptr;
    }
}

} // namespace Ferbo
