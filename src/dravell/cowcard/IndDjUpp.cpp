/*
 * Shows one animal's data sheet: identity and descent, yields for two periods, and a grid with
 * four tabs of test days and events. SyncToCurrentAnimal picks the animal through the condition on
 * m_animal, and ShowAll then fills the panels and reruns the query of the current tab.
 * TIndDjUppModel turns that query's fields into texts, colours and tips. LayoutMode chooses
 * between a sheet with the grid (0) and a low one without it (1), and ApplyLayout puts the panels
 * where PlaceLayout says. Position, size and open panels are kept in the ini file.
 */
#include "IndDjUpp.h"
#include "SwedishFormat.h"

#include "DataSetQuery.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "FailureLog.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "IndDjUppTexts.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "YnkBer.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Dravell {

using namespace IndDjUpp;

namespace {

const QString kSheetCaption = QStringLiteral("Individuella djuruppgifter");

// kdanbes and dahull must stay in the list: the model reads the first to decide whether the test
// date shows, and the second for the tip on KDHULL. The calculated fields need kdavkast, kddivmas
// and vikgmjk. The latest test comes first.
const QString kTestDaySql = QStringLiteral(
    "SELECT ipf.idfodid, ipf.idpnr, ipf.kdavkast, ipf.kddivmas, ipf.vikgmjk, ipf.vikgecm, ipf.pcfett, ipf.pcprot, "
    "ipf.ancell, ipf.ancellkorr, ipf.kdjuvklass, ipf.vilevvikt, ipf.kdhull, ipf.dahull, ipf.urea, ipf.kdanbes, "
    "bpm.daprovmjk "
    "FROM dv_indpmfod ipf INNER JOIN dv_bespm bpm ON ipf.idpnr = bpm.idpnr "
    "WHERE ipf.idfodid = :idfodid ORDER BY ipf.idpnr DESC");
// The outer join keeps a calving that has no calf rows. One with two calves gives two rows that
// repeat the event's fields, ordered by idkalvnr.
const QString kCalvingSql = QStringLiteral(
    "SELECT a.idfodid, a.kdhaend, a.dahaend, a.uppdav, a.tshaend, b.idkalvnr, b.idkkoen, b.idkoera, b.kdfloss, "
    "b.kdkanv, b.kvkalv, b.kdras1tj, b.kdras2tj, b.fidtjcent, b.fkdtjur, b.idstamtj, b.betjur, b.fodidf "
    "FROM dv_indhaend a LEFT OUTER JOIN "
    "dv_indkalv b ON a.idfodid = b.idfodid AND a.dahaend = b.dahaend "
    "WHERE a.idfodid = :idfodid AND a.kdhaend = 2 "
    "ORDER BY a.dahaend DESC, b.idkalvnr");
// Built like the calving query: a service without a detail row still shows, with nulls in the b
// fields.
const QString kServiceSql = QStringLiteral(
    "SELECT a.idfodid, a.kdhaend, a.dahaend, a.uppdav, a.tshaend, b.kdhaetyp, b.kdnyuppg, b.kdbrunt, b.kdsemupp, "
    "b.kddrstat, b.kdras1tj, b.kdras2tj, b.kdforst, b.fidtjcent, b.fkdtjur, b.idstamtj, b.betjur, b.fodidf "
    "FROM dv_indhaend a LEFT OUTER JOIN "
    "dv_indinsbetdr b ON a.idfodid = b.idfodid AND a.dahaend = b.dahaend "
    "WHERE a.idfodid = :idfodid AND a.kdhaend = 1 "
    "ORDER BY a.dahaend DESC, b.kdhaetyp");
// Has no joined table, so the calculated fields must not expect the station, bull or service
// columns here.
const QString kOtherEventSql = QStringLiteral(
    "SELECT idfodid, kdhaend, dahaend, uppdav, tshaend "
    "FROM dv_indhaend "
    "WHERE idfodid = :idfodid AND kdhaend IN (0, 3, 4) "
    "ORDER BY dahaend DESC, kdhaend");

// The boxes are disabled as well as read only, so they take no focus; setBoxColour has to allow
// for that.
QLineEdit *yieldBox(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

void setBoxColour(QLineEdit *edit, const QColor &colour)
{
    QPalette palette = edit->palette();
    // The yield boxes are disabled and are drawn with the Disabled group, so setting only the
    // active colour would not show.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, colour);
    edit->setPalette(palette);
}

QString formatted(const QVariant &value, int decimals)
{
    if (value.isNull()) return QString();
    return SwedishFormat::Number(value.toDouble(), decimals);
}

} // namespace

// ---- The grid's model ----------------------------------------------------------------------

void TIndDjUppModel::SetTab(int tab, QueryDataSet *query)
{
    // Rows and columns both change with the tab, so the whole model is reset. This also runs after
    // the same tab's query was read again. The model does not own the query, which must live as
    // long as the model can be asked for data.
    beginResetModel();
    m_tab = tab;
    m_query = query;
    endResetModel();
}

int TIndDjUppModel::rowCount(const QModelIndex &parent) const
{
    // A table has no rows below a cell, hence 0 for a valid parent. A query that failed to open is
    // not active and also counts as empty.
    return parent.isValid() || !m_query || !m_query->isActive() ? 0 : m_query->recordCount();
}

int TIndDjUppModel::columnCount(const QModelIndex &parent) const
{
    // Depends on the tab alone, so the headings show even when there is no query or no row.
    return parent.isValid() ? 0 : int(TabColumns(m_tab).size());
}

int TIndDjUppModel::ColumnOf(const QString &field) const
{
    const QList<TabColumn> &columns = TabColumns(m_tab);
    for (int c = 0; c < columns.size(); ++c)
        if (field.compare(QLatin1String(columns[c].Field), Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QVariant TIndDjUppModel::value(int row, const QString &field) const
{
    // Callers check m_query first. A field the query lacks gives a null value, which ends as a
    // blank text and not as an error.
    const int index = m_query->fieldIndex(field);
    return index < 0 ? QVariant() : m_query->valueAt(row, index);
}

QString TIndDjUppModel::Text(int row, const QString &fieldName) const
{
    // The order of the tests below matters: UPPDAV, the PositiveText fields and the test date are
    // handled before the general null test, so their helpers also receive null values. Fields
    // without a rule of their own fall through to the end.
    if (!m_query || row < 0 || row >= rowCount()) return QString();
    const QString field = fieldName.toUpper();
    const QVariant v = value(row, field);
    if (field == QLatin1String("UPPDAV")) return SourceText(v.toString());
    if (field == QLatin1String("KDBRUNT") || field == QLatin1String("KDSEMUPP") || field == QLatin1String("KDRAS2TJ")
        || field == QLatin1String("IDSTAMTJ"))
        return PositiveText(v);
    if (field == QLatin1String("DAPROVMJK")) {
        // A row with KDANBES set shows no test date, whatever DAPROVMJK holds.
        if (value(row, QStringLiteral("KDANBES")).toBool()) return QString();
        const QDate date = GlobalsSql::DateOf(v);
        return date.isValid() ? date.toString(QStringLiteral("yy-MM-dd")) : QString();
    }
    if (v.isNull()) return QString();
    if (field == QLatin1String("DAHAEND")) return DateToShortText(GlobalsSql::DateOf(v));
    if (field == QLatin1String("KDAVKAST")) return v.toInt() == 0 ? QString() : QString::number(v.toInt());
    if (field == QLatin1String("VIKGMJK") || field == QLatin1String("PCFETT") || field == QLatin1String("PCPROT"))
        return formatted(v, 1);
    if (field == QLatin1String("KDHULL")) return formatted(v, 2);
    if (field == QLatin1String("IDPNR")) return QString::number(qint64(std::llround(v.toDouble())));
    // Whole numbers held as doubles lose their decimals: 12.0 shows "12", while 12.5 goes on to
    // toString.
    if (v.typeId() == QMetaType::Double && v.toDouble() == std::floor(v.toDouble()))
        return QString::number(qint64(v.toDouble()));
    return v.toString();
}

QVariant TIndDjUppModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_query) return {};
    const QString field = QString::fromLatin1(TabColumns(m_tab).at(index.column()).Field);
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), field);
    case Qt::ForegroundRole:
        // A disease of the 70s is blue when nobody reported where it came from.
        if (field == QLatin1String("BEDIAGNKOD")) {
            // KDDIAGN is filled by the query's OnCalcFields. Without a disease it is null, which
            // reads as 0 and falls outside 71 to 79, so the default colour holds.
            const int code = value(index.row(), QStringLiteral("KDDIAGN")).toInt();
            if (code >= 71 && code <= 79)
                return value(index.row(), QStringLiteral("KDURSPR")).toString().trimmed().isEmpty()
                    ? QColor(Qt::blue)
                    : QColor(Qt::black);
        }
        return {};
    case Qt::ToolTipRole:
        // The condition score's own cell has no date; the tip gives it from DAHULL in the same
        // row.
        if (field == QLatin1String("KDHULL")) return DateToShortText(GlobalsSql::DateOf(value(index.row(), QStringLiteral("DAHULL"))));
        return {};
    case Qt::TextAlignmentRole: {
        // Goes by the query's field type and not by the text shown, so calculated text fields keep
        // the view's default alignment. headerData applies the same rule, which keeps a heading
        // over its numbers; change both together.
        const int fieldIndex = m_query->fieldIndex(field);
        if (fieldIndex >= 0) {
            const FieldType type = m_query->fieldDef(fieldIndex).type;
            if (type == FieldType::Float || type == FieldType::Integer || type == FieldType::SmallInt)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    }
    default:
        return {};
    }
}

