/*
 * Edits one herd's data, which is spread over three tables on a single connection. The constructor
 * builds the form, opens the tables, places them on the herd and fills the text edits; the check
 * boxes, association number and personal number follow when the dialog is shown. OK runs from
 * accept() through Save() to WriteRows(), and a failed save is rolled back and the rows read
 * again. All of this relies on the tables standing on the herd's rows, because reading and writing
 * use whichever row is current.
 */
#include "Besupp.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "HostServices.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr int ErrorBox = Host::MbOk | Host::MbIconError;

// Adds a text field BESNR that is worked out from IDBESNR with the prefix "SE" and not stored. The
// handler works on the data set it is passed and captures nothing, so the same one serves both
// registers.
void addHerdIdField(TableDataSet &table)
{
    table.addCalculatedField(QStringLiteral("BESNR"), FieldType::Text);
    table.OnCalcFields = [](DataSet &t) {
        t.setValue(QStringLiteral("BESNR"),
                   FormatHerdId(QStringLiteral("SE"), t.fieldByName(QStringLiteral("IDBESNR")).asString()));
    };
}
} // namespace

TBesUppDlg::TBesUppDlg(TDbGlobals &db, QWidget *parent)
    : THerdDialog(parent, QStringLiteral("Besättningsuppgifter")), Buttons(this, HelpContext), m_db(db)
{
    m_cancelButton = Buttons.CancelBtn;
    uteBesReg.setObjectName(QStringLiteral("uteBesReg"));
    uteMedReg.setObjectName(QStringLiteral("uteMedReg"));
    uteBesJourn.setObjectName(QStringLiteral("uteBesJourn"));
    addHerdIdField(uteBesReg);
    addHerdIdField(uteMedReg);
    // The form comes first: BuildForm() fills m_bound and creates the edits that
    // ShowRecordFields() writes to. The record is shown only if both registers have the herd, as
    // there is otherwise no row to read from.
    BuildForm();
    m_herdFound = OpenTables();
    if (m_herdFound) ShowRecordFields();
}

