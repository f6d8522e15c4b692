/*
 * Builds the dialog in which the farmer picks one recalculation of the average lactation curves,
 * and turns the picked button, its per cent and the ticked calving groups into Result. The
 * constructor fills the fields from the herd's dv_mjkprvar row; accept() checks the figures,
 * stores them and then fills Result. Positions tie the parts together: radio button i stands for
 * choice i + 1, and its per cent sits in field i - 1, because the first button has no figure.
 */
#include "OmLakt.h"

#include "BelplanTables.h"
#include "BesLakt.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "LumoHtmlHelp.h"
#include "OkCancelRow.h"
#include "ProgramMessageBox.h"
#include "SwedishFormat.h"
#include "HerdDialogControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace Dravell {

namespace {

// The order is bound to TLactRecalcChoice, since accept() casts position i to choice i + 1.
// Captions 1 to 3 also name the field in the range message.
const char *const RecalcCaptions[4] = {"Återgå till grunduppgifter", "Höjning/sänkning av hela kurvan, %",
                                       "Sänkning efter 150 dagar i laktationen, %", "Höjning/sänkning av fetthalten, %"};
// A number field: the range message quotes nothing.
constexpr int OmLaktNumberField = 6;
const char *const GroupCaptions[3] = {"Förstakalvare", "Andrakalvare", "Tredjekalvare och äldre kor"};

// A NULL column gives an empty field, unlike a stored 0. With alwaysLowering the stored sign does
// not matter: 5 and -5 both show as a lowering of 5.
QString percentText(const QVariant &value, bool alwaysLowering)
{
    if (value.isNull())
        return QString();
    const double v = alwaysLowering ? -std::fabs(value.toDouble()) : value.toDouble();
    return SwedishFormat::NumberTrimmed(v, 1);
}

} // namespace

// Turns a per cent into a signed fraction: 5 gives 0.05 for the whole curve or the fat, while
// after 150 days both 5 and -5 give -0.05.
double RecalcFactor(TLactRecalcChoice choice, double percent)
{
    return choice == TLactRecalcChoice::After150 ? -std::fabs(percent) / 100 : percent / 100;
}

