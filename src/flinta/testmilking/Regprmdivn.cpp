/*
 * Shows the test milking held by TPrmData in one window: header controls above, the cow rows in an
 * editable grid, and buttons for a new test, adding, removing and registering. An edit in the grid
 * goes from the code delegate or the view to the model's setData, which moves the table to that
 * row, calls the matching TPrmData setter and reports back through OnChanged or OnError. The
 * header travels as a TPrmHeader between the controls and TPrmData. The grid's current row and the
 * table's current record are kept equal, since the row operations work on the current record.
 * Registration runs checks, then questions, then the write.
 */
#include "Regprmdivn.h"

#include "Data.h"
#include "DataSetRoutines.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "RegDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Flinta {

namespace {

const QString kPrmCaption = QStringLiteral("Registrera provmjölkning/diversekoder");
constexpr int kPrmHelpContext = 89;

// The grid's columns: field, title, width in characters.
struct TPrmColumn {
    const char *field, *title;
    int width;
};
// The position in this array is the grid's column number, used by FieldOf and by the cursor jump
// in buildControls, which counts on KDKOPP, IDKOPPNR and KGMJMI standing next to each other.
const TPrmColumn kPrmColumns[] = {
    {"IDBONR", "Löpnr", 4},    {"KDKOEN", "Kön", 3},       {"KDKOPP", "Koppnr?", 7},  {"IDKOPPNR", "Koppnr", 8},
    {"KGMJMI", "Middag", 6},   {"KGMJKV", "Kväll", 6},     {"KGMJMO", "Morgon", 6},   {"KGMJDY", "Dygn", 6},
    {"KDDIV1", "Div kod 1", 14}, {"DASIN", "Sindatum", 9}, {"KDDIV2", "Div kod 2", 14}, {"HAENDKOMM", "Övrigt", 27},
};

} // namespace

// ---- The method dialog ------------------------------------------------------------------

TNyProvnDlg::TNyProvnDlg(int method, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NyProvnDlg"));
    setWindowTitle(QStringLiteral("Ny provning"));
    auto *group = new QGroupBox(QStringLiteral("Välj metod"), this);
    auto *column = new QVBoxLayout(group);
    // The order of the texts is the method number: button 0 is pmCreate, 1 pmReadWrite and 2
    // pmBarcode. Method() returns the index of the checked button, and ShowHeader keeps the same
    // order in its own list.
    const char *texts[] = {"Skapa koppnummer", "Läs/skriv in koppnummer", "Läs in streckkoder"};
    for (int i = 0; i < 3; ++i) {
        Methods[i] = new QRadioButton(QString::fromUtf8(texts[i]), group);
        column->addWidget(Methods[i]);
    }
    // An out-of-range method is pulled to the nearest button, so one choice is marked from the
    // start.
    Methods[std::clamp(method, 0, 2)]->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

int TNyProvnDlg::Method() const
{
    for (int i = 0; i < 3; ++i)
        if (Methods[i]->isChecked())
            return i;
    return 0;
}

// ---- The grid -------------------------------------------------------------------------------

TMjolkModel::TMjolkModel(TPrmData &data, QObject *parent) : DataSetModel(&data.uteMjolk, parent), m_prm(data)
{
    QStringList fields;
    // Field names are plain ASCII, but the titles hold Swedish letters and must be read as UTF-8.
    for (const TPrmColumn &column : kPrmColumns) {
        fields << QString::fromLatin1(column.field);
        setDisplayLabel(QString::fromLatin1(column.field), QString::fromUtf8(column.title));
    }
    setColumns(fields);
}

QString TMjolkModel::FieldOf(int column) const
{
    // An invalid index has column -1 and gives an empty name, which matches none of the field
    // comparisons in data, flags and setData.
    return column >= 0 && column < int(std::size(kPrmColumns)) ? QString::fromLatin1(kPrmColumns[column].field)
                                                                : QString();
}

// Gives -1 for a field that is not among the columns.
int TMjolkModel::ColumnOf(const QString &field) const { return columns().indexOf(field); }

QVariant TMjolkModel::data(const QModelIndex &index, int role) const
{
    const QString field = FieldOf(index.column());
    DataSet &table = m_prm.uteMjolk;
    // The code columns show a text built from three things in the row: the code, the sex and
    // whether there is a yield. Code 5 therefore changes its wording when a yield is entered,
    // which is why OnChanged repaints the whole viewport and not just the edited cell. A sex other
    // than 2 is treated as male.
    if (role == Qt::DisplayRole && (field == QLatin1String("KDDIV1") || field == QLatin1String("KDDIV2"))) {
        const auto at = [&](const char *name) { return table.valueAt(index.row(), table.fieldIndex(QString::fromLatin1(name))); };
        const bool yield = at("KGMJMO").toDouble() > 0 || at("KGMJMI").toDouble() > 0 || at("KGMJKV").toDouble() > 0;
        return DivCodeText(table.valueAt(index.row(), table.fieldIndex(field)), at("KDKOEN").toInt() != 2, yield);
    }
    if (role == Qt::DisplayRole && field == QLatin1String("KDKOPP"))
        return table.valueAt(index.row(), table.fieldIndex(field)).toBool() ? QStringLiteral("Sann")
                                                                             : QStringLiteral("Falsk");
    // An editor gets the readable text instead of the bare number, the same text that
    // TDivCodeDelegate looks for in its list.
    if (role == Qt::EditRole && (field == QLatin1String("KDDIV1") || field == QLatin1String("KDDIV2")))
        return data(index, Qt::DisplayRole);
    return DataSetModel::data(index, role);
}

Qt::ItemFlags TMjolkModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QString field = FieldOf(index.column());
    // TPrmData decides what may be edited, and it is asked again on each call, so a changed
    // method, status or row takes effect without the model keeping a copy of the rule.
    if (m_prm.FieldEditableAt(index.row(), field)) {
        flags |= Qt::ItemIsEditable;
        if (field == QLatin1String("KDKOPP"))
            flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool TMjolkModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QString field = FieldOf(index.column());
    // Checks the rule again, since setData can be called without flags having been asked, and does
    // so before the table's current record is moved.
    if (!index.isValid() || !m_prm.FieldEditableAt(index.row(), field))
        return false;
    DataSet &table = m_prm.uteMjolk;
    try {
        // The setters of TPrmData work on the current record, so the table must stand on the
        // edited row first. Records count from 1 and model rows from 0: row 4 is record 5.
        table.setRecNo(index.row() + 1);
        if (field == QLatin1String("KDKOPP")) {
            // The flag is taken both from a tick, where the value is a check state, and from an
            // editor, where it is a truth value. The other fields accept the edit role only, as
            // the next branch enforces.
            m_prm.SetSampleFlag(role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toBool());
        } else if (role != Qt::EditRole) {
            return false;
        } else if (field == QLatin1String("IDKOPPNR")) {
            m_prm.SetBottleNumber(DataSet::convertValue(FieldType::Float, value));
        } else if (field.startsWith(QLatin1String("KGMJ"))) {
            // A sum above 99.9 kg only brings up the message. The yield stays in the row, the
            // counts are refreshed and the edit is reported as done.
            if (m_prm.SetYield(field, DataSet::convertValue(FieldType::Float, value)) && OnError)
                OnError(QStringLiteral("För hög total mjölkmängd!"));
        } else if (field == QLatin1String("KDDIV1") || field == QLatin1String("KDDIV2")) {
            const int list = field == QLatin1String("KDDIV1") ? 1 : 2;
            // The allowed codes are worked out anew from the row and the header as they now stand,
            // so a code that was offered earlier can be refused after a yield has changed. Without
            // a Header callback the defaults of TPrmHeader apply, which mean an ordinary test with
            // two milkings.
            const QStringList items = DivCodeItems(m_prm.RowState(Header ? Header() : TPrmHeader()), list);
            if (!DivCodePasses(value.toString(), items)) {
                if (OnError)
                    OnError(QStringLiteral("Felaktig diversekod angiven"));
                return false;
            }
            // The chosen text is cut back to its number here: "10 Ej dräktig" stores 10, and the
            // blank item stores an empty code, which removes the earlier one.
            m_prm.SetDivCode(list, DivCodeOfItem(value.toString()));
        } else if (field == QLatin1String("DASIN")) {
            // Clearing the cell removes the date instead of passing an empty text on to the
            // conversion.
            const QString text = value.toString().trimmed();
            m_prm.SetDryOffDate(text.isEmpty() ? QVariant() : QVariant(TextToDate(text)));
        }
    } catch (const std::exception &error) {
        // A setter that throws can leave the row in edit state. Cancelling brings the table back
        // to browsing, so the half-made change is not carried along to the next row.
        if (table.state() != DataSetState::Browse)
            table.cancel();
        if (OnError)
            OnError(QString::fromUtf8(error.what()));
        return false;
    }
    if (OnChanged)
        OnChanged();
    return true;
}

TDivCodeDelegate::TDivCodeDelegate(TMjolkModel &model, TPrmData &data, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_prm(data)
{
}

QWidget *TDivCodeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Entering a list rebuilds it for the row as it now stands.
    auto *combo = new QComboBox(parent);
    // The number in the name is the last character of the field, so KDDIV1 gives wwDBComboBox1.
    combo->setObjectName(QStringLiteral("wwDBComboBox%1").arg(m_model.FieldOf(index.column()).right(1)));
    // The list can be typed in as well as chosen from, so "2" alone is accepted: setData compares
    // codes, not whole texts. NoInsert keeps typed text from being added to the list.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // RowState describes the current record, so the table is moved to the edited row before the
    // items are built.
    m_prm.uteMjolk.setRecNo(index.row() + 1);
    const int list = m_model.FieldOf(index.column()) == QLatin1String("KDDIV1") ? 1 : 2;
    const QStringList items = DivCodeItems(m_prm.RowState(m_model.Header ? m_model.Header() : TPrmHeader()), list);
    combo->addItems(items);
    combo->setMaxVisibleItems(int(items.size()));
    return combo;
}

void TDivCodeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The shown text need not be among the items. A male's code shows "07 Best H-bevis handjur"
    // while the item begins with "7 ", and a code may no longer be offered for the row. The text
    // is then put in the edit field as it is, so opening the editor does not change the code.
    const int at = combo->findText(text);
    if (at >= 0)
        combo->setCurrentIndex(at);
    else
        combo->setEditText(text);
}

void TDivCodeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Hands over the text unchecked; TMjolkModel::setData tests it and refuses a code that is not
    // offered.
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

// ---- The window ------------------------------------------------------------------------------

TRegPrmDivDlg::TRegPrmDivDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals)
    : TMainChildForm(main, kPrmCaption), m_mainForm(main), m_globals(globals),
      m_prm(std::make_unique<TPrmData>(data, db, globals))
{
    setObjectName(QStringLiteral("RegPrmDivDlg"));
    setProperty("helpContext", kPrmHelpContext);
    Help::BindF1(this, kPrmHelpContext);
    m_prm->Open();
    m_model = std::make_unique<TMjolkModel>(*m_prm);
    // The callbacks are set before the controls exist, which works because they use the controls
    // only when they are called. The model itself must be made before buildControls, which gives
    // it to the grid and to the code delegate.
    m_model->Header = [this] { return HeaderFromControls(); };
    m_model->OnError = [this](const QString &message) {
        m_mainForm.ShowErrors();
        m_mainForm.MarkError(nullptr, nullptr, message);
    };
    m_model->OnChanged = [this] {
        ShowCounts();
        dbgMjolk->viewport()->update();
    };
    buildControls();

    // Kept as a replaceable function, so the method can be chosen without showing the dialog. A
    // negative result means cancelled.
    ChooseMethod = [this](int current) {
        TNyProvnDlg dialog(current, this);
        return dialog.exec() == QDialog::Accepted ? dialog.Method() : -1;
    };

    // The date and the reporter start empty each time the window is made.
    TPrmHeader header = m_prm->LoadHeader();
    header.DateText.clear();
    header.Reporter.clear();
    ShowHeader(header);
    // The choice of three milkings stays locked until bbnNyProvnClick has built a new test and
    // opens it.
    chkKdProv3ggr->setEnabled(false);
    ApplyRules();
    ShowCounts();

    ShowInWorkArea(main, this);
}

// The grid is a child widget and is deleted by the base class, after the members of this class,
// m_model among them, are gone. Taking the model away first keeps the grid from reaching a deleted
// model.
TRegPrmDivDlg::~TRegPrmDivDlg() { dbgMjolk->setModel(nullptr); }

int TRegPrmDivDlg::Kind() const { return ckRegPrmDivDlg; }

