/*
 * Lets the user choose a herd to remove and confirms the choice; nothing is deleted here. The OK
 * button and a double click on a row both go through accept(), and the row left selected tells the
 * caller which herd was meant.
 */
#include "Besbort.h"

#include "HostServices.h"

#include <QHBoxLayout>
#include <QTableView>

TBesBortDlg::TBesBortDlg(const TDbGlobals &db, QWidget *parent)
    : THerdDialog(parent, QStringLiteral("Ta bort besättning")), Buttons(this, HelpContext)
{
    m_list = new THerdList(this, QStringLiteral("Nr"), QStringLiteral("Gårdsnamn"));
    dbgBesReg = m_list->Grid();
    m_cancelButton = Buttons.CancelBtn;
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(dbgBesReg, 1);
    layout->addLayout(Buttons.Layout);
    connect(dbgBesReg, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid()) accept();
    });
    FixSize();
    m_list->Open(db);
}

void TBesBortDlg::accept()
{
    // Nothing listed: there is nothing to remove.
    if (!m_list->HasSelection()) return;
    TableDataSet &t = m_list->Table();
    const int association = t.fieldByName(QStringLiteral("IDFORNR")).asInteger();
    const int herd = t.fieldByName(QStringLiteral("IDBESNR")).asInteger();
    const Host::Services &shell = Host::services();
    // Both numbers must match: a herd with the current herd number under another association can
    // still be chosen.
    if (association == shell.associationNumber() && herd == shell.herdNumber()) {
        Host::ShowMessageBox(QStringLiteral("Aktuell besättning kan inte tas bort!"), QString(),
                             Host::MbOk | Host::MbIconInformation);
        return;
    }
    // A No closes the dialog as rejected, whereas the refusal above leaves it open for another
    // choice.
    if (Host::ShowMessageBox(QStringLiteral("Är du säker?"), QString(), Host::MbYesNo | Host::MbIconQuestion)
        == Host::IdYes)
        QDialog::accept();
    else
        QDialog::reject();
}
