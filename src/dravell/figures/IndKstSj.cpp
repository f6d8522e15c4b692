/*
 * Steps through the herd's animals and edits the disease records and costs of the current one. Two
 * data sets carry the dialog: m_animals, read-only and filtered by animalShown, and m_records,
 * filtered to the animal in m_shownId. A move in m_animals reaches animalMoved, which lets
 * showAnimal post a pending edit and refilter the records when the animal has changed, and then
 * refreshes the panel. Posting or deleting a record sets m_changed, and done rebuilds the figures
 * if that flag is set when the dialog closes. The buttons for new and delete are updated while
 * m_gridWorking is set, which mainly follows the grid's focus.
 */
#include "IndKstSj.h"
#include "SwedishFormat.h"

#include "Addkstsj.h"
#include "Berkstsj.h"
#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "Errors.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "YnkBer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace Dravell {

namespace {

constexpr int IndKstSjHelpContext = 161;
// BESVAR's sort index of this dialog.
constexpr size_t DiseaseSortSlot = 4;

const QString IdField = QStringLiteral("IDFODID");

// The cost columns the farmer fills in, with their largest values.
struct CostColumn {
    const char *field;
    double maximum;
};
// The check in BeforePost refuses only what is above the maximum: 999.99 passes for ANARBTIMSJ,
// 1000 does not.
constexpr CostColumn CostColumns[] = {
    {"PRVETMTOT", 9999999}, {"ANARBTIMSJ", 999.99}, {"VIMJKKASSJ", 99999.9}, {"PROVRSJTOT", 9999999}};

// The sort column of the panel for an order key: field and width in pixels.
struct SortColumn {
    const char *key;
    const char *field;
    int width;
};
// A key without an entry, such as KO, gets no sort column in the panel: ShowSortOrder finds width
// 0 and hides the label and value.
constexpr SortColumn SortColumns[] = {
    {"PLATS", "PTSNR", 33},        {"DJGRP", "IDDJGRP", 25},     {"GRUPP", "IDFSTGRP", 25},
    {"AALDER", "AALDER", 57},      {"FOEDDATUM", "DAFOED", 65},  {"LAKT.NR", "ANLAKT", 25},
    {"KALVNING", "DAKALV", 65},    {"INS/BET", "DAINSBET", 65},  {"BRUNST", "DABRUNST", 65},
    {"SIN", "DASIN", 65},
};

// The record grid: the origin reads "Ja" for a record from the results, and the columns
// that identify a record are not the user's to change.
class DiseaseRecordModel : public DataSetModel {
public:
    using DataSetModel::DataSetModel;
    // Changes only the displayed text of two columns. The value behind it is fetched from the base
    // class with EditRole, and other roles pass through untouched.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && isColumn(index, "KDURSPR")) {
            const QVariant origin = DataSetModel::data(index, Qt::EditRole);
            return origin.toString().trimmed() == QLatin1String("DV") ? QStringLiteral("Ja") : QString();
        }
        if (role == Qt::DisplayRole && isColumn(index, "DASJUKD")) {
            const QVariant date = DataSetModel::data(index, Qt::EditRole);
            return date.toDate().isValid() ? date.toDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
        }
        return DataSetModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // AddRecord sets the date and the code, and the origin decides whether a record may be
        // deleted, so the grid must not offer these for editing.
        Qt::ItemFlags fl = DataSetModel::flags(index);
        if (isColumn(index, "DASJUKD") || isColumn(index, "KDDIAGN") || isColumn(index, "KDURSPR"))
            fl &= ~Qt::ItemIsEditable;
        return fl;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The section numbers follow the order of gridColumns in the constructor: date, diagnosis
        // text and origin are left-aligned, the code and the costs right-aligned. Reordering the
        // columns there needs a change here.
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return section == 0 || section == 2 || section == 3 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                                 : int(Qt::AlignRight | Qt::AlignVCenter);
        return DataSetModel::headerData(section, orientation, role);
    }

