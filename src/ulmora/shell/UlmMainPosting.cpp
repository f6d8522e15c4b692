// The posting road of the main window: the open windows close, the milk data to use is
// chosen when milk rows wait, the reporter is asked for, and the progress dialog posts.
#include "UlmMainForm.h"

#include "FdmUlmor.h"
#include "PostToYrDlg.h"
#include "UlmGlobals.h"
#include "YrUppdDlg.h"
#include "inrapp.h"

#include <QRadioButton>

namespace Ulmora {

void TMainForm::FuncUpdateClick()
{
    if (!m_dmu || !CloseTaggedChildren())
        return;
    m_globals.LoadTechnicianNumbers();
    int sevenDayKind = ekMilkAverage, individualKind = ekIndividualMilking;
    const int sevenDayRows = m_dmu->CountImported(sevenDayKind, isComplete);
    const int individualRows = m_dmu->CountImported(individualKind, isComplete);
    bool sevenDay = false, individual = false, afterEvening = false;
    bool go = true;
    if (sevenDayRows > 0 || individualRows > 0) {
        TYrUppdDlg choice(sevenDayRows > 0, individualRows > 0, this);
        go = choice.exec() == QDialog::Accepted;
        sevenDay = choice.rbnMjk7Dygn->isChecked();
        individual = choice.rbnMjkInd->isChecked();
        afterEvening = choice.ImportTimeIndex() == 0;
    }
    if (go) {
        TInRappDlg reporter(this);
        reporter.setWindowTitle(QStringLiteral("Uppgiftslämnare"));
        if (reporter.exec() == QDialog::Accepted) {
            m_globals.Reporter = reporter.GetReporter();
            TPostToYrDlg posting(*m_dmu, m_globals, this);
            posting.SetMilkChoice(sevenDay, individual, afterEvening);
            posting.exec();
        }
    }
    // The rows the run left erroneous open in the correction window.
    OpenCorrectionWhenPending();
    UpdateMenuState();
}

} // namespace Ulmora
