/*
 * Edits by how many days successive import and export periods overlap, two numbers held in the
 * shared TGlobals settings. FormActivate copies them into the fields, once at construction and
 * again on each showing. OK runs the other way: FormCloseQuery turns the texts into numbers in the
 * settings object, and accept then has that object write its file.
 */
#include "InstOverlDlg.h"

#include "HostServices.h"
#include "KommInst.h"
#include "OkCancelRow.h"
#include "UlmGlobals.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Ulmora {

namespace {

// A two-character field with an up-down pair that steps from 0 to 31 without wrapping;
// typed values may go beyond 31.
QWidget *overlapField(QLineEdit *&edit, QWidget *parent)
{
    auto *box = new QWidget(parent);
    edit = new QLineEdit(box);
    edit->setMaxLength(2);
    auto *up = new QToolButton(box);
    up->setArrowType(Qt::UpArrow);
    auto *down = new QToolButton(box);
    down->setArrowType(Qt::DownArrow);
    // edit is a reference to the caller's member, but the lambda copies the pointer itself and so
    // stays usable after this function returns. Empty text counts as 0, so a step up gives 1. A
    // typed 45 goes to 31 with either arrow.
    const auto step = [edit](int by) {
        const int value = std::clamp(edit->text().toInt() + by, 0, 31);
        edit->setText(QString::number(value));
    };
    QObject::connect(up, &QToolButton::clicked, edit, [step] { step(1); });
    QObject::connect(down, &QToolButton::clicked, edit, [step] { step(-1); });
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addLayout(arrows);
    return box;
}

} // namespace

TInstOverlDlg::TInstOverlDlg(TGlobals &globals, QWidget *parent) : QDialog(parent), m_globals(globals)
{
    setWindowTitle(QStringLiteral("Överlappande dagar "));
    auto *group = new QGroupBox(QStringLiteral("Överlappningöverlappande dagar vid .."), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Import till ulmoran:"), overlapField(EdImpoverl, group));
    form->addRow(QStringLiteral("Export från ulmoran:"), overlapField(EdExpoverl, group));
    EdImpoverl->installEventFilter(this);
    QHBoxLayout *buttons = NewOkCancelRow(this, OKBtn, CancelBtn);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    buttons->addWidget(HelpBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    FormActivate();
}

void TInstOverlDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TInstOverlDlg::FormActivate()
{
    EdImpoverl->setText(QString::number(m_globals.ImportOverlap));
    EdExpoverl->setText(QString::number(m_globals.ExportOverlap));
}

// Returning true swallows the key before the field sees it.
bool TInstOverlDlg::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdImpoverl && DropNonDigitKey(e))
        return true;
    return QDialog::eventFilter(o, e);
}

bool TInstOverlDlg::FormCloseQuery()
{
    OKBtn->setFocus();
    for (auto [field, target] : {std::pair{EdImpoverl, &m_globals.ImportOverlap}, std::pair{EdExpoverl, &m_globals.ExportOverlap}}) {
        bool ok = false;
        // toInt sets ok to false for empty text as well, so a cleared field is refused and not
        // taken as 0.
        const int days = field->text().trimmed().toInt(&ok);
        if (!ok) {
            Host::ShowMessageBox(QStringLiteral("Ange korrekta antal dagar !"), QString(), Host::MbOk | Host::MbIconQuestion);
            return false;
        }
        *target = days;
    }
    return true;
}

void TInstOverlDlg::accept()
{
    if (!FormCloseQuery())
        return;
    // Reached with the numbers already in the settings object; if the file cannot be written they
    // stay there and the dialog stays open for another try.
    if (!m_globals.WriteSettings()) {
        Host::ShowMessageBox(QStringLiteral("Inställningarna kunde inte sparas i ") + m_globals.IniFileName() + u'!',
                             QString(), Host::MbOk | Host::MbIconError);
        return;
    }
    QDialog::accept();
}

} // namespace Ulmora
