/*
 * Shared building blocks for the animal analysis windows: a window creates its age box and button
 * column here, places them in its own layout and then connects them to its callbacks. A
 * calculation goes through RunAnalysSnapshot, which fills the caller's data set and hands control
 * back through done. The window keeps the busy flag and the result; nothing is stored here.
 */
#include "AnalysWindow.h"

#include "DataSetMem.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "GaugeDlg.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "Scaler.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Flinta {

// Both pointers are output parameters and are overwritten. The bounds take grid rows 0 and 1, so a
// window that asks for the grid adds its own rows from 2 on.
QGroupBox *CreateAgeBox(QWidget *parent, TAgeBoundControls *&lower, TAgeBoundControls *&upper, QGridLayout **grid)
{
    auto *box = new QGroupBox(QStringLiteral(" Ålder "), parent);
    auto *layout = new QGridLayout(box);
    lower = new TAgeBoundControls(true, box);
    upper = new TAgeBoundControls(false, box);
    lower->AddTo(layout, 0);
    upper->AddTo(layout, 1);
    if (grid)
        *grid = layout;
    return box;
}

TAnalysButtons CreateAnalysButtons(QWidget *parent)
{
    TAnalysButtons b;
    b.Calc = new QPushButton(QStringLiteral("&Beräkna"), parent);
    b.Print = new QPushButton(QStringLiteral("Skriv &ut "), parent);
    b.Close = new QPushButton(QStringLiteral("&Stäng"), parent);
    b.Help = new QPushButton(QStringLiteral("&Hjälp"), parent);
    b.Calc->setObjectName(QStringLiteral("bbnCalc"));
    b.Print->setObjectName(QStringLiteral("bbnPrint"));
    b.Close->setObjectName(QStringLiteral("bbnClose"));
    b.Help->setObjectName(QStringLiteral("bbnHelp"));
    b.Print->setEnabled(false);
    // The column layout has no parent yet: the caller has to add it to the window's layout, while
    // the buttons already belong to parent.
    b.Column = new QVBoxLayout;
    for (QPushButton *button : {b.Calc, b.Print, b.Close, b.Help})
        b.Column->addWidget(button);
    b.Column->addStretch();
    return b;
}

void ConnectAnalysButtons(QWidget *form, const TAnalysButtons &buttons, int helpContext,
                          const std::function<void()> &calc, const std::function<void()> &print)
{
    // The callbacks are copied into the connections, so the caller's function objects may be
    // temporaries. With form as context, the connections end when the form is destroyed.
    QObject::connect(buttons.Calc, &QPushButton::clicked, form, [calc] { calc(); });
    QObject::connect(buttons.Print, &QPushButton::clicked, form, [print] { print(); });
    QObject::connect(buttons.Close, &QPushButton::clicked, form, [form] { CloseAnalysisWindow(form); });
    QObject::connect(buttons.Help, &QPushButton::clicked, form, [helpContext] { Help::Context(helpContext); });
}

void ConnectAgeBounds(QWidget *form, TAgeBoundControls *lower, TAgeBoundControls *upper,
                      const std::function<void()> &clear)
{
    // These signals also fire when code changes the controls, so clear must tolerate several calls
    // in a row.
    for (TAgeBoundControls *age : {lower, upper}) {
        QObject::connect(age->Offset, &QComboBox::currentIndexChanged, form, [clear] { clear(); });
        QObject::connect(age->Amount, &QLineEdit::textChanged, form, [clear] { clear(); });
        QObject::connect(age->Unit, &QComboBox::currentIndexChanged, form, [clear] { clear(); });
    }
}

void ScaleAnalysWindow(QWidget *form, TMainForm &mainForm)
{
    auto *scaler = new TScaler(form);
    scaler->OnScale = ScalerSettingsHandler(
        TScalerSettings{mainForm.Settings().ScalerActive, mainForm.Settings().ScalerPercent});
    scaler->Loaded();
}

void AnalysWindowActivated(TMainForm &mainForm)
{
    mainForm.FindEnabled = true;
    mainForm.UpdateMenuItems();
}

void AnalysWindowClosing(TMainForm &mainForm)
{
    mainForm.SetNavigatorSource(nullptr);
    mainForm.FindIncremental = false;
}

bool AnalysDateMissing(const TDateEdit *edit)
{
    return edit->text().trimmed().isEmpty() || !edit->GetDate().isValid();
}

void RunAnalysSnapshot(QWidget *form, TMainForm &mainForm, bool &busy, const QString &title, int periods,
                       const TAnimalSelection &selection, MemDataSet &rows, const QDate &start,
                       const QDate &end, const std::function<void()> &done)
{
    // Set before processEvents, which can deliver a second click on the calculate button; the
    // window's handler tests the flag and returns.
    busy = true;
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The inner block destroys the progress window before the cursor is restored and busy is
        // released.
        TGaugeProgressDlg progress(form);
        progress.setWindowTitle(title);
        progress.LabelInfo->clear();
        progress.LabelGauge->setText(QStringLiteral("Beräknar..."));
        if (BuildAnimalSnapshot(mainForm.Settings().Db().HerdConnection(), periods, selection, rows, start, end,
                                &progress))
            done();
    }
    QApplication::restoreOverrideCursor();
    busy = false;
}

} // namespace Flinta
