/*
 * Builds a modal note in code and reports whether its box was left unticked. Nothing here stores
 * that choice: the caller sets the text, runs the dialog and then asks ShowAgain.
 */
#include "MsgDontShowAgain.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ferbo {

TMsgDontShowAgainDlg::TMsgDontShowAgainDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MsgDontShowAgainDlg"));
    setWindowTitle(QStringLiteral("Information"));
    setModal(true);
    lblMsg = new QLabel;
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblMsg->setMinimumWidth(360);
    chbDontShowAgain = new QCheckBox(QStringLiteral("&Visa inte detta meddelande igen"));
    chbDontShowAgain->setObjectName(QStringLiteral("chbDontShowAgain"));
    btnOk = new QPushButton(QStringLiteral("OK"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // The label, box and button are made without a parent; putting them in the dialog's layout
    // makes them its children, which it then deletes.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    auto *row = new QHBoxLayout;
    row->addWidget(chbDontShowAgain);
    row->addStretch();
    row->addWidget(btnOk);
    layout->addLayout(row);
}

void TMsgDontShowAgainDlg::SetMessage(const QString &text) { lblMsg->setText(text); }

// Reads the live box, so ask while the dialog object still exists.
bool TMsgDontShowAgainDlg::ShowAgain() const { return !chbDontShowAgain->isChecked(); }

} // namespace Ferbo
