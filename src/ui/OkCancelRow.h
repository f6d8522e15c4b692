#pragma once
// The button row at the foot of the small settings dialogs.
class QDialog;
class QHBoxLayout;
class QPushButton;

// Makes "OK" (the default button, runs the dialog's accept()) and "Avbryt" (its reject())
// and returns the row that holds them pushed to the right; a further button (help) is
// added after them.
QHBoxLayout *NewOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);

// The same row with "&Hjälp" after "Avbryt", which opens the help at the context.
QHBoxLayout *NewOkCancelHelpRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, QPushButton *&help,
                                int helpContext);