QVariant TIndDjUppModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const TabColumn &column = TabColumns(m_tab).at(section);
    if (role == Qt::DisplayRole) {
        // The group's title stands above its columns' own.
        const QString title = QString::fromUtf8(column.Title);
        if (column.Group) return QString::fromUtf8(column.Group) + u'\n' + title;
        // A "~" in a title marks its line break: "A~B" shows A above B.
        return QString(title).replace(u'~', u'\n');
    }
    // The header can be asked for before the first SetTab, when there is no query to give a type.
    if (role == Qt::TextAlignmentRole && m_query) {
        const int fieldIndex = m_query->fieldIndex(QString::fromLatin1(column.Field));
        if (fieldIndex >= 0) {
            const FieldType type = m_query->fieldDef(fieldIndex).type;
            if (type == FieldType::Float || type == FieldType::Integer || type == FieldType::SmallInt)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    return {};
}

// ---- The window ----------------------------------------------------------------------------

TIndDjurUppForm::TIndDjurUppForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db)
    : QWidget(&mainForm, Qt::Window), m_main(&mainForm), m_globals(globals)
{
    setObjectName(QStringLiteral("IndDjurUppForm"));
    setWindowTitle(kSheetCaption);
    // Closing deletes the window, so the next ShowDataSheet builds a new one from the stored
    // placement.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    SetStayOnTop(globals.OnTopFlags.AnimalDataOnTop);
    // Only a first measure, taken before the window is shown; showEvent measures again and
    // corrects the height.
    m_nonClient = frameGeometry().size() - geometry().size();
    // Qt's limits are of the client area: the window's own are these plus its frame.
    setMinimumHeight(118);
    // Must be set before readPlacement, which takes the maximum width plus the frame as the
    // default when no width is stored.
    setMaximumWidth(634);
    setMinimumWidth(292);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    DjurUppPanel = new QWidget(this);
    DjurUppPanel->setObjectName(QStringLiteral("DjurUppPanel"));
    PmResPanel = new QWidget(this);
    PmResPanel->setObjectName(QStringLiteral("PmResPanel"));
    PmListPanel = new QWidget(this);
    PmListPanel->setObjectName(QStringLiteral("PmListPanel"));
    // The boxes have to exist before m_animal is opened, because its scroll event runs ShowAll,
    // which writes to them.
    buildAnimalPanel();
    buildYieldsPanel();

    dbgHaend = new QTableView(PmListPanel);
    dbgHaend->setObjectName(QStringLiteral("dbgHaend"));
    dbgHaend->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgHaend->setAlternatingRowColors(true);
    dbgHaend->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgHaend->verticalHeader()->hide();
    dbgHaend->setMouseTracking(true);
    m_model = new TIndDjUppModel(this);
    dbgHaend->setModel(m_model);
    connect(dbgHaend, &QAbstractItemView::doubleClicked, this, &QWidget::close);
    TabSet = new QTabBar(PmListPanel);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setShape(QTabBar::RoundedSouth);
    for (const QString &tab : TabCaptions()) TabSet->addTab(tab);
    // Connected after the tabs are added: the first addTab makes that tab current and emits
    // currentChanged, and ShowTab would then use a query that buildQueries has not made yet.
    connect(TabSet, &QTabBar::currentChanged, this, [this](int tab) { ShowTab(tab); });
    auto *gridLayout = new QVBoxLayout(PmListPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(dbgHaend, 1);
    gridLayout->addWidget(TabSet);

    // The buttons are children of the window and not of the panels they fold, so an expand button
    // can show while its panel is hidden. They take no focus.
    auto button = [this](const char *name, Qt::ArrowType arrow, auto handler) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setFixedSize(ButtonSize, ButtonSize);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    ExpandDjurUppBtn = button("ExpandDjurUppBtn", Qt::DownArrow, [this] {
        // The animal panel has a flag for each layout mode, while ShowPmRes is a single one.
        ShowDjurUppg[size_t(LayoutMode)] = true;
        ApplyLayout();
    });
    CollapseDjurUppBtn = button("CollapseDjurUppBtn", Qt::UpArrow, [this] {
        ShowDjurUppg[size_t(LayoutMode)] = false;
        ApplyLayout();
    });
    ExpandPmResBtn = button("ExpandPmResBtn", Qt::DownArrow, [this] {
        ShowPmRes = true;
        ApplyLayout();
    });
    CollapsePmResBtn = button("CollapsePmResBtn", Qt::UpArrow, [this] {
        ShowPmRes = false;
        ApplyLayout();
    });

    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // The key that opened the window is up by now: from here Ctrl+I closes it.
        Timer1->stop();
        CloseKeyArmed = true;
    });

    // Every data set on the herd connection; the animal's row read only.
    m_animal = std::make_unique<TableDataSet>(db.HerdConnection(), MakeTableName(2, QStringLiteral("INDAKT")));
    m_animal->setObjectName(QStringLiteral("uteIndAkt"));
    m_animal->setReadOnly(true);
    // Starts with an empty id; SyncToCurrentAnimal puts in the real one after construction.
    m_animal->setServerCondition({QStringLiteral("IDFODID = ?"), {QString()}, QStringLiteral("IDFODID = ''")});
    m_animal->AfterScroll = [this](DataSet &) { ShowAll(); };
    // The queries borrow m_animal's connection, so m_animal is made first. They must be ready
    // before open, since a scroll there reaches ShowTab.
    buildQueries();
    m_animal->open();
    readPlacement();
    move(IniFile(globals.GetIniFileName()).ReadInteger(IniSection, QStringLiteral("Left"), 75),
         IniFile(globals.GetIniFileName()).ReadInteger(IniSection, QStringLiteral("Top"), 95));
    ApplyLayout();
    mainForm.DataSheetForm = this;
    mainForm.DataSheetOpen = true;
}