TRegPrmDivDlg *TRegPrmDivDlg::Open(TMainForm &main)
{
    // There is at most one window of this kind: one that is already open is brought forward and
    // returned. The result is null when the data module or the globals do not exist, so callers
    // must test it.
    if (QWidget *open = BringChildOfKind(main, ckRegPrmDivDlg))
        return qobject_cast<TRegPrmDivDlg *>(open);
    if (!DataModule1 || !Globals)
        return nullptr;
    return new TRegPrmDivDlg(main, *DataModule1, Globals->Db(), *Globals);
}

void TRegPrmDivDlg::buildControls()
{
    const auto digitsOnly = [this](QLineEdit *edit, int length) {
        edit->setMaxLength(length);
        edit->installEventFilter(new TDigitKeyFilter(edit));
    };
    // Returns the widget it has named, so a control can be made, named and stored in one
    // expression with its own type kept.
    const auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };

    pnlHeader = named(new QWidget(this), "pnlHeader");
    auto *grid = new QGridLayout(pnlHeader);
    edtDatum = named(new TDateEdit(pnlHeader), "edtDatum");
    edtInrapp = named(new QLineEdit(pnlHeader), "edtInrapp");
    edtInrapp->setMaxLength(10);
    lblRegDatum = named(new QLabel(pnlHeader), "lblRegDatum");
    lblSkapat = named(new QLabel(pnlHeader), "lblSkapat");
    grid->addWidget(new QLabel(QStringLiteral("Provmjölkningsdatum"), pnlHeader), 0, 0);
    grid->addWidget(edtDatum, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Inrapporterad av"), pnlHeader), 1, 0);
    grid->addWidget(edtInrapp, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Reg. provmjölkningsdatum"), pnlHeader), 2, 0);
    grid->addWidget(lblRegDatum, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Underlag skapat"), pnlHeader), 3, 0);
    grid->addWidget(lblSkapat, 3, 1);

    auto *slag = new QGroupBox(QStringLiteral("Slag"), pnlHeader);
    auto *slagLayout = new QVBoxLayout(slag);
    rbnOrdinarie = named(new QRadioButton(QStringLiteral("Ordinarie provning"), slag), "rbnOrdinarie");
    rbnUtanAnalys = named(new QRadioButton(QStringLiteral("Provmjölkning utan analyser"), slag), "rbnUtanAnalys");
    slagLayout->addWidget(rbnOrdinarie);
    slagLayout->addWidget(rbnUtanAnalys);
    chkBesupp = named(new QCheckBox(QStringLiteral("Föregående månad = provningsfri"), slag), "chkBesupp");
    slagLayout->addWidget(chkBesupp);
    chkKdProv3ggr = named(new QCheckBox(QStringLiteral("Provmjölkning 3 ggr/dygn"), slag), "chkKdProv3ggr");
    slagLayout->addWidget(chkKdProv3ggr);
    grid->addWidget(slag, 0, 2, 4, 1);

    auto *times = new QGroupBox(QStringLiteral("Starttid mjölkning (TTMM)"), pnlHeader);
    auto *timeLayout = new QGridLayout(times);
    edtTiMjKv = named(new QLineEdit(times), "edtTiMjKv");
    edtTiMjMo = named(new QLineEdit(times), "edtTiMjMo");
    digitsOnly(edtTiMjKv, 4);
    digitsOnly(edtTiMjMo, 4);
    chkAnKv = named(new QCheckBox(QStringLiteral("Analysprov"), times), "chkAnKv");
    chkAnMo = named(new QCheckBox(QStringLiteral("Analysprov"), times), "chkAnMo");
    timeLayout->addWidget(new QLabel(QStringLiteral("Kväll"), times), 0, 0);
    timeLayout->addWidget(edtTiMjKv, 0, 1);
    timeLayout->addWidget(chkAnKv, 0, 2);
    timeLayout->addWidget(new QLabel(QStringLiteral("Morgon"), times), 1, 0);
    timeLayout->addWidget(edtTiMjMo, 1, 1);
    timeLayout->addWidget(chkAnMo, 1, 2);
    grid->addWidget(times, 0, 3, 2, 1);

    auto *home = new QGroupBox(QStringLiteral("Hemmaförbrukning"), pnlHeader);
    auto *homeLayout = new QGridLayout(home);
    // The blank first item makes the list position equal to the month number, 0 meaning none.
    // HeaderFromControls, ShowHeader and btnCalcHfbrClick pass the position as the month without
    // converting it.
    QStringList months{QString()};
    for (int m = 1; m <= 12; ++m)
        months << QString::number(m);
    cboHfbrMan1 = named(new QComboBox(home), "cboHfbrMan1");
    cboHfbrMan2 = named(new QComboBox(home), "cboHfbrMan2");
    cboHfbrMan1->addItems(months);
    cboHfbrMan2->addItems(months);
    edtHfbrKg1 = named(new QLineEdit(home), "edtHfbrKg1");
    edtHfbrKg2 = named(new QLineEdit(home), "edtHfbrKg2");
    digitsOnly(edtHfbrKg1, 6);
    digitsOnly(edtHfbrKg2, 6);
    btnCalcHfbr = named(new QPushButton(QStringLiteral("&Beräkna"), home), "btnCalcHfbr");
    homeLayout->addWidget(new QLabel(QStringLiteral("Månad"), home), 0, 0);
    homeLayout->addWidget(new QLabel(QStringLiteral("Kg"), home), 0, 1);
    homeLayout->addWidget(cboHfbrMan1, 1, 0);
    homeLayout->addWidget(edtHfbrKg1, 1, 1);
    homeLayout->addWidget(cboHfbrMan2, 2, 0);
    homeLayout->addWidget(edtHfbrKg2, 2, 1);
    homeLayout->addWidget(btnCalcHfbr, 3, 0, 1, 2);
    grid->addWidget(home, 0, 4, 4, 1);

    auto *tanks = new QGroupBox(QStringLiteral("Tankprov"), pnlHeader);
    auto *tankLayout = new QGridLayout(tanks);
    cboTank1 = named(new QComboBox(tanks), "cboTank1");
    cboTank2 = named(new QComboBox(tanks), "cboTank2");
    // The items must keep the order of TankKindItems, because the list position is what goes into
    // the header and what TankKindCode translates.
    cboTank1->addItems(TankKindItems());
    cboTank2->addItems(TankKindItems());
    edtTank1 = named(new QLineEdit(tanks), "edtTank1");
    edtTank2 = named(new QLineEdit(tanks), "edtTank2");
    digitsOnly(edtTank1, 8);
    digitsOnly(edtTank2, 8);
    tankLayout->addWidget(new QLabel(QStringLiteral("1"), tanks), 0, 0);
    tankLayout->addWidget(cboTank1, 0, 1);
    tankLayout->addWidget(edtTank1, 0, 2);
    tankLayout->addWidget(new QLabel(QStringLiteral("2"), tanks), 1, 0);
    tankLayout->addWidget(cboTank2, 1, 1);
    tankLayout->addWidget(edtTank2, 1, 2);
    grid->addWidget(tanks, 2, 3, 2, 1);

    auto *method = new QGroupBox(QStringLiteral("Metod"), pnlHeader);
    method->setObjectName(QStringLiteral("grpMetod"));
    auto *methodLayout = new QVBoxLayout(method);
    lblMetod = named(new QLabel(method), "lblMetod");
    rbnStatusPrepare = named(new QRadioButton(QStringLiteral("Förbered"), method), "rbnStatusPrepare");
    rbnStatusReport = named(new QRadioButton(QStringLiteral("Rapportera"), method), "rbnStatusReport");
    chkMjkFrDh = named(new QCheckBox(QStringLiteral("Registrera mjölkmängd vid provning"), method), "chkMjkFrDh");
    // Shown for information only; ShowHeader sets the tick from TPrmData and the user cannot
    // change it.
    chkMjkFrDh->setEnabled(false);
    methodLayout->addWidget(lblMetod);
    methodLayout->addWidget(rbnStatusPrepare);
    methodLayout->addWidget(rbnStatusReport);
    methodLayout->addWidget(chkMjkFrDh);
    grid->addWidget(method, 0, 5, 4, 1);

    auto *sort = new QGroupBox(QStringLiteral("Sortera efter"), pnlHeader);
    auto *sortLayout = new QVBoxLayout(sort);
    rbnSortLopnr = named(new QRadioButton(QStringLiteral("Löpnr"), sort), "rbnSortLopnr");
    rbnSortKoppnr = named(new QRadioButton(QStringLiteral("Koppnr"), sort), "rbnSortKoppnr");
    rbnSortLopnr->setChecked(true);
    sortLayout->addWidget(rbnSortLopnr);
    sortLayout->addWidget(rbnSortKoppnr);
    grid->addWidget(sort, 0, 6, 4, 1);
    grid->setColumnStretch(7, 1);

    // The add panel takes the header's place while a cow is added.
    pnlAdd = named(new QWidget(this), "pnlAdd");
    auto *add = new QHBoxLayout(pnlAdd);
    ComboBox1 = named(new QComboBox(pnlAdd), "ComboBox1");
    UtgChk = named(new QCheckBox(QStringLiteral("Utgångna"), pnlAdd), "UtgChk");
    bbnRegister = named(new QPushButton(QStringLiteral("Registrera"), pnlAdd), "bbnRegister");
    bbnCancel = named(new QPushButton(QStringLiteral("Avbryt"), pnlAdd), "bbnCancel");
    add->addWidget(new QLabel(QStringLiteral("Djur"), pnlAdd));
    add->addWidget(ComboBox1, 1);
    add->addWidget(UtgChk);
    add->addWidget(bbnRegister);
    add->addWidget(bbnCancel);
    pnlAdd->setVisible(false);

    auto *buttonRow = new QHBoxLayout;
    // Each entry points at the member to fill, so creation, naming and place in the row follow
    // from this one table. The order here is the order on screen.
    const struct {
        QPushButton **button;
        const char *name, *caption;
    } buttons[] = {{&bbnNyProvn, "bbnNyProvn", "&Ny provning"}, {&bbnNew, "bbnNew", "&Lägg till"},
                   {&bbnDelete, "bbnDelete", "&Ta bort"},       {&bbnMoveLast, "bbnMoveLast", "Lägg s&ist"},
                   {&bbnCleanup, "bbnCleanup", "R&ensa"},       {&bbnExport, "bbnExport", "S&änd..."},
                   {&bbnImport, "bbnImport", "Hä&mta..."},      {&bbnRegisterAll, "bbnRegisterAll", "&Registrera"},
                   {&bbnClose, "bbnClose", "&Stäng"},           {&bbnHelp, "bbnHelp", "&Hjälp"}};
    // With autoDefault off, Enter in a header field does not press one of these buttons.
    for (const auto &b : buttons) {
        *b.button = named(new QPushButton(QString::fromUtf8(b.caption), this), b.name);
        (*b.button)->setAutoDefault(false);
        buttonRow->addWidget(*b.button);
    }
    buttonRow->addStretch(1);
    bbnRegisterAll->setToolTip(QStringLiteral("Provmjölkning klar"));
    bbnExport->setToolTip(QStringLiteral("Sänd provmjölkningsunderlag"));
    bbnImport->setToolTip(QStringLiteral("Hämta provmjölkningsdata"));

    dbgMjolk = named(new QTableView(this), "dbgMjolk");
    dbgMjolk->setModel(m_model.get());
    dbgMjolk->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgMjolk->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // One delegate serves both code columns and finds out from the index which list to build.
    auto *codes = new TDivCodeDelegate(*m_model, *m_prm, dbgMjolk);
    dbgMjolk->setItemDelegateForColumn(m_model->ColumnOf(QStringLiteral("KDDIV1")), codes);
    dbgMjolk->setItemDelegateForColumn(m_model->ColumnOf(QStringLiteral("KDDIV2")), codes);

    auto *counts = new QHBoxLayout;
    lblFooter = named(new QLabel(this), "lblFooter");
    lblAntal = named(new QLabel(this), "lblAntal");
    lblKoppnr = named(new QLabel(this), "lblKoppnr");
    lblAvkastning = named(new QLabel(this), "lblAvkastning");
    for (QLabel *label : {lblFooter, lblAntal, lblKoppnr, lblAvkastning})
        counts->addWidget(label);
    counts->addStretch(1);

    auto *frame = new QVBoxLayout(this);
    frame->addWidget(pnlHeader);
    frame->addWidget(pnlAdd);
    frame->addLayout(buttonRow);
    frame->addWidget(dbgMjolk, 1);
    frame->addLayout(counts);

    connect(bbnNyProvn, &QPushButton::clicked, this, &TRegPrmDivDlg::bbnNyProvnClick);
    connect(bbnNew, &QPushButton::clicked, this, &TRegPrmDivDlg::bbnNewClick);
    // Ticking or clearing the box fills the animal list again, with departed or present animals.
    connect(UtgChk, &QCheckBox::toggled, this, &TRegPrmDivDlg::ComboBox1Enter);
    connect(bbnRegister, &QPushButton::clicked, this, &TRegPrmDivDlg::bbnRegisterClick);
    connect(bbnCancel, &QPushButton::clicked, this, &TRegPrmDivDlg::bbnCancelClick);
    connect(bbnDelete, &QPushButton::clicked, this, &TRegPrmDivDlg::bbnDeleteClick);
    connect(bbnMoveLast, &QPushButton::clicked, this, &TRegPrmDivDlg::bbnMoveLastClick);
    connect(bbnCleanup, &QPushButton::clicked, this, &TRegPrmDivDlg::bbnCleanupClick);
    connect(bbnRegisterAll, &QPushButton::clicked, this, &TRegPrmDivDlg::bbnRegisterAllClick);
    connect(bbnExport, &QPushButton::clicked, this, &TRegPrmDivDlg::bbnExportClick);
    connect(bbnImport, &QPushButton::clicked, this, &TRegPrmDivDlg::bbnImportClick);
    connect(btnCalcHfbr, &QPushButton::clicked, this, &TRegPrmDivDlg::btnCalcHfbrClick);
    connect(bbnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(kPrmHelpContext); });
    // The radio buttons and the three-milkings box are connected through clicked, which Qt sends
    // for the user's action but not for setChecked. ShowHeader can therefore set them without
    // writing the status or resetting the analysis ticks, and code that wants the effect must call
    // the handler itself.
    connect(rbnStatusReport, &QRadioButton::clicked, this, &TRegPrmDivDlg::rbnStatusReportClick);
    connect(rbnSortLopnr, &QRadioButton::clicked, this, &TRegPrmDivDlg::rgpSortClick);
    connect(rbnSortKoppnr, &QRadioButton::clicked, this, &TRegPrmDivDlg::rgpSortClick);
    connect(rbnOrdinarie, &QRadioButton::clicked, this, &TRegPrmDivDlg::rgpSlagClick);
    connect(rbnUtanAnalys, &QRadioButton::clicked, this, &TRegPrmDivDlg::rgpSlagClick);
    connect(chkKdProv3ggr, &QCheckBox::clicked, this, &TRegPrmDivDlg::chkKdProv3ggrClick);
    connect(edtTiMjKv, &QLineEdit::editingFinished, this, [this] { TimeExit(edtTiMjKv); });
    connect(edtTiMjMo, &QLineEdit::editingFinished, this, [this] { TimeExit(edtTiMjMo); });
    connect(edtHfbrKg1, &QLineEdit::editingFinished, this, [this] { KgExit(edtHfbrKg1); });
    connect(edtHfbrKg2, &QLineEdit::editingFinished, this, [this] { KgExit(edtHfbrKg2); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // loading a header does not replace its saved bottle numbers with suggested ones.
    connect(cboTank1, &QComboBox::activated, this, &TRegPrmDivDlg::tankKindChanged);
    connect(cboTank2, &QComboBox::activated, this, &TRegPrmDivDlg::tankKindChanged);
    // Table and grid follow each other in both directions: this connection moves the grid to the
    // table's row, the next one moves the table to the grid's row. Each compares before it moves,
    // and that ends the exchange once both stand on the same row.
    connect(m_model.get(), &DataSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && dbgMjolk->currentIndex().row() != row)
            dbgMjolk->setCurrentIndex(m_model->index(row, std::max(dbgMjolk->currentIndex().column(), 0)));
    });
    // With method 0 and "Rapportera" the cursor passes over "Koppnr?" to the yields.
    connect(dbgMjolk->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                // The table must follow the grid, since deleting and moving last act on the
                // table's current record.
                if (m_prm->uteMjolk.recNo() != current.row() + 1)
                    m_prm->uteMjolk.setRecNo(current.row() + 1);
                // KDKOPP is column 2, so the step of 2 leads to column 4, KGMJMI, past the bottle
                // number. The call triggers this handler once more, but the new column is not
                // KDKOPP and the second round ends here. A new column order in kPrmColumns needs a
                // new step.
                if (m_prm->Method == pmCreate && m_prm->Status == psReport &&
                    m_model->FieldOf(current.column()) == QLatin1String("KDKOPP"))
                    dbgMjolk->setCurrentIndex(m_model->index(current.row(), current.column() + 2));
            });
    setGridColumns();
}