private:
    // Matching by field name keeps data and flags right when columns are moved. The bounds check
    // comes first because the index may lie beyond the column list.
    bool isColumn(const QModelIndex &index, const char *field) const
    {
        return index.column() < columns().size()
            && columns().at(index.column()).compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
    }
};

// The sort column's type varies with the chosen order, so the value is formatted by its own type:
// NULL gives empty text and a date gives year-month-day.
QString PanelText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString();
}

QToolButton *ToolButton(const QString &name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

// Builds the data sets first, then the widgets, and connects the signals last. Filters and
// calculated fields are attached before each open, so the first rows already pass through them. As
// nothing is connected while the data sets open, the calls at the end bring the label, the panel
// and the records to their first state.
TIndKstSjukdDlg::TIndKstSjukdDlg(TGlobals &globals, QWidget *parent) : QDialog(parent), m_globals(globals)
{
    setObjectName(QStringLiteral("IndKstSjukdDlg"));
    setWindowTitle(Caption());
    setProperty("helpContext", IndKstSjHelpContext);
    Help::BindF1(this, IndKstSjHelpContext);
    TDbGlobals &db = m_globals.Db();
    const QSqlDatabase herd = db.HerdConnection();

    // The diagnosis texts, read once: the list is small and does not change meanwhile.
    {
        QSqlQuery query(db.CommonConnection());
        // If the query fails, the map stays empty and the diagnosis column is blank, but the
        // dialog still opens.
        if (query.exec(QStringLiteral("SELECT KDDIAGN, BEDIAGNKOD FROM %1").arg(MakeTableName(2, QStringLiteral("DIAGNKOD")))))
            while (query.next())
                m_diagnoses[query.value(0).toInt()] = query.value(1).toString();
    }

    m_records = std::make_unique<TableDataSet>(herd, MakeTableName(2, QStringLiteral("INDSJUKD")));
    m_records->addCalculatedField(QStringLiteral("BEDIAGNKOD"), FieldType::Text);
    m_records->OnCalcFields = [this](DataSet &data) {
        const auto found = m_diagnoses.find(data.value(QStringLiteral("KDDIAGN")).toInt());
        data.setValue(QStringLiteral("BEDIAGNKOD"), found == m_diagnoses.end() ? QString() : found->second);
    };
    // The filter reads m_shownId when it runs, so a new id takes effect only when the filter is
    // applied again, as showAnimal does. At the first open the id is still empty.
    m_records->OnFilterRecord = [this](DataSet &data) { return data.value(IdField).toString() == m_shownId; };
    // Throwing here stops the post. showAnimal, AddRecord and done catch the error, cancel the
    // edit and show the message. An empty cost is accepted.
    m_records->BeforePost = [](DataSet &data) {
        for (const CostColumn &column : CostColumns) {
            const QVariant value = data.value(QString::fromLatin1(column.field));
            if (!value.isNull() && value.toDouble() > column.maximum)
                throw TavoError(QStringLiteral("Värdet %1 ligger utanför tillåtet intervall (högst %2).")
                                    .arg(SwedishFormat::NumberTrimmed(value.toDouble(), 2),
                                         SwedishFormat::NumberTrimmed(column.maximum, 2)));
        }
    };
    m_records->AfterPost = [this](DataSet &) {
        m_changed = true;
        updateButtons();
    };
    // The buttons need no update here because DeleteRecord does that after the removal.
    m_records->AfterDelete = [this](DataSet &) { m_changed = true; };
    db.SetIndex(*m_records, QStringLiteral("DATUM"));
    m_records->setFiltered(true);
    m_records->open();

    m_animals = std::make_unique<TableDataSet>(herd, MakeTableName(2, QStringLiteral("INDAKT")));
    m_animals->setReadOnly(true);
    m_animals->addCalculatedField(QStringLiteral("SEID"), FieldType::Text);
    m_animals->addCalculatedField(QStringLiteral("AALDER"), FieldType::Text);
    m_animals->OnCalcFields = [](DataSet &data) { 
        data.setValue(QStringLiteral("SEID"), FodIdToSeId(data.value(IdField).toString()));
        // The age of an animal that has left is counted to its exit date, otherwise to today.
        const QDate exit = data.value(QStringLiteral("DAUTG")).toDate();
        data.setValue(QStringLiteral("AALDER"),
                      AgeYearsMonthsDaysText(0, data.value(QStringLiteral("DAFOED")).toDate(),
                                             exit.isValid() ? exit : QDate::currentDate()));
    };
    m_animals->OnFilterRecord = [this](DataSet &) { return animalShown(); };
    // A stored key that is empty or names no index of this table gives way to KO, so the list does
    // not open with an unknown order.
    QString index = m_globals.SortIndexes[DiseaseSortSlot].trimmed();
    if (index.isEmpty() || db.GetIndexFields(m_animals->tableName(), index).isEmpty())
        index = QStringLiteral("KO");
    db.SetIndex(*m_animals, index);
    m_animals->setFiltered(true);

    // "&Visa utgångna djur" is kept per herd.
    ShowPassiveBox = new QCheckBox(QStringLiteral("&Visa utgångna djur"));
    ShowPassiveBox->setObjectName(QStringLiteral("ShowPassiveBox"));
    try {
        TableDataSet besvar(herd, MakeTableName(2, QStringLiteral("BESVAR")));
        besvar.setReadOnly(true);
        besvar.open();
        // The state is set before m_animals opens, because animalShown reads the box when it
        // filters. A table without rows or a failed read leaves it unticked.
        ShowPassiveBox->setChecked(!besvar.isEmpty() && besvar.fieldByName(QStringLiteral("KDDIVSJUTG")).asBoolean());
    } catch (const TavoError &) {
    }
    m_animals->open();
    m_animals->first();

    // ---- Layout --------------------------------------------------------------------
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    SortBtn = ToolButton(QStringLiteral("SortBtn"), QStringLiteral("Sortera"), QStringLiteral("Sortera"));
    FindBtn = ToolButton(QStringLiteral("FindBtn"), QStringLiteral("Sök"), QStringLiteral("Sök"));
    NewBtn = ToolButton(QStringLiteral("NewBtn"), QStringLiteral("Ny"), QStringLiteral("Ny"));
    DeleteBtn = ToolButton(QStringLiteral("DeleteBtn"), QStringLiteral("Radera"), QStringLiteral("Radera"));
    // Both stay off until m_gridWorking is set and updateButtons decides.
    NewBtn->setEnabled(false);
    DeleteBtn->setEnabled(false);
    for (QToolButton *button : {SortBtn, FindBtn, NewBtn, DeleteBtn})
        tools->addWidget(button);
    tools->addSpacing(12);
    tools->addWidget(new QLabel(QStringLiteral("Sortering:")));
    SortLabel = new QLabel;
    SortLabel->setObjectName(QStringLiteral("SortLabel"));
    tools->addWidget(SortLabel);
    tools->addStretch();
    layout->addLayout(tools);

    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("Löpnr:")));
    RunningNoValue = new QLabel;
    RunningNoValue->setObjectName(QStringLiteral("RunningNoValue"));
    panel->addWidget(RunningNoValue);
    SortColumnLabel = new QLabel;
    SortColumnLabel->setObjectName(QStringLiteral("SortColumnLabel"));
    SortColumnValue = new QLabel;
    SortColumnValue->setObjectName(QStringLiteral("SortColumnValue"));
    panel->addWidget(SortColumnLabel);
    panel->addWidget(SortColumnValue);
    panel->addWidget(new QLabel(QStringLiteral("Födelseidentitet:")));
    SeIdValue = new QLabel;
    SeIdValue->setObjectName(QStringLiteral("SeIdValue"));
    panel->addWidget(SeIdValue);
    PassiveMark = new QLabel(QStringLiteral("Utg"));
    PassiveMark->setObjectName(QStringLiteral("PassiveMark"));
    panel->addWidget(PassiveMark);
    panel->addStretch();
    layout->addLayout(panel);

    auto *navigation = new QHBoxLayout;
    FirstBtn = ToolButton(QStringLiteral("FirstBtn"), QStringLiteral("|<"), QStringLiteral("Första"));
    PriorBtn = ToolButton(QStringLiteral("PriorBtn"), QStringLiteral("<"), QStringLiteral("Föregående"));
    NextBtn = ToolButton(QStringLiteral("NextBtn"), QStringLiteral(">"), QStringLiteral("Nästa"));
    LastBtn = ToolButton(QStringLiteral("LastBtn"), QStringLiteral(">|"), QStringLiteral("Sista"));
    for (QToolButton *button : {FirstBtn, PriorBtn, NextBtn, LastBtn})
        navigation->addWidget(button);
    navigation->addSpacing(12);
    navigation->addWidget(ShowPassiveBox);
    navigation->addStretch();
    layout->addLayout(navigation);

    RecordGroup = new QGroupBox(QStringLiteral("Sj&ukdomsuppgifter"));
    auto *recordLayout = new QVBoxLayout(RecordGroup);
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("Grid"));
    m_model = new DiseaseRecordModel(m_records.get(), this);
    struct GridColumn {
        const char *field;
        const char *label;
        int width;
    };
    // The order here is the column order in the grid, and the widths are counted in digits.
    const GridColumn gridColumns[] = {
        {"DASJUKD", "Datum", 10},
        {"KDDIAGN", "Kod", 4},
        {"BEDIAGNKOD", "Diagnos", 17},
        {"KDURSPR", "Kontroll~uppgift", 6},
        {"PRVETMTOT", "Veterinär/~medicin~kr", 8},
        {"ANARBTIMSJ", "Extra~arbete~tim", 6},
        {"VIMJKKASSJ", "Kasserad~mjölk (ej~hfbr) kg", 8},
        {"PROVRSJTOT", "Övrigt~kr~ ", 5},
    };
    QStringList fields;
    for (const GridColumn &column : gridColumns) {
        fields << QString::fromLatin1(column.field);
        // "~" breaks the title's line.
        m_model->setDisplayLabel(QString::fromLatin1(column.field),
                                 QString::fromUtf8(column.label).replace(u'~', u'\n'));
    }
    m_model->setColumns(fields);
    Grid->setModel(m_model);
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setTabKeyNavigation(true);
    // With a digit 7 pixels wide, 10 digits give 82 pixels and 4 give 40; anything narrower is
    // raised to 40.
    const int digit = Grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < int(std::size(gridColumns)); ++i)
        Grid->setColumnWidth(i, qMax(digit * gridColumns[i].width + 12, 40));
    recordLayout->addWidget(Grid);
    layout->addWidget(RecordGroup, 1);
    layout->addWidget(new QLabel(QStringLiteral("* Djurägaruppgift")));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *closeBtn = new QPushButton(QStringLiteral("Stäng"));
    closeBtn->setObjectName(QStringLiteral("CloseBtn"));
    auto *helpBtn = new QPushButton(QStringLiteral("&Hjälp"));
    buttons->addWidget(closeBtn);
    buttons->addWidget(helpBtn);
    layout->addLayout(buttons);
    resize(640, 420);

    // ---- Behaviour -----------------------------------------------------------------
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(helpBtn, &QPushButton::clicked, this, [] { Help::Context(IndKstSjHelpContext); });
    connect(SortBtn, &QToolButton::clicked, this, &TIndKstSjukdDlg::SortAnimals);
    connect(FindBtn, &QToolButton::clicked, this, &TIndKstSjukdDlg::FindAnimal);
    connect(NewBtn, &QToolButton::clicked, this, &TIndKstSjukdDlg::AddRecord);
    connect(DeleteBtn, &QToolButton::clicked, this, &TIndKstSjukdDlg::DeleteRecord);
    connect(FirstBtn, &QToolButton::clicked, this, [this] { m_animals->first(); });
    connect(PriorBtn, &QToolButton::clicked, this, [this] { m_animals->prior(); });
    connect(NextBtn, &QToolButton::clicked, this, [this] { m_animals->next(); });
    connect(LastBtn, &QToolButton::clicked, this, [this] { m_animals->last(); });
    // Ticking the box changes no data, so the table is refreshed to run the filter again. The
    // current animal may have dropped out, and animalMoved then shows the new one.
    connect(ShowPassiveBox, &QCheckBox::toggled, this, [this] { RefreshTable(*m_animals, true); animalMoved(); });
    connect(m_animals.get(), &DataSet::currentChanged, this, [this] { animalMoved(); });
    // This and the next two connections keep the grid and m_records on the same record. Rows count
    // from 0 and record numbers from 1, so row 3 is record 4.
    connect(m_model, &DataSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            Grid->selectRow(row);
        updateButtons();
    });
    connect(Grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        m_records->setRecNo(index.row() + 1);
    });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The comparison ends the echo between the two sides: once they agree, nothing
                // moves. While a record is being edited or added, a change of row does not move
                // the data set from here.
                if (current.isValid() && current.row() + 1 != m_records->recNo()
                    && m_records->state() == DataSetState::Browse)
                    m_records->setRecNo(current.row() + 1);
            });
    Grid->installEventFilter(this);

    ShowSortOrder();
    // With an animal in the list this loads its records, as m_shownId is still empty. In an empty
    // list both ids are empty and only the panel is updated.
    animalMoved();
    Grid->setFocus();
}

