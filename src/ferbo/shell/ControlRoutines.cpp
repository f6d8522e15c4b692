/*
 * Helpers for form controls that work on widgets handed to them and keep no state between calls.
 */
#include "ControlRoutines.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>

namespace Ferbo {

void EnableGroupBoxControls(QGroupBox *box)
{
    if (!box) return;
    // findChildren searches recursively, so controls in nested containers are enabled too.
    for (QWidget *child : box->findChildren<QWidget *>()) child->setEnabled(true);
}

void PlaceComboOverEdit(QComboBox *combo, QWidget *edit)
{
    if (!combo) return;
    const bool wasVisible = combo->isVisible();
    const bool wasEnabled = combo->isEnabled();
    const int left = combo->x();
    if (!wasEnabled) combo->setEnabled(true);
    // Declared outside the try block, so its destructor also runs after a swallowed exception and
    // puts back what was changed.
    struct Restore {
        QComboBox *combo;
        int left;
        bool visible, enabled;
        ~Restore()
        {
            combo->hidePopup();
            combo->move(left, combo->y());
            if (!visible) combo->setVisible(false);
            if (!enabled) combo->setEnabled(false);
        }
    } restore{combo, left, wasVisible, wasEnabled};
    try {
        // Far to the left of its parent, so that the list fills without being seen.
        const int listWidth = combo->view() ? combo->view()->sizeHint().width() : combo->width();
        // With left 100 and a list width of 150 the combo box goes to x = -250.
        combo->move(-(left + listWidth), combo->y());
        if (!wasVisible) combo->setVisible(true);
        // The combo box's own drop-down: its list is filled and its handlers run.
        combo->showPopup();
        if (edit) edit->setFocus();
    } catch (...) {
    }
}

int ComboItemOccurrence(const QObject *control)
{
    const auto *combo = qobject_cast<const QComboBox *>(control);
    if (!combo || combo->currentIndex() < 0) return 1;
    const int selected = combo->currentIndex();
    const QString text = combo->itemText(selected);
    int occurrence = 1;
    // Counting stops at the first different text: with A, B, B and index 2 selected the result is
    // 2.
    for (int i = selected - 1; i >= 0 && combo->itemText(i) == text; --i) ++occurrence;
    return occurrence;
}

} // namespace Ferbo