void TRegPrmDivDlg::setGridColumns()
{
    // The widths are given in characters, so they are multiplied by the width of a "0" in the
    // grid's font.
    const int charWidth = dbgMjolk->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const bool three = chkKdProv3ggr->isChecked();
    for (int c = 0; c < int(std::size(kPrmColumns)); ++c) {
        int width = kPrmColumns[c].width;
        const QString field = QString::fromLatin1(kPrmColumns[c].field);
        // With two milkings the midday column is hidden, and the code columns take some of the
        // room: 17 characters instead of the 14 in the table.
        if (field == QLatin1String("KDDIV1") || field == QLatin1String("KDDIV2"))
            width = three ? 14 : 17;
        // One extra character is added as margin, so a width of 4 becomes 5 characters.
        dbgMjolk->setColumnWidth(c, (width + 1) * charWidth);
    }
    dbgMjolk->setColumnHidden(m_model->ColumnOf(QStringLiteral("KGMJMI")), !three);
}

// ---- Header ---------------------------------------------------------------------------------

TPrmHeader TRegPrmDivDlg::HeaderFromControls() const
{
    // RegisteredText and Created are left at their defaults, because they are shown but not
    // edited. A header from here should not be given to ShowHeader, which would blank those two
    // labels.
    TPrmHeader h;
    edtDatum->ApplyText();
    h.DateText = edtDatum->text().trimmed();
    h.Reporter = edtInrapp->text();
    h.WithoutAnalyses = rbnUtanAnalys->isChecked();
    h.PrevMonthFree = chkBesupp->isChecked();
    h.EveningTime = edtTiMjKv->text();
    h.MorningTime = edtTiMjMo->text();
    h.EveningAnalysis = chkAnKv->isChecked();
    h.MorningAnalysis = chkAnMo->isChecked();
    h.HfMonth1 = cboHfbrMan1->currentIndex();
    h.HfMonth2 = cboHfbrMan2->currentIndex();
    h.HfKg1 = edtHfbrKg1->text();
    h.HfKg2 = edtHfbrKg2->text();
    // An editable position is -1 when nothing is selected; that counts as 0, no kind.
    h.Tank1Kind = std::max(cboTank1->currentIndex(), 0);
    h.Tank2Kind = std::max(cboTank2->currentIndex(), 0);
    h.Tank1Bottle = edtTank1->text();
    h.Tank2Bottle = edtTank2->text();
    h.HandheldYields = chkMjkFrDh->isChecked();
    h.ThreeMilkings = chkKdProv3ggr->isChecked();
    return h;
}

