/*
 * Lets the farmer edit the herd's eight occupancy plan parameters and the colour mode, and writes
 * them back on OK. The table ParameterGroups drives the layout: its column indexes put each field
 * at its parameter's place in Edits, so accept() can walk fields 0 to 7 without knowing the group
 * boxes. An unset parameter shows as an empty field, which keeps it apart from a stored 0.
 */
#include "BelInst.h"

#include "BelplanTables.h"
#include "Globals.h"
#include "HerdDialogControls.h"
#include "LumoHtmlHelp.h"
#include "OkCancelRow.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Dravell {

namespace {

// The group boxes, each with two parameters: caption, then label and index into the
// parameter columns for each row.
struct TParameterGroup {
    const char *caption;
    const char *labels[2];
    int columns[2];
};
// The column indexes must cover 0 to 7, once each: a missing one would leave a null pointer in
// Edits, which accept() dereferences. The & marks a shortcut letter, and the letters differ
// between the boxes, so equal labels carry the mark in different places.
const TParameterGroup ParameterGroups[4] = {
    {"Ny dräktighet (dagar efter kalvning)", {"Äld&re kor:", "&1:a kalvare:"}, {0, 1}},
    {"Sinläggning (dagar före kalvning)", {"Ä&ldre kor:", "1:a &kalvare:"}, {2, 3}},
    {"Utgångsdatum (månader från kalvning)", {"K&or:", "K&vigor:"}, {4, 5}},
    {"Ta med \"ej seminerade kvigor\" (fr o m ålder)", {"&Månader:", "&Dagar:"}, {6, 7}},
};

} // namespace

TBelPlanInstDlg::TBelPlanInstDlg(TGlobals &globals, QWidget *parent) : QDialog(parent), m_globals(globals)
{
    setObjectName(QStringLiteral("BelPlanInstDlg"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    const TBelPlanParameters parameters = ReadPlanParameters(herd);
    const bool colour = ReadPlanVariables(herd).ProjColor;

    auto *groups = new QGridLayout;
    for (int g = 0; g < 4; ++g) {
        const TParameterGroup &group = ParameterGroups[g];
        auto *box = new QGroupBox(QString::fromUtf8(group.caption), this);
        auto *form = new QFormLayout(box);
        for (int r = 0; r < 2; ++r) {
            const int column = group.columns[r];
            auto *edit = new QLineEdit(box);
            edit->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(BelPlanParameterColumns[column]));
            // Four characters keep a number at 9999 or below, well within an int.
            edit->setMaxLength(4);
            edit->setFixedWidth(48);
            edit->setAlignment(Qt::AlignRight);
            TNumberKeyFilter::Install(edit, QString(), true);
            if (parameters[column])
                edit->setText(QString::number(*parameters[column]));
            auto *label = new QLabel(QString::fromUtf8(group.labels[r]), box);
            // The buddy makes the label's shortcut letter move the focus to the field.
            label->setBuddy(edit);
            form->addRow(label, edit);
            Edits[column] = edit;
        }
        // Two boxes to a row: g = 2 lands in row 1, column 0.
        groups->addWidget(box, g / 2, g % 2);
    }

    auto *colourBox = new QGroupBox(QStringLiteral("Visning av djurstatus i:"), this);
    colourBox->setObjectName(QStringLiteral("ColorRadioGroup"));
    auto *colourRow = new QHBoxLayout(colourBox);
    ColorButton = new QRadioButton(QStringLiteral("&Färg"), colourBox);
    BlackWhiteButton = new QRadioButton(QStringLiteral("&Svart/vitt"), colourBox);
    colourRow->addWidget(ColorButton);
    colourRow->addWidget(BlackWhiteButton);
    colourRow->addStretch();
    (colour ? ColorButton : BlackWhiteButton)->setChecked(true);

    auto *buttons = NewOkCancelHelpRow(this, OKBtn, CancelBtn, HelpBtn, HelpContext);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(colourBox);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Help::BindF1(this, HelpContext);
}

void TBelPlanInstDlg::accept()
{
    TBelPlanParameters parameters;
    for (int i = 0; i < 8; ++i) {
        const QString text = Edits[i]->text().trimmed();
        // An emptied field is skipped, so its parameter stays unassigned instead of becoming 0.
        if (!text.isEmpty())
            parameters[i] = text.toInt();
    }
    try {
        WritePlanSettings(m_globals.Db().HerdConnection(), parameters, ColorButton->isChecked());
    } catch (const std::exception &error) {
        // Nothing was written; the farmer's values stay in the dialog.
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        // Leaving before QDialog::accept() keeps the dialog open for another try.
        return;
    }
    QDialog::accept();
}

} // namespace Dravell