TIndKstSjukdDlg::~TIndKstSjukdDlg()
{
    // The data sets go before the widgets: nothing of theirs may reach the dialog then.
    for (TableDataSet *data : {m_animals.get(), m_records.get()}) {
        disconnect(data, nullptr, this, nullptr);
        // BeforePost can stay attached, as its function captures nothing of the dialog.
        data->OnFilterRecord = nullptr;
        data->OnCalcFields = nullptr;
        data->AfterPost = nullptr;
        data->AfterDelete = nullptr;
    }
    // The model is a child of the dialog and points to m_records. Left to Qt, it would be deleted
    // after the member m_records is gone, so it goes first.
    delete m_model;
    m_model = nullptr;
}

// KDSHOVERI shows an animal whatever the show flags say. Otherwise one that has not calved needs
// ShowFlags[2] and one with KDAMKO needs ShowFlags[5]; where both apply, both flags are needed. An
// animal with KDPAUTG needs the ticked box as well.
bool TIndKstSjukdDlg::animalShown()
{
    const DataSet &a = *m_animals;
    const bool own = a.value(QStringLiteral("KDSHOVERI")).toBool();
    const bool calved = a.value(QStringLiteral("ANLAKT")).toInt() > 0;
    const bool suckler = a.value(QStringLiteral("KDAMKO")).toBool();
    const bool shown = own || ((calved || m_globals.ShowFlags[2]) && (!suckler || m_globals.ShowFlags[5]));
    // The animal's own show flag does not bring back an animal that has left the herd.
    const bool passive = a.value(QStringLiteral("KDPAUTG")).toBool();
    return shown && (!passive || (ShowPassiveBox && ShowPassiveBox->isChecked()));
}