void TBesUppDlg::BuildForm()
{
    // The callback uses Schemes, the chk pointers and gbxIdFor, which are set from here on down,
    // so no box may be changed before they all exist.
    Schemes = new THerdSchemeBoxes(this, [this] { UpdateSchemeControls(); });
    chkKdMjolkPr = Schemes->chkKdMjolkPr;
    chkKontroll = Schemes->chkKontroll;
    chkHKontr = Schemes->chkHKontr;
    chkSemin = Schemes->chkSemin;
    chkKdKottPr = Schemes->chkKdKottPr;
    chkKottKon = Schemes->chkKottKon;

    gbxIdFor = new QGroupBox(QStringLiteral("Förening"), this);
    gbxIdFor->setObjectName(QStringLiteral("gbxIdFor"));
    EditIdFor = new QLineEdit(gbxIdFor);
    EditIdFor->setObjectName(QStringLiteral("EditIdFor"));
    EditIdFor->setMaxLength(2);
    EditIdFor->setFixedWidth(EditIdFor->fontMetrics().averageCharWidth() * 3 + 14);
    TNumberKeyFilter::Install(EditIdFor, QString(), true);
    auto *forLayout = new QHBoxLayout(gbxIdFor);
    forLayout->addWidget(EditIdFor);
    forLayout->addStretch(1);
    // The group keeps its place while hidden, so the form does not jump.
    QSizePolicy keep = gbxIdFor->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    gbxIdFor->setSizePolicy(keep);
    gbxIdFor->hide();

    // Makes an edit about as wide as its longest text and, when a table is given, enters it in
    // m_bound. ShowRecordFields() and WriteRows() both go through that list, so a field added here
    // with its table is loaded and saved without further code.
    auto edit = [this](const char *objectName, int maxLength, TableDataSet *table, const char *field) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(objectName));
        e->setMaxLength(maxLength);
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * maxLength + 14);
        if (table) m_bound.push_back({e, table, QString::fromLatin1(field)});
        return e;
    };
    edtBeBesNamn = edit("edtBeBesNamn", 28, &uteBesReg, "BEBESNAMN");
    // No table is passed, which keeps this edit out of m_bound: BESNR is a calculated field and
    // must not be written back. ShowRecordFields() fills it separately.
    edtBesNr = edit("edtBesNr", 9, nullptr, "BESNR");
    edtBesNr->setReadOnly(true);
    edtBesNr->setEnabled(false);
    edtNamn = edit("edtNamn", 28, &uteMedReg, "NAMN");
    edtAdress = edit("edtAdress", 28, &uteMedReg, "ADRESS");
    edtPostNr = edit("edtPostNr", 6, &uteMedReg, "POSTNR");
    edtPostAdr = edit("edtPostAdr", 20, &uteMedReg, "POSTADR");
    edtTelefon1 = edit("edtTelefon1", 11, &uteMedReg, "TELEFON1");
    edtTelefon1V = edit("edtTelefon1V", 10, &uteMedReg, "TELEFON1V");
    edtTelefon2 = edit("edtTelefon2", 11, &uteMedReg, "TELEFON2");
    edtTelefon2V = edit("edtTelefon2V", 10, &uteMedReg, "TELEFON2V");
    edtTelefon3 = edit("edtTelefon3", 11, &uteMedReg, "TELEFON3");
    edtTelefon3V = edit("edtTelefon3V", 10, &uteMedReg, "TELEFON3V");
    TNumberKeyFilter::Install(edtPostNr, QStringLiteral(" "));
    for (QLineEdit *phone : {edtTelefon1, edtTelefon2, edtTelefon3})
        TNumberKeyFilter::Install(phone, QStringLiteral(" +-"));
    MaskEditIdPnr = new QLineEdit(this);
    MaskEditIdPnr->setObjectName(QStringLiteral("MaskEditIdPnr"));
    // Six digits, a hyphen kept in the text, four digits; blanks show as spaces.
    MaskEditIdPnr->setInputMask(QStringLiteral("999999-9999; "));

    auto *farm = new QFormLayout;
    farm->addRow(QStringLiteral("Gårdsnamn:"), edtBeBesNamn);
    auto *member = new QFormLayout;
    member->addRow(QStringLiteral("Produktionsplats:"), edtBesNr);
    member->addRow(QStringLiteral("Namn:"), edtNamn);
    member->addRow(QStringLiteral("Adress:"), edtAdress);
    member->addRow(QStringLiteral("Postnummer:"), edtPostNr);
    member->addRow(QStringLiteral("Postadress:"), edtPostAdr);
    member->addRow(QStringLiteral("Telefonnummer 1:"), edtTelefon1);
    member->addRow(QStringLiteral("Namn telefon 1:"), edtTelefon1V);
    member->addRow(QStringLiteral("Telefonnummer 2:"), edtTelefon2);
    member->addRow(QStringLiteral("Namn telefon 2:"), edtTelefon2V);
    member->addRow(QStringLiteral("Telefonnummer 3:"), edtTelefon3);
    member->addRow(QStringLiteral("Namn telefon 3:"), edtTelefon3V);
    member->addRow(QStringLiteral("Persnr/Orgnr:"), MaskEditIdPnr);

    auto *schemes = new QHBoxLayout;
    schemes->addLayout(Schemes->Layout());
    schemes->addSpacing(16);
    schemes->addWidget(gbxIdFor, 0, Qt::AlignTop);
    schemes->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addLayout(farm);
    left->addLayout(schemes);
    left->addSpacing(8);
    left->addLayout(member);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addSpacing(12);
    layout->addLayout(Buttons.Layout);
    // Gives the boxes and the association group their first state, before any stored values are
    // loaded. It has to come after all the controls it touches have been created.
    UpdateSchemeControls();
    FixSize();
}

// Places the table on the row whose IDBESNR is m_herd and tells whether there is one. The key is
// built up apart from the table, since only GotoKey() is given it. OpenTables() selects the BESNR
// index before calling this.
bool TBesUppDlg::GoToHerd(TableDataSet &table)
{
    SetKey();
    AddKeyValue(QStringLiteral("IDBESNR"), m_herd);
    return GotoKey(table);
}

