// The number-of-tests question of direct communication.
#include "WSAntPrnDlg.h"

#include "GaugeDlg.h"
#include "OkCancelRow.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace Dravell {

TWSAntPrnDlg::TWSAntPrnDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Direktkommunikation"));
    setProperty("helpContext", 88);
    GroupBox1 = new QGroupBox(QStringLiteral("Hämta från dravell"), this);
    Label1 = new QLabel(QStringLiteral("Antal provningar:"), GroupBox1);
    cboAntPrn = new QComboBox(GroupBox1);
    cboAntPrn->addItems({QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("15"), QStringLiteral("25")});
    Label1->setBuddy(cboAntPrn);
    auto *row = new QHBoxLayout(GroupBox1);
    row->addWidget(Label1);
    row->addWidget(cboAntPrn);
    row->addStretch();

    QHBoxLayout *buttons = NewOkCancelRow(this, OKBtn, CancelBtn);
    auto *top = new QVBoxLayout(this);
    top->addWidget(GroupBox1);
    top->addLayout(buttons);
    setFixedSize(sizeHint());
    CenterOnMainWindow(this);
}

void TWSAntPrnDlg::SetCount(int n)
{
    const int index = cboAntPrn->findText(QString::number(n));
    if (index >= 0)
        cboAntPrn->setCurrentIndex(index);
}

int TWSAntPrnDlg::GetCount() const
{
    bool ok = false;
    const int n = cboAntPrn->currentText().toInt(&ok);
    return ok ? n : 3;
}

} // namespace Dravell
