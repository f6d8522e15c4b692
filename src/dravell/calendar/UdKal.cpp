/*
 * Opens the cow calendar's window with the settings for young stock; ShowYoungStockCalendar brings
 * an open one forward and builds a new one only when Find gives none.
 */
#include "UdKal.h"

#include "Globals.h"
#include "MainForm.h"
#include "OpenChildForm.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace Dravell {

TUdKalForm::TUdKalForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db)
    : TKoKalForm(mainForm, globals, db, nullptr,
                 {QStringLiteral("Ungdjurskalender"), HelpContext, GridKey, &TMainForm::YoungStockCalendarOpen,
                  QSize(1021, 512), true})
{
}

TUdKalForm *TUdKalForm::Find(TMainForm &mainForm) { return FindOpenChild<TUdKalForm>(mainForm); }

TUdKalForm *TUdKalForm::ShowYoungStockCalendar(TMainForm &mainForm)
{
    if (TUdKalForm *open = Find(mainForm)) {
        // A calendar that is already the active window is left as it is, with no wait cursor.
        if (mainForm.MdiArea()->activeSubWindow() != open->SubWindow()) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            BringForward(mainForm, open->SubWindow());
            QGuiApplication::restoreOverrideCursor();
        }
        return open;
    }
    if (!Globals || !DbGlobals)
        return nullptr;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        auto *form = new TUdKalForm(mainForm, *Globals, *DbGlobals);
        QGuiApplication::restoreOverrideCursor();
        return form;
    } catch (const std::exception &error) {
        // The cursor goes back before the message, as an override cursor holds for the whole
        // application, the message box included.
        QGuiApplication::restoreOverrideCursor();
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return nullptr;
    }
}

} // namespace Dravell