void TRegPrmDivDlg::ShowHeader(const TPrmHeader &h)
{
    // While this flag is set rgpSlagClick returns at once, so the analysis ticks from the header
    // are not replaced by the standard ones.
    m_showingHeader = true;
    // An empty date in the header does not wipe out a date already typed in the window.
    if (!h.DateText.isEmpty() || edtDatum->text().isEmpty())
        edtDatum->setText(h.DateText);
    lblRegDatum->setText(h.RegisteredText);
    lblSkapat->setText(h.Created.isValid() ? h.Created.toString(Qt::ISODate) : QString());
    edtInrapp->setText(h.Reporter);
    (h.WithoutAnalyses ? rbnUtanAnalys : rbnOrdinarie)->setChecked(true);
    chkBesupp->setChecked(h.PrevMonthFree);
    edtTiMjKv->setText(h.EveningTime);
    edtTiMjMo->setText(h.MorningTime);
    chkAnKv->setChecked(h.EveningAnalysis);
    chkAnMo->setChecked(h.MorningAnalysis);
    cboHfbrMan1->setCurrentIndex(h.HfMonth1);
    cboHfbrMan2->setCurrentIndex(h.HfMonth2);
    edtHfbrKg1->setText(h.HfKg1);
    edtHfbrKg2->setText(h.HfKg2);
    cboTank1->setCurrentIndex(h.Tank1Kind);
    cboTank2->setCurrentIndex(h.Tank2Kind);
    edtTank1->setText(h.Tank1Bottle);
    edtTank2->setText(h.Tank2Bottle);
    // This tick, the method text and the status come from TPrmData and not from h, so TPrmData
    // must be up to date before this is called.
    chkMjkFrDh->setChecked(m_prm->HandheldYields);
    chkKdProv3ggr->setChecked(h.ThreeMilkings);
    const char *methods[] = {"Skapa koppnummer", "Läs/skriv in koppnummer", "Läs in streckkoder"};
    lblMetod->setText(QString::fromUtf8(methods[std::clamp(m_prm->Method, 0, 2)]));
    (m_prm->Status == psReport ? rbnStatusReport : rbnStatusPrepare)->setChecked(true);
    m_showingHeader = false;
    // The analysis ticks are free only for an ordinary test with two milkings, the same rule as in
    // rgpSlagClick; the two places must agree.
    chkAnKv->setEnabled(!h.WithoutAnalyses && !h.ThreeMilkings);
    chkAnMo->setEnabled(!h.WithoutAnalyses && !h.ThreeMilkings);
}

