/*
 * Sets up the shared test-milking options dialog purely through constructor arguments: title, help
 * context, group caption, three labels each paired with a key string, and two further keys, the
 * first repeating the third label's.
 */
#include "IduLiDlg.h"

namespace Dravell {

TIndDjUppListDlg::TIndDjUppListDlg(QWidget *parent)
    : TTestMilkingOptionsDlg(QStringLiteral("IndDjUppListDlg"), QStringLiteral("Villkor för individuella djuruppgifter"),
                             HelpContext, QStringLiteral("Innehåll i rapport (kor/sem kv)"),
                             {{QStringLiteral("&Årsavkastning"), QStringLiteral("UTIDUAVK")},
                              {QStringLiteral("&Djuridentitet/härstamning"), QStringLiteral("UTIDUDIH")},
                              {QStringLiteral("&Provmjölkningsuppgifter"), QStringLiteral("UTIDUPMUPP")}},
                             QStringLiteral("UTIDUPMUPP"), QStringLiteral("ANIDUMAN"), parent)
{
}

} // namespace Dravell
