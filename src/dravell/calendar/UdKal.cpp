#include "UdKal.h"

#include "Globals.h"
#include "MainForm.h"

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

TUdKalForm *TUdKalForm::Find(TMainForm &mainForm)
{
    for (QMdiSubWindow *sub : mainForm.MdiArea()->subWindowList())
        if (auto *form = qobject_cast<TUdKalForm *>(sub->widget()))
            return form;
    return nullptr;
}

TUdKalForm *TUdKalForm::ShowYoungStockCalendar(TMainForm &mainForm)
{
    if (TUdKalForm *open = Find(mainForm)) {
        if (mainForm.MdiArea()->activeSubWindow() != open->SubWindow()) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            open->SubWindow()->showMaximized();
            mainForm.MdiArea()->setActiveSubWindow(open->SubWindow());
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
        QGuiApplication::restoreOverrideCursor();
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return nullptr;
    }
}

} // namespace Dravell
