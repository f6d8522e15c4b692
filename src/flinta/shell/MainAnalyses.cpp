// The commands of the menu "A&nalyser": each opens its window in the work area, or brings
// the open one forward.
#include "Antdekl.h"
#include "Djurkat.h"
#include "Main.h"
#include "RegDialog.h"
#include "RegDjE.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace Flinta {

namespace {

template <typename Form>
void showAnalysisWindow(TMainForm &main, int kind)
{
    // Nothing to do when the active window already is one.
    if (TMainFrame::KindOf(main.ActiveChild()) == kind)
        return;
    for (QMdiSubWindow *sub : main.MdiArea()->subWindowList()) {
        if (TMainFrame::KindOf(sub->widget()) == kind) {
            sub->showMaximized();
            main.MdiArea()->setActiveSubWindow(sub);
            return;
        }
    }
    ShowInWorkArea(main, new Form(main));
}

} // namespace

void TMainForm::AnalysDjurenhetsberItemClick() { showAnalysisWindow<TRegDjeDlg>(*this, ckRegDjeDlg); }
void TMainForm::AnalysAntDeklItemClick() { showAnalysisWindow<TAntDeklDlg>(*this, ckAntDeklDlg); }
void TMainForm::AnalysDjurKatItemClick() { showAnalysisWindow<TDjurkatDlg>(*this, ckDjurkatDlg); }

} // namespace Flinta