void TRegPrmDivDlg::saveHeader()
{
    try {
        // Passing false leaves the test date and the analysis ticks unsaved, as they belong to the
        // registration. A failure is shown and not passed on, so the callers go on with their next
        // step.
        m_prm->SaveHeader(HeaderFromControls(), false);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), nullptr);
    }
}

void TRegPrmDivDlg::ApplyRules()
{
    // The tank bottle fields are locked while numbers are being created and the test is still in
    // preparation.
    const bool prepare0 = m_prm->Prepare0();
    edtTank1->setEnabled(!prepare0);
    edtTank2->setEnabled(!prepare0);
    // Once the status is reporting, the way back to preparing is closed.
    rbnStatusPrepare->setEnabled(m_prm->Status != psReport);
    // With created numbers the cleanup is closed during reporting; the other two methods allow it
    // in both statuses.
    bbnCleanup->setEnabled(!(m_prm->Method == pmCreate && m_prm->Status == psReport));
    bbnDelete->setEnabled(m_prm->RowCount() > 0 && !pnlAdd->isVisible());
    setGridColumns();
}

void TRegPrmDivDlg::ShowCounts()
{
    double evening = 0, morning = 0, midday = 0, day = 0;
    DataSet &table = m_prm->uteMjolk;
    // The field positions are looked up once, outside the loop, and are valid for each row.
    const int kv = table.fieldIndex(QStringLiteral("KGMJKV")), mo = table.fieldIndex(QStringLiteral("KGMJMO"));
    const int mi = table.fieldIndex(QStringLiteral("KGMJMI")), dy = table.fieldIndex(QStringLiteral("KGMJDY"));
    for (int row = 0; row < m_prm->RowCount(); ++row) {
        // Adds the unrounded yields, with an empty one as 0, and rounds only the total: 10.4 and
        // 10.4 show as 21, not 20.
        evening += table.valueAt(row, kv).toDouble();
        morning += table.valueAt(row, mo).toDouble();
        midday += table.valueAt(row, mi).toDouble();
        day += table.valueAt(row, dy).toDouble();
    }
    QString footer = QStringLiteral("Kväll %1   Morgon %2").arg(qRound64(evening)).arg(qRound64(morning));
    if (chkKdProv3ggr->isChecked())
        footer += QStringLiteral("   Middag %1").arg(qRound64(midday));
    lblFooter->setText(footer + QStringLiteral("   Dygn %1").arg(qRound64(day)));
    lblAntal->setText(QStringLiteral("Totalt antal djur: %1").arg(m_prm->RowCount()));
    lblKoppnr->setText(QStringLiteral("Djur med koppnummer: %1").arg(m_prm->BottleNoCount()));
    lblAvkastning->setText(QStringLiteral("Djur med mjölkavkastning: %1").arg(m_prm->YieldCount()));
    // Repeated from ApplyRules because most callers change the number of rows and the last one may
    // just have gone.
    bbnDelete->setEnabled(m_prm->RowCount() > 0 && !pnlAdd->isVisible());
}

void TRegPrmDivDlg::showError(const QString &message, QWidget *focus)
{
    m_mainForm.ShowErrors();
    m_mainForm.MarkError(nullptr, nullptr, message);
    // Without a control to point at, the focus stays where it is.
    if (focus)
        focus->setFocus();
}

void TRegPrmDivDlg::moveToCow(const QVariant &idbonr)
{
    // Does nothing for a check that names no cow or for a cow no longer listed. Otherwise locate
    // makes the cow the current record, and the grid gets the matching row, one lower than the
    // record number.
    if (idbonr.isValid() && m_prm->uteMjolk.locate(QStringLiteral("IDBONR"), idbonr)) {
        dbgMjolk->setCurrentIndex(m_model->index(m_prm->uteMjolk.recNo() - 1, 0));
        dbgMjolk->setFocus();
    }
}

