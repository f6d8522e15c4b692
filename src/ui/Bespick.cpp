/*
 * Lets the user pick a herd from a list that is filled at each exec() instead of in the
 * constructor. The database object is kept by reference and has to outlive the dialog.
 */
#include "Bespick.h"

#include <QHBoxLayout>
#include <QTableView>

TBesPickDlg::TBesPickDlg(const TDbGlobals &db, QWidget *parent)
    : THerdDialog(parent, QStringLiteral("Välj besättning")), Buttons(this, HelpContext), m_db(db)
{
    m_list = new THerdList(this, QStringLiteral(" Nr"), QStringLiteral(" Gårdsnamn"));
    dbgBesReg = m_list->Grid();
    m_cancelButton = Buttons.CancelBtn;
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(dbgBesReg, 1);
    layout->addLayout(Buttons.Layout);
    connect(dbgBesReg, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid()) accept();
    });
    FixSize();
}

int TBesPickDlg::exec()
{
    // Runs before the modal loop, so a database error reaches the caller without the dialog being
    // shown.
    OpenHerdList();
    return THerdDialog::exec();
}

void TBesPickDlg::OpenHerdList() { m_list->Open(m_db); }
