/*
 * Sets up the conditions dialog purely through the arguments given to its base class: texts, help
 * context, pairs of a caption and a settings field, and the two period-related fields.
 */
#include "PmrLiDlg.h"

namespace Dravell {

// The UTBPM names and ANBPMMAN are read again by TPmResRappForm, so a renamed field must change
// there too.
TPmResListDlg::TPmResListDlg(QWidget *parent)
    : TTestMilkingOptionsDlg(QStringLiteral("PmResListDlg"),
                             QStringLiteral("Villkor för Besättningens provmjölkningsuppgifter"), HelpContext,
                             QStringLiteral("Innehåll i rapport"),
                             {{QStringLiteral("&Årsavkastning"), QStringLiteral("UTBPMAVK")},
                              {QStringLiteral("&Ureahalt"), QStringLiteral("UTBPMUREA")},
                              {QStringLiteral("Antal &ins/bet"), QStringLiteral("UTBPMINSBE")},
                              {QStringLiteral("Antal &kalvningar"), QStringLiteral("UTBPMKALV")},
                              {QStringLiteral("&Leveransindex"), QStringLiteral("UTBPMLEVIX")},
                              {QStringLiteral("&Provmjölkningsuppgifter"), QStringLiteral("UTBPMPMUPP")}},
                             QStringLiteral("UTBPMPMUPP"), QStringLiteral("ANBPMMAN"), parent)
{
}

} // namespace Dravell