// Returns true only when the herd is in both registers. A herd missing from the first is still
// looked up in the second, so the user gets a message for each. A TavoError is shown here and
// turned into false, so it does not leave the constructor.
bool TBesUppDlg::OpenTables()
{
    try {
        m_herd = Host::services().herdNumber();
        if (!m_db.HerdDbConnected()) {
            Host::ShowMessageBox(QStringLiteral("Besättningens databas är inte öppen!"), QString(), ErrorBox);
            return false;
        }
        // All three tables on the herd connection, so that one transaction saves them.
        const QSqlDatabase herdDb = m_db.HerdConnection();
        uteBesReg.setConnection(herdDb);
        uteBesReg.setTableName(TDbGlobals::CommonSchema + QStringLiteral(".yr_besreg"));
        m_db.SetIndex(uteBesReg, QStringLiteral("BESNR"));
        uteBesReg.open();
        const bool inHerdRegister = GoToHerd(uteBesReg);
        if (!inHerdRegister)
            Host::ShowMessageBox(QStringLiteral("Besättningen saknas i beättningsregistret!"), QString(), ErrorBox);
        uteMedReg.setConnection(herdDb);
        uteMedReg.setTableName(TDbGlobals::CommonSchema + QStringLiteral(".yr_medreg"));
        m_db.SetIndex(uteMedReg, QStringLiteral("BESNR"));
        uteMedReg.open();
        const bool inMemberRegister = GoToHerd(uteMedReg);
        if (!inMemberRegister)
            Host::ShowMessageBox(QStringLiteral("Besättningen saknas i medlemsregistret!"), QString(), ErrorBox);
        uteBesJourn.setConnection(herdDb);
        // This name has no common schema in front, unlike the two registers: the table is the herd
        // database's own. Its first row is therefore taken without a search for the herd number.
        uteBesJourn.setTableName(QStringLiteral("yr_besjourn"));
        uteBesJourn.open();
        uteBesJourn.first();
        return inHerdRegister && inMemberRegister;
    } catch (const TavoError &e) {
        SetKey();
        Host::ShowMessageBox(e.message(), QString(), ErrorBox);
        return false;
    }
}

// Needs both registers to stand on the herd's row. It runs once, from the constructor, so showing
// the dialog again does not reset these edits.
void TBesUppDlg::ShowRecordFields()
{
    for (const BoundEdit &b : m_bound) b.edit->setText(b.table->fieldByName(b.field).asString());
    edtBesNr->setText(uteMedReg.fieldByName(QStringLiteral("BESNR")).asString());
}

int TBesUppDlg::exec()
{
    if (!m_herdFound) return QDialog::Rejected;
    return THerdDialog::exec();
}

void TBesUppDlg::showEvent(QShowEvent *event)
{
    THerdDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Loading then would overwrite what the user has changed but not yet saved.
    if (!event->spontaneous() && m_herdFound) LoadSchemes();
}

void TBesUppDlg::LoadSchemes()
{
    if (!uteBesJourn.isActive()) uteBesJourn.open();
    // Stored true checks the box, stored false leaves it; the schemes then follow their
    // stored values, so of several milk schemes stored true the last loaded wins.
    if (uteBesJourn.fieldByName(QStringLiteral("KDMJOLKPR")).asBoolean()) chkKdMjolkPr->setChecked(true);
    if (uteBesJourn.fieldByName(QStringLiteral("KDKOTTPR")).asBoolean()) chkKdKottPr->setChecked(true);
    if (uteBesJourn.fieldByName(QStringLiteral("HKONTR")).asBoolean()) chkHKontr->setChecked(true);
    // These three come from the member register and are set both ways, so a stored false also
    // clears the box.
    chkKontroll->setChecked(uteMedReg.fieldByName(QStringLiteral("KONTROLL")).asBoolean());
    chkSemin->setChecked(uteMedReg.fieldByName(QStringLiteral("SEMIN")).asBoolean());
    chkKottKon->setChecked(uteMedReg.fieldByName(QStringLiteral("KOTTKON")).asBoolean());
    // WriteRows() stores the association number in both registers; the herd register's copy is the
    // one shown.
    SetIdFor(uteBesReg.fieldByName(QStringLiteral("IDFORNR")).asInteger());
    MaskEditIdPnr->setText(uteBesJourn.fieldByName(QStringLiteral("IDPNR")).asString());
    // setChecked() sends no change signal for a box that already has the wanted state, so the
    // update is called outright.
    UpdateSchemeControls();
}

int TBesUppDlg::GetIdFor() const { return NumberFieldValue(EditIdFor->text()); }

void TBesUppDlg::SetIdFor(int number) { EditIdFor->setText(number < 1 ? QString() : QString::number(number)); }

// A scheme counts only together with its production kind. With chkKottKon checked but chkKdKottPr
// not, meat is false, and the group stays hidden unless the milk side needs it.
void TBesUppDlg::UpdateSchemeControls()
{
    Schemes->EnableSchemes();
    const bool milk = Schemes->AnyMilkSchemeChecked() && chkKdMjolkPr->isChecked();
    const bool meat = chkKottKon->isChecked() && chkKdKottPr->isChecked();
    gbxIdFor->setVisible(milk || meat);
}

void TBesUppDlg::accept()
{
    const QString association = TrimSpaces(EditIdFor->text());
    // The edit takes two characters, so zero can be typed as "0" or "00"; both are refused like an
    // empty edit. With no scheme checked the number may be left out, and GetIdFor() then gives 0
    // to store.
    if (Schemes->AnySchemeChecked()
        && (association.isEmpty() || association == QLatin1String("0") || association == QLatin1String("00"))) {
        Host::ShowMessageBox(QStringLiteral("Föreningsnummer måste anges!"), QString(), ErrorBox);
        return;
    }
    // When saving fails the dialog stays open, with the message already shown by Save().
    if (Save()) QDialog::accept();
}

