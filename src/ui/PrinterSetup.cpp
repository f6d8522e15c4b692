/*
 * Looks for an installed printer first, then runs Qt's modal page set-up dialog over a
 * high-resolution QPrinter, or shows an information message when none is listed.
 */
#include "PrinterSetup.h"

#include "HostServices.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

QString NoPrinterText()
{
    return QStringLiteral("Ingen skrivare är installerad!");
}

void ShowPrinterSetup(QWidget *parent)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        Host::ShowMessageBox(NoPrinterText(), QString(), Host::MbOk | Host::MbIconInformation);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}