// Empty when the filter leaves no animal, which AddRecord and updateButtons take as nothing to add
// a record to.
QString TIndKstSjukdDlg::CurrentAnimalId() const
{
    if (m_animals->isEmpty())
        return QString();
    return m_animals->value(IdField).toString();
}

// Switches to the id index for the search and then puts the previous order back. animalMoved is
// called directly, so the records and the panel match the current animal when this returns. An
// empty id changes nothing.
bool TIndKstSjukdDlg::LocateAnimal(const QString &animalId)
{
    if (animalId.isEmpty())
        return false;
    const QString order = m_animals->indexFieldNames();
    m_globals.Db().SetIndex(*m_animals, QStringLiteral("IDFODID^"));
    const bool found = LocateRecord(*m_animals, IdField, {animalId});
    m_animals->setIndexFieldNames(order);
    animalMoved();
    return found;
}

// The records are reloaded only when the id differs, so a signal for the same animal leaves the
// chosen record and a pending edit alone. The panel is refreshed in either case.
void TIndKstSjukdDlg::animalMoved()
{
    if (CurrentAnimalId() != m_shownId)
        showAnimal();
    updatePanel();
}

void TIndKstSjukdDlg::showAnimal()
{
    // A pending edit belongs to the animal being left, so it is posted before m_shownId changes.
    // If the post is refused the edit is dropped, because m_animals has already moved on.
    if (m_records->state() != DataSetState::Browse) {
        try {
            m_records->post();
        } catch (const TavoError &error) {
            m_records->cancel();
            ShowMessageBox(error.message(), mtError, mbOK);
        }
    }
    // Must be set before the filter is applied, since the filter compares each record with it.
    m_shownId = CurrentAnimalId();
    m_records->setFiltered(true); // applies the new animal
    m_records->first();
    updateButtons();
}

