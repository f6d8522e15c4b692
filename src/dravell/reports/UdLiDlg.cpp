#include "UdLiDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace Dravell {

TUdListDlg::TUdListDlg(QWidget *parent)
    : TReportOptionsDlg(QStringLiteral("UdListDlg"), QStringLiteral("Villkor för utskrift av ungdjurslistor"), HelpContext,
                        QStringLiteral("Utskriftskriterier"), false, parent)
{
    auto *grid = new QGridLayout(GroupBox);
    const auto label = [this](const QString &text) { return new QLabel(text, GroupBox); };
    QLabel *horizon = label(QStringLiteral("Skriv hä&ndelser för närmaste:"));
    QLineEdit *days = number(QStringLiteral("ANDAHENDUD"), 999);
    horizon->setBuddy(days);
    grid->addWidget(horizon, 0, 0, 1, 2);
    grid->addWidget(days, 0, 2);
    grid->addWidget(label(QStringLiteral("dagar")), 0, 3);

    grid->addWidget(label(QStringLiteral("Kvigor för ins/bet (ålder i månader):")), 1, 0, 1, 4);
    grid->addWidget(label(QStringLiteral("Från")), 2, 2);
    grid->addWidget(label(QStringLiteral("Till")), 2, 3);
    grid->addWidget(number(QStringLiteral("FMANINSKV"), 99), 3, 2);
    grid->addWidget(number(QStringLiteral("TMANINSKV"), 99), 3, 3);

    grid->addWidget(label(QStringLiteral("Slaktlista (ålder i månader):")), 4, 0, 1, 4);
    grid->addWidget(label(QStringLiteral("Från")), 5, 2);
    grid->addWidget(label(QStringLiteral("Till")), 5, 3);
    const std::pair<const char *, const char *> windows[] = {
        {"Kvigor", "SLLKV"}, {"Tjurar", "SLLTJ"}, {"Stutar", "SLLST"}};
    int row = 6;
    for (const auto &[caption, suffix] : windows) {
        grid->addWidget(label(QString::fromUtf8(caption)), row, 1);
        grid->addWidget(number(QStringLiteral("FMAN") + QString::fromLatin1(suffix), 99), row, 2);
        grid->addWidget(number(QStringLiteral("TMAN") + QString::fromLatin1(suffix), 99), row, 3);
        ++row;
    }
    loadValues();
    setFixedSize(sizeHint());
}

} // namespace Dravell
