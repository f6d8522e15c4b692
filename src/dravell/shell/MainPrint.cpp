// The main window's print command: the print central, opened on the report of the window
// the user works in.
#include "MainForm.h"

#include "PCntrDlg.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace Dravell {

void TMainForm::FilePrintItemClick()
{
    TPrintCentralDlg dialog(this);
    const QMdiSubWindow *active = MdiArea()->activeSubWindow();
    switch (active ? KindOfChild(active->widget()) : TActiveChildKind::None) {
    case TActiveChildKind::CowCalendar:
        dialog.SetReportGroup(2);
        dialog.SelectReport(0);
        break;
    case TActiveChildKind::YoungStockCalendar:
        dialog.SetReportGroup(7);
        dialog.SelectReport(0);
        break;
    case TActiveChildKind::TestMilkingList:
        dialog.SetReportGroup(2);
        dialog.SelectReport(1);
        break;
    case TActiveChildKind::OccupancyPlan:
    case TActiveChildKind::OccupancyChart:
        dialog.SetReportGroup(6);
        dialog.SelectReport(0);
        break;
    default: break;
    }
    dialog.exec();
}

} // namespace Dravell
