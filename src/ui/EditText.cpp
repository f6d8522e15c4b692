/*
 * Asks for one line of text, which must not be blank, and optionally lets only digits be typed.
 * The caller can set the prompt and the longest length before showing the dialog and reads
 * GetValue() afterwards. Positions are fixed, so SetMaxLength() also has to widen the form and
 * move the buttons.
 */
#include "EditText.h"

#include "GaugeDlg.h"
#include "HostServices.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int BaseWidth = 313, BaseHeight = 97;
constexpr int BevelWidth = 209, EditWidth = 121;
constexpr int ButtonLeft = 225;
} // namespace

TEditTextDlg::TEditTextDlg(QWidget *parent) : QDialog(parent)
{
    setFixedSize(BaseWidth, BaseHeight);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, BevelWidth, 81);
    Label1 = new QLabel(QStringLiteral("Text:"), this);
    Label1->setGeometry(20, 20, BevelWidth - 24, 17);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(20, 44, EditWidth, 23);
    Edit1->setMaxLength(8);
    Edit1->installEventFilter(this);
    Label1->setBuddy(Edit1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry(ButtonLeft, 8, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    CancelBtn->setGeometry(ButtonLeft, 38, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &TEditTextDlg::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TEditTextDlg::reject);
    CenterOnMainWindow(this);
}

void TEditTextDlg::SetPrompt(const QString &text) { Label1->setText(text); }

QString TEditTextDlg::GetValue() const { return Edit1->text(); }

void TEditTextDlg::SetMaxLength(int n)
{
    // Zero or less means no limit set by the caller; 32767 is the ordinary maximum of a QLineEdit.
    n = qBound(0, n, 255);
    Edit1->setMaxLength(n > 0 ? n : 32767);
    // The form grows from 16 characters on: 15 adds nothing, 16 adds 10 pixels and 28 adds 130.
    // Sizes are worked out from the base constants, so repeated calls do not add up.
    const int grow = n >= 16 ? 10 * n - 150 : 0;
    setFixedSize(BaseWidth + grow, BaseHeight);
    Bevel1->resize(BevelWidth + grow, Bevel1->height());
    Edit1->resize(EditWidth + grow, Edit1->height());
    OKBtn->move(ButtonLeft + grow, OKBtn->y());
    CancelBtn->move(ButtonLeft + grow, CancelBtn->y());
}

void TEditTextDlg::accept()
{
    // Spaces alone count as empty, but the text itself is not trimmed: GetValue() returns it as
    // typed.
    if (Edit1->text().trimmed().isEmpty()) {
        Host::ShowMessageBox(Label1->text() + QStringLiteral(" måste anges!"), windowTitle(),
                             Host::MbOk | Host::MbIconInformation);
        Edit1->setFocus();
        return;
    }
    QDialog::accept();
}

bool TEditTextDlg::eventFilter(QObject *o, QEvent *e)
{
    if (o == Edit1 && e->type() == QEvent::KeyPress && DigitsOnly) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Only a single printable character that is not a digit is stopped. Backspace and the
        // arrow keys give no printable text and pass, as do shortcuts with Ctrl or Alt.
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.size() == 1 && t.at(0).isPrint() &&
            !t.at(0).isDigit()) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TEditTextDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Edit1->setFocus();
}