// ---- Handlers -------------------------------------------------------------------------------

void TRegPrmDivDlg::ChildActivate(QObject *sender)
{
    // Skips the call that comes while the main window itself is activating its children, which
    // would otherwise reload and save the header.
    if (sender == &m_mainForm && m_mainForm.ActivatingChildren())
        return;
    try {
        m_prm->Open();
        // What stands in the controls is saved before the header is read back, so edits made in
        // the window are not replaced by older values from the row.
        saveHeader();
        TPrmHeader header = m_prm->LoadHeader();
        // The date and the reporter are carried over from the controls, because saveHeader does
        // not store the date and the constructor starts both of them empty.
        header.DateText = edtDatum->text();
        header.Reporter = edtInrapp->text();
        ShowHeader(header);
        ApplyRules();
        ShowCounts();
        // Reporting yields with created numbers starts at the first cow with a bottle.
        if (m_prm->Method == pmCreate && m_prm->Status == psReport &&
            m_prm->uteMjolk.locate(QStringLiteral("KDKOPP"), true))
            dbgMjolk->setCurrentIndex(m_model->index(m_prm->uteMjolk.recNo() - 1, 0));
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    TMainChildForm::ChildActivate(sender);
    // The navigator is pointed at this window's rows before the menu items are updated; closeEvent
    // takes it away again.
    m_mainForm.NavigatorSource = &m_prm->uteMjolk;
    m_mainForm.UpdateMenuItems();
}

void TRegPrmDivDlg::closeEvent(QCloseEvent *event)
{
    // The header must be saved while the tables are still open, so this comes before Close.
    saveHeader();
    m_prm->Close();
    // The table belongs to this window's data, so the main window must not keep pointing at it
    // after closing.
    m_mainForm.NavigatorSource = nullptr;
    TMainChildForm::closeEvent(event);
}

void TRegPrmDivDlg::bbnNyProvnClick()
{
    const int method = ChooseMethod ? ChooseMethod(m_prm->Method) : m_prm->Method;
    if (method < 0)
        return;
    // The header row gets the values of the controls before NewTest rebuilds it.
    saveHeader();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_prm->NewTest(method);
        // Override cursors are stacked in Qt, so each set needs one restore; the failing path
        // below has its own, made before the message is shown.
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &error) {
        QApplication::restoreOverrideCursor();
        showError(QString::fromUtf8(error.what()), nullptr);
        return;
    }
    TPrmHeader header = m_prm->LoadHeader();
    header.DateText = edtDatum->text();
    header.Reporter = edtInrapp->text();
    chkKdProv3ggr->setEnabled(true);
    ShowHeader(header);
    // A new test is shown in barn-number order. Setting the button does not send clicked, so the
    // sorting is called directly.
    rbnSortLopnr->setChecked(true);
    rgpSortClick();
    ApplyRules();
    ShowCounts();
}

void TRegPrmDivDlg::ComboBox1Enter()
{
    ComboBox1->clear();
    ComboBox1->addItems(m_prm->AddableAnimals(UtgChk->isChecked()));
    // With no animal to add, the register button stays off.
    bbnRegister->setEnabled(ComboBox1->count() > 0);
}

void TRegPrmDivDlg::bbnNewClick()
{
    pnlHeader->setVisible(false);
    pnlAdd->setVisible(true);
    // The grid is locked while the panel is open, so the rows cannot be edited during adding.
    dbgMjolk->setEnabled(false);
    for (QPushButton *button : {bbnNyProvn, bbnNew, bbnDelete, bbnMoveLast, bbnCleanup, bbnRegisterAll})
        button->setEnabled(false);
    bbnRegister->setEnabled(false);
    // Fills the list and turns bbnRegister on again when there is something to choose, so it must
    // come after the button has been switched off.
    ComboBox1Enter();
    ComboBox1->setFocus();
}

void TRegPrmDivDlg::bbnCancelClick()
{
    // The panel must be hidden before ApplyRules and ShowCounts run, since both keep the delete
    // button off while it is visible.
    pnlAdd->setVisible(false);
    pnlHeader->setVisible(true);
    dbgMjolk->setEnabled(true);
    // The delete and cleanup buttons are missing here on purpose of the rules: ApplyRules decides
    // whether they may be used.
    for (QPushButton *button : {bbnNyProvn, bbnNew, bbnMoveLast, bbnRegisterAll})
        button->setEnabled(true);
    ApplyRules();
    ShowCounts();
}

void TRegPrmDivDlg::bbnRegisterClick()
{
    // Declining leaves the panel open with the choice kept.
    if (ShowMessageBox(QStringLiteral("Lägg till djur?"), mtConfirmation, mbOKCancel) != mrOk)
        return;
    try {
        const QString warning = m_prm->AddAnimal(ComboBox1->currentText());
        if (!warning.isEmpty())
            ShowMessageBox(warning, mtWarning, mbOK);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), nullptr);
    }
    // The panel closes after a warning or an error too, and the counts are brought up to date on
    // the way.
    bbnCancelClick();
}

void TRegPrmDivDlg::bbnDeleteClick()
{
    // The row count is tested first, so an empty list brings up no question.
    if (m_prm->RowCount() == 0 || ShowMessageBox(QStringLiteral("Ta bort djur?"), mtConfirmation, mbOKCancel) != mrOk)
        return;
    try {
        m_prm->DeleteCurrent();
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), nullptr);
    }
    ShowCounts();
}

void TRegPrmDivDlg::bbnMoveLastClick()
{
    try {
        m_prm->MoveLast();
        // The moved cow is the current record afterwards, and the grid is placed on it so that the
        // user can follow where it went.
        dbgMjolk->setCurrentIndex(m_model->index(m_prm->uteMjolk.recNo() - 1, 0));
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), nullptr);
    }
    ShowCounts();
}

void TRegPrmDivDlg::bbnCleanupClick()
{
    if (ShowMessageBox(QStringLiteral("Vill du radera alla djur som saknar uppgift?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        m_prm->Cleanup();
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), nullptr);
    }
    ShowCounts();
}

