/*
 * Shows a status text and a progress bar while a result file is read into the database.
 * ReadAdisFile runs a TAdisUpdate on the herd connection and ties its callbacks to the window,
 * which opens itself when the start callback comes. The caller hides the window afterwards.
 */
#include "IsoUppd.h"

#include "DbDef.h"
#include "Globals.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace Flinta {

TIsoUppdDlg::TIsoUppdDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IsoUppdDlg"));
    setWindowTitle(QStringLiteral("Uppdaterar från extern mjölkutrustning"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(ProgressBar1);
    setMinimumWidth(360);
}

bool TIsoUppdDlg::ReadAdisFile(const QString &fileName, bool handheld, bool individual, bool afterMorning,
                               bool handheldYields, int &largestMilkings)
{
    if (!Globals)
        return false;
    TAdisUpdate update(Globals->Db().HerdConnection());
    update.OnStart = [this] {
        lblStatus->setText(QStringLiteral("Inläsning av poster..."));
        ProgressBar1->setValue(0);
        show();
        // repaint draws at once instead of waiting for the event loop, so the window is visible
        // while Run is still working.
        repaint();
    };
    update.OnProgress = [this](int percent) {
        ProgressBar1->setValue(percent);
        ProgressBar1->repaint();
    };
    update.AfterRow = AfterRow;
    const bool done = update.Run(fileName, {handheld, individual, afterMorning, handheldYields}, largestMilkings);
    // The skipped lines are copied before the result is returned, because update and its list end
    // with this method.
    SkippedLines = update.Skipped;
    return done;
}

} // namespace Flinta