void TIndKstSjukdDlg::updatePanel()
{
    // Without an animal there is no row to read, so the texts are emptied and the mark is hidden.
    const bool any = !m_animals->isEmpty();
    RunningNoValue->setText(any ? PanelText(m_animals->value(QStringLiteral("IDBONR"))) : QString());
    SeIdValue->setText(any ? m_animals->value(QStringLiteral("SEID")).toString() : QString());
    PassiveMark->setVisible(any && m_animals->value(QStringLiteral("KDPAUTG")).toBool());
    QString field;
    for (const SortColumn &column : SortColumns)
        if (m_sortKey == QLatin1String(column.key))
            field = QString::fromLatin1(column.field);
    SortColumnValue->setText(any && !field.isEmpty() ? PanelText(m_animals->value(field)) : QString());
}

// The mark for a departed animal is refreshed in any case. The buttons change only while the user
// works in the grid and otherwise keep their last state.
void TIndKstSjukdDlg::updateButtons()
{
    PassiveMark->setVisible(!m_animals->isEmpty() && m_animals->value(QStringLiteral("KDPAUTG")).toBool());
    if (!m_gridWorking)
        return;
    NewBtn->setEnabled(!CurrentAnimalId().isEmpty());
    // A blank origin means the farmer's own record; one with an origin such as DV turns the delete
    // button off.
    const bool own = !m_records->isEmpty() && !m_records->value(IdField).toString().isEmpty()
        && m_records->value(QStringLiteral("KDURSPR")).toString().trimmed().isEmpty();
    DeleteBtn->setEnabled(own);
}