// Writes the form to the three current rows, and each row is posted before the next is opened for
// editing. Errors are not caught here: Save() has to run this inside its transaction so that rows
// already posted can be undone.
void TBesUppDlg::WriteRows()
{
    const bool milk = chkKdMjolkPr->isChecked();
    const bool meat = chkKdKottPr->isChecked();
    // Writes just the edits bound to the given table, which must be in edit state. For uteBesReg
    // that is BEBESNAMN alone; the other bound edits belong to uteMedReg.
    auto writeBound = [this](TableDataSet &table) {
        for (const BoundEdit &b : m_bound)
            if (b.table == &table) table.setValue(b.field, b.edit->text());
    };
    // The association number is stored whether or not its group is shown.
    uteBesReg.edit();
    uteBesReg.setValue(QStringLiteral("IDFORNR"), GetIdFor());
    writeBound(uteBesReg);
    uteBesReg.post();

    uteMedReg.edit();
    uteMedReg.setValue(QStringLiteral("IDFORNR"), GetIdFor());
    // A scheme is stored as true only under its production kind. If chkSemin is still checked
    // while chkKdMjolkPr is not, SEMIN is stored as false.
    uteMedReg.setValue(QStringLiteral("KONTROLL"), milk && chkKontroll->isChecked());
    uteMedReg.setValue(QStringLiteral("SEMIN"), milk && chkSemin->isChecked());
    uteMedReg.setValue(QStringLiteral("KOTTKON"), meat && chkKottKon->isChecked());
    writeBound(uteMedReg);
    uteMedReg.post();

    uteBesJourn.edit();
    uteBesJourn.setValue(QStringLiteral("KDMJOLKPR"), milk);
    uteBesJourn.setValue(QStringLiteral("KDKOTTPR"), meat);
    uteBesJourn.setValue(QStringLiteral("HKONTR"), milk && chkHKontr->isChecked());
    // displayText() keeps the mask's blanks as spaces, so the value always has 11 characters: an
    // empty edit gives six spaces, the hyphen and four spaces. text() would leave the blanks out
    // and shift the digits of a partly filled number.
    uteBesJourn.setValue(QStringLiteral("IDPNR"), MaskEditIdPnr->displayText());
    uteBesJourn.post();
}

// Saves all three rows or none, and returns false after telling the user why. The transaction
// covers them together because OpenTables() put every table on the herd connection.
bool TBesUppDlg::Save()
{
    // Declared outside the try block so that the handler can still reach it for the rollback.
    TSqlTransaction transaction;
    try {
        BeginSqlTransaction(m_db.HerdConnection(), transaction);
        WriteRows();
        CommitSqlTransaction(transaction);
        return true;
    } catch (const TavoError &e) {
        try {
            // The failure may have come from starting the transaction, in which case there is
            // nothing to roll back.
            if (SqlTransactionActive(transaction)) RollbackSqlTransaction(transaction);
        } catch (const TavoError &) {
            // The rollback's own failure adds nothing to the message below.
        }
        // Comes after the rollback, so that the tables read the stored values again and not rows
        // from the abandoned save.
        ReloadAfterFailure();
        Host::ShowMessageBox(QStringLiteral("Besättningsuppgifterna kunde inte sparas!\n") + e.message(), QString(),
                             ErrorBox);
        return false;
    }
}

void TBesUppDlg::ReloadAfterFailure()
{
    // The rows go back to what the database holds; the entries on the form stay, so OK
    // can be pressed again.
    for (TableDataSet *table : {&uteBesReg, &uteMedReg, &uteBesJourn}) {
        // Each table has its own try block, so a failure in one does not keep the others from
        // being reset.
        try {
            // If the error struck between edit() and post(), the row is still open for editing;
            // that state is left before the table is read again.
            if (table->state() == DataSetState::Edit || table->state() == DataSetState::Insert) table->cancel();
            table->refresh();
        } catch (const TavoError &) {
            // A table that cannot be read again shows its error at the next save.
        }
    }
    try {
        // The herd's rows are looked up again after the refresh, because the next WriteRows()
        // edits whichever row is current.
        GoToHerd(uteBesReg);
        GoToHerd(uteMedReg);
        uteBesJourn.first();
    } catch (const TavoError &) {
        SetKey();
    }
}
