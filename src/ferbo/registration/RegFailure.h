#pragma once
// How a registration of the barn journal fails: the step codes of its writers and of the
// set-up control, the message that names the step, the silent abort that ends a press
// after that message, and the general message of an unexpected failure.
#include <QString>

#include <exception>

namespace Ferbo {

// The steps a failed update names, so that support can tell where it stopped.
enum class TRegStep {
    Regdlg010, // purchase and opening balance writer
    Regdlg020, // the birth write
    Regdlg030, // departure writer
    Regdlg040, // temporarily-out writer
    Regdlg050, // return writer
    Upplagg010, // journal row with other values
    Upplagg020, // journal row missing
    Upplagg030, // calving queue row missing
    Upplagg040, // queue row missing
    Upplagg050, // animal-register row missing
    Upplagg070, // calf missing among the calvings
};

// "Regdlg-010" ... "UpplaggKontroll-070".
QString RegStepCode(TRegStep step);
// "Fel har uppstått vid uppdatering. Programläge "<code>". Kontakta Kundsupport ..."
QString ProgramLageMessage(TRegStep step);
// The message of a failure the press did not expect, with the program's title.
QString UpdateFailureMessage(const QString &applicationTitle);

// Ends a press after its message has been shown: the press rolls back and says nothing
// more of its own than the general failure message.
class TRegistrationAbort : public std::exception {
public:
    const char *what() const noexcept override { return "registration aborted"; }
};

} // namespace Ferbo
