/*
 * Lets the user choose the occupancy chart's kind and categories, and stores the choice with the
 * plan variables. The constructor builds the widgets, connects them and then fills them from the
 * stored values; showCategories keeps the check boxes in step with the chosen kind, and accept
 * writes everything back in one call. The category index links the boxes, the stored flags and the
 * flag columns, so these must keep one order.
 */
#include "Belchins.h"

#include "BelplanTables.h"
#include "GlobalsSql.h"
#include "LumoHtmlHelp.h"
#include "OkCancelRow.h"
#include "ProgramMessageBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Dravell {

namespace {

const char *const CategoryBoxNames[6][2] = {
    {"CheckBoxMjk", "Mjölkande kor"},  {"CheckBoxSin", "Sinkor"},
    {"CheckBoxDr", "Dräktiga kvigor"}, {"CheckBoxKalv", "Kalvande djur (kor + kvigor)"},
    {"CBInsKvig", "Inseminerade kvigor"}, {"CBEInsKvig", "Ej inseminerade kvigor"},
};

} // namespace

TBelChartInst::TBelChartInst(const QSqlDatabase &herd, QWidget *parent) : QDialog(parent), m_herd(herd)
{
    setObjectName(QStringLiteral("BelChartInst"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *kind = new QGroupBox(QStringLiteral("Diagramtyp"), this);
    auto *kindColumn = new QVBoxLayout(kind);
    RadioButtonTotal = new QRadioButton(QStringLiteral("Total beläggning"), kind);
    RadioButtonOverUnder = new QRadioButton(QStringLiteral("Över/Underbeläggning"), kind);
    RadioButtonTotal->setObjectName(QStringLiteral("RadioButtonTotal"));
    RadioButtonOverUnder->setObjectName(QStringLiteral("RadioButtonOverUnder"));
    kindColumn->addWidget(RadioButtonTotal, 0, Qt::AlignLeft);
    kindColumn->addWidget(RadioButtonOverUnder, 0, Qt::AlignLeft);
    auto *categories = new QVBoxLayout;
    for (int i = 0; i < 6; ++i) {
        CategoryBoxes[i] = new QCheckBox(QString::fromUtf8(CategoryBoxNames[i][1]), kind);
        CategoryBoxes[i]->setObjectName(QString::fromLatin1(CategoryBoxNames[i][0]));
        categories->addWidget(CategoryBoxes[i], 0, Qt::AlignLeft);
    }
    kindColumn->addLayout(categories);

    auto *buttons = NewOkCancelHelpRow(this, OKBtn, CancelBtn, HelpBtn, HelpContext);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(kind);
    layout->addLayout(buttons);
    // The dialog stays at its size hint, so it grows and shrinks when showCategories shows or
    // hides the boxes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Help::BindF1(this, HelpContext);

    // Either button, checked by the user or below, shows or hides the categories.
    connect(RadioButtonTotal, &QRadioButton::toggled, this, &TBelChartInst::showCategories);
    const TBelPlanVariables v = ReadPlanVariables(m_herd);
    (v.ChartType == 0 ? RadioButtonTotal : RadioButtonOverUnder)->setChecked(true);
    for (int i = 0; i < 6; ++i)
        CategoryBoxes[i]->setChecked(v.ChartShow[i]);
    // Needed although the signal is connected: when the stored kind is over/under,
    // RadioButtonTotal goes from unchecked to unchecked and emits no toggled.
    showCategories();
}

void TBelChartInst::showCategories()
{
    for (QCheckBox *box : CategoryBoxes)
        box->setVisible(RadioButtonOverUnder->isChecked());
}

void TBelChartInst::accept()
{
    std::vector<std::pair<const char *, QVariant>> columns{{"BCHTYP", RadioButtonTotal->isChecked() ? 0 : 1}};
    for (int i = 0; i < 6; ++i)
        columns.emplace_back(BelChartFlagColumns[i], GlobalsSql::Flag(CategoryBoxes[i]->isChecked()));
    // If the write throws, the message is shown and the dialog stays open with the user's choices;
    // QDialog::accept is reached after a successful write.
    try {
        WritePlanVariables(m_herd, columns);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return;
    }
    QDialog::accept();
}

} // namespace Dravell
