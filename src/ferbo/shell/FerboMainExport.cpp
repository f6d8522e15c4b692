// The main window's command "Export": the sending dialog, then the data module re-read,
// since the export changed the queue and the journal header.
#include "FerboMainForm.h"

#include "FerboData.h"
#include "Sandgr.h"

namespace Ferbo {

void TMainForm::FileExportItemClick()
{
    {
        TSandGrDlg dialog(m_globals, m_data, this);
        dialog.exec();
    }
    if (m_data) {
        try {
            m_data->RefreshTables();
        } catch (const std::exception &) {
        }
    }
}

} // namespace Ferbo