TIndDjurUppForm::~TIndDjurUppForm()
{
    // The members, and with them the data sets, are destroyed before QWidget deletes the child
    // widgets. The hook is removed so that no late scroll calls into a half destroyed window, and
    // the view lets go of the model, which still points at a query.
    m_animal->AfterScroll = nullptr;
    dbgHaend->setModel(nullptr);
    if (m_main) m_main->DataSheetOpen = false;
}

void TIndDjurUppForm::buildAnimalPanel()
{
    // Registers the box under its field name, which must be in capitals because AnimalBox looks up
    // the name in capitals. ShowAnimalData uses the same names.
    auto box = [this](const char *field, QWidget *parent) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(field));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        m_animalBoxes[QString::fromLatin1(field)] = edit;
        return edit;
    };
    auto *layout = new QHBoxLayout(DjurUppPanel);
    layout->setContentsMargins(2, 0, 2, 0);
    auto *ids = new QGridLayout;
    const std::pair<const char *, const char *> own[] = {{"Löpnr:", "IDBONR"}, {"Ras:", "RASSTR"}, {"Kön:", "KDKOEN"}};
    int row = 0;
    for (const auto &[label, field] : own) {
        ids->addWidget(new QLabel(QString::fromUtf8(label), DjurUppPanel), row, 0);
        ids->addWidget(box(field, DjurUppPanel), row++, 1);
    }
    layout->addLayout(ids);
    auto *middle = new QVBoxLayout;
    LabelNamn = new QLabel(DjurUppPanel);
    LabelNamn->setObjectName(QStringLiteral("LabelNamn"));
    QFont large = LabelNamn->font();
    large.setPointSize(large.pointSize() + 4);
    large.setBold(true);
    LabelNamn->setFont(large);
    LabelNamn->setAlignment(Qt::AlignCenter);
    // The label's width hint is ignored, so a long name cannot push the identity boxes aside.
    LabelNamn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelKategori = new QLabel(DjurUppPanel);
    LabelKategori->setObjectName(QStringLiteral("LabelKategori"));
    LabelKategori->setAlignment(Qt::AlignCenter);
    middle->addWidget(LabelNamn);
    middle->addWidget(LabelKategori);
    layout->addLayout(middle, 1);
    auto group = [&](const QString &title, std::initializer_list<std::pair<const char *, const char *>> fields) {
        auto *g = new QGroupBox(title, DjurUppPanel);
        auto *grid = new QGridLayout(g);
        grid->setContentsMargins(2, 0, 2, 0);
        int r = 0;
        for (const auto &[label, field] : fields) {
            grid->addWidget(new QLabel(QString::fromUtf8(label), g), r, 0);
            grid->addWidget(box(field, g), r++, 1);
        }
        layout->addWidget(g);
    };
    group(QStringLiteral("Födelse"), {{"Identitet:", "SEID"}, {"Datum:", "DAFOED"}, {"År:", "FAARSTR"}});
    group(QStringLiteral("Härstamning"), {{"M:", "MSEID"}, {"F:", "FIDSTR"}, {"MF:", "MFIDSTR"}});
}

