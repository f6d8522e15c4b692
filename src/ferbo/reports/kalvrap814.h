#pragma once
// Form 814, "KALVNINGS- OCH FÖRFLYTTNINGSRAPPORT": the calvings, departures and purchases
// of a herd in a recording scheme, each in a block of its own under the first A814 header.
#include "PaperFormFrame.h"

namespace Ferbo {

class TForm814 : public TPaperForm {
public:
    explicit TForm814(QStringList sendingText);

protected:
    void PrintPass() override;
    // The page header at most once per page; the footer lets the next page have its own.
    void PrintPageHeader() override;
    void PrintPageFooter() override;

private:
    enum TBlock { Calvings, Departures, Purchases };
    void printHeaderBlock();
    void printBlockTitle(const QString &title, double width);
    void printHeadings(TBlock block);
    void printRow(TBlock block, const QString &line);

    QStringList m_headers, m_calvings, m_departures, m_purchases;
    bool m_headerPrinted = false;
};

class TKalvRapp814Form : public TPaperFormWindow {
public:
    explicit TKalvRapp814Form(TGlobals &globals, QWidget *owner = nullptr);
};

} // namespace Ferbo
