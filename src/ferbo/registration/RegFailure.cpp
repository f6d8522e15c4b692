/*
 * Turns the step at which an update stopped into a support code, and builds the two Swedish
 * failure texts shown to the user. The message that names a step takes its code from RegStepCode,
 * while the general one takes just the program's title.
 */
#include "RegFailure.h"

namespace Ferbo {

QString RegStepCode(TRegStep step)
{
    switch (step) {
    case TRegStep::Regdlg010: return QStringLiteral("Regdlg-010");
    case TRegStep::Regdlg020: return QStringLiteral("Regdlg-020");
    case TRegStep::Regdlg030: return QStringLiteral("Regdlg-030");
    case TRegStep::Regdlg040: return QStringLiteral("Regdlg-040");
    case TRegStep::Regdlg050: return QStringLiteral("Regdlg-050");
    case TRegStep::Upplagg010: return QStringLiteral("UpplaggKontroll-010");
    case TRegStep::Upplagg020: return QStringLiteral("UpplaggKontroll-020");
    case TRegStep::Upplagg030: return QStringLiteral("UpplaggKontroll-030");
    case TRegStep::Upplagg040: return QStringLiteral("UpplaggKontroll-040");
    case TRegStep::Upplagg050: return QStringLiteral("UpplaggKontroll-050");
    case TRegStep::Upplagg070: return QStringLiteral("UpplaggKontroll-070");
    }
    // Reached for a value outside the enumerators, which gets an empty code. Leaving out a default
    // lets a compiler warn when a new step has no code.
    return QString();
}

QString ProgramLageMessage(TRegStep step)
{
    // With TRegStep::Regdlg020 the text reads Programläge "Regdlg-020", the quotes included.
    return QStringLiteral("Fel har uppstått vid uppdatering. Programläge \"") + RegStepCode(step)
        + QStringLiteral("\"")
        + QStringLiteral(". Kontakta Kundsupport och försök beskriva så noga som möjligt det du gjorde omedelbart innan felet uppstod!");
}

QString UpdateFailureMessage(const QString &applicationTitle)
{
    return QStringLiteral("Fel har uppstått vid uppdatering. Stäng omedelbart ") + applicationTitle
        + QStringLiteral(" utan att göra några fler registreringar (OBS MYCKET VIKTIGT). ")
        + QStringLiteral("Gör därefter omstart av datorn och försök igen. Om felet kvarstår kontakta Kundsupport!");
}

} // namespace Ferbo
