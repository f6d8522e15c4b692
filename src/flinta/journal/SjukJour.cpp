/*
 * Builds and runs the window that enters, changes or deletes a row of the disease and medicine
 * journal. The constructor lays out and connects the widgets; the first FormActivate takes the
 * mode from the list window, fills the lists and either empties the fields or shows the list's
 * current row. Registering and changing gather the fields with UppdatLSB, have them checked, write
 * them and tell the list. While code fills the combos m_guard is raised, because their
 * editTextChanged signals would otherwise pass for typing. The row to change or delete is held in
 * m_rowShown.
 */
#include "SjukJour.h"

#include "Dateedit.h"
#include "DataSet.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDialogControls.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "RegDialog.h"
#include "Scaler.h"
#include "SjukJourGr.h"
#include "SjukJourWidgets.h"
#include "TextRoutines.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace Flinta {

namespace {

QLabel *journalEntryLabel(QWidget *parent, const QString &caption, const char *name, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

QString journalNumberText(const QVariant &value)
{
    return value.isNull() ? QString() : QString::number(value.toLongLong());
}

// Takes a date stored as a date or as ISO text and gives ISO text. Anything else gives an empty
// text, which QDate::fromString in FyllFalt turns into an invalid date.
QString journalDateValue(const QVariant &value)
{
    const QDate date = value.toDate().isValid() ? value.toDate() : QDate::fromString(value.toString(), Qt::ISODate);
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

} // namespace

// The signals are connected after the widgets have been given their first state, so setting that
// state runs none of the handlers. The database connections are not used until FormActivate. The
// list window is tested for null before each use of m_list.
TFSjukJourReg::TFSjukJourReg(TMainForm &main, TDbGlobals &db, TFSjukJourRegGr &list)
    : TMainChildForm(main, QStringLiteral("Registrera sjuk-/läkemedelsjournal")), m_mainForm(main), m_db(db),
      m_list(&list)
{
    setObjectName(QStringLiteral("FSjukJourReg"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    // ---- The animal ---------------------------------------------------------------------
    auto *animal = new QWidget(this);
    auto *animalGrid = new QGridLayout(animal);
    rgpKdKoen = new QGroupBox(animal);
    rgpKdKoen->setObjectName(QStringLiteral("rgpKdKoen"));
    auto *sexRow = new QHBoxLayout(rgpKdKoen);
    rbnHondjur = NamedWidget(new QRadioButton(QStringLiteral("Hondjur "), rgpKdKoen), "rbnHondjur");
    rbnTjur = NamedWidget(new QRadioButton(QStringLiteral("Tjur"), rgpKdKoen), "rbnTjur");
    rbnGrupp = NamedWidget(new QRadioButton(QStringLiteral("Grupp"), rgpKdKoen), "rbnGrupp");
    auto *sexGroup = new QButtonGroup(rgpKdKoen);
    int id = 0;
    for (QRadioButton *radio : {rbnHondjur, rbnTjur, rbnGrupp}) {
        sexGroup->addButton(radio, id++);
        sexRow->addWidget(radio);
    }
    rbnHondjur->setChecked(true);
    chkUtg = NamedWidget(new QCheckBox(QStringLiteral("Utgångna"), animal), "chkUtg");
    NamedIdentityFields(animal, cboIdOnr, cboIdBOnr, edtIdFor, edtIdBes, edtIdFAar);
    cboGrupp = NamedComboBox(animal, "cboGrupp", false);
    lblIdOnr = journalEntryLabel(animal, QStringLiteral("Individnr"), "lblIdOnr", cboIdOnr);
    lblIdBOnr = journalEntryLabel(animal, QStringLiteral("Löpnr"), "lblIdBOnr", cboIdBOnr);
    lblIdFor = journalEntryLabel(animal, QStringLiteral("För"), "lblIdFor", edtIdFor);
    lblIdBes = journalEntryLabel(animal, QStringLiteral("Prodplats"), "lblIdBes", edtIdBes);
    lblIdFAar = journalEntryLabel(animal, QStringLiteral("F-år"), "lblIdFAar", edtIdFAar);
    lblGrupp = journalEntryLabel(animal, QStringLiteral("Grupp"), "lblGrupp", cboGrupp);
    animalGrid->addWidget(rgpKdKoen, 0, 0, 2, 1);
    // Label and control share a column, and column steps on after each pair: Löpnr stands in 1,
    // Grupp in 6, chkUtg in 7, and the empty column 8 takes the spare width.
    int column = 1;
    for (const auto &[label, control] : QList<QPair<QLabel *, QWidget *>>{{lblIdBOnr, cboIdBOnr},
                                                                          {lblIdOnr, cboIdOnr},
                                                                          {lblIdFor, edtIdFor},
                                                                          {lblIdBes, edtIdBes},
                                                                          {lblIdFAar, edtIdFAar},
                                                                          {lblGrupp, cboGrupp}}) {
        animalGrid->addWidget(label, 0, column);
        animalGrid->addWidget(control, 1, column++);
    }
    animalGrid->addWidget(chkUtg, 1, column++);
    animalGrid->setColumnStretch(column, 1);

    // ---- Type and date -----------------------------------------------------------------
    auto *head = new QWidget(this);
    auto *headRow = new QHBoxLayout(head);
    rgpTyp = new QGroupBox(QStringLiteral("Typ av journal"), head);
    rgpTyp->setObjectName(QStringLiteral("rgpTyp"));
    auto *typeRow = new QHBoxLayout(rgpTyp);
    rbnObligatorisk =
        NamedWidget(new QRadioButton(QStringLiteral("Obligatorisk läkemedelsjournal"), rgpTyp), "rbnObligatorisk");
    rbnFrivillig = NamedWidget(new QRadioButton(QStringLiteral("Frivillig sjukjournal"), rgpTyp), "rbnFrivillig");
    typeRow->addWidget(rbnObligatorisk);
    typeRow->addWidget(rbnFrivillig);
    rbnObligatorisk->setChecked(true);
    daeDatum = NamedWidget(new TDateEdit(head), "daeDatum");
    headRow->addWidget(rgpTyp);
    headRow->addWidget(journalEntryLabel(head, QStringLiteral("Datum"), "lblDatum", daeDatum));
    headRow->addWidget(daeDatum);
    headRow->addStretch(1);

    // ---- The examination and treatment --------------------------------------------------
    auto *fields = new QWidget(this);
    auto *grid = new QGridLayout(fields);
    dlcDiagKod = NamedComboBox(fields, "dlcDiagKod", true);
    dlcDiagKod->lineEdit()->setMaxLength(7);
    // The model has the code in column 0 and the text in column 1. The table view shows both in
    // the drop-down, while setModelColumn keeps the edit field to the code.
    m_diagModel = new QStandardItemModel(0, 2, dlcDiagKod);
    auto *diagView = new QTableView(dlcDiagKod);
    diagView->horizontalHeader()->setVisible(false);
    diagView->verticalHeader()->setVisible(false);
    diagView->setSelectionBehavior(QAbstractItemView::SelectRows);
    dlcDiagKod->setModel(m_diagModel);
    dlcDiagKod->setView(diagView);
    dlcDiagKod->setModelColumn(0);
    dlcDiagKod->setCompleter(nullptr);
    // The drop-down shows the code in 8 and the text in 60 characters.
    const int charWidth = diagView->fontMetrics().averageCharWidth();
    diagView->horizontalHeader()->setMinimumSectionSize(charWidth * 4);
    diagView->setMinimumWidth(charWidth * 70);
    cboDiagText = NamedComboBox(fields, "cboDiagText", true);
    cboDiagText->lineEdit()->setMaxLength(60);
    edtRegDiagKod = NamedLineEdit(fields, "edtRegDiagKod", 7, false);
    edtRegDiagKod->setReadOnly(true);
    lblRegistrerad = journalEntryLabel(fields, QStringLiteral("Registrerad"), "lblRegistrerad", edtRegDiagKod);
    lblSaknas = journalEntryLabel(fields, QStringLiteral("Saknas!"), "lblSaknas", nullptr);
    // Hidden until FyllFalt meets a stored diagnosis that is not active.
    for (QWidget *hidden : {static_cast<QWidget *>(edtRegDiagKod), static_cast<QWidget *>(lblRegistrerad),
                            static_cast<QWidget *>(lblSaknas)})
        hidden->setVisible(false);

    auto *udder = new QGroupBox(QStringLiteral("Juver"), fields);
    udder->setObjectName(QStringLiteral("gbxJuver"));
    auto *udderGrid = new QGridLayout(udder);
    chkJuvVF = NamedWidget(new QCheckBox(QStringLiteral("VF"), udder), "chkJuvVF");
    chkJuvHF = NamedWidget(new QCheckBox(QStringLiteral("HF"), udder), "chkJuvHF");
    chkJuvVB = NamedWidget(new QCheckBox(QStringLiteral("VB"), udder), "chkJuvVB");
    chkJuvHB = NamedWidget(new QCheckBox(QStringLiteral("HB"), udder), "chkJuvHB");
    udderGrid->addWidget(chkJuvVF, 0, 0);
    udderGrid->addWidget(chkJuvHF, 0, 1);
    udderGrid->addWidget(chkJuvVB, 1, 0);
    udderGrid->addWidget(chkJuvHB, 1, 1);
    cboBakt = NamedComboBox(fields, "cboBakt", true);
    cboBakt->addItems(LsbCultureTexts());
    journalCompletion(cboBakt, true);
    // Adding items to an empty combo box makes the first one current, so the choice has to be
    // cleared after the filling.
    clearJournalCombo(cboBakt);

    cboLakKod = NamedComboBox(fields, "cboLakKod", true);
    cboLakKod->lineEdit()->setMaxLength(7);
    cboLakText = NamedComboBox(fields, "cboLakText", true);
    cboLakText->lineEdit()->setMaxLength(40);
    chkNyKod = NamedWidget(new QCheckBox(QStringLiteral("Ny kod"), fields), "chkNyKod");
    sbnDeleteLakKod = NamedWidget(new QToolButton(fields), "sbnDeleteLakKod");
    sbnDeleteLakKod->setText(QStringLiteral("X"));
    sbnDeleteLakKod->setToolTip(QStringLiteral("Ta bort läkemedelskoden från listan"));
    sbnDeleteLakKod->setEnabled(false);
    edtDos = NamedLineEdit(fields, "edtDos", 20, false);
    edtKarensM = NamedLineEdit(fields, "edtKarensM", 3, true);
    edtKarensK = NamedLineEdit(fields, "edtKarensK", 3, true);
    edtBeDagar = NamedLineEdit(fields, "edtBeDagar", 3, true);
    daeBehFirst = NamedWidget(new TDateEdit(fields), "daeBehFirst");
    daeBehLast = NamedWidget(new TDateEdit(fields), "daeBehLast");
    cboNamnVet = NamedComboBox(fields, "cboNamnVet", true);
    cboNamnBeh = NamedComboBox(fields, "cboNamnBeh", true);
    for (QComboBox *combo : {cboNamnVet, cboNamnBeh, dlcDiagKod, cboDiagText, cboLakKod, cboLakText}) {
        if (combo != dlcDiagKod)
            journalCompletion(combo, true);
        clearJournalCombo(combo);
    }
    cboNamnVet->lineEdit()->setMaxLength(30);
    cboNamnBeh->lineEdit()->setMaxLength(30);

    // The caption goes into the given row and the control into the next, so a block takes two rows
    // and the calls below step by two. The call for cboBakt puts its caption in row 2 and the box
    // in row 3, both across columns 1 and 2, beside the udder box that spans the same rows.
    auto place = [&](int row, int col, const QString &caption, const char *name, QWidget *control, int span = 1) {
        grid->addWidget(journalEntryLabel(fields, caption, name, control), row, col, 1, span);
        grid->addWidget(control, row + 1, col, 1, span);
    };
    place(0, 0, QStringLiteral("Diagnoskod"), "lblDiagKod", dlcDiagKod);
    place(0, 1, QStringLiteral("Diagnos"), "lblDiagText", cboDiagText, 3);
    grid->addWidget(lblRegistrerad, 0, 4);
    grid->addWidget(edtRegDiagKod, 1, 4);
    grid->addWidget(lblSaknas, 1, 5);
    grid->addWidget(udder, 2, 0, 2, 1);
    place(2, 1, QStringLiteral("Bakt odl"), "lblBakt", cboBakt, 2);
    place(4, 0, QStringLiteral("Läkemedelskod"), "lblLakKod", cboLakKod);
    place(4, 1, QStringLiteral("Läkemedel"), "lblLakText", cboLakText, 2);
    grid->addWidget(sbnDeleteLakKod, 5, 3);
    grid->addWidget(chkNyKod, 5, 4);
    place(6, 0, QStringLiteral("Dos (ml/dag)"), "lblDos", edtDos);
    place(6, 1, QStringLiteral("Karens mjölk"), "lblKarensM", edtKarensM);
    place(6, 2, QStringLiteral("Karens kött"), "lblKarensK", edtKarensK);
    place(8, 0, QStringLiteral("Beh dagar"), "lblBeDagar", edtBeDagar);
    place(8, 1, QStringLiteral("Beh första dag"), "lblBehFirst", daeBehFirst);
    place(8, 2, QStringLiteral("Beh sista dag"), "lblBehLast", daeBehLast);
    place(10, 0, QStringLiteral("Veterinär"), "lblNamnVet", cboNamnVet, 2);
    place(10, 2, QStringLiteral("Behandlare"), "lblNamnBeh", cboNamnBeh, 2);
    grid->setColumnStretch(6, 1);

    // ---- Buttons ------------------------------------------------------------------------
    auto *buttons = new QWidget(this);
    bbnRegister = NamedRowButton(buttons, QStringLiteral("&Registrera"), "bbnRegister");
    bbnEdit = NamedRowButton(buttons, QStringLiteral("Ä&ndra"), "bbnEdit");
    bbnDelete = NamedRowButton(buttons, QStringLiteral("&Ta bort"), "bbnDelete");
    bbnClose = NamedRowButton(buttons, QStringLiteral("&Stäng"), "bbnClose");
    bbnHelp = NamedRowButton(buttons, QStringLiteral("&Hjälp"), "bbnHelp");
    LayOutButtonRow(buttons, {bbnRegister, bbnEdit, bbnDelete, bbnClose, bbnHelp});

    auto *frame = new QVBoxLayout(this);
    frame->addWidget(animal);
    frame->addWidget(head);
    frame->addWidget(fields);
    frame->addWidget(buttons);
    frame->addStretch(1);

    // FormActivate starts this timer on the first activation. The diagnosis texts are then read
    // when control is back in the event loop, not during the activation itself.
    tmrRunOnce = new QTimer(this);
    tmrRunOnce->setObjectName(QStringLiteral("tmrRunOnce"));
    tmrRunOnce->setSingleShot(true);
    tmrRunOnce->setInterval(1);
    connect(tmrRunOnce, &QTimer::timeout, this, &TFSjukJourReg::FyllDiagnosText);

    // ---- Wiring -------------------------------------------------------------------------
    connect(sexGroup, &QButtonGroup::idClicked, this, [this] { RadioGroupKdKoenClick(); });
    // clicked, like idClicked above, is sent when the user clicks and not by setChecked. FyllFalt
    // can therefore set the sex button without RadioGroupKdKoenClick emptying the animal fields.
    connect(chkUtg, &QCheckBox::clicked, this, &TFSjukJourReg::CheckBoxUtgClick);
    connect(cboIdOnr, &QComboBox::editTextChanged, this, [this] { cboIdOnrChange(); });
    connect(cboIdBOnr, &QComboBox::editTextChanged, this, [this] { cboIdBOnrChange(); });
    connect(dlcDiagKod, &QComboBox::editTextChanged, this, [this] { dlcDiagKodChange(); });
    connect(cboDiagText, &QComboBox::editTextChanged, this, [this] { cboDiagTextChange(); });
    UpperCaseWhileTyping(cboLakKod->lineEdit()); // drug codes are upper case
    connect(cboLakKod, &QComboBox::editTextChanged, this, [this] { cboLakKodChange(); });
    connect(cboLakText, &QComboBox::editTextChanged, this, [this] { cboLakTextChange(); });
    connect(chkNyKod, &QCheckBox::clicked, this, &TFSjukJourReg::chkNyKodClick);
    connect(sbnDeleteLakKod, &QToolButton::clicked, this, [this] { TaBortLakKodClick(); });
    connect(bbnRegister, &QPushButton::clicked, this, &TFSjukJourReg::bbnRegisterClick);
    connect(bbnEdit, &QPushButton::clicked, this, &TFSjukJourReg::bbnEditClick);
    connect(bbnDelete, &QPushButton::clicked, this, &TFSjukJourReg::bbnDeleteClick);
    connect(bbnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    // The property is read at the click, since FormActivate replaces the context by the one for
    // its mode.
    connect(bbnHelp, &QPushButton::clicked, this, [this] { Help::Context(property("helpContext").toInt()); });

    // findChildren returns only widgets that exist by now, so a widget added to the window must be
    // created above this loop to have its events pass through the window's filter.
    for (QWidget *watched : findChildren<QWidget *>())
        watched->installEventFilter(this);
    installEventFilter(this);

    Scaler1 = new TScaler(this);
    if (Globals)
        Scaler1->OnScale = ScalerSettingsHandler(TScalerSettings{Globals->ScalerActive, Globals->ScalerPercent});
    Scaler1->Loaded();
}

TFSjukJourReg::~TFSjukJourReg() = default;

int TFSjukJourReg::Kind() const { return ckFSjukJourReg; }

// 1 is a bull and 2 a female, the codes FyllFalt meets in KDKOEN. The group choice also gives 2,
// but bbnRegisterClick and RadioGroupKdKoenClick do not ask for the sex when a group is chosen.
int TFSjukJourReg::selectedSex() const { return rbnTjur->isChecked() ? 1 : 2; }

void TFSjukJourReg::ChildActivate(QObject *sender)
{
    if (!RunChildActivation(m_mainForm, sender, [this] { FormActivate(); }))
        return;
    TMainChildForm::ChildActivate(sender);
    m_mainForm.UpdateMenuItems();
}

void TFSjukJourReg::closeEvent(QCloseEvent *event)
{
    m_mainForm.NavigatorSource = nullptr;
    m_mainForm.FindIncremental = false;
    TMainChildForm::closeEvent(event);
}

// ---- Activation -----------------------------------------------------------------------------

void TFSjukJourReg::FormActivate()
{
    // Runs at each activation: the diagnosis codes and the groups are read again, so changes made
    // in other windows show up. The mode, the captions and the row are set up only the first time,
    // which keeps what has been entered when the user comes back to the window.
    fillDiagnosisList();
    // The choice is kept by its text, as clear empties the box. A group that is gone or renamed
    // gives findText -1 and leaves nothing chosen.
    const QString group = cboGrupp->currentText();
    cboGrupp->clear();
    cboGrupp->addItems(LsbGroupItems(m_db.HerdConnection()));
    cboGrupp->setCurrentIndex(cboGrupp->findText(group));
    if (m_firstActivation) {
        m_firstActivation = false;
        // 0 is new, 1 change and 2 delete, and 0 is taken when there is no list. The value indexes
        // the three captions, so it must stay within 0 to 2; it also picks help context 110, 111
        // or 112 and the one of the three action buttons that is enabled.
        m_mode = m_list ? m_list->EntryMode : 0;
        // Has to come before FyllFalt, because it empties the animal fields and refills the
        // identity lists.
        RadioGroupKdKoenClick();
        static const char *const captions[] = {"Registrera sjuk-/läkemedelsjournal - Ny",
                                               "Registrera sjuk-/läkemedelsjournal - Ändra",
                                               "Registrera sjuk-/läkemedelsjournal - Ta bort"};
        setWindowTitle(QString::fromUtf8(captions[m_mode]));
        setProperty("helpContext", 110 + m_mode);
        Help::BindF1(this, 110 + m_mode);
        bbnRegister->setEnabled(m_mode == 0);
        bbnEdit->setEnabled(m_mode == 1);
        bbnDelete->setEnabled(m_mode == 2);
        if (m_mode == 0) {
            RensaFalt(0);
        } else if (m_mode == 1) {
            // A change does not reach the animal, the sex or the type, since UpdateLsbRow is given
            // only the fields of UppdatLSB. The date is one of those fields, so it is opened again
            // after SparraHuvud has locked it.
            SparraHuvud();
            daeDatum->setEnabled(true);
            FyllFalt();
        } else {
            FyllFalt();
            SparraHuvud();
            SparraFalt();
        }
        tmrRunOnce->start();
    }
    updateDeleteLakKod();
}

void TFSjukJourReg::fillDiagnosisList()
{
    // The shown code is saved first and put back last, because setCurrentIndex(-1) empties the
    // edit field. Each code item carries the diagnosis id under UserRole. The codes come from
    // AllDiagnoses, while the text box is filled from ActiveDiagnoses.
    const QString shown = dlcDiagKod->currentText();
    m_guard = true;
    m_diagModel->removeRows(0, m_diagModel->rowCount());
    for (const TDiagnosis &diagnosis : AllDiagnoses(m_db.CommonConnection())) {
        auto *code = new QStandardItem(diagnosis.Code);
        code->setData(diagnosis.Id, Qt::UserRole);
        m_diagModel->appendRow({code, new QStandardItem(diagnosis.Text)});
    }
    dlcDiagKod->setCurrentIndex(-1);
    dlcDiagKod->setEditText(shown);
    m_guard = false;
}

void TFSjukJourReg::FyllDiagnosText()
{
    // The timer calls this after FyllFalt may already have set a text, so the shown text is saved
    // and put back once the list is filled. Index -1 comes before setEditText because it empties
    // the edit field.
    const QString shown = cboDiagText->currentText();
    m_guard = true;
    cboDiagText->clear();
    for (const TDiagnosis &diagnosis : ActiveDiagnoses(m_db.CommonConnection(), true))
        cboDiagText->addItem(diagnosis.Text, diagnosis.Id);
    cboDiagText->setCurrentIndex(-1);
    cboDiagText->setEditText(shown);
    m_guard = false;
}

// ---- The animal -----------------------------------------------------------------------------

void TFSjukJourReg::clearAnimalFields()
{
    // Without the guard, emptying the two combos could start a search in findTypedAnimal and
    // overwrite m_earNoUsedLast.
    m_guard = true;
    for (QComboBox *combo : {cboIdOnr, cboIdBOnr})
        clearJournalCombo(combo);
    m_guard = false;
    for (QLineEdit *edit : {edtIdFor, edtIdBes, edtIdFAar})
        edit->clear();
}

// Also called by FormActivate, so it sets the first state of the window too. With a group chosen
// the identity fields are hidden and their lists are not read; with an animal the group box is
// hidden and left without a choice.
void TFSjukJourReg::RadioGroupKdKoenClick()
{
    clearAnimalFields();
    cboGrupp->setCurrentIndex(-1);
    const bool group = rbnGrupp->isChecked();
    for (QWidget *w : QList<QWidget *>{cboIdOnr, cboIdBOnr, edtIdFor, edtIdBes, edtIdFAar, lblIdOnr, lblIdBOnr, lblIdFor,
                                       lblIdBes, lblIdFAar, chkUtg})
        w->setVisible(!group);
    cboGrupp->setVisible(group);
    lblGrupp->setVisible(group);
    if (!group)
        fillIdentityLists();
}

void TFSjukJourReg::fillIdentityLists()
{
    QStringList ears, barns;
    try {
        LsbIdentityLists(m_db.HerdConnection(), selectedSex(), chkUtg->isChecked(), ears, barns);
    } catch (const std::exception &) {
    }
    m_guard = true;
    RefillKeepingText(cboIdOnr, ears);
    RefillKeepingText(cboIdBOnr, barns);
    m_guard = false;
}

void TFSjukJourReg::CheckBoxUtgClick()
{
    clearAnimalFields();
    fillIdentityLists();
}

// Fills in what belongs to the number just typed. Only the other combo is written, so the one
// being typed in keeps its text and cursor. Without an animal the derived fields are emptied, and
// bbnRegisterClick takes an empty edtIdFor together with an empty edtIdBes as its sign that no
// animal was found.
void TFSjukJourReg::showAnimal(const std::optional<TLsbAnimal> &animal, bool byBarnNo)
{
    m_guard = true;
    QComboBox *other = byBarnNo ? cboIdOnr : cboIdBOnr;
    if (animal) {
        edtIdFor->setText(animal->IdFor);
        edtIdBes->setText(QString::number(animal->IdBes));
        edtIdFAar->setText(QString::number(animal->IdFaar));
        if (byBarnNo)
            other->setEditText(QString::number(animal->IdOnr));
        else
            other->setEditText(animal->IdBonr.toInt() > 0 ? QString::number(animal->IdBonr.toInt()) : QString());
    } else {
        edtIdFor->clear();
        edtIdBes->clear();
        edtIdFAar->clear();
        other->setEditText(QString());
    }
    m_guard = false;
}

namespace {

// Which of equal numbers the combo's text stands for: the chosen item's occurrence when
// the text is that item, else the first.
int journalOccurrence(const QComboBox *combo)
{
    // The index can stay on the chosen item while its text is being edited, so the two are
    // compared before the index counts. This matters when two animals share a number and the
    // second one is chosen in the list.
    if (combo->currentIndex() < 0 || combo->itemText(combo->currentIndex()) != combo->currentText())
        return 1;
    return ComboItemOccurrence(combo);
}

} // namespace

void TFSjukJourReg::cboIdOnrChange() { findTypedAnimal(false); }

void TFSjukJourReg::cboIdBOnrChange() { findTypedAnimal(true); }

// Looks up the animal at each change of the text, typed or chosen. The guard test comes first, so
// text set under the guard neither searches nor changes m_earNoUsedLast, which later decides the
// field that gets the focus when both numbers are empty. A search that throws counts as no match
// and empties the other fields.
void TFSjukJourReg::findTypedAnimal(bool byBarnNo)
{
    if (m_guard)
        return;
    m_earNoUsedLast = !byBarnNo;
    QComboBox *combo = byBarnNo ? cboIdBOnr : cboIdOnr;
    std::optional<TLsbAnimal> found;
    try {
        found = LsbFindAnimal(m_db.HerdConnection(), selectedSex(), chkUtg->isChecked(), byBarnNo, combo->currentText(),
                              journalOccurrence(combo));
    } catch (const std::exception &) {
    }
    showAnimal(found, byBarnNo);
}

// ---- Field levels -----------------------------------------------------------------------------

void TFSjukJourReg::RensaFalt(int level)
{
    // Level 0 empties all the fields handled here, 1 only the animal and 2 only the udder,
    // culture, drug and treatment fields. The date, the diagnosis and the two names go with level
    // 0 alone, which lets the same treatment be entered for another animal after level 1. The sex,
    // the type and the chosen group stay at each level.
    if (level == 0 || level == 1)
        clearAnimalFields();
    if (level == 0 || level == 2) {
        for (QCheckBox *box : {chkJuvVF, chkJuvHF, chkJuvVB, chkJuvHB})
            box->setChecked(false);
        m_guard = true;
        for (QComboBox *combo : {cboBakt, cboLakKod, cboLakText})
            clearJournalCombo(combo);
        m_guard = false;
        for (QLineEdit *edit : {edtDos, edtKarensM, edtKarensK, edtBeDagar})
            edit->clear();
        clearJournalDate(daeBehFirst);
        clearJournalDate(daeBehLast);
    }
    if (level == 0) {
        clearJournalDate(daeDatum);
        m_guard = true;
        for (QComboBox *combo : {dlcDiagKod, cboDiagText, cboNamnVet, cboNamnBeh})
            clearJournalCombo(combo);
        m_guard = false;
    }
}

void TFSjukJourReg::SparraHuvud()
{
    for (QWidget *w : QList<QWidget *>{cboIdOnr, cboIdBOnr, chkUtg, rgpKdKoen, rgpTyp, daeDatum})
        w->setEnabled(false);
}

// Covers the fields that UppdatLSB reads except the date, which SparraHuvud locks.
void TFSjukJourReg::SparraFalt()
{
    for (QWidget *w : QList<QWidget *>{dlcDiagKod, cboDiagText, chkJuvVF, chkJuvHF, chkJuvVB, chkJuvHB, cboBakt,
                                       cboLakKod, cboLakText, sbnDeleteLakKod, chkNyKod, edtDos, edtKarensM,
                                       edtKarensK, edtBeDagar, daeBehFirst, daeBehLast, cboNamnVet, cboNamnBeh})
        w->setEnabled(false);
}

void TFSjukJourReg::FyllFalt()
{
    if (!m_list || !m_list->Journal().isActive() || m_list->Journal().isEmpty())
        return;
    TableDataSet &row = m_list->Journal();
    auto text = [&row](const char *field) { return row.value(QString::fromLatin1(field)).toString(); };
    auto number = [&row](const char *field) { return journalNumberText(row.value(QString::fromLatin1(field))); };
    m_rowShown = row.value(QStringLiteral("IDNRHAND")).toLongLong();

    (row.value(QStringLiteral("KDKOEN")).toInt() == 1 ? rbnTjur : rbnHondjur)->setChecked(true);
    // The guard keeps these numbers from starting a search. A journalled animal that the search
    // does not find, such as a departed one while chkUtg is off, could otherwise have its fields
    // emptied by showAnimal.
    m_guard = true;
    edtIdFor->setText(text("IDFOR"));
    edtIdBes->setText(number("IDBES"));
    cboIdOnr->setEditText(number("IDONR"));
    cboIdBOnr->setEditText(number("IDBONR"));
    edtIdFAar->setText(number("IDFAAR"));
    m_guard = false;
    (text("IDKOD") == LsbVoluntary ? rbnFrivillig : rbnObligatorisk)->setChecked(true);
    daeDatum->SetDate(QDate::fromString(journalDateValue(row.value(QStringLiteral("DAHAE"))), Qt::ISODate));

    // The stored diagnosis: shown from the list when its code is active, else as stored.
    const QString storedCode = text("IDDIAGKOD");
    const QString storedText = text("ZTEXTDIAGN");
    std::optional<TDiagnosis> found;
    try {
        found = HittaDiagnosId(m_db.CommonConnection(), storedCode, storedText);
    } catch (const std::exception &) {
    }
    // A diagnosis that is not found leaves the code field empty. The change handler is called
    // before cboDiagText is set below, so the text chosen there is the one that remains.
    setDiagCodeText(found ? found->Code : QString());
    dlcDiagKodChange();
    bool active = false;
    try {
        active = found && IsActiveDiagCode(m_db.CommonConnection(), found->Code);
    } catch (const std::exception &) {
    }
    // True for a stored diagnosis that is not active; a lookup that throws counts as not active.
    // An inactive code is then shown as stored beside Saknas!, a stored text without a code brings
    // up the field without that label, and a row with neither shows none of the three widgets.
    const bool registeredOnly = !active && !(storedCode.isEmpty() && storedText.isEmpty());
    m_guard = true;
    cboDiagText->setEditText(active ? found->Text : storedText);
    m_guard = false;
    edtRegDiagKod->setText(registeredOnly ? storedCode : QString());
    edtRegDiagKod->setVisible(registeredOnly);
    lblRegistrerad->setVisible(registeredOnly);
    lblSaknas->setVisible(registeredOnly && !storedCode.isEmpty());

    // A quarter counts as concerned only when it says so; an empty one is not.
    auto quarter = [&text](const char *field) {
        const QString value = text(field).trimmed();
        return !value.isEmpty() && value != QLatin1String("0");
    };
    // The column names have the letters the other way round: IDJUVFV fills chkJuvVF and IDJUVBH
    // fills chkJuvHB.
    chkJuvVF->setChecked(quarter("IDJUVFV"));
    chkJuvHF->setChecked(quarter("IDJUVFH"));
    chkJuvVB->setChecked(quarter("IDJUVBV"));
    chkJuvHB->setChecked(quarter("IDJUVBH"));
    m_guard = true;
    cboBakt->setEditText(text("IDBAKT"));
    cboLakKod->setEditText(text("IDLAKKOD"));
    cboLakText->setEditText(text("ZTEXTLMEDE"));
    cboNamnVet->setEditText(text("NAMNVET"));
    cboNamnBeh->setEditText(text("NAMNBEH"));
    m_guard = false;
    edtDos->setText(text("IDDOS"));
    edtKarensM->setText(number("IDKARENSM"));
    edtKarensK->setText(number("IDKARENSK"));
    edtBeDagar->setText(number("ANTBEDAGAR"));
    clearJournalDate(daeBehFirst);
    clearJournalDate(daeBehLast);
    // KARENSFDAG and KARENSSDAG fill the first and last day of treatment; the withdrawal times are
    // in IDKARENSM and IDKARENSK.
    daeBehFirst->SetDate(QDate::fromString(journalDateValue(row.value(QStringLiteral("KARENSFDAG"))), Qt::ISODate));
    daeBehLast->SetDate(QDate::fromString(journalDateValue(row.value(QStringLiteral("KARENSSDAG"))), Qt::ISODate));
}

// Only gathers, without judging: the numbers and dates go out as text for CheckLsbFields to
// examine, and both registering and changing pass through here. The two names are run through
// CapitalizeWords in the result, while the combos keep what was typed.
TLsbFields TFSjukJourReg::UppdatLSB() const
{
    TLsbFields f;
    f.DateText = journalDateText(daeDatum);
    f.DiagCode = dlcDiagKod->currentText().trimmed();
    f.DiagText = cboDiagText->currentText().trimmed();
    f.JuvVF = chkJuvVF->isChecked();
    f.JuvHF = chkJuvHF->isChecked();
    f.JuvVB = chkJuvVB->isChecked();
    f.JuvHB = chkJuvHB->isChecked();
    f.Culture = cboBakt->currentText().trimmed();
    f.DrugCode = cboLakKod->currentText().trimmed();
    f.DrugText = cboLakText->currentText().trimmed();
    f.Dose = edtDos->text().trimmed();
    f.WithdrawalMilk = edtKarensM->text();
    f.WithdrawalMeat = edtKarensK->text();
    f.TreatmentDays = edtBeDagar->text();
    f.FirstDay = journalDateText(daeBehFirst);
    f.LastDay = journalDateText(daeBehLast);
    f.Vet = CapitalizeWords(cboNamnVet->currentText().trimmed());
    f.Treater = CapitalizeWords(cboNamnBeh->currentText().trimmed());
    return f;
}

// ---- Registering, changing, deleting ---------------------------------------------------------

QWidget *TFSjukJourReg::focusControl(const QString &focus) const
{
    if (focus == LsbFocus::Group)
        return cboGrupp;
    if (focus == LsbFocus::EarNo)
        return cboIdOnr;
    if (focus == LsbFocus::BarnNo)
        return cboIdBOnr;
    if (focus == LsbFocus::Date)
        return daeDatum;
    if (focus == LsbFocus::DiagCode)
        return dlcDiagKod;
    if (focus == LsbFocus::DrugText)
        return cboLakText;
    if (focus == LsbFocus::DrugCode)
        return cboLakKod;
    // A name not listed gives nullptr, and reportError then leaves the focus where it is.
    return nullptr;
}

// Returns void so that the click handlers can stop and report in one return statement. The focus
// moves only to a control that is enabled and visible, which rules out the fields locked in change
// mode and those hidden by the group choice.
void TFSjukJourReg::reportError(const QString &message, const QString &focus)
{
    m_mainForm.ShowErrors();
    m_mainForm.MarkError(nullptr, nullptr, message);
    if (QWidget *control = focusControl(focus); control && control->isEnabled() && control->isVisible())
        control->setFocus();
}

// Collects one animal or the members of a group, checks the fields once and hands all the animals
// to a single InsertLsbRows call. A refusal leaves through reportError before any field is
// cleared, so the user can correct the entry and press again.
void TFSjukJourReg::bbnRegisterClick()
{
    m_mainForm.ShowChecking();
    QList<TLsbAnimal> animals;
    const bool group = rbnGrupp->isChecked();
    try {
        if (group) {
            const QString item = cboGrupp->currentText();
            // The group number is what stands before the first dash, so '3-Kalvar' gives 3. An
            // empty box has no dash and is caught by the same test.
            if (!item.contains(QLatin1Char('-')))
                return reportError(QStringLiteral("Grupp måste väljas"), LsbFocus::Group);
            animals = LsbGroupMembers(m_db.HerdConnection(), item.section(QLatin1Char('-'), 0, 0).toInt());
            if (animals.isEmpty())
                return reportError(QStringLiteral("Gruppen saknar djur"), LsbFocus::Group);
        } else {
            const QString ear = cboIdOnr->currentText().trimmed();
            const QString barn = cboIdBOnr->currentText().trimmed();
            if (ear.isEmpty() && barn.isEmpty())
                return reportError(QStringLiteral("Individnr eller löpnummer måste anges"),
                                   m_earNoUsedLast ? LsbFocus::EarNo : LsbFocus::BarnNo);
            // showAnimal leaves both fields empty when the typed number matched nothing. Otherwise
            // the animal is built from the fields shown, without a new search.
            if (edtIdFor->text().trimmed().isEmpty() && edtIdBes->text().trimmed().isEmpty())
                return reportError(QStringLiteral("Djuret finns inte"),
                                   ear.isEmpty() ? LsbFocus::BarnNo : LsbFocus::EarNo);
            TLsbAnimal one;
            one.IdFor = edtIdFor->text().trimmed();
            one.IdBes = edtIdBes->text().trimmed().toLongLong();
            one.IdOnr = ear.toInt();
            one.KdKoen = selectedSex();
            one.IdFaar = edtIdFAar->text().trimmed().toInt();
            one.IdBonr = barn.toInt() > 0 ? QVariant(barn.toInt()) : QVariant();
            animals << one;
        }
        const TLsbFields fields = UppdatLSB();
        const TLsbCheck check = CheckLsbFields(m_db.CommonConnection(), fields, QDate::currentDate(),
                                               chkNyKod->isChecked(), [this] { return SkapaLakKod(); });
        if (check.Cancelled) {
            m_mainForm.ClearStatus();
            return;
        }
        if (!check.Ok())
            return reportError(check.Message, check.Focus);
        const QList<qlonglong> numbers = InsertLsbRows(m_db.HerdConnection(), animals,
                                                       rbnFrivillig->isChecked() ? LsbVoluntary : LsbObligatory, fields);
        for (int i = 0; i < numbers.size(); ++i)
            m_mainForm.ShowRegistered();
        if (m_list)
            m_list->JournalWritten(numbers.isEmpty() ? 0 : numbers.last());
    } catch (const std::exception &error) {
        return reportError(QString::fromUtf8(error.what()), QString());
    }
    // A group entry asks no questions; the fields are emptied and the window stays open with the
    // group still chosen.
    if (group) {
        RensaFalt(0);
        return;
    }
    // Yes keeps the fields for another entry on the same animal. Yes to the second question
    // empties only the animal, so the treatment can be registered for the next one. No to both
    // empties the fields and closes the window.
    if (ShowMessageBox(QStringLiteral("Fler åtgärder för samma djur?"), mtConfirmation, mbYesNo) == mrYes)
        return;
    if (ShowMessageBox(QStringLiteral("Fler djur med samma åtgärd(er)?"), mtConfirmation, mbYesNo) == mrYes) {
        RensaFalt(1);
        return;
    }
    RensaFalt(0);
    CloseChildWindow(this);
}

// Changes the row that FyllFalt remembered, with the same check as a new entry, including the
// callback for a drug code. No animal is gathered, since the header is locked in this mode.
void TFSjukJourReg::bbnEditClick()
{
    m_mainForm.ShowChecking();
    try {
        const TLsbFields fields = UppdatLSB();
        const TLsbCheck check = CheckLsbFields(m_db.CommonConnection(), fields, QDate::currentDate(),
                                               chkNyKod->isChecked(), [this] { return SkapaLakKod(); });
        if (check.Cancelled) {
            m_mainForm.ClearStatus();
            return;
        }
        if (!check.Ok())
            return reportError(check.Message, check.Focus);
        // The row shown is the row changed, wherever the list has moved since.
        UpdateLsbRow(m_db.HerdConnection(), m_rowShown, fields);
        m_mainForm.ShowRegistered();
        if (m_list)
            m_list->JournalWritten(m_rowShown);
    } catch (const std::exception &error) {
        return reportError(QString::fromUtf8(error.what()), QString());
    }
    CloseChildWindow(this);
}

// The fields are neither read nor checked; m_rowShown alone names the row. The list gets 0 because
// the row no longer exists, and a failure leaves the window open with the message.
void TFSjukJourReg::bbnDeleteClick()
{
    try {
        DeleteLsbRow(m_db.HerdConnection(), m_rowShown);
        m_mainForm.ShowDeleted();
        if (m_list)
            m_list->JournalWritten(0);
    } catch (const std::exception &error) {
        return reportError(QString::fromUtf8(error.what()), QString());
    }
    CloseChildWindow(this);
}

} // namespace Flinta
