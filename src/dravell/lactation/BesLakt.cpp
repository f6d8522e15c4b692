#include "BesLakt.h"

#include "BelplanTables.h"
#include "BlkFpm.h"
#include "BlkFsk.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "HerdDialogControls.h"
#include "LumoHtmlHelp.h"
#include "MedlaktData.h"
#include "OkCancelRow.h"
#include "ProgramMessageBox.h"
#include "SwedishFormat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace Dravell {

namespace {

struct TBreedRow {
    int code;
    QString name;
};

// The breeds that have standard curves, from the common database.
QList<TBreedRow> standardCurveBreeds(TGlobals &globals)
{
    QList<TBreedRow> breeds;
    auto rows = GlobalsSql::Select(globals.Db().CommonConnection(),
                                   QStringLiteral("SELECT kdras, berask FROM dv_rasins "
                                                  "WHERE kdaktiv = 1 AND NOT benffrcras IS NULL ORDER BY kdras"));
    while (rows.next())
        breeds.append({rows.value(0).toInt(), rows.value(1).toString()});
    return breeds;
}

QString figureText(const QVariant &value, int decimals)
{
    return value.isNull() ? QString() : SwedishFormat::Number(value.toDouble(), decimals);
}

} // namespace

TBesLaktDlg::TBesLaktDlg(TGlobals &globals, QWidget *parent) : QDialog(parent), m_globals(globals)
{
    setObjectName(QStringLiteral("BesLaktDlg"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Help::BindF1(this, HelpContext);

    rbnProvMjk = new QRadioButton(QStringLiteral("från &Provmjölkningsuppgifter"), this);
    rbnStdLakt = new QRadioButton(QStringLiteral("från &Standardlaktationskurvor"), this);
    rbnProvMjk->setObjectName(QStringLiteral("rbnProvMjk"));
    rbnStdLakt->setObjectName(QStringLiteral("rbnStdLakt"));
    lblRas = new QLabel(QStringLiteral("&Ras:"), this);
    lblAvk = new QLabel(QStringLiteral("Förväntad &medelavkastning, kg mjölk/ko och år:"), this);
    lblFett = new QLabel(QStringLiteral("&Fetthalt, %:"), this);
    lblProt = new QLabel(QStringLiteral("P&roteinhalt, %:"), this);
    cbxRas = new QComboBox(this);
    cbxRas->setObjectName(QStringLiteral("cbxRas"));
    cbxRas->setEditable(true);
    cbxRas->setInsertPolicy(QComboBox::NoInsert);
    uteAvk = new QLineEdit(this);
    uteFett = new QLineEdit(this);
    uteProt = new QLineEdit(this);
    uteAvk->setObjectName(QStringLiteral("uteMjkPrVarVISTDAVK"));
    uteFett->setObjectName(QStringLiteral("uteMjkPrVarPCSTDFETT"));
    uteProt->setObjectName(QStringLiteral("uteMjkPrVarPCSTDPROT"));
    TNumberKeyFilter::Install(uteAvk);
    TNumberKeyFilter::Install(uteFett, QStringLiteral(",."));
    TNumberKeyFilter::Install(uteProt, QStringLiteral(",."));
    lblRas->setBuddy(cbxRas);
    lblAvk->setBuddy(uteAvk);
    lblFett->setBuddy(uteFett);
    lblProt->setBuddy(uteProt);

    auto *grid = new QGridLayout;
    grid->addWidget(rbnProvMjk, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(rbnStdLakt, 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(lblRas, 2, 0);
    grid->addWidget(cbxRas, 2, 1);
    grid->addWidget(lblAvk, 3, 0);
    grid->addWidget(uteAvk, 3, 1);
    grid->addWidget(lblFett, 4, 0);
    grid->addWidget(uteFett, 4, 1);
    grid->addWidget(lblProt, 5, 0);
    grid->addWidget(uteProt, 5, 1);
    auto *buttons = NewOkCancelHelpRow(this, OKBtn, CancelBtn, HelpBtn, HelpContext);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(rbnProvMjk, &QRadioButton::clicked, this, &TBesLaktDlg::rbnProvMjkClick);
    connect(rbnStdLakt, &QRadioButton::clicked, this, &TBesLaktDlg::rbnStdLaktClick);

    for (const TBreedRow &breed : standardCurveBreeds(globals))
        cbxRas->addItem(QString::number(breed.code) + u' ' + breed.name, breed.code);
    const QVariantList v = ReadMjkPrVar(globals.Db().HerdConnection(),
                                        {QStringLiteral("KDRAS"), QStringLiteral("VISTDAVK"),
                                         QStringLiteral("PCSTDFETT"), QStringLiteral("PCSTDPROT")});
    m_breed = v[0].isNull() ? -1 : v[0].toInt();
    cbxRas->setEditText(m_breed < 0 ? QString() : uteMjkPrVarKDRASGetText(m_breed));
    uteAvk->setText(figureText(v[1], 0));
    uteFett->setText(figureText(v[2], 2));
    uteProt->setText(figureText(v[3], 2));
}

QString TBesLaktDlg::uteMjkPrVarKDRASGetText(int code) const
{
    const int index = cbxRas->findData(code);
    return index >= 0 ? cbxRas->itemText(index) : QString::number(code);
}

void TBesLaktDlg::uteMjkPrVarKDRASSetText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    m_breed = LeadingInt(text.trimmed());
}

void TBesLaktDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    // A herd without animals has no test milkings to build on.
    if (!m_globals.HerdHasAnimals()) {
        rbnProvMjk->setEnabled(false);
        PreferTestMilkings = 0;
    }
    if (PreferTestMilkings == 1)
        rbnProvMjkClick();
    else
        rbnStdLaktClick();
}

void TBesLaktDlg::paintLabels(bool standard)
{
    const QString colour = standard ? QStringLiteral("color: #000000") : QStringLiteral("color: #808080");
    for (QLabel *label : {lblRas, lblAvk, lblFett, lblProt})
        label->setStyleSheet(colour);
    uteAvk->setVisible(standard);
    uteFett->setVisible(standard);
    uteProt->setVisible(standard);
}

void TBesLaktDlg::rbnProvMjkClick()
{
    rbnProvMjk->setChecked(true);
    paintLabels(false);
}

void TBesLaktDlg::rbnStdLaktClick()
{
    rbnStdLakt->setChecked(true);
    paintLabels(true);
}

void TBesLaktDlg::accept()
{
    uteMjkPrVarKDRASSetText(cbxRas->currentText());
    // The figures as typed; an empty box stays empty, anything else must be a number.
    struct TFigure {
        QLineEdit *edit;
        const char *column;
        const char *name;
    };
    std::vector<std::pair<const char *, QVariant>> columns{{"KDRAS", m_breed}};
    for (const TFigure &f : {TFigure{uteAvk, "VISTDAVK", "Förväntad medelavkastning"},
                             TFigure{uteFett, "PCSTDFETT", "Fetthalt"}, TFigure{uteProt, "PCSTDPROT", "Proteinhalt"}}) {
        const QString text = f.edit->text().trimmed();
        double value = 0;
        if (text.isEmpty()) {
            columns.emplace_back(f.column, QVariant());
            continue;
        }
        if (!SwedishFormat::ParseNumber(text, value) || value < 0) {
            ShowMessageBox(text + QStringLiteral(" är inte ett giltigt värde för fältet '") + QString::fromUtf8(f.name)
                               + QStringLiteral("'."),
                           mtInformation, mbOK);
            f.edit->setFocus();
            return;
        }
        columns.emplace_back(f.column, value);
    }
    try {
        WritePlanVariables(m_globals.Db().HerdConnection(), columns);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return;
    }
    hide();
    const bool computed = rbnProvMjk->isChecked() ? ExecBlkFpmDlg(parentWidget(), m_globals)
                                                  : ExecBlkFskDlg(parentWidget(), m_globals);
    // A failed calculation has been shown and changed nothing: the opener gets Cancel.
    if (computed)
        QDialog::accept();
    else
        QDialog::reject();
}

bool ExecBesLaktDlg(QWidget *parent, TGlobals &globals, int preferTestMilkings)
{
    TBesLaktDlg dialog(globals, parent);
    dialog.PreferTestMilkings = preferTestMilkings;
    return dialog.exec() == QDialog::Accepted;
}

} // namespace Dravell
