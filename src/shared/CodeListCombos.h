#pragma once
// Putting code lists into combo boxes. Each item keeps its integer (flags or breed code)
// as the combo item's user data. "Equal" texts are compared without regard to case, as
// the combo boxes of the barn journal always have.
#include "DDItems.h"

#include <functional>

class QComboBox;

// Replaces the combo box's items by the list's items and selects the item equal to the
// text it showed before; no item is selected when there is none, and a box with an edit
// keeps the text typed into it. The combo box sends no change signals while this happens.
void SetComboItemsKeepText(QComboBox *combo, const TCodeItemList &list);

// Puts the breed pick list of Ferbo's data module into the combo box. mainBreed is the
// program's main-breed setting (the text of a pick-list item, or empty): its item moves
// to second place, right after the empty item; without such an item the order stays.
// The text shown before stays selected where it is an item, and the drop-down list is
// widened to the widest item.
void FillRasCombo(QComboBox *combo, const QString &mainBreed);

// Makes the drop-down list as wide as the widest item text in the combo box's font plus
// 8 pixels, plus a scroll bar's width when the list has more items than it shows at once.
void FitComboDropDownWidth(QComboBox *combo);

// Runs fill when the user enters the combo box and again right before its list opens (a
// click on its arrow, F4, Alt+Down), so that a list opened is always filled, also in a box
// that kept the focus through a message box. The focus coming back from the box's own list
// or from another window fills nothing: a refill then would undo the item just clicked.
void FillOnEntry(QComboBox *combo, std::function<void()> fill);
