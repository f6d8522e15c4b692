#pragma once
// Form 422, "SEMINRAPPORT": the inseminations of a herd in a recording scheme, one sheet
// per inseminating technician in the text order of their numbers.
#include "PaperFormFrame.h"

namespace Ferbo {

class TForm422 : public TPaperForm {
public:
    explicit TForm422(QStringList sendingText);

protected:
    void PrintPass() override;
    void PrintPageFooter() override;

private:
    // An A422 row with the technician of the header before it.
    struct TRow {
        QString Line;
        QString Technician;
    };
    void printHeaderBlock(const QString &technician);
    void printRow(const QString &line);

    QStringList m_headers;
};

class TSemRappForm : public TPaperFormWindow {
public:
    explicit TSemRappForm(TGlobals &globals, QWidget *owner = nullptr);
};

} // namespace Ferbo
