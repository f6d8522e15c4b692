/*
 * Asks for a reporter name in one edit field and guards it at two points. Key presses pass through
 * an event filter that drops characters outside the permitted set. Closing passes through done(),
 * which refuses an accepted result while the name is blank. Both buttons arrive there through
 * accept() and reject(), so cancelling skips the check. The caller reads the name afterwards with
 * GetReporter().
 */
#include "inrapp.h"

#include "ExtUtils.h"
#include "HostServices.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Control characters (Backspace, Enter, Escape, the clipboard keys), the digits and the
// letters A to Z, a to z and the Swedish Å, Ä, Ö, å, ä, ö; a blank is no part of a name.
bool IsReporterKey(const QString &typed)
{
    static const QString SwedishLetters = QStringLiteral("ÅÄÖåäö");
    // Keys that produce no text, such as the arrows, skip the loop and count as permitted.
    for (const QChar ch : typed) {
        const char16_t c = ch.unicode();
        if (c < 32 || c == 127) continue;
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) continue;
        if (SwedishLetters.contains(ch)) continue;
        return false;
    }
    return true;
}

} // namespace

TInRappDlg::TInRappDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Uppgiftslämnare"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    gbxBeInrapp = new QGroupBox(QStringLiteral("Inrapporterat av"), this);
    edtBeInrapp = new QLineEdit(gbxBeInrapp);
    edtBeInrapp->setMaxLength(MaxReporterLength);
    auto *groupLayout = new QVBoxLayout(gbxBeInrapp);
    groupLayout->addWidget(edtBeInrapp);

    bbnOk = new QPushButton(QStringLiteral("OK"), this);
    bbnOk->setDefault(true);
    bbnCancel = new QPushButton(QStringLiteral("Avbryt"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbnOk);
    buttons->addWidget(bbnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbxBeInrapp);
    layout->addLayout(buttons);

    connect(bbnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Without this the dialog's eventFilter() would never see the field's key presses.
    edtBeInrapp->installEventFilter(this);
    edtBeInrapp->setFocus();
}

QString TInRappDlg::GetReporter() const { return edtBeInrapp->text(); }

bool TInRappDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtBeInrapp && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Combinations with Ctrl or Alt bypass the character test, so shortcuts still reach the
        // field. Returning true swallows the key before the line edit can insert it.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !IsReporterKey(key->text())) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TInRappDlg::done(int result)
{
    // QDialog::accept() calls done() with Accepted. Returning without calling the base class
    // leaves the dialog open with the focus back in the field.
    if (result == QDialog::Accepted && IsBlank(edtBeInrapp->text())) {
        Host::ShowMessageBox(QStringLiteral("Uppgiftslämnare måste anges!"), QString(),
                             Host::MbOk | Host::MbIconQuestion);
        edtBeInrapp->setFocus();
        return;
    }
    QDialog::done(result);
}
