/*
 * Lays out the options dialog for the observation lists as a grid: one row per event with its day
 * limits in up to three columns, then a row for the horizon. Every input is created under the name
 * of its option field, and the values are loaded once all of them exist. The selected report
 * decides last how the controls are activated.
 */
#include "ObsLiDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace Dravell {

TObsListDlg::TObsListDlg(int report, QWidget *parent)
    : TListOptionsDlg(QStringLiteral("ObsListDlg"), QStringLiteral("Villkor för utskrift av händelser"), HelpContext,
                      report, parent)
{
    // Column 0 holds the row captions, so the three animal headings start at 1.
    int column = 1;
    for (const char *heading : {"Äldre kor", "1:a kalvare", "Sem kvigor"})
        m_grid->addWidget(new QLabel(QString::fromUtf8(heading), GroupBox), 0, column++);
    // Day fields in the columns KO, FK, KV; a field a row lacks leaves its column empty.
    const auto days = [this](const char *ko, const char *fk, const char *kv, double top) {
        // The list always has three widgets. An empty one stands in for a missing field, so the
        // fields stay under the right heading: the service row has no limit for heifers.
        QList<QWidget *> values;
        for (const char *field : {ko, fk, kv})
            values << (field ? static_cast<QWidget *>(number(QString::fromLatin1(field), top))
                             : static_cast<QWidget *>(new QWidget(GroupBox)));
        return values;
    };
    addRow(QStringLiteral("&Seminering (dagar efter kalvning):"), QStringLiteral("UTSEMINKO"),
           days("ANDAKINSKO", "ANDAKINSFK", nullptr, 150));
    addRow(QStringLiteral("&Omseminering"), QStringLiteral("UTOMSEMIN"), {});
    addRow(QStringLiteral("&Dräktighetsundersökning (dagar efter ins):"), QStringLiteral("UTDRUND"),
           days("ANDADRUNKO", "ANDADRUNFK", "ANDADRUNKV", 99));
    addRow(QStringLiteral("Ned&trappning (dagar före sinläggning):"), QStringLiteral("UTNEDTR"),
           days("ANDANEDKO", "ANDANEDFK", nullptr, 999));
    addRow(QStringLiteral("Sin&läggning (dagar före kalvning):"), QStringLiteral("UTSINL"),
           days("ANDASINKO", "ANDASINFK", nullptr, 99));
    addRow(QStringLiteral("Till&vänjningsutfodring (dagar före kalvning):"), QStringLiteral("UTTILLV"),
           days("ANDATILLKO", "ANDATILLFK", "ANDATILLKV", 99));
    addRow(QStringLiteral("&Kalvning"), QStringLiteral("UTKALV"), {});

    // The horizon of every list, always shown.
    const int row = m_grid->rowCount();
    auto *horizon = new QLabel(QStringLiteral("Skriv hä&ndelser för närmaste:"), GroupBox);
    QLineEdit *horizonDays = number(QStringLiteral("ANDAHEND"), 365);
    // The "&" in the label makes Alt+N jump to the buddy, so the label needs the field assigned
    // here.
    horizon->setBuddy(horizonDays);
    m_grid->addWidget(horizon, row, 0);
    m_grid->addWidget(horizonDays, row, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("dagar"), GroupBox), row, 2);

    // Must follow the last field created, or that field would miss its stored value.
    loadValues();
    // True only for report 0, the list of all requested events, where the choice of events
    // matters.
    AktiveraKontroll(report == 0);
    // The size is fixed last, when the grid holds all its rows; rows added later would not fit.
    setFixedSize(sizeHint());
}

} // namespace Dravell