void TIndDjurUppForm::buildYieldsPanel()
{
    auto *grid = new QGridLayout(PmResPanel);
    grid->setContentsMargins(2, 0, 2, 0);
    const char *const titles[] = {"Mjölk, kg:", "Fett:", "Protein:", "ECM, kg:", "Avv bes:", "Dagar:", "Index:", "NTM:"};
    for (int c = 0; c < 8; ++c) grid->addWidget(new QLabel(QString::fromUtf8(titles[c]), PmResPanel), 0, c + 1);
    grid->addWidget(new QLabel(QStringLiteral("Senaste 12 månader:"), PmResPanel), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Hittills under kontrollåret:"), PmResPanel), 2, 0);
    // The index c is also the box number that ShowYields uses: 0 to 3 milk, fat, protein and ECM,
    // 4 the deviation, 5 the days, 6 the index and 7 NTM. In the second row 4, 6 and 7 get no box,
    // which is why ShowYields tests for null.
    for (int c = 0; c < 8; ++c) {
        m_yields[0][size_t(c)] = yieldBox(PmResPanel);
        grid->addWidget(m_yields[0][size_t(c)], 1, c + 1);
        // The control year has no deviation, index or NTM.
        if (c == 4 || c >= 6) continue;
        m_yields[1][size_t(c)] = yieldBox(PmResPanel);
        grid->addWidget(m_yields[1][size_t(c)], 2, c + 1);
    }
}

void TIndDjurUppForm::buildQueries()
{
    // The position in both lists is the tab number, so the order must agree with TabCaptions and
    // TabColumns.
    const QString sql[4] = {kTestDaySql, kCalvingSql, kServiceSql, kOtherEventSql};
    const char *const names[4] = {"uqyIndPm", "uqyIndKalv", "uqyIndInsBetDr", "uqyIndHaend"};
    for (int tab = 0; tab < 4; ++tab) {
        auto query = std::make_unique<QueryDataSet>(m_animal->connection(), sql[tab]);
        query->setObjectName(QString::fromLatin1(names[tab]));
        if (tab > 0) query->setReadOnly(true);
        m_queries[size_t(tab)] = std::move(query);
    }
    QueryDataSet &testDays = *m_queries[0];
    // BEDIVKOD and BEDIAGNKOD are texts to show; the model reads KDURSPR and KDDIAGN to colour the
    // diagnosis.
    testDays.addCalculatedField(QStringLiteral("BEDIVKOD"), FieldType::Text);
    testDays.addCalculatedField(QStringLiteral("BEDIAGNKOD"), FieldType::Text);
    testDays.addCalculatedField(QStringLiteral("KDURSPR"), FieldType::Text);
    testDays.addCalculatedField(QStringLiteral("KDDIAGN"), FieldType::Integer);
    testDays.OnCalcFields = [this](DataSet &row) {
        const QVariant yieldKind = row.value(QStringLiteral("KDAVKAST"));
        if (!yieldKind.isNull())
            row.setValue(QStringLiteral("BEDIVKOD"), DivKodText(yieldKind.toInt(), row.value(QStringLiteral("KDDIVMAS")).toInt(),
                                                                row.value(QStringLiteral("VIKGMJK")).toDouble()));
        int code = 0;
        QString text, origin;
        // IDPNR is read as a double and rounded to the test number. When no disease is found the
        // three fields stay unset.
        if (m_globals.GetDiseaseList(row.value(QStringLiteral("IDFODID")).toString(),
                                     int(std::llround(row.value(QStringLiteral("IDPNR")).toDouble())), code, text, origin)) {
            row.setValue(QStringLiteral("KDDIAGN"), code);
            row.setValue(QStringLiteral("KDURSPR"), origin);
            row.setValue(QStringLiteral("BEDIAGNKOD"), text);
        }
    };
    // One handler serves the three event queries although their columns differ, so it reads
    // through v, which gives null for a column the query lacks. KDHAETYP, for one, exists only in
    // the service query.
    for (int tab = 1; tab < 4; ++tab) {
        QueryDataSet &events = *m_queries[size_t(tab)];
        events.addCalculatedField(QStringLiteral("TjcKodStr"), FieldType::Text);
        events.addCalculatedField(QStringLiteral("InsBetTypStr"), FieldType::Text);
        events.addCalculatedField(QStringLiteral("NyUppgStr"), FieldType::Text);
        events.addCalculatedField(QStringLiteral("DrStatStr"), FieldType::Text);
        events.addCalculatedField(QStringLiteral("HaendStr"), FieldType::Text);
        events.OnCalcFields = [](DataSet &row) {
            auto v = [&](const char *name) {
                const QString field = QString::fromLatin1(name);
                return row.hasField(field) ? row.value(field) : QVariant();
            };
            QString text;
            TGlobals::GetEventKindText(v("KDHAEND").toInt(), text);
            row.setValue(QStringLiteral("HaendStr"), text);
            row.setValue(QStringLiteral("TjcKodStr"), StationCodeText(v("FIDTJCENT"), v("FKDTJUR")));
            // toInt makes 0 of a null, which would be looked up as a service kind on rows that are
            // no service.
            if (!v("KDHAETYP").isNull()) {
                QString kind;
                TGlobals::GetServiceKindText(v("KDHAETYP").toInt(), v("KDFORST").toString(), kind);
                row.setValue(QStringLiteral("InsBetTypStr"), kind);
            }
            row.setValue(QStringLiteral("NyUppgStr"), NewInfoText(v("KDNYUPPG")));
            const int status = v("KDDRSTAT").toInt();
            row.setValue(QStringLiteral("DrStatStr"), status > 0 ? DrStatusText(status) : QString());
        };
    }
}

QLineEdit *TIndDjurUppForm::AnimalBox(const QString &field) const
{
    // Gives null for a field without a box; callers either test for it or ask for a box that
    // buildAnimalPanel is sure to have made.
    const auto it = m_animalBoxes.find(field.toUpper());
    return it == m_animalBoxes.end() ? nullptr : it->second;
}

TIndDjurUppForm *TIndDjurUppForm::ShowDataSheet(TMainForm &mainForm)
{
    // An open sheet is only brought forward and keeps its animal; SyncToCurrentAnimal is not
    // called on this path.
    if (auto *open = qobject_cast<TIndDjurUppForm *>(mainForm.DataSheetForm.data())) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    if (!Globals || !DbGlobals) return nullptr;
    try {
        auto *form = new TIndDjurUppForm(mainForm, *Globals, *DbGlobals);
        form->SyncToCurrentAnimal();
        form->show();
        form->activateWindow();
        return form;
    } catch (const std::exception &error) {
        LogFailure(kSheetCaption, error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return nullptr;
    }
}

void TIndDjurUppForm::SetStayOnTop(bool on)
{
    // Setting the flags hides the window, so nothing is done when the flag already has the wanted
    // value.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window's flags hides it.
    if (visible) show();
}

// ---- Following the animal ------------------------------------------------------------------

QString TIndDjurUppForm::animalId() const
{
    // Empty when there is no row: ShowYields then stops after clearing its boxes.
    return m_animal->isActive() && !m_animal->isEmpty() ? m_animal->value(QStringLiteral("IDFODID")).toString() : QString();
}

void TIndDjurUppForm::SyncToCurrentAnimal()
{
    if (!m_animal->isActive()) return;
    QString id;
    try {
        // The animal comes from the main window's bound data set, and only when that is the animal
        // table or dv_view_indpm2. With any other table, a closed set or no row the id stays empty
        // and the sheet goes blank. Names are compared in lower case.
        auto *bound = m_main ? qobject_cast<TableDataSet *>(m_main->BoundDataSet()) : nullptr;
        if (bound) {
            const QString table = bound->tableName().toLower();
            if ((table == MakeTableName(2, QStringLiteral("INDAKT")).toLower() || table == QLatin1String("dv_view_indpm2"))
                && bound->isActive() && !bound->isEmpty())
                id = bound->value(QStringLiteral("IDFODID")).toString();
        }
    } catch (...) {
        id.clear(); // no animal
    }
    try {
        m_animal->setServerCondition(
            {QStringLiteral("IDFODID = ?"), {id}, QStringLiteral("IDFODID = '") + id + u'\''});
        if (m_animal->isEmpty()) ShowAll(); // no row, no scroll: the boxes are emptied here
    } catch (...) {
        LogCurrentFailure(kSheetCaption);
    }
    try {
        // KDUD chooses the layout, 1 when set and 0 when not. Without an animal the present layout
        // stays, so the window does not change shape for an empty sheet.
        SetLayout(m_animal->isEmpty() ? LayoutMode : (m_animal->value(QStringLiteral("KDUD")).toBool() ? 1 : 0));
    } catch (...) {
        LogCurrentFailure(kSheetCaption);
    }
}

void TIndDjurUppForm::RefreshData()
{
    try {
        RefreshTable(*m_animal, true);
    } catch (...) {
        LogCurrentFailure(kSheetCaption);
    }
    // Outside the try block, so the sheet is redrawn from what m_animal holds even when the
    // refresh failed.
    ShowAll();
}

void TIndDjurUppForm::ShowAll()
{
    ShowAnimalData();
    ShowYields();
    // Only the visible tab's query is run; the others wait until their tab is chosen.
    ShowTab(TabSet->currentIndex());
}

void TIndDjurUppForm::ShowAnimalData()
{
    const bool has = m_animal->isActive() && !m_animal->isEmpty();
    // Gives null without a row, so the code below empties the boxes for no animal on the same path
    // that fills them.
    auto v = [&](const char *name) { return has ? m_animal->value(QString::fromLatin1(name)) : QVariant(); };
    auto set = [&](const char *field, const QString &text) {
        QLineEdit *edit = AnimalBox(QString::fromLatin1(field));
        if (!edit) return;
        edit->setText(text);
        // The text from its start, in a box as wide as the text: the name in the middle of
        // the panel gives way first ("11-2885 VIKTORP", not "-2885 VIKTORP").
        edit->setCursorPosition(0);
        QStyleOptionFrame frame;
        frame.initFrom(edit);
        const QSize needed = edit->style()->sizeFromContents(
            QStyle::CT_LineEdit, &frame, QSize(edit->fontMetrics().horizontalAdvance(text) + 6, edit->fontMetrics().height()), edit);
        edit->setMinimumWidth(needed.width());
    };
    auto value = [&](const char *name) { return v(name); };
    const IdentityTexts identity = has ? IdentityOf(value) : IdentityTexts();
    set("IDBONR", v("IDBONR").isNull() ? QString() : QString::number(v("IDBONR").toInt()));
    set("RASSTR", has ? RasCrossText(v("KDRAS1").toInt(), v("KDRAS2").toInt()) : QString());
    set("KDKOEN", identity.KDKOEN);
    set("SEID", identity.SEID);
    set("DAFOED", DateToShortText(GlobalsSql::DateOf(v("DAFOED"))));
    set("FAARSTR", identity.FAARSTR);
    set("MSEID", identity.MSEID);
    const SireText father = SireOf(value, false);
    const SireText grandsire = SireOf(value, true);
    set("FIDSTR", father.Text);
    // The tip is set together with the text, so that the origin of an earlier animal's sire does
    // not linger.
    AnimalBox(QStringLiteral("FIDSTR"))->setToolTip(father.Origin);
    set("MFIDSTR", grandsire.Text);
    AnimalBox(QStringLiteral("MFIDSTR"))->setToolTip(grandsire.Origin);
    LabelNamn->setText(v("BENAMN").toString());
    LabelKategori->setText(has ? AnimalCategoryText(v("KDHKAT").toInt()) : QString());
}

void TIndDjurUppForm::ShowYields()
{
    const QString id = animalId();
    // Cleared before the reading, because a period without a row is skipped below and would
    // otherwise show the previous animal's figures.
    for (auto &row : m_yields)
        for (QLineEdit *edit : row)
            if (edit) edit->clear();
    if (id.isEmpty()) return;
    QSqlQuery query(m_animal->connection());
    // The columns are read by position below: f(1) is VIDKGMJ and f(9) VIDKGPROT. Add new ones at
    // the end.
    query.prepare(QStringLiteral("SELECT PNRUPD, VIDKGMJ, PCFETT, PCPROT, VIDKGECM, KDAVBE, VIKGAVBE, KVDAGKAR, "
                                 "VIDKGFETT, VIDKGPROT FROM dv_indpmaar WHERE IDFODID = ? AND IDKONAAR = ?"));
    // IDKONAAR 9999 holds the last 12 months. For the second row, integer division by 100 drops
    // the last two digits of the test number and leaves the control year.
    const int years[2] = {9999, m_globals.LatestTestNo / 100};
    for (int r = 0; r < 2; ++r) {
        // The prepared query serves both periods; the values are bound anew each time, in the
        // order of the question marks.
        query.addBindValue(id);
        query.addBindValue(years[r]);
        if (!query.exec() || !query.next()) continue;
        auto f = [&](int column) { return float(query.value(column).toDouble()); };
        auto &boxes = m_yields[size_t(r)];
        SetFloatEditText(boxes[0], 0, f(1));
        // Fat and protein differ by row: the 12 months show PCFETT and PCPROT with one decimal,
        // the control year VIDKGFETT and VIDKGPROT with none.
        if (r == 0) {
            SetFloatEditText(boxes[1], 1, f(2));
            SetFloatEditText(boxes[2], 1, f(3));
            // The deviation from the herd is shown also when it is 0 or below.
            if (query.value(5).toInt() != 1 && !query.value(6).isNull())
                boxes[4]->setText(QString::number(qint64(std::llround(query.value(6).toDouble()))));
            // The index and NTM come from the animal's own row, yet they show only when the row
            // for the 12 months exists, since a missing one skips this part.
            boxes[6]->setText(MjIndexText(m_animal->value(QStringLiteral("KDMJKIND")).toString(),
                                          m_animal->value(QStringLiteral("REMJKIND")).toInt()));
            const QVariant ntm = m_animal->value(QStringLiteral("REKOINDEX"));
            boxes[7]->setText(ntm.isNull() ? QString() : QString::number(ntm.toInt()));
        } else {
            SetFloatEditText(boxes[1], 0, f(8));
            SetFloatEditText(boxes[2], 0, f(9));
        }
        SetFloatEditText(boxes[3], 0, f(4));
        SetFloatEditText(boxes[5], 0, f(7));
        // Figures that do not reach the latest test get StaleColour in the whole row of boxes, and
        // black is set again when they do, as the boxes are reused for the next animal.
        const bool latest = qint64(std::llround(query.value(0).toDouble())) == m_globals.LatestTestNo;
        for (QLineEdit *edit : boxes)
            if (edit) setBoxColour(edit, latest ? QColor(Qt::black) : StaleColour);
    }
}

void TIndDjurUppForm::ShowTab(int tab)
{
    // The tab bar gives -1 when no tab is current.
    if (tab < 0 || tab > 3) return;
    QueryDataSet &query = *m_queries[size_t(tab)];
    try {
        // The animal's id must be in place before the query runs, whether it is opened for the
        // first time or refreshed.
        query.setParam(QStringLiteral("idfodid"), animalId());
        if (query.isActive())
            query.refresh();
        else
            query.open();
    } catch (...) {
        LogCurrentFailure(kSheetCaption);
    }
    // Done also after a failure, so the grid shows the chosen tab's headings. It must come before
    // the widths, because the view has the tab's columns only once the model has been reset.
    m_model->SetTab(tab, &query);
    const QFontMetrics metrics(dbgHaend->font());
    const QList<TabColumn> &columns = TabColumns(tab);
    // Widths are given in characters: a column of 10 becomes ten times the width of "0" plus 8
    // pixels.
    for (int c = 0; c < columns.size(); ++c)
        dbgHaend->setColumnWidth(c, metrics.horizontalAdvance(u'0') * columns[c].Width + 8);
    dbgHaend->viewport()->update();
}

// ---- Layout --------------------------------------------------------------------------------

void TIndDjurUppForm::readPlacement()
{
    const IniFile ini(m_globals.GetIniFileName());
    // The stored sizes are the window's outer sizes.
    const int outerWidth = ini.ReadInteger(IniSection, QStringLiteral("Width"), maximumWidth() + m_nonClient.width());
    // Only layout 0 has a stored height. Layout 1 keeps the present one here, and ApplyLayout then
    // sets it from the panels shown.
    const int outerHeight = LayoutMode == 0 ? ini.ReadInteger(IniSection, QStringLiteral("HeightKo"), 491)
                                            : height() + m_nonClient.height();
    resize(outerWidth - m_nonClient.width(), outerHeight - m_nonClient.height());
    // Both layouts share this one key, so the flag last saved in either is read for the other.
    ShowDjurUppg[size_t(LayoutMode)] = ini.ReadBool(IniSection, QStringLiteral("ShowDjurUppg"), true);
    ShowPmRes = ini.ReadBool(IniSection, QStringLiteral("ShowPmRes"), true);
}

void TIndDjurUppForm::savePlacement()
{
    try {
        IniFile ini(m_globals.GetIniFileName());
        // x() and y() are the position with the frame, as move() in the constructor expects, while
        // the sizes need the frame added.
        ini.WriteInteger(IniSection, QStringLiteral("Top"), y());
        ini.WriteInteger(IniSection, QStringLiteral("Left"), x());
        ini.WriteInteger(IniSection, QStringLiteral("Width"), width() + m_nonClient.width());
        if (LayoutMode == 0) ini.WriteInteger(IniSection, QStringLiteral("HeightKo"), height() + m_nonClient.height());
        ini.WriteBool(IniSection, QStringLiteral("ShowDjurUppg"), ShowDjurUppg[size_t(LayoutMode)]);
        // isHidden is used because isVisible would also be false whenever the window itself is not
        // on screen. In layout 1 neither the height nor this flag is written, so the values of
        // layout 0 are kept.
        if (LayoutMode == 0) ini.WriteBool(IniSection, QStringLiteral("ShowPmRes"), !PmResPanel->isHidden());
    } catch (...) {
        LogCurrentFailure(kSheetCaption);
    }
}

void TIndDjurUppForm::SetLayout(int mode)
{
    // Must come before LayoutMode changes, so that the size goes under the old layout's rules.
    // Before the first activation nothing is saved, which keeps the first SyncToCurrentAnimal from
    // writing over the stored placement.
    if (Activated) savePlacement();
    LayoutMode = mode;
    readPlacement();
    ApplyLayout();
}

void TIndDjurUppForm::ApplyLayout()
{
    // The resize calls below can bring resizeEvent back here; the flag stops that second run. It
    // is cleared on the last line, so an early return in between would block later layouts.
    if (m_applying) return;
    m_applying = true;
    const bool wasAnimal = !DjurUppPanel->isHidden(), wasYields = !PmResPanel->isHidden(),
               wasGrid = !PmListPanel->isHidden();
    LayoutInput in;
    in.Mode = LayoutMode;
    in.ShowAnimal = ShowDjurUppg[size_t(LayoutMode)];
    in.ShowYields = ShowPmRes;
    in.ClientWidth = width();
    in.ClientHeight = height();
    in.NonClientHeight = m_nonClient.height();
    // PlaceLayout works with outer heights where it speaks of the window, so MinimumHeight and
    // WindowHeight lose the frame's height before they go to Qt.
    LayoutResult r = PlaceLayout(in);
    DjurUppPanel->setVisible(r.AnimalShown);
    PmResPanel->setVisible(r.YieldsShown);
    PanelsChanged = wasAnimal != r.AnimalShown || wasYields != r.YieldsShown || wasGrid != r.GridShown;

    const int panelWidth = std::max(0, width() - ButtonColumn);
    TopPanel->setGeometry(0, 0, panelWidth, TopPanelHeight);
    DjurUppPanel->setGeometry(0, r.AnimalTop, panelWidth, PanelHeight);
    // Set before the resizing, since Qt holds a resize to the minimum and an old, higher one would
    // keep the window from shrinking.
    setMinimumHeight(r.MinimumHeight - m_nonClient.height());
    // Without the grid there is nothing to stretch, so the window takes the height of its panels.
    if (LayoutMode == 1) {
        PmListPanel->setVisible(false);
        resize(width(), r.WindowHeight - m_nonClient.height());
    } else {
        PmResPanel->setGeometry(0, r.YieldsTop, panelWidth, PanelHeight);
        // A negative WindowHeight leaves the window as it is. Otherwise the places are worked out
        // again from the height the window really got, which the limits may have changed, so that
        // the grid fits it.
        if (r.WindowHeight >= 0) {
            resize(width(), r.WindowHeight - m_nonClient.height());
            in.ClientHeight = height();
            r = PlaceLayout(in);
        }
        // The grid is hidden while it moves if a panel came or went, and is shown again in its new
        // place.
        if (PanelsChanged) PmListPanel->setVisible(false);
        PmListPanel->setGeometry(0, r.GridTop, std::min(GridMaxWidth, panelWidth), r.GridHeight);
        PmListPanel->setVisible(true);
    }
    const int buttonX = width() - ButtonColumn + 2;
    ExpandDjurUppBtn->move(buttonX, r.AnimalButtonsTop);
    CollapseDjurUppBtn->move(buttonX, r.AnimalButtonsTop);
    ExpandPmResBtn->move(buttonX, r.YieldButtonsTop);
    CollapsePmResBtn->move(buttonX, r.YieldButtonsTop);
    const bool cow = LayoutMode == 0;
    // Layout 1 has no fold buttons at all; in layout 0 PlaceLayout says which of each pair shows.
    CollapseDjurUppBtn->setVisible(cow && r.CollapseAnimal);
    ExpandDjurUppBtn->setVisible(cow && r.ExpandAnimal);
    CollapsePmResBtn->setVisible(cow && r.CollapseYields);
    ExpandPmResBtn->setVisible(cow && r.ExpandYields);
    m_applying = false;
}

void TIndDjurUppForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
}

void TIndDjurUppForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is known once the window is shown; the layout's heights are outer ones.
    const QSize nonClient = frameGeometry().size() - size();
    if (nonClient != m_nonClient && nonClient.isValid()) {
        // Keeps the outer height when the frame becomes known. With a first measure of 0 and a
        // client height of 491 the outer height is 491; a frame of 39 then leaves 452 for the
        // client, but never less than the minimum.
        const int outerHeight = height() + m_nonClient.height();
        m_nonClient = nonClient;
        if (LayoutMode == 0) resize(width(), std::max(outerHeight - m_nonClient.height(), minimumHeight()));
    }
    ApplyLayout();
}

// ---- Activation and the close key ------------------------------------------------------------

void TIndDjurUppForm::formActivate()
{
    // ShowDataSheet has just filled the sheet at the first activation. Each later one reads the
    // data again, as it may have been changed in another window meanwhile.
    if (!Activated)
        Activated = true;
    else
        RefreshData();
    if (m_main) m_main->SetKeepBinding(false);
    Timer1->start();
}

bool TIndDjurUppForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        formActivate();
    else if (event->type() == QEvent::WindowDeactivate)
        CloseKeyArmed = false;
    return QWidget::event(event);
}

void TIndDjurUppForm::keyReleaseEvent(QKeyEvent *event)
{
    if (CloseKeyArmed && event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_I) {
        close();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TIndDjurUppForm::closeEvent(QCloseEvent *event)
{
    // Saved while the window still has its size and panels. savePlacement catches its own errors,
    // so a failing ini file does not keep the window from closing.
    savePlacement();
    QWidget::closeEvent(event);
}

} // namespace Dravell
