#include "UppdDV.h"
#include "FailureLog.h"

#include "DravellApplication.h"
#include "Globals.h"
#include "HerdDialogControls.h"
#include "LumoHtmlHelp.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Dravell {

namespace {
const QString SaveFailedText = QStringLiteral("Inställningarna för uppdateringen kunde inte sparas.\n");
} // namespace

TYesNoGroup::TYesNoGroup(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    Yes = new QRadioButton(QStringLiteral("Ja"), this);
    No = new QRadioButton(QStringLiteral("Nej"), this);
    m_buttons = new QButtonGroup(this);
    m_buttons->addButton(Yes, 0);
    m_buttons->addButton(No, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Yes);
    layout->addWidget(No);
    layout->addStretch();
}

int TYesNoGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void TYesNoGroup::setItemIndex(int index)
{
    if (index == 0 || index == 1) {
        m_buttons->button(index)->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go.
    m_buttons->setExclusive(false);
    Yes->setChecked(false);
    No->setChecked(false);
    m_buttons->setExclusive(true);
}

TUppdDVDlg::TUppdDVDlg(TGlobals &globals, QWidget *parent) : QDialog(parent), m_globals(globals)
{
    setWindowTitle(QStringLiteral("Uppdatera från dravell"));
    rgpDrStatus = new TYesNoGroup(QStringLiteral("Uppdatera dräktighetsstatus"), this);
    rgpDrStatus->setObjectName(QStringLiteral("rgpDrStatus"));
    rgpLevVikt = new TYesNoGroup(QStringLiteral("Uppdatera levande vikt"), this);
    rgpLevVikt->setObjectName(QStringLiteral("rgpLevVikt"));
    rgpHull = new TYesNoGroup(QStringLiteral("Uppdatera hull"), this);
    rgpHull->setObjectName(QStringLiteral("rgpHull"));
    rgpMejFettProt = new TYesNoGroup(QStringLiteral("Uppdatera fett- och proteinhalt (mejeri)"), this);
    rgpMejFettProt->setObjectName(QStringLiteral("rgpMejFettProt"));
    // Kept in the dialog so that its stored value survives every save, but not offered.
    rgpMejFettProt->hide();

    // OK, Avbryt and Hjälp in a column, F1 bound to the dialog's help.
    const THerdDialogButtons buttons(this, HelpContext);
    OKBtn = buttons.OKBtn;
    CancelBtn = buttons.CancelBtn;
    HelpBtn = buttons.HelpBtn;

    auto *groups = new QVBoxLayout;
    groups->addWidget(rgpDrStatus);
    groups->addWidget(rgpLevVikt);
    groups->addWidget(rgpHull);
    groups->addWidget(rgpMejFettProt);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons.Layout);
    // The window ends just below the third group.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TUppdDVDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    if (QWidget *owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    try {
        loadOptions();
    } catch (const std::exception &e) {
        MyExcept(e);
    }
}

void TUppdDVDlg::loadOptions()
{
    const TGlobals::TUpdateOptions options = m_globals.LoadUpdateOptions();
    rgpDrStatus->setYes(options.DrStatus);
    rgpLevVikt->setYes(options.LevVikt);
    rgpMejFettProt->setYes(options.MejFettProt);
    // Before an update the body condition is offered only when the file brought some.
    if (!BeforeUpdate || m_globals.CountBodyConditionRows() > 0) {
        rgpHull->setEnabled(true);
        rgpHull->setYes(options.Hull);
    } else {
        rgpHull->setEnabled(false);
        rgpHull->setItemIndex(-1);
    }
}

void TUppdDVDlg::accept()
{
    TGlobals::TUpdateOptions options;
    options.DrStatus = rgpDrStatus->yes();
    options.LevVikt = rgpLevVikt->yes();
    options.Hull = rgpHull->yes();
    options.MejFettProt = rgpMejFettProt->yes();
    try {
        m_globals.SaveUpdateOptions(options);
    } catch (const std::exception &e) {
        LogFailure(QStringLiteral("Uppdateringsval"), e);
        ShowMessageBox(SaveFailedText + DescribeException(e).text, mtError, mbOK);
        return;
    }
    QDialog::accept();
}

bool ExecUppdDVDlg(QWidget *parent, TGlobals &globals)
{
    TUppdDVDlg dialog(globals, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool FuncDravUppdCommand(QWidget *parent, TGlobals &globals, const TDravUppdSteps &steps)
{
    {
        TUppdDVDlg options(globals, parent);
        options.BeforeUpdate = true;
        if (options.exec() != QDialog::Accepted)
            return false;
    }
    if (!steps.runUpdate)
        return false;
    // A run that ends without OK may already have stored the herd's import mark, so the
    // main window is refreshed after every run, not only after a successful one.
    const bool updated = steps.runUpdate();
    if (steps.afterUpdate)
        steps.afterUpdate();
    if (!updated)
        return false;
    if (steps.computeCurves && steps.computeCurves() && steps.afterCurves)
        steps.afterCurves();
    return true;
}

} // namespace Dravell
