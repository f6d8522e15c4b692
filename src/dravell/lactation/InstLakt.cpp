/*
 * Lets the user pick which calving groups the lactation chart shows and which quantity it plots.
 * The constructor fills the controls from the settings stored in the herd database, and accept()
 * writes them back there. Nothing is handed to the opener directly: it reads the settings from the
 * database again once the dialog has closed.
 */
#include "InstLakt.h"

#include "LumoHtmlHelp.h"
#include "MedlaktData.h"
#include "OkCancelRow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Dravell {

TInstLaktDlg::TInstLaktDlg(const QSqlDatabase &herd, QWidget *parent) : QDialog(parent), m_herd(herd)
{
    setObjectName(QStringLiteral("InstLaktDlg"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Help::BindF1(this, HelpContext);

    auto *groups = new QVBoxLayout;
    const char *groupCaptions[3] = {"1:a kalvare", "2:a kalvare", ">= 3:e kalvare"};
    for (int i = 0; i < 3; ++i) {
        GroupBoxes[i] = new QCheckBox(QString::fromUtf8(groupCaptions[i]), this);
        GroupBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        groups->addWidget(GroupBoxes[i], 0, Qt::AlignLeft);
    }
    auto *sort = new QGroupBox(QStringLiteral("Sort"), this);
    auto *sortColumn = new QVBoxLayout(sort);
    // Types run from 1 to 3 while the arrays start at 0, hence type - 1. The captions come from
    // the same function as the chart's axis title, so the two agree.
    for (int type = 1; type <= 3; ++type) {
        SortButtons[type - 1] = new QRadioButton(LactChartAxisTitle(type), sort);
        sortColumn->addWidget(SortButtons[type - 1], 0, Qt::AlignLeft);
    }
    auto *body = new QHBoxLayout;
    body->addLayout(groups);
    body->addWidget(sort);
    auto *buttons = NewOkCancelHelpRow(this, OKBtn, CancelBtn, HelpBtn, HelpContext);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const TLactChartSettings settings = ReadLactChartSettings(herd);
    for (int i = 0; i < 3; ++i)
        GroupBoxes[i]->setChecked(settings.Shown[i]);
    // A stored type outside 1 to 3 would index past the array, so it leaves the three buttons
    // unchecked.
    if (settings.Type >= 1 && settings.Type <= 3)
        SortButtons[settings.Type - 1]->setChecked(true);
}

void TInstLaktDlg::accept()
{
    TLactChartSettings settings;
    // Type 1 stands if no button is checked. With the third button checked, i is 2 and the type
    // becomes 3.
    settings.Type = 1;
    for (int i = 0; i < 3; ++i) {
        settings.Shown[i] = GroupBoxes[i]->isChecked();
        if (SortButtons[i]->isChecked())
            settings.Type = i + 1;
    }
    try {
        WriteLactChartSettings(m_herd, settings);
    } catch (const std::exception &) {
        // What the chart cannot store it shows as it always does: all groups as milk kg.
        try {
            WriteLactChartSettings(m_herd, TLactChartSettings());
        } catch (const std::exception &) {
        }
    }
    QDialog::accept();
}

} // namespace Dravell