void TIndKstSjukdDlg::ShowSortOrder()
{
    TDbGlobals &db = m_globals.Db();
    // The key is derived from the order the data set really has, so it is also right after a
    // dialog has changed that order. The suffix has to go before the fields can be looked up.
    QString fields = m_animals->indexFieldNames();
    RemoveSortFieldSuffix(fields);
    m_sortKey = db.GetIndexNameByFields(m_animals->tableName(), fields);
    QString caption;
    m_globals.GetCalendarCaption(m_sortKey, caption);
    SortLabel->setText(caption);
    int width = 0;
    for (const SortColumn &column : SortColumns)
        if (m_sortKey == QLatin1String(column.key))
            width = column.width;
    const bool shown = width > 0;
    SortColumnLabel->setText(shown ? caption + QLatin1Char(':') : QString());
    SortColumnLabel->setVisible(shown);
    SortColumnValue->setVisible(shown);
    if (shown)
        SortColumnValue->setMinimumWidth(width);
    // Comes last because updatePanel picks the field by the new m_sortKey.
    updatePanel();
}

void TIndKstSjukdDlg::SortAnimals()
{
    static const QStringList keys{QStringLiteral("KO"),       QStringLiteral("PLATS"),   QStringLiteral("DJGRP"),
                                  QStringLiteral("GRUPP"),    QStringLiteral("AALDER"),  QStringLiteral("LAKT.NR"),
                                  QStringLiteral("KALVNING"), QStringLiteral("INS/BET"), QStringLiteral("BRUNST"),
                                  QStringLiteral("SIN")};
    if (m_globals.ShowSortDialog(this, m_animals.get(), keys, m_animals->tableName()) != QDialog::Accepted)
        return;
    ShowSortOrder();
    // An order without a named index has no key to store, so the saved one is kept.
    if (m_sortKey.isEmpty())
        return;
    m_globals.SortIndexes[DiseaseSortSlot] = m_sortKey;
    m_globals.SaveIndexSettings();
}

