#include "PrinterSetup.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

void ShowPrinterSetup(QWidget *parent)
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        return;
    QPrinter printer;
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}
