/*
 * Registers a coded disease or treatment for a cow on a date by adding one combo box to the entry
 * fields of TRegDialog. Entry turns the chosen list position into a code and stores it under
 * SJUKDOM, where the check in Definition looks for it and where the duplicate rule compares it. In
 * the other direction, a calculated column passes the stored code through DiseaseText to show its
 * text in the grid. The overrides tie the field name RegFieldDisease to its label and control.
 */
#include "Regsjuk.h"

#include "Data.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Globals.h"
#include "Main.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace Flinta {

namespace {

// The order is part of the stored data: the text at position n has code 71 + n, so moving or
// inserting a text would change the meaning of rows already saved. A longer list also needs a
// higher upper bound in DiseaseText.
const char *const kDiseaseTexts[] = {"Föreb. mot k. förl", "Kvarbl efterbörd", "Mastit",
                                     "Foderleda",          "Klövsjukdom",      "Benlidande",
                                     "Spenskada",          "Sintidsbeh",       "Övrig sjukdom/behandling"};

} // namespace

QStringList DiseaseTexts()
{
    QStringList texts;
    for (const char *text : kDiseaseTexts)
        texts << QString::fromUtf8(text);
    return texts;
}

QString DiseaseText(const QVariant &code)
{
    if (code.isNull())
        return QStringLiteral(" ");
    // Code 73 gives position 2, "Mastit". A value that is not a number converts to 0 and falls
    // outside the range.
    const int value = code.toInt();
    return value >= 71 && value <= 79 ? QString::fromUtf8(kDiseaseTexts[value - 71]) : QStringLiteral(" ");
}

TRegDefinition TRegSjukDlg::Definition()
{
    TRegDefinition definition;
    definition.Table = QStringLiteral("yr_sjuk");
    definition.QueueKind = QStringLiteral("SJ");
    definition.DuplicateFields = {QStringLiteral("SJUKDOM")};
    // A missing choice shows as a missing key, not as a zero, because Entry inserts SJUKDOM just
    // when a list item is selected.
    definition.OwnChecks = [](const TRegEntry &entry) {
        if (!entry.Details.contains(QStringLiteral("SJUKDOM")))
            return TRegResult::FieldError(QStringLiteral("Sjukdom måste registreras"), {RegFieldDisease},
                                          RegFieldDisease);
        return TRegResult();
    };
    definition.Duplicate = TRegResult::FieldError(QStringLiteral("Denna sjukdom finns redan registrerat på detta datum"),
                                                  {RegFieldDate, RegFieldDisease}, RegFieldDisease);
    return definition;
}

TRegSjukDlg::TRegSjukDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals)
    : TRegDialog(main, data, db, globals, QStringLiteral("Registrera sjukrapport"), ckRegSjukDlg, HelpContext,
                 Definition())
{
    setObjectName(QStringLiteral("RegSjukDlg"));
    dbgGrid->setObjectName(QStringLiteral("dbgSjuk"));
    lblSjukdom = new QLabel(QStringLiteral("Sjukdom"), pnlTop);
    lblSjukdom->setObjectName(QStringLiteral("lblSjukdom"));
    cboSjukdom = new QComboBox(pnlTop);
    cboSjukdom->setObjectName(QStringLiteral("cboSjukdom"));
    cboSjukdom->addItems(DiseaseTexts());
    // Without this the first disease would be current after addItems and could be registered
    // without anyone choosing it.
    cboSjukdom->setCurrentIndex(-1);
    AddField(lblSjukdom, cboSjukdom);
    bbnRegister->setToolTip(QStringLiteral("Registrera sjukdom"));
    bbnDelete->setToolTip(QStringLiteral("Ta bort sjukdom"));

    TableDataSet &events = Pattern().Events();
    events.setConnection(db.HerdConnection());
    events.addCalculatedField(QStringLiteral("Sjuk"), FieldType::Text);
    events.OnCalcFields = [](DataSet &table) {
        table.setValue(QStringLiteral("Sjuk"), DiseaseText(table.value(QStringLiteral("SJUKDOM"))));
    };
    SetGridColumns({{QStringLiteral("IDBONR"), QStringLiteral("Löpnr")},
                    {QStringLiteral("KDKOEN"), QStringLiteral("Kön")},
                    {QStringLiteral("DAHAND"), QStringLiteral("Datum")},
                    {QStringLiteral("Sjuk"), QStringLiteral("Sjukdom")},
                    {QStringLiteral("ANT"), QStringLiteral("Anteckningar")}});

    // B1: the present females, once; later arrivals may be typed.
    if (!data.uteHarst.isActive()) {
        // The table belongs to the data module, not to this dialog, so it may already be open; in
        // that case it is refreshed instead.
        data.uteHarst.setConnection(db.HerdConnection());
        data.uteHarst.open();
    } else {
        RefreshTable(data.uteHarst, true);
    }
    m_fillingList = true;
    cboLopNr->addItems(Pattern().BarnNumbers(TRegPattern::PresentFemalesFilter(), false));
    cboLopNr->setCurrentIndex(-1);
    cboLopNr->setEditText(QString());
    m_fillingList = false;
    FinishCreate();
}

TRegSjukDlg *TRegSjukDlg::Open(TMainForm &main)
{
    if (QWidget *open = BringChildOfKind(main, ckRegSjukDlg))
        return qobject_cast<TRegSjukDlg *>(open);
    if (!DataModule1 || !Globals)
        return nullptr;
    return new TRegSjukDlg(main, *DataModule1, Globals->Db(), *Globals);
}

std::map<QString, QLabel *> TRegSjukDlg::LabelsByField() const
{
    auto labels = TRegDialog::LabelsByField();
    // The key must be the name used in the field errors of Definition, so that an error can be
    // matched to this label.
    labels[RegFieldDisease] = lblSjukdom;
    return labels;
}

QWidget *TRegSjukDlg::ControlOf(const QString &field) const
{
    return field == RegFieldDisease ? cboSjukdom : TRegDialog::ControlOf(field);
}

TRegEntry TRegSjukDlg::Entry() const
{
    TRegEntry entry = TRegDialog::Entry();
    // Position 2 is stored as 73, the reverse of the lookup in DiseaseText. With nothing selected
    // the index is -1 and no code is added.
    if (cboSjukdom->currentIndex() >= 0)
        entry.Details.insert(QStringLiteral("SJUKDOM"), cboSjukdom->currentIndex() + 71);
    return entry;
}

void TRegSjukDlg::ClearAfterFinish()
{
    TRegDialog::ClearAfterFinish();
    cboSjukdom->setCurrentIndex(-1);
}

} // namespace Flinta
