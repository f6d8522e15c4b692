#pragma once
// Ferbo's small routines on controls: enabling a group's controls, filling a combo box's
// list out of sight, and which of several equal entries was chosen.
#include <QString>

class QComboBox;
class QGroupBox;
class QObject;
class QWidget;

namespace Ferbo {

// Enables every control inside the group box.
void EnableGroupBoxControls(QGroupBox *box);

// Lets the combo box fill its list the way its drop-down does, without the user seeing
// the list, and gives the focus to the edit. Its position, visibility and enabled state
// are as before afterwards, also when filling fails.
void PlaceComboOverEdit(QComboBox *combo, QWidget *edit);

// 1 + the number of items directly above the selected one that carry its text: which of
// several equal entries (equal ear numbers) was chosen. 1 without a selection and for a
// control that is no combo box.
int ComboItemOccurrence(const QObject *control);

} // namespace Ferbo