void TRegPrmDivDlg::btnCalcHfbrClick()
{
    try {
        const THomeConsumption result = m_prm->BerHemfbr();
        // An empty month selects position 0, the blank item, and an empty amount clears the field,
        // so figures from an earlier calculation do not remain.
        cboHfbrMan1->setCurrentIndex(result.Month1.value_or(0));
        cboHfbrMan2->setCurrentIndex(result.Month2.value_or(0));
        edtHfbrKg1->setText(result.Kg1 ? PlainNumber(*result.Kg1) : QString());
        edtHfbrKg2->setText(result.Kg2 ? PlainNumber(*result.Kg2) : QString());
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), nullptr);
    }
}

void TRegPrmDivDlg::rbnStatusReportClick()
{
    try {
        m_prm->WriteStatus(psReport);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), nullptr);
    }
    // The button is set again whatever the outcome, while the rules that follow are taken from the
    // status held by TPrmData.
    rbnStatusReport->setChecked(true);
    ApplyRules();
}

void TRegPrmDivDlg::rgpSortClick()
{
    // The order is changed by choosing another index on the table, not by sorting in the view, so
    // grid rows and record numbers still match.
    Globals->Db().SetIndex(m_prm->uteMjolk,
                           rbnSortKoppnr->isChecked() ? QStringLiteral("ORDNKOPPNR") : QStringLiteral("ORDNLOPNR"));
}

void TRegPrmDivDlg::rgpSlagClick()
{
    if (m_showingHeader)
        return;
    const bool ordinary = rbnOrdinarie->isChecked();
    const bool three = chkKdProv3ggr->isChecked();
    // Gives three cases. An ordinary test with three milkings has both ticks set and locked; with
    // two milkings both are cleared and free to choose; a test without analyses has both cleared
    // and locked.
    chkAnKv->setChecked(ordinary && three);
    chkAnMo->setChecked(ordinary && three);
    chkAnKv->setEnabled(ordinary && !three);
    chkAnMo->setEnabled(ordinary && !three);
}

void TRegPrmDivDlg::chkKdProv3ggrClick()
{
    // The analysis ticks depend on the number of milkings, the grid shows or hides the midday
    // column, and the footer adds or drops the midday sum, so all three are refreshed.
    rgpSlagClick();
    setGridColumns();
    ShowCounts();
}

bool TRegPrmDivDlg::TimeExit(QLineEdit *edit)
{
    // An empty time is accepted here; whether a time is required is a matter for the registration
    // checks.
    if (edit->text().trimmed().isEmpty())
        return true;
    // Padded before the check, so "930" becomes "0930" in the field and is judged in that form.
    edit->setText(PadLeftZeros(edit->text().trimmed(), 4));
    if (TidKoll(edit->text()))
        return true;
    showError(QStringLiteral("Tidpunkt ej korrekt angiven. Formen är TTMM"), edit);
    return false;
}

bool TRegPrmDivDlg::KgExit(QLineEdit *edit)
{
    if (edit->text().trimmed().isEmpty() || Numtest(edit->text()))
        return true;
    showError(QStringLiteral("Ej numeriskt värde!"), edit);
    return false;
}

void TRegPrmDivDlg::tankKindChanged()
{
    // The suggestion works on a copy of the header values, and only the two bottle texts go back
    // to the controls.
    TPrmHeader header = HeaderFromControls();
    m_prm->SuggestTankBottles(header);
    edtTank1->setText(header.Tank1Bottle);
    edtTank2->setText(header.Tank2Bottle);
}

void TRegPrmDivDlg::bbnRegisterAllClick()
{
    m_mainForm.ShowChecking();
    const TPrmHeader header = HeaderFromControls();
    TPrmCheck check;
    try {
        // Any row edit under way is dealt with before the checks read the table. It is inside the
        // try because it can throw, and the error is then shown like a failed check.
        m_prm->uteMjolk.checkBrowseMode();
        check = m_prm->RegistrationChecks(header);
    } catch (const std::exception &error) {
        check = TPrmCheck{false, QString::fromUtf8(error.what()), QString(), QVariant()};
    }
    if (check.IsFailure()) {
        // Translates the control names used by the checks into widgets. A name that is not listed,
        // such as "Grid", gives no widget, and moveToCow then puts the focus in the grid if the
        // check named a cow.
        const std::map<QString, QWidget *> focus = {
            {QStringLiteral("Reporter"), edtInrapp},      {QStringLiteral("Date"), edtDatum},
            {QStringLiteral("EveningTime"), edtTiMjKv},   {QStringLiteral("MorningTime"), edtTiMjMo},
            {QStringLiteral("EveningAnalysis"), chkAnKv}, {QStringLiteral("Method"), rbnStatusReport},
            {QStringLiteral("Tank1Kind"), cboTank1},      {QStringLiteral("Tank2Kind"), cboTank2},
            {QStringLiteral("Tank1Bottle"), edtTank1},    {QStringLiteral("Tank2Bottle"), edtTank2}};
        const auto it = focus.find(check.Focus);
        showError(check.Message, it != focus.end() ? it->second : nullptr);
        moveToCow(check.IdBonr);
        return;
    }
    // Returns true when registration may go on: nothing was found, or the user chose yes. On no,
    // the grid goes to the first cow found, so the user can start correcting there.
    const auto ask = [&](const std::pair<int, QVariant> &found, const QString &start, const QString &end) {
        if (found.first == 0)
            return true;
        QString question = start + QString::number(found.first) + end + QStringLiteral("Ska provmjölkningen registreras ändå?");
        question.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (ShowMessageBox(question, mtConfirmation, mbYesNo) == mrYes)
            return true;
        m_mainForm.ShowErrors();
        moveToCow(found.second);
        return false;
    };
    if (!ask(m_prm->BottlesWithoutYield(header), QStringLiteral("Mjölkavkastning saknas för "),
             QStringLiteral(" djur som har koppnummer.\r\r")))
        return;
    // Asked only after the first question is passed, so one refusal ends the registration without
    // further questions.
    if (!ask(m_prm->YieldsWithoutBottle(header), QStringLiteral("Koppnummer saknas för "),
             QStringLiteral(" djur som har mjölkavkastning.\r\r")))
        return;
    const QString reported =
        QStringLiteral("Har hemmaförbrukning rapporterats?\r\rOBS! Glöm inte att sända provmjölkningen i modulen Ferbo.");
    if (ShowMessageBox(QString(reported).replace(QLatin1Char('\r'), QLatin1Char('\n')), mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        // The write comes after the last question. If it fails, the window stays open with the
        // entered values, so the user can try again.
        m_prm->RegisterAll(header);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), nullptr);
        return;
    }
    m_mainForm.ShowRegistered();
    CloseChildWindow(this);
}

} // namespace Flinta
