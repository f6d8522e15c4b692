#pragma once
// "Skrivar&inställning..." of a program's main menu: the page set-up of the printer that
// reports print on. The texts about the printer are here too, so that every window that
// names it says the same.
#include <QString>

class QWidget;

// What a window says where the system has no printer.
QString NoPrinterText();

// The printer's set-up dialog over the system's default printer; with no printer
// installed the farmer is told so (NoPrinterText) instead of seeing nothing happen.
void ShowPrinterSetup(QWidget *parent);