void TIndKstSjukdDlg::FindAnimal()
{
    // Accepting reloads the records at once and puts the grid on the first. The sort label is
    // refreshed even after a cancel, so it matches the order the data set has then.
    if (m_globals.ShowFindDialog(this, m_animals.get(), m_animals->tableName(), true) == QDialog::Accepted)
        showAnimal();
    ShowSortOrder();
}

void TIndKstSjukdDlg::AddRecord()
{
    // The Insert key comes here directly, even when NewBtn is off, so the check for an animal is
    // made here.
    const QString animal = CurrentAnimalId();
    if (animal.isEmpty())
        return;
    int code = 0;
    QDate date;
    {
        // The block ends the picker before a record is added, so code and date are copied out
        // first. PickerHook, if set, gets the picker just before it runs.
        TAddKstSjukdDlg picker(m_globals.Db().CommonConnection(), this);
        picker.SetMode(2);
        picker.SetCodeTable(2);
        picker.ExitDate = m_animals->value(QStringLiteral("DAUTG")).toDate();
        if (PickerHook)
            PickerHook(picker);
        if (picker.exec() != QDialog::Accepted)
            return;
        code = picker.GetCode();
        date = picker.GetDate();
    }
    if (code < 1)
        return;
    try {
        // The costs are left empty, which BeforePost accepts. After the post the record is located
        // by date and code, so that the grid stands on it for the costs. If an error is thrown,
        // the unfinished record is cancelled.
        m_records->append();
        m_records->setValue(IdField, animal);
        m_records->setValue(QStringLiteral("DASJUKD"), date);
        m_records->setValue(QStringLiteral("KDDIAGN"), code);
        m_records->post();
        LocateRecord(*m_records, QStringLiteral("DASJUKD;KDDIAGN"), {date, code});
    } catch (const TavoError &error) {
        m_records->cancel();
        ShowMessageBox(error.message(), mtError, mbOK);
    }
    // The user goes on in the grid with the new record's costs.
    Grid->setFocus();
    // Set by hand because setFocus sends no focus event when the grid already has the focus.
    m_gridWorking = true;
    updateButtons();
}

