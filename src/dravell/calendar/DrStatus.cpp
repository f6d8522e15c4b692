/*
 * Offers the answers of a pregnancy check as one exclusive choice and gives back the chosen code.
 * The constructor creates the radio buttons and files them in Buttons by code. SetDrStatus marks
 * the button for a stored code and keeps that code in m_code, which GetDrStatus weighs against the
 * selection. Until SetDrStatus has run, no button is checked.
 */
#include "DrStatus.h"

#include "LumoHtmlHelp.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Dravell {

TDrStatusDlg::TDrStatusDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DrStatusDlg"));
    setWindowTitle(QStringLiteral("Dräktighetsstatus"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    // The buttons sit under three parents (the dialog and two boxes), and Qt's own exclusiveness
    // reaches only siblings, so this group is what makes them one choice.
    auto *group = new QButtonGroup(this);
    const auto button = [&](int code, const char *caption, QWidget *parentWidget) {
        auto *radio = new QRadioButton(QString::fromUtf8(caption), parentWidget);
        radio->setObjectName(QStringLiteral("Status%1").arg(code));
        group->addButton(radio, code);
        Buttons[code] = radio;
        return radio;
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(button(0, "Uppgift &saknas", this));
    auto *examined = new QGroupBox(QStringLiteral("Undersökt"), this);
    auto *examinedLayout = new QVBoxLayout(examined);
    examinedLayout->addWidget(button(1, "&Ej dräktig", examined));
    examinedLayout->addWidget(button(2, "&Dräktig", examined));
    examinedLayout->addWidget(button(3, "D&räktig?", examined));
    auto *notExamined = new QGroupBox(QStringLiteral("Ej undersökt"), this);
    auto *notExaminedLayout = new QVBoxLayout(notExamined);
    notExaminedLayout->addWidget(button(21, "Ej dr&äktig", notExamined));
    notExaminedLayout->addWidget(button(22, "Drä&ktig", notExamined));
    layout->addWidget(examined);
    layout->addWidget(notExamined);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    QPushButton *help = buttons->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    layout->addWidget(buttons);
}

void TDrStatusDlg::SetDrStatus(int code)
{
    m_code = code;
    // The last digit of a detailed code picks its button: 42 shows as 2, 53 as 3. Codes 21 and 22
    // have buttons of their own and must not be cut down.
    const int shown = code > 30 ? code % 10 : code;
    for (auto &[buttonCode, radio] : Buttons) {
        // A button group keeps one button checked; it lets go only while not exclusive.
        radio->group()->setExclusive(false);
        radio->setChecked(buttonCode == shown);
        radio->group()->setExclusive(true);
    }
}

int TDrStatusDlg::GetDrStatus() const
{
    int selected = 0;
    for (const auto &[code, radio] : Buttons)
        if (radio->isChecked())
            selected = code;
    // With 42 stored and button 2 still selected, 42 % 10 is 2 and 42 is returned. Picking 3
    // returns 3, and picking 22 returns 22, because the whole button code is compared.
    if (m_code > 30 && m_code != selected && m_code % 10 == selected)
        return m_code;
    return selected;
}

} // namespace Dravell
