/*
 * Registers the date on which a cow was dried off, on top of the entry fields and checks that
 * TRegDialog supplies, and adds a second mode that lists drying-offs from a joined query.
 * Definition gives the base class its table, queue kind and duplicate message, and the constructor
 * adds the toggle button and the query. The flag m_listMode decides which data set GridDataSet
 * returns, so bbnShowHideClick switches it before it rebuilds the columns and gives the main
 * window's navigator its new source.
 */
#include "Regsin.h"

#include "Data.h"
#include "DataSetModel.h"
#include "DbDef.h"
#include "DbRoutines.h"
#include "Globals.h"
#include "Main.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// The caption doubles as the state of the toggle: bbnShowHideClick compares the button text with
// kSinVisa, so the button must get its text from these two constants.
const QString kSinVisa = QStringLiteral("&Visa sinlagda");
const QString kSinDolj = QStringLiteral("&Dölj sinlagda");

} // namespace

TRegDefinition TRegSinDlg::Definition()
{
    TRegDefinition definition;
    definition.Table = QStringLiteral("yr_sin");
    definition.QueueKind = QStringLiteral("SI");
    definition.Duplicate =
        TRegResult::FieldError(QStringLiteral("Datum finns redan registrerat"), {RegFieldDate}, RegFieldDate);
    return definition;
}

TRegSinDlg::TRegSinDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals)
    : TRegDialog(main, data, db, globals, QStringLiteral("Registrera sinläggning"), ckRegSinDlg, HelpContext,
                 Definition())
{
    setObjectName(QStringLiteral("RegSinDlg"));
    dbgGrid->setObjectName(QStringLiteral("dbgSin"));
    bbnShowHide = new QPushButton(kSinVisa, this);
    bbnShowHide->setObjectName(QStringLiteral("bbnShowHide"));
    bbnShowHide->setToolTip(QStringLiteral("Visa sinlagda djur"));
    AddButton(bbnShowHide);
    lblInfo = new QLabel(pnlBottom);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setVisible(false);
    // The cast relies on pnlBottom having a QVBoxLayout; index 0 puts the label above whatever the
    // panel already holds.
    static_cast<QVBoxLayout *>(pnlBottom->layout())->insertWidget(0, lblInfo);
    connect(bbnShowHide, &QPushButton::clicked, this, &TRegSinDlg::bbnShowHideClick);

    m_uqySin.setObjectName(QStringLiteral("uqySin"));
    m_uqySin.setConnection(db.HerdConnection());
    // A drying-off on or before the latest calving belongs to an earlier lactation and is left
    // out: with dasenkalvn 2024-03-10, a dahand of 2024-01-05 does not appear. A cow without a
    // calving date drops out too, because a comparison with NULL is not true.
    m_uqySin.setSql(QStringLiteral(
        "SELECT yr_sin.idbonr, yr_sin.kdkoen, yr_harst.dasenkalvn, yr_harst.kvkalv, yr_sin.dahand, yr_sin.ant"
        " FROM yr_sin JOIN yr_harst ON yr_sin.idfor = yr_harst.idfor AND yr_sin.idbes = yr_harst.idbes"
        " AND yr_sin.idonr = yr_harst.idonr AND yr_sin.kdkoen = yr_harst.kdkoen AND yr_sin.idfaar = yr_harst.idfaar"
        " WHERE yr_harst.kdaktiv = 'A' AND yr_harst.kdkoen = 2 AND yr_sin.dahand > yr_harst.dasenkalvn"
        " ORDER BY yr_sin.dahand DESC, yr_sin.idbonr"));
    Pattern().Events().setConnection(db.HerdConnection());

    SetGridColumns({{QStringLiteral("IDBONR"), QStringLiteral("Löpnr")},
                    {QStringLiteral("DASENKALVN"), QStringLiteral("Sen kalvn")},
                    {QStringLiteral("KVKALV"), QStringLiteral("Lakt")},
                    {QStringLiteral("DAHAND"), QStringLiteral("Sinlagd")},
                    {QStringLiteral("ANT"), QStringLiteral("Anteckningar")}});
    FinishCreate();
}

TRegSinDlg *TRegSinDlg::Open(TMainForm &main)
{
    if (QWidget *open = BringChildOfKind(main, ckRegSinDlg))
        return qobject_cast<TRegSinDlg *>(open);
    if (!DataModule1 || !Globals)
        return nullptr;
    return new TRegSinDlg(main, *DataModule1, Globals->Db(), *Globals);
}

DataSet *TRegSinDlg::GridDataSet() const
{
    // The method is const but returns a data set that callers may move, hence the const_cast; the
    // static_cast gives both branches the same pointer type.
    return m_listMode ? static_cast<DataSet *>(const_cast<QueryDataSet *>(&m_uqySin)) : TRegDialog::GridDataSet();
}

void TRegSinDlg::FormActivate()
{
    TRegDialog::FormActivate();
    if (m_uqySin.isActive())
        RefreshQueryKeepPosition(m_uqySin, QStringLiteral("IDBONR"));
    // A1: the cows that have calved and are present, in barn-number order.
    m_fillingList = true;
    cboLopNr->clear();
    cboLopNr->addItems(Pattern().BarnNumbers(QStringLiteral("KDKOEN = 2 AND KVKALV > 0"), true));
    // Filling an empty combo box makes its first item current, so the choice is taken back here;
    // otherwise a cow nobody picked would stand in the box.
    cboLopNr->setCurrentIndex(-1);
    cboLopNr->setEditText(QString());
    m_fillingList = false;
}

void TRegSinDlg::bbnShowHideClick()
{
    if (bbnShowHide->text() == kSinVisa) {
        m_listMode = true;
        bbnShowHide->setText(kSinDolj);
        bbnShowHide->setToolTip(QStringLiteral("Dölj sinlagda djur"));
        pnlTop->setVisible(false);
        bbnRegister->setEnabled(false);
        bbnDelete->setEnabled(false);
        lblInfo->setVisible(true);
        if (m_uqySin.isActive())
            m_uqySin.refresh();
        else
            m_uqySin.open();
        ApplyGridColumns();
        pnlBottom->setVisible(true);
    } else {
        m_listMode = false;
        bbnShowHide->setText(kSinVisa);
        bbnShowHide->setToolTip(QStringLiteral("Visa sinlagda djur"));
        pnlTop->setVisible(true);
        bbnRegister->setEnabled(true);
        lblInfo->setVisible(false);
        ApplyGridColumns();
        pnlBottom->setVisible(false);
        if (!cboLopNr->currentText().isEmpty())
            cboLopNrChange();
        // The query is closed after the columns have been applied with m_listMode off, when
        // GridDataSet no longer returns it.
        m_uqySin.close();
    }
    m_mainForm.SetNavigatorSource(GridDataSet());
}

} // namespace Flinta
