#pragma once
// Form 806, "BETÄCKNINGSRAPPORT": the natural services, free matings, embryo transfers and
// pregnancy checks of a herd in a recording scheme, under the first A806 header.
#include "PaperFormFrame.h"

namespace Ferbo {

class TForm806 : public TPaperForm {
public:
    explicit TForm806(QStringList sendingText);

protected:
    void PrintPass() override;
    void PrintPageFooter() override { PrintDateAndSignature(); }

private:
    void printHeaderBlock();
    void printRow(const QString &line);

    QStringList m_headers;
};

class TBetr806Form : public TPaperFormWindow {
public:
    explicit TBetr806Form(TGlobals &globals, QWidget *owner = nullptr);
};

} // namespace Ferbo
