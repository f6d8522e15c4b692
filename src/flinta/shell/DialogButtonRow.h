#pragma once
// The button row at the foot of Flinta's small dialogs.
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace Flinta {

// Makes "OK" (bbnOk, the default button) and "Avbryt" (bbnCancel) on the dialog and returns
// the row that holds them pushed to the right; a further button is added after them.
QHBoxLayout *OkCancelButtonRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel);

} // namespace Flinta
