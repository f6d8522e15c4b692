/*
 * Keeps the visa journal to one window: the opening routine first looks through the MDI subwindows
 * for a live dialog and builds one only when none is found, while the constructor leaves closing
 * to the main form.
 */
#include "Visareg.h"

#include "FailureLog.h"
#include "ProgramMessageBox.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace Ferbo {

TVisaRegDlg::TVisaRegDlg(TMainForm &mainForm, TDbGlobals &db)
    : TJournalView(mainForm, db, QStringLiteral("Visa journal"), HelpContext)
{
    setObjectName(QStringLiteral("VisaRegDlg"));
    connect(bbnClose, &QPushButton::clicked, this, [this] { m_main.ChildClosing(SubWindow()); });
    FormCreate();
}

TVisaRegDlg *ShowVisaReg(TMainForm &mainForm)
{
    for (QMdiSubWindow *sub : mainForm.MdiArea()->subWindowList())
        if (auto *open = qobject_cast<TVisaRegDlg *>(sub->widget())) {
            if (mainForm.ActiveChild() != open) mainForm.MdiArea()->setActiveSubWindow(sub);
            return open;
        }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        auto *form = new TVisaRegDlg(mainForm, mainForm.Db());
        QApplication::restoreOverrideCursor();
        return form;
    } catch (const std::exception &error) {
        // Override cursors stack in Qt, so this path pops the wait cursor too, before the message
        // box that would otherwise appear under it.
        QApplication::restoreOverrideCursor();
        LogFailure(QStringLiteral("Visa journal"), error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return nullptr;
    }
}

} // namespace Ferbo
