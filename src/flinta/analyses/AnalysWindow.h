#pragma once
// The frame the two animal analysis windows ("Djurkategorier", "Antalsdeklaration") build
// alike: the "Ålder" box, the button column, the wiring that empties the result when a
// bound changes, the scaling, the main window's state on activation and closing, and a
// snapshot run behind the wait cursor and a progress window.
#include "Analys.h"
#include "AnalysControls.h"

#include <QDate>
#include <QString>

#include <functional>

class QGroupBox;
class QGridLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;
class MemDataSet;
class TDateEdit;

namespace Flinta {

class TMainForm;

// The "Ålder" box with a lower and an upper bound in its first two grid rows; the grid
// is handed back so that a window can add rows below.
QGroupBox *CreateAgeBox(QWidget *parent, TAgeBoundControls *&lower, TAgeBoundControls *&upper,
                        QGridLayout **grid = nullptr);

// The buttons "&Beräkna", "Skriv &ut " (disabled until there is a result), "&Stäng" and
// "&Hjälp" in a column.
struct TAnalysButtons {
    QPushButton *Calc, *Print, *Close, *Help;
    QVBoxLayout *Column;
};
TAnalysButtons CreateAnalysButtons(QWidget *parent);
// Calculate and print call the window; close closes it; help opens its page.
void ConnectAnalysButtons(QWidget *form, const TAnalysButtons &buttons, int helpContext,
                          const std::function<void()> &calc, const std::function<void()> &print);

// Any change of either age bound calls clear.
void ConnectAgeBounds(QWidget *form, TAgeBoundControls *lower, TAgeBoundControls *upper,
                      const std::function<void()> &clear);

// Scales the window when the settings ask for it, to their percentage.
void ScaleAnalysWindow(QWidget *form, TMainForm &mainForm);

// What the main window allows while an analysis window is active, and gives up on closing.
void AnalysWindowActivated(TMainForm &mainForm);
void AnalysWindowClosing(TMainForm &mainForm);

// An empty date field, or one that is not a date.
bool AnalysDateMissing(const TDateEdit *edit);

// Runs the animal snapshot into rows behind the wait cursor, with a progress window
// titled title; done runs inside, while the progress window is still up, when the
// snapshot succeeded. busy keeps a second click from starting another run meanwhile.
void RunAnalysSnapshot(QWidget *form, TMainForm &mainForm, bool &busy, const QString &title, int periods,
                       const TAnimalSelection &selection, MemDataSet &rows, const QDate &start,
                       const QDate &end, const std::function<void()> &done);

} // namespace Flinta
