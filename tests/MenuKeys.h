#pragma once
// Chooses a menu item the way a farmer does with the keyboard: Alt and the menu's access
// key in the window, then the item's access key in the open menu.
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace TestSupport {

// True when the menu opened; the item's command has run when it returns (a modal window
// it opens must be answered by the caller's timer).
inline bool chooseMenuItem(QWidget *window, Qt::Key menuKey, Qt::Key itemKey)
{
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, menuKey, Qt::AltModifier);
    for (int i = 0; i < 50 && !qobject_cast<QMenu *>(QApplication::activePopupWidget()); ++i)
        QTest::qWait(10);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) return false;
    QTest::keyClick(menu, itemKey);
    QApplication::processEvents();
    return true;
}

} // namespace TestSupport
