#pragma once
// Flinta's report forms are the suite's window "Utskriftstatus" (ReportStatusWindow.h),
// their status label named lblStatus.
#include "ReportStatusWindow.h"

namespace Flinta {

class TReportStatusForm : public TReportStatusWindow {
    Q_OBJECT
public:
    QLabel *const lblStatus;

protected:
    TReportStatusForm(const QString &objectName, QWidget *parent)
        : TReportStatusWindow(objectName, QStringLiteral("lblStatus"), parent), lblStatus(StatusLabel)
    {
    }
};

} // namespace Flinta