void TIndKstSjukdDlg::DeleteRecord()
{
    if (m_records->isEmpty() || !DeleteBtn->isEnabled())
        return;
    // Codes above 79 of the farmer's own are kept without a word.
    if (m_records->value(QStringLiteral("KDURSPR")).toString().trimmed().isEmpty()
        && m_records->value(QStringLiteral("KDDIAGN")).toInt() > 79)
        return;
    // Of the farmer's own records, one with code 79 still reaches this question, while one with
    // code 80 has already been turned away.
    if (ShowMessageBox(QStringLiteral("Radera sjukdomsuppgift?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    try {
        m_records->remove();
    } catch (const TavoError &error) {
        ShowMessageBox(error.message(), mtError, mbOK);
    }
    // Another record, or none, is current after the removal, so the delete button is decided anew.
    updateButtons();
}

// Takes keys both from Qt and from eventFilter. F6 to F9 click the navigation buttons and so share
// their handlers. KeypadModifier is allowed so that Insert on the keypad works too.
void TIndKstSjukdDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Insert: AddRecord(); return;
        case Qt::Key_F6: FirstBtn->click(); return;
        case Qt::Key_F7: PriorBtn->click(); return;
        case Qt::Key_F8: NextBtn->click(); return;
        case Qt::Key_F9: LastBtn->click(); return;
        default: break;
        }
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_A) {
        SortAnimals();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_S) {
        FindAnimal();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TIndKstSjukdDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid) {
        // Entering the grid turns button updates on and decides both buttons at once for the
        // current record.
        if (event->type() == QEvent::FocusIn) {
            m_gridWorking = true;
            updateButtons();
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving does not switch the buttons off, so one that was enabled in the grid can
            // still be clicked when the focus is elsewhere.
            m_gridWorking = false;
        } else if (event->type() == QEvent::KeyPress) {
            // The dialog sees the keys first, also while the grid has the focus.
            auto *key = static_cast<QKeyEvent *>(event);
            const int k = key->key();
            if ((key->modifiers() == Qt::NoModifier
                 && (k == Qt::Key_Insert || k == Qt::Key_F6 || k == Qt::Key_F7 || k == Qt::Key_F8 || k == Qt::Key_F9))
                || (key->modifiers() == Qt::ControlModifier && (k == Qt::Key_A || k == Qt::Key_S))) {
                // Returning true keeps the table view from acting on the same key. A new shortcut
                // in keyPressEvent must be added to the condition above to be taken before the
                // grid.
                keyPressEvent(key);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TIndKstSjukdDlg::writeShowPassive()
{
    try {
        RunInSqlTransaction(m_globals.Db().HerdConnection(), [&] {
            TableDataSet besvar(m_globals.Db().HerdConnection(), MakeTableName(2, QStringLiteral("BESVAR")));
            besvar.open();
            // A herd without a BESVAR row has nowhere to keep the choice. The return only leaves
            // the inner function, and no row is created.
            if (besvar.isEmpty())
                return;
            besvar.edit();
            besvar.setValue(QStringLiteral("KDDIVSJUTG"), ShowPassiveBox->isChecked());
            besvar.post();
        });
    } catch (const TavoError &error) {
        ShowMessageBox(error.message(), mtError, mbOK);
    }
}

void TIndKstSjukdDlg::recomputeFigures()
{
    // The figures are rebuilt as a whole or not at all.
    try {
        const QSqlDatabase herd = m_globals.Db().HerdConnection();
        RunInSqlTransaction(herd, [&] {
            TBerKstSjukdDlg figures(m_globals, herd, this);
            figures.Execute();
        });
    } catch (const std::exception &error) {
        // The catch takes std::exception, so errors other than TavoError are shown too, and the
        // dialog goes on closing.
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

// Esc and the window's close button end here as well, since QDialog's reject calls done. A pending
// edit has to be posted before m_changed is tested, because AfterPost sets that flag; otherwise
// the last cost typed would be missing from the figures.
void TIndKstSjukdDlg::done(int result)
{
    writeShowPassive();
    if (m_records->state() != DataSetState::Browse) {
        try {
            // An edit that was opened but not changed is cancelled, so it does not set m_changed
            // and start a rebuild for nothing.
            if (m_records->modified())
                m_records->post();
            else
                m_records->cancel();
        } catch (const TavoError &error) {
            m_records->cancel();
            ShowMessageBox(error.message(), mtError, mbOK);
        }
    }
    if (m_changed) {
        recomputeFigures();
        // Cleared so that a further call of done does not rebuild the same figures again.
        m_changed = false;
    }
    QDialog::done(result);
}

} // namespace Dravell
