#pragma once
// Input as a farmer gives it to a shown window: clicks with the mouse on a field, on a box's
// arrow and on an item of its open list, typing into whatever has the focus, keys.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace FerboTest {

// The list of a combo box shown on the screen (not merely made): the farmer opened it.
inline bool ListOpen(const QComboBox *combo)
{
    const QWidget *container = combo->view() ? combo->view()->window() : nullptr;
    return container && container != combo->window() && container->isVisible();
}

// Every open drop-down list of the application.
inline int OpenLists()
{
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QComboBoxPrivateContainer")) ++open;
    return open;
}

// A click on the box's arrow: it takes the focus and opens its list.
inline void OpenList(QComboBox *combo)
{
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
    QApplication::processEvents();
}

// The list has closed: the focus comes back to its box, as the window system gives it back
// when a drop-down window goes (the offscreen platform leaves it in the hidden list).
inline void BackFromList(QComboBox *combo)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible() || focus->window() != combo->window()) combo->setFocus(Qt::PopupFocusReason);
    QApplication::processEvents();
}

// Closes an open list with a key (Escape, Return) and returns to the box.
inline void CloseList(QComboBox *combo, Qt::Key key)
{
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << combo->objectName().toStdString() << ": no list is open";
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key);
    BackFromList(combo);
}

// Opens the list and clicks the first item whose text contains the text.
inline void Pick(QComboBox *combo, const QString &text)
{
    OpenList(combo);
    ASSERT_TRUE(ListOpen(combo)) << combo->objectName().toStdString() << ": the list did not open";
    QAbstractItemView *view = combo->view();
    for (int row = 0; row < combo->count(); ++row) {
        if (!combo->itemText(row).contains(text)) continue;
        const QModelIndex index = view->model()->index(row, combo->modelColumn(), view->rootIndex());
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        BackFromList(combo);
        return;
    }
    FAIL() << text.toStdString() << " is not in the list of " << combo->objectName().toStdString();
}

// A click into the field, then the text typed over what it held (nothing: it is emptied).
inline void Type(QWidget *field, const QString &text)
{
    auto *combo = qobject_cast<QComboBox *>(field);
    QWidget *target = combo && combo->lineEdit() ? combo->lineEdit() : field;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
    QApplication::processEvents();
    if (auto *edit = qobject_cast<QLineEdit *>(target)) edit->selectAll();
    if (text.isEmpty()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    else QTest::keyClicks(QApplication::focusWidget(), text);
    QApplication::processEvents();
}

inline void Click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QApplication::processEvents();
}

// A key to whatever takes it: an open list, else the field with the focus.
inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *focus = popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no field has the focus";
    QTest::keyClick(focus, key, modifiers);
    QApplication::processEvents();
}

} // namespace FerboTest
