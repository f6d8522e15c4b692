/*
 * Puts together a small prompt for a production-place number: a locked "SE" box, an edit for the
 * digits and the OK, cancel and help buttons. The validator and the key filter both keep the edit
 * numeric, and the text-changed handler allows OK only while the edit holds something. The dialog
 * stores nothing itself; the number stays in the public Edit2.
 */
#include "nylev.h"

#include "ExtUtils.h"
#include "LumoHtmlHelp.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace Ferbo {

TNyLevDlg::TNyLevDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NyLevDlg"));
    setWindowTitle(QStringLiteral("Ny leverantör/mottagare"));
    Help::BindF1(this, HelpContext);
    auto *se = new QLineEdit(QStringLiteral("SE"), this);
    se->setEnabled(false);
    se->setMaximumWidth(40);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(6);
    // The pattern also accepts an empty edit, so the digits can be erased. The validator covers
    // pasted text, which the key filter does not see.
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit2));
    Edit2->installEventFilter(this);
    auto *label = new QLabel(QStringLiteral("Nr:"), this);
    label->setBuddy(Edit2);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    // OK has to start disabled here, because textChanged does not fire until the text first
    // changes.
    OKBtn->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("Avbryt"), this);
    auto *help = new QPushButton(QStringLiteral("&Hjälp"), this);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    connect(Edit2, &QLineEdit::textChanged, this, [this](const QString &text) { OKBtn->setEnabled(!IsBlank(text)); });

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(se);
    row->addWidget(new QLabel(QStringLiteral("-"), this));
    row->addWidget(Edit2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    Edit2->setFocus();
}

bool TNyLevDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Control characters up to 31 pass through, so Backspace (8) and Enter (13) keep working.
        // A letter such as "a" (97) beeps and is swallowed before the edit sees it.
        if (!text.isEmpty() && text.at(0).unicode() > 31 && !(text.at(0) >= u'0' && text.at(0) <= u'9')) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Ferbo
