/*
 * Builds the dialog and ties its buttons to accept and reject, so the caller learns the choice
 * from the dialog's result.
 */
#include "Checkdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

TCheckBoxDlg::TCheckBoxDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CheckBoxDlg"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    GroupBox1 = new QGroupBox(this);
    CheckBox1 = new QCheckBox(GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(CheckBox1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(buttons);
    // Must come before the centring, which works from width() and height(): half of 201 by 105 is
    // 100 by 52.
    setFixedSize(201, 105);
    // In the middle of the window that opens it.
    if (parent) {
        // window() gives the top-level window, whose frame is in screen coordinates; the parent
        // itself may be a widget inside it.
        const QRect frame = parent->window()->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
}

} // namespace Dravell
