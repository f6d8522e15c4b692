#pragma once
// The page setup of the system's printer, as the programs' "Skrivare..." buttons and
// "Skrivarinställning..." commands show it.
class QWidget;

// Shows the page setup of the default printer modally; nothing when the machine has no
// printer.
void ShowPrinterSetup(QWidget *parent);