TOmBerLaktDlg::TOmBerLaktDlg(TGlobals &globals, bool testBasis, QWidget *parent)
    : QDialog(parent), m_globals(globals), m_testBasis(testBasis)
{
    setObjectName(QStringLiteral("OmBerLaktDlg"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Help::BindF1(this, HelpContext);

    auto *grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        RadioButtons[i] = new QRadioButton(QString::fromUtf8(RecalcCaptions[i]), this);
        RadioButtons[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        grid->addWidget(RadioButtons[i], i, 0, Qt::AlignLeft);
        connect(RadioButtons[i], &QRadioButton::clicked, this, &TOmBerLaktDlg::RadioButtonClick);
    }
    uteHSANKHEL = new QLineEdit(this);
    uteHSANK150 = new QLineEdit(this);
    uteHSANKFETT = new QLineEdit(this);
    const QLineEdit *edits[3] = {uteHSANKHEL, uteHSANK150, uteHSANKFETT};
    const char *names[3] = {"uteHSANKHEL", "uteHSANK150", "uteHSANKFETT"};
    for (int i = 0; i < 3; ++i) {
        auto *edit = const_cast<QLineEdit *>(edits[i]);
        edit->setObjectName(QString::fromLatin1(names[i]));
        edit->setMaximumWidth(60);
        TNumberKeyFilter::Install(edit, QStringLiteral(",.-+"));
        // Row i + 1, because row 0 belongs to the restore button, which takes no figure.
        grid->addWidget(edit, i + 1, 1);
    }
    lblGroups = new QLabel(QStringLiteral("Utför ändringarna på:"), this);
    grid->addWidget(lblGroups, 4, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        GroupBoxes[i] = new QCheckBox(QString::fromUtf8(GroupCaptions[i]), this);
        GroupBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        grid->addWidget(GroupBoxes[i], 5 + i, 0, 1, 2, Qt::AlignLeft);
    }
    auto *buttons = NewOkCancelHelpRow(this, OKBtn, CancelBtn, HelpBtn, HelpContext);
    BtnUnderlag = new QPushButton(QStringLiteral("Underlag..."), this);
    BtnUnderlag->setObjectName(QStringLiteral("BtnUnderlag"));
    BtnUnderlag->setAutoDefault(false);
    connect(BtnUnderlag, &QPushButton::clicked, this, &TOmBerLaktDlg::BtnUnderlagClick);
    buttons->insertWidget(0, BtnUnderlag);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    try {
        const QVariantList v = ReadMjkPrVar(
            globals.Db().HerdConnection(),
            {QStringLiteral("HSANKHEL"), QStringLiteral("HSANK150"), QStringLiteral("HSANKFETT"),
             QStringLiteral("HSANKLAKT1"), QStringLiteral("HSANKLAKT2"), QStringLiteral("HSANKLAKT3")});
        // The values come in the order of the column list: three per cents, then the three group
        // flags from index 3.
        uteHSANKHEL->setText(percentText(v[0], false));
        uteHSANK150->setText(percentText(v[1], true));
        uteHSANKFETT->setText(percentText(v[2], false));
        for (int i = 0; i < 3; ++i)
            GroupBoxes[i]->setChecked(TGlobals::SettingFlag(v[3 + i]));
    } catch (const std::exception &) {
        // The dialog opens with empty figures and no group chosen.
    }
    // No button has been checked yet, so this call leaves the groups enabled.
    RadioButtonClick();
}

// Disabling the boxes keeps their ticks, and accept() still stores them and hands them over with
// the restore choice.
void TOmBerLaktDlg::RadioButtonClick()
{
    const bool groups = !RadioButtons[0]->isChecked();
    lblGroups->setEnabled(groups);
    for (QCheckBox *box : GroupBoxes)
        box->setEnabled(groups);
}

void TOmBerLaktDlg::BtnUnderlagClick()
{
    // On a false return this dialog stays open and Result is unchanged.
    if (!ExecBesLaktDlg(this, m_globals, m_testBasis ? 1 : 0))
        return;
    // Result has to be filled before reject() closes the dialog. The return code is then Rejected,
    // so a caller that looks at the code alone would miss the reload.
    Result = TLactRecalc();
    Result.Choice = TLactRecalcChoice::Reload;
    QDialog::reject();
}

// Nothing is stored until the three fields have passed, so a refused figure leaves the herd's row
// as it was. A field is checked even when its radio button is not the chosen one, because the
// three per cents are stored together.
void TOmBerLaktDlg::accept()
{
    QLineEdit *edits[3] = {uteHSANKHEL, uteHSANK150, uteHSANKFETT};
    const char *columns[3] = {"HSANKHEL", "HSANK150", "HSANKFETT"};
    std::array<QVariant, 3> percents;
    for (int i = 0; i < 3; ++i) {
        const QString text = edits[i]->text().trimmed();
        double value = 0;
        if (text.isEmpty())
            continue;
        if (!SwedishFormat::ParseNumber(text, value) || std::fabs(value) >= 100) {
            ShowMessageBox(FormatRangeError(text, QString::fromUtf8(RecalcCaptions[i + 1]), QStringLiteral("-99,9"),
                                            QStringLiteral("99,9"), OmLaktNumberField),
                           mtInformation, mbOK);
            edits[i]->setFocus();
            // Returning without QDialog::accept() keeps the dialog open at the refused field.
            return;
        }
        // An empty field never gets here: its QVariant stays null for storing and counts as 0 in
        // the factor.
        percents[i] = value;
    }
    std::vector<std::pair<const char *, QVariant>> stored;
    // The per cent after 150 days is passed on with the sign as typed; percentText and
    // RecalcFactor make it a lowering when it is shown or used.
    for (int i = 0; i < 3; ++i)
        stored.emplace_back(columns[i], percents[i]);
    stored.emplace_back("HSANKLAKT1", GlobalsSql::Flag(GroupBoxes[0]->isChecked()));
    stored.emplace_back("HSANKLAKT2", GlobalsSql::Flag(GroupBoxes[1]->isChecked()));
    stored.emplace_back("HSANKLAKT3", GlobalsSql::Flag(GroupBoxes[2]->isChecked()));
    try {
        WritePlanVariables(m_globals.Db().HerdConnection(), stored);
    } catch (const std::exception &) {
        // The choice is handed over all the same.
    }
    Result = TLactRecalc();
    // With the third button checked, i is 2: the choice becomes After150 and the figure comes from
    // percents[1], so a typed 10 gives the factor -0.1. With no button checked, Choice stays None
    // and the dialog is still accepted.
    for (int i = 0; i < 4; ++i) {
        if (!RadioButtons[i]->isChecked())
            continue;
        Result.Choice = TLactRecalcChoice(i + 1);
        if (i > 0)
            Result.Factor = RecalcFactor(Result.Choice, percents[i - 1].toDouble());
    }
    for (int i = 0; i < 3; ++i)
        Result.Apply[i] = GroupBoxes[i]->isChecked();
    QDialog::accept();
}

} // namespace Dravell
