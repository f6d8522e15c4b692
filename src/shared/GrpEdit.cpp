/*
 * Runs the dialog that edits an animal group, with its members in one list and candidates from the
 * herd register or a source group in the other. User actions go to methods that change the member
 * table, reread the lists and update the buttons. The caller's group register is hooked while the
 * dialog is in use: leaving a row saves the group, arriving at one loads it. Activated, m_loading
 * and Switching restrain reactions to the program's own changes, while m_sourceGroup and m_copying
 * choose between removing, moving and copying. Data sets must be open before the controls are
 * built and the register is hooked.
 */
#include "GrpEdit.h"

#include "CodeListRoutines.h"

#include "DataSetModel.h"
#include "DataSetQuery.h"
#include "DataSetRoutines.h"
#include "Errors.h"
#include "HostServices.h"
#include "LumoHtmlHelp.h"
#include "YnkBer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kAllAnimals = QStringLiteral("Alla djur");

// The lists' grid face: rows of departed and temporarily-out animals in red, a calving
// number of 0 shown empty.
class GroupListModel : public DataSetModel {
public:
    GroupListModel(DataSet *dataSet, const QString &activityField, QObject *parent)
        : DataSetModel(dataSet, parent), m_activityField(activityField)
    {
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        DataSet *ds = dataSet();
        if (!ds || !index.isValid()) return {};
        if (role == Qt::ForegroundRole) {
            const QString code = ds->valueAt(index.row(), ds->fieldIndex(m_activityField)).toString();
            if (code == QLatin1String("U") || code == QLatin1String("T")) return QColor(Qt::red);
            return {};
        }
        if (role == Qt::DisplayRole) {
            const int f = fieldIndexOfColumn(index.column());
            if (f >= 0 && ds->fieldDef(f).name.compare(QLatin1String("KVKALV"), Qt::CaseInsensitive) == 0) {
                const QVariant v = ds->valueAt(index.row(), f);
                if (v.isNull() || v.toInt() == 0) return QString();
            }
        }
        return DataSetModel::data(index, role);
    }

private:
    // The members pass their calculated KdAktiv and the candidates the register's own KDAKTIV,
    // which lets one model colour both lists.
    QString m_activityField;
};

// The grid and its data set share one current row.
void bindGrid(QTableView *grid, DataSetModel *model, DataSet *ds)
{
    // Both lambdas outlive this function, so they share the flag through a pointer. It breaks the
    // circle in which a row chosen in the grid moves the data set, whose model reports the new row
    // back to the grid, and the same the other way round.
    auto syncing = std::make_shared<bool>(false);
    auto select = [grid, model, ds, syncing] {
        if (*syncing) return;
        *syncing = true;
        // Records count from 1 and model rows from 0, so record 1 is row 0. A closed data set
        // gives -1 and leaves the grid's row as it is.
        const int row = ds->isActive() ? ds->recNo() - 1 : -1;
        if (row >= 0) grid->setCurrentIndex(model->index(row, 0));
        *syncing = false;
    };
    // The selection model belongs to the model set on the grid, so setModel must have run before
    // this; a model set later would bring a new selection model without this connection.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [ds, syncing](const QModelIndex &current) {
                         if (*syncing || !current.isValid() || current.row() + 1 == ds->recNo()) return;
                         *syncing = true;
                         // An exception must not travel out through Qt's signal delivery, so a
                         // failed move is dropped here.
                         try {
                             ds->setRecNo(current.row() + 1);
                         } catch (const TavoError &) {
                         }
                         *syncing = false;
                     });
    QObject::connect(model, &DataSetModel::currentRowChanged, grid, select);
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, select);
}

QTableView *makeGrid(QWidget *parent, DataSetModel *model, const QString &activityField)
{
    model->setColumns({QStringLiteral("IDDJUR"), activityField, QStringLiteral("IDBONR"), QStringLiteral("BEDJURTYP"),
                       QStringLiteral("KVKALV"), QStringLiteral("IDFAAR"), QStringLiteral("BeRas")});
    model->setDisplayLabel(QStringLiteral("IDDJUR"), QStringLiteral("Identitet"));
    model->setDisplayLabel(activityField, QString());
    model->setDisplayLabel(QStringLiteral("IDBONR"), QStringLiteral("Löpnr"));
    model->setDisplayLabel(QStringLiteral("BEDJURTYP"), QStringLiteral("Djurtyp"));
    model->setDisplayLabel(QStringLiteral("KVKALV"), QStringLiteral("Kalvn"));
    model->setDisplayLabel(QStringLiteral("IDFAAR"), QStringLiteral("Föd år"));
    model->setDisplayLabel(QStringLiteral("BeRas"), QStringLiteral("Ras"));
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    const int cw = grid->fontMetrics().averageCharWidth();
    // Widths are in average characters, in the column order given to setColumns, plus 10 pixels
    // for each column. With a character of 7 pixels the 42 characters make 294, the seven margins
    // 70 and the extra 24 a minimum width of 388, so that the whole row is in view.
    const int widths[] = {15, 2, 4, 8, 4, 4, 5};
    int total = 0;
    for (int c = 0; c < 7; ++c) {
        grid->setColumnWidth(c, widths[c] * cw + 10);
        total += widths[c] * cw + 10;
    }
    grid->setMinimumWidth(total + 24);
    return grid;
}

// The destructor restores the cursor also when an action throws. Qt keeps override cursors on a
// stack, so each set needs exactly one restore.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// IS is used instead of = because it also matches null with null; with = a member with an empty
// key part could be neither found nor deleted. The placeholders follow the order of
// AnimalKeyFields, the order in which animalOf fills the key.
const char *kKeyCondition = "IDFOR IS ? AND IDBES IS ? AND IDONR IS ? AND IDFAAR IS ? AND KDKOEN IS ?";

} // namespace

TGrpEditDlg::TGrpEditDlg(TableDataSet &groupTable, const QSqlDatabase &herd, const Groups::BreedList &breeds,
                         QWidget *parent)
    : QDialog(parent), m_groups(groupTable), m_herd(herd)
{
    setWindowTitle(QStringLiteral("Ändra grupp"));
    const QString identity = Groups::SortFields(0);

    // The herd register: the candidates, and a copy of all its rows for the members'
    // identity, type and activity.
    m_candidates.setConnection(herd);
    m_candidates.setTableName(QStringLiteral("yr_harst"));
    m_candidates.addCalculatedField(QStringLiteral("IDDJUR"), FieldType::Text);
    m_candidates.addCalculatedField(QStringLiteral("BEDJURTYP"), FieldType::Text);
    m_candidates.addCalculatedField(QStringLiteral("BeRas"), FieldType::Text);
    m_candidates.OnCalcFields = [this](DataSet &ds) { calcCandidate(ds); };
    m_candidates.setIndexFieldNames(identity);
    m_candidates.open();

    const char *lookupFields[] = {"IDFOR", "IDBES", "IDONR", "KDKOEN", "IDFAAR", "KDDJURTYP", "KVKALV", "KDAKTIV"};
    std::vector<int> sourceIndex;
    for (const char *name : lookupFields) {
        // Field i of the copy is filled from candidate field sourceIndex[i], so the positions are
        // looked up by name once and not again for every row.
        const int f = m_candidates.fieldIndex(QLatin1String(name));
        sourceIndex.push_back(f);
        m_lookup.addField(QLatin1String(name), m_candidates.fieldDef(f).type);
    }
    m_lookup.open();
    // The copy is made while the candidates have neither filter nor source condition, so it also
    // holds animals that the criteria hide later. It must be ready before the members open, since
    // calcMember looks animals up in it, and it is filled just this once.
    for (int row = 0; row < m_candidates.recordCount(); ++row) {
        m_lookup.append();
        for (int i = 0; i < int(sourceIndex.size()); ++i) m_lookup.setValue(i, m_candidates.valueAt(row, sourceIndex[size_t(i)]));
        m_lookup.post();
    }
    m_lookup.setIndexFieldNames(QLatin1String(Groups::HarstIndexFields));

    m_members.setConnection(herd);
    m_members.setTableName(QStringLiteral("yr_grpdjur"));
    m_members.addCalculatedField(QStringLiteral("IDDJUR"), FieldType::Text);
    m_members.addCalculatedField(QStringLiteral("BEDJURTYP"), FieldType::Text);
    m_members.addCalculatedField(QStringLiteral("BeRas"), FieldType::Text);
    m_members.addCalculatedField(QStringLiteral("KdAktiv"), FieldType::Text);
    m_members.OnCalcFields = [this](DataSet &ds) { calcMember(ds); };
    m_members.setIndexFieldNames(identity);
    m_members.open();

    m_criteria.setConnection(herd);
    m_criteria.setTableName(QStringLiteral("yr_grpdata"));
    m_criteria.open();

    // The hooks come last, because a scroll of the register from then on saves from and loads into
    // these controls. The first load itself waits for showEvent.
    buildControls(breeds);
    hookRegister();
}

TGrpEditDlg::~TGrpEditDlg()
{
    // The hooks point at this dialog, so a scroll of the caller's table after it is gone would
    // call into a destroyed object. After CloseClick has released them this does nothing.
    releaseRegister();
    // The data sets go before the grids: the grids must not read them on the way out.
    m_memberModel->setDataSet(nullptr);
    m_candidateModel->setDataSet(nullptr);
}

// ------------------------------------------------------------------------------ controls

void TGrpEditDlg::buildControls(const Groups::BreedList &breeds)
{
    cbxGroup = new QComboBox(this);
    edtName = new QLineEdit(this);
    edtName->setMaxLength(30);
    auto *gbxRemove = new QGroupBox(QStringLiteral("Ta bort djur från grupp vid:"), this);
    chkRemUtg = new QCheckBox(QStringLiteral("Utgång"), gbxRemove);
    chkRemTfu = new QCheckBox(QStringLiteral("Tillfälligt ute"), gbxRemove);
    auto *removeLayout = new QHBoxLayout(gbxRemove);
    removeLayout->addWidget(chkRemUtg);
    removeLayout->addWidget(chkRemTfu);

    auto *top = new QHBoxLayout;
    auto *lblGroup = new QLabel(QStringLiteral("&Grupp:"), this);
    lblGroup->setBuddy(cbxGroup);
    auto *lblName = new QLabel(QStringLiteral("&Namn:"), this);
    lblName->setBuddy(edtName);
    top->addWidget(lblGroup);
    top->addWidget(cbxGroup);
    top->addWidget(lblName);
    top->addWidget(edtName, 1);
    top->addWidget(gbxRemove);

    // The criteria; every control sits directly in the box, so that the box's controls
    // can be switched on and off together.
    gbxCriteria = new QGroupBox(this);
    auto *grid = new QGridLayout(gbxCriteria);
    chkHon = new QCheckBox(QStringLiteral("Hondjur"), gbxCriteria);
    chkHan = new QCheckBox(QStringLiteral("Handjur"), gbxCriteria);
    chkAkt = new QCheckBox(QStringLiteral("Aktiva"), gbxCriteria);
    chkUt = new QCheckBox(QStringLiteral("Utgångna"), gbxCriteria);
    chkTillf = new QCheckBox(QStringLiteral("Tillfälligt ute"), gbxCriteria);
    chkHon->setChecked(true);
    chkHan->setChecked(true);
    chkAkt->setChecked(true);
    grid->addWidget(chkHon, 0, 0);
    grid->addWidget(chkHan, 0, 1);
    grid->addWidget(chkAkt, 0, 2);
    grid->addWidget(chkUt, 0, 3);
    grid->addWidget(chkTillf, 0, 4);
    // The two edits are handed back through references to array slots. A length of 10 has room for
    // yyyy-mm-dd, and the event filter brings the key check and the reaction to leaving the field.
    auto addRange = [&](const QString &caption, QLineEdit *&low, QLineEdit *&high, int maxLength, int row, int col) {
        low = new QLineEdit(gbxCriteria);
        high = new QLineEdit(gbxCriteria);
        for (QLineEdit *e : {low, high}) {
            e->setMaxLength(maxLength);
            e->installEventFilter(this);
        }
        auto *label = new QLabel(caption, gbxCriteria);
        label->setBuddy(low);
        grid->addWidget(label, row, col);
        grid->addWidget(low, row, col + 1);
        grid->addWidget(new QLabel(QStringLiteral("-"), gbxCriteria), row, col + 2);
        grid->addWidget(high, row, col + 3);
    };
    // The slots form a contract with CurrentCriteria, setCriteria and kCriteriaColumns: number
    // fields 0-1 are the animal number, 2-3 the running number and 4-5 the calving number; date
    // fields 0-1 are birth, 2-3 entry and 4-5 departure. An even slot is the lower bound, the odd
    // one after it the upper.
    addRange(QStringLiteral("Individnummer:"), m_numberEdits[0], m_numberEdits[1], 4, 1, 0);
    addRange(QStringLiteral("Löpnummer:"), m_numberEdits[2], m_numberEdits[3], 4, 1, 5);
    addRange(QStringLiteral("Födelsedatum:"), m_dateEdits[0], m_dateEdits[1], 10, 2, 0);
    addRange(QStringLiteral("Inköpsdatum:"), m_dateEdits[2], m_dateEdits[3], 10, 2, 5);
    addRange(QStringLiteral("Utgångsdatum:"), m_dateEdits[4], m_dateEdits[5], 10, 3, 0);
    addRange(QStringLiteral("Kalvning nr:"), m_numberEdits[4], m_numberEdits[5], 2, 3, 5);
    cbxRas1 = new QComboBox(gbxCriteria);
    cbxRas2 = new QComboBox(gbxCriteria);
    Groups::BreedList items = breeds;
    bool hasNone = false;
    for (const Groups::BreedEntry &b : items) hasNone = hasNone || b.code == 0;
    // A list without code 0 gets an empty entry in front. The first selection and selectBreed fall
    // back on that code, and without it the user could not take back a chosen breed.
    if (!hasNone) items.prepend({0, QString()});
    for (QComboBox *c : {cbxRas1, cbxRas2}) {
        for (const Groups::BreedEntry &b : items) c->addItem(b.text, b.code);
        c->setCurrentIndex(c->findData(0));
    }
    auto *lblRas = new QLabel(QStringLiteral("Ras:"), gbxCriteria);
    lblRas->setBuddy(cbxRas1);
    grid->addWidget(lblRas, 4, 0);
    grid->addWidget(cbxRas1, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("x"), gbxCriteria), 4, 2);
    grid->addWidget(cbxRas2, 4, 3);

    cbxSource = new QComboBox(this);
    edtSourceName = new QLineEdit(kAllAnimals, this);
    edtSourceName->setReadOnly(true);
    auto *sourceRow = new QHBoxLayout;
    auto *lblSource = new QLabel(QStringLiteral("&Källgrupp:"), this);
    lblSource->setBuddy(cbxSource);
    sourceRow->addWidget(lblSource);
    sourceRow->addWidget(cbxSource);
    sourceRow->addWidget(edtSourceName, 1);
    cbxSort = new QComboBox(this);
    cbxSort->addItems(Groups::SortChoices());
    auto *lblSort = new QLabel(QStringLiteral("Sortera på:"), this);
    lblSort->setBuddy(cbxSort);
    sourceRow->addWidget(lblSort);
    sourceRow->addWidget(cbxSort);

    // The two lists and the buttons between them.
    m_memberModel = new GroupListModel(&m_members, QStringLiteral("KdAktiv"), this);
    m_candidateModel = new GroupListModel(&m_candidates, QStringLiteral("KDAKTIV"), this);
    grdMembers = makeGrid(this, m_memberModel, QStringLiteral("KdAktiv"));
    grdCandidates = makeGrid(this, m_candidateModel, QStringLiteral("KDAKTIV"));
    bindGrid(grdMembers, m_memberModel, &m_members);
    bindGrid(grdCandidates, m_candidateModel, &m_candidates);
    for (QTableView *g : {grdMembers, grdCandidates}) g->installEventFilter(this);
    for (QComboBox *c : {cbxGroup, cbxSource}) c->installEventFilter(this);
    edtName->installEventFilter(this);

    auto tool = [this](const QString &caption) {
        auto *b = new QToolButton(this);
        b->setText(caption);
        // A click leaves the focus in the list being worked in, so its row stays ready for the
        // keyboard and the next click.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(32, 26);
        return b;
    };
    sbnAdd = tool(QStringLiteral("<"));
    sbnAddAll = tool(QStringLiteral("<<"));
    sbnRemove = tool(QStringLiteral(">"));
    sbnRemoveAll = tool(QStringLiteral(">>"));
    sbnCopy = tool(QStringLiteral("-"));
    sbnDelete = tool(QString());
    sbnDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QToolButton *b : {sbnAdd, sbnAddAll, sbnRemove, sbnRemoveAll, sbnCopy, sbnDelete}) middle->addWidget(b);
    middle->addStretch();

    auto listColumn = [this](QTableView *grid, QLabel *&count) {
        auto *column = new QVBoxLayout;
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Antal:"), this));
        count = new QLabel(QStringLiteral("0"), this);
        row->addWidget(count);
        row->addStretch();
        column->addLayout(row);
        column->addWidget(grid, 1);
        return column;
    };
    auto *lists = new QHBoxLayout;
    lists->addLayout(listColumn(grdMembers, lblMemberCount), 1);
    lists->addLayout(middle);
    lists->addLayout(listColumn(grdCandidates, lblCandidateCount), 1);

    btnClose = new QPushButton(QStringLiteral("&Stäng"), this);
    btnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    bottom->addWidget(btnHelp);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(gbxCriteria);
    main->addLayout(sourceRow);
    main->addLayout(lists, 1);
    main->addLayout(bottom);

    // Wiring.
    auto whenActive = [this](const std::function<void()> &f) {
        // The returned function tests the flags when the signal arrives, not when it is connected.
        // Until the first load is done, and during a later one, the controls hold a mixture of old
        // and new values that should not start a filter run.
        return [this, f] {
            if (Activated && !m_loading) runAction(f);
        };
    };
    for (QCheckBox *c : {chkHon, chkHan, chkAkt}) connect(c, &QCheckBox::clicked, this, whenActive([this] { Filter(); }));
    for (QCheckBox *c : {chkUt, chkTillf})
        connect(c, &QCheckBox::clicked, this, whenActive([this] {
                    // The controls go first: with both boxes off the departure dates are cleared,
                    // and the filter that follows must already read them as empty.
                    UpdateCriteriaControls();
                    Filter();
                }));
    for (QComboBox *c : {cbxRas1, cbxRas2}) connect(c, &QComboBox::activated, this, whenActive([this] { Filter(); }));
    // These two selections call their methods without runAction around them, since
    // ChooseSourceGroup uses it inside and SwitchToGroup has its own handlers.
    connect(cbxSource, &QComboBox::activated, this, [this](int index) {
        if (Activated) ChooseSourceGroup(cbxSource->itemData(index).toInt());
    });
    connect(cbxGroup, &QComboBox::activated, this, [this](int index) {
        if (Activated) SwitchToGroup(cbxGroup->itemData(index).toInt());
    });
    connect(cbxSort, &QComboBox::activated, this, [this](int index) { runAction([this, index] { SortLists(index); }); });
    connect(sbnAdd, &QToolButton::clicked, this, [this] { runAction([this] { AddCandidate(true); }); });
    connect(sbnAddAll, &QToolButton::clicked, this, [this] { runAction([this] { AddAllCandidates(); }); });
    connect(sbnRemove, &QToolButton::clicked, this, [this] { runAction([this] { RemoveMember(true); }); });
    connect(sbnRemoveAll, &QToolButton::clicked, this, [this] { runAction([this] { RemoveAllMembers(); }); });
    connect(sbnDelete, &QToolButton::clicked, this, [this] { runAction([this] { DeleteFromList(); }); });
    connect(sbnCopy, &QToolButton::clicked, this, [this] { SetCopying(!m_copying); });
    connect(grdCandidates, &QTableView::doubleClicked, this, [this] {
        // A double click obeys the same state as the button, so UpdateButtons is the one place
        // that decides whether an animal can be moved.
        if (sbnAdd->isEnabled()) runAction([this] { AddCandidate(false); });
    });
    connect(grdMembers, &QTableView::doubleClicked, this, [this] {
        if (sbnRemove->isEnabled()) runAction([this] { RemoveMember(false); });
    });
    connect(btnClose, &QPushButton::clicked, this, &TGrpEditDlg::CloseClick);
    connect(btnHelp, &QPushButton::clicked, this, [this] { Help::Context(HelpContext); });
}

void TGrpEditDlg::showError(const std::exception &e)
{
    const auto *te = dynamic_cast<const TavoError *>(&e);
    Host::ShowMessageBox(te ? te->message() : QString::fromUtf8(e.what()), QString(), Host::MbOk | Host::MbIconError);
}

// Runs what a control asked for; a database error is shown, and the lists are read
// again so that they show what the database holds.
void TGrpEditDlg::runAction(const std::function<void()> &action)
{
    try {
        // A GroupSaveStopped coming out of here needs no message, because SaveGroup has already
        // told the user why before it returned false.
        action();
    } catch (const GroupSaveStopped &) {
    } catch (const TavoError &e) {
        showError(e);
        // A second database error while rereading is dropped; the user has just seen the first
        // one.
        try {
            refreshKeeping(m_members);
            refreshKeeping(m_candidates);
        } catch (const TavoError &) {
        }
        UpdateButtons();
    }
}

// Serves three kinds of event for the watched controls: keys in the number and date fields, the
// leaving of a field and the arrival in a list or combo box. A refused key is the one event that
// is swallowed; the rest goes on to its widget.
bool TGrpEditDlg::eventFilter(QObject *watched, QEvent *event)
{
    const auto isOneOf = [watched](QLineEdit *const *edits) {
        for (int i = 0; i < 6; ++i)
            if (watched == edits[i]) return true;
        return false;
    };
    const bool number = isOneOf(m_numberEdits);
    const bool date = isOneOf(m_dateEdits);
    if (event->type() == QEvent::KeyPress && (number || date)) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Backspace, the arrows and Ctrl shortcuts have an empty or unprintable text and pass, so
        // editing still works in a field that takes just digits, and the dash for dates.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const QChar c = text.at(0);
            const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (date && c == QLatin1Char('-'));
            if (!allowed) {
                QApplication::beep();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A message box or a drop-down taking the focus is no leaving of the field.
        const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                          reason != Qt::MenuBarFocusReason;
        if (left && Activated && !m_loading) {
            if (number) {
                runAction([this] { Filter(); });
            } else if (date) {
                auto *edit = static_cast<QLineEdit *>(watched);
                runAction([this, edit] { dateFieldLeft(edit); });
            } else if (watched == edtName) {
                // A database error leaves this true: the focus is pulled back to the name when the
                // input was refused, not when the storing failed.
                bool saved = true;
                try {
                    saved = SaveGroup();
                } catch (const TavoError &e) {
                    showError(e);
                }
                // The change of focus is still under way inside this event and would override a
                // direct setFocus, so the call is queued until it is finished.
                if (!saved) QMetaObject::invokeMethod(edtName, [this] { edtName->setFocus(); }, Qt::QueuedConnection);
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == grdMembers || watched == grdCandidates) {
            // 0 is the member list and 1 the candidates. The value stays when the focus goes on to
            // another control, so the buttons keep to the list last used.
            ActiveList = watched == grdMembers ? 0 : 1;
            UpdateButtons();
        } else if (watched == cbxGroup) {
            // Reading the groups again on arrival brings in names changed since the last time,
            // among them the one just saved by leaving the name field.
            fillGroupCombo();
        } else if (watched == cbxSource) {
            fillSourceCombo();
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TGrpEditDlg::dateFieldLeft(QLineEdit *edit)
{
    if (edit->text().isEmpty()) return true;
    // The result is tested as an ISO date instead of being compared with an error word, so
    // whatever is not a date is refused. The typed text then stays in the field for correction,
    // and the focus returns through the queue for the same reason as with the name.
    const QString normalized = NormalizeDate(edit->text());
    if (!QDate::fromString(normalized, Qt::ISODate).isValid()) {
        Host::ShowMessageBox(QStringLiteral("Felaktigt datumformat!"), QString(), Host::MbOk | Host::MbIconInformation);
        QMetaObject::invokeMethod(edit, [edit] { edit->setFocus(); }, Qt::QueuedConnection);
        return false;
    }
    // The full form must be in the field before the filter runs, since a date condition is made
    // from ISO text and another form would give none.
    edit->setText(normalized);
    Filter();
    return true;
}

// ------------------------------------------------------------------------------ register

void TGrpEditDlg::hookRegister()
{
    // A second hooking would store this dialog's own handlers as the caller's, and each would then
    // call itself without end.
    if (m_hooked) return;
    m_savedBeforeScroll = m_groups.BeforeScroll;
    m_savedAfterScroll = m_groups.AfterScroll;
    m_groups.BeforeScroll = [this](DataSet &ds) {
        if (m_savedBeforeScroll) m_savedBeforeScroll(ds);
        // A handler has no result, so the exception carries the refusal to the code that asked for
        // the scroll. The caller's own handler has already run at this point.
        if (!SaveGroup()) throw GroupSaveStopped();
    };
    m_groups.AfterScroll = [this](DataSet &ds) {
        if (m_savedAfterScroll) m_savedAfterScroll(ds);
        LoadGroup();
    };
    m_hooked = true;
}

void TGrpEditDlg::releaseRegister()
{
    if (!m_hooked) return;
    m_groups.BeforeScroll = m_savedBeforeScroll;
    m_groups.AfterScroll = m_savedAfterScroll;
    m_hooked = false;
}

int TGrpEditDlg::currentGroup() const
{
    return m_groups.isActive() ? m_groups.value(QStringLiteral("IDGRPNR")).toInt() : 0;
}

void TGrpEditDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (Activated) return;
    // Activated is set after the load, so that field and combo reactions stay off until the
    // controls show the group. Later show events, such as a window restored from its icon, return
    // above and do not load over unsaved input.
    runAction([this] { LoadGroup(); });
    Activated = true;
    // When the focus arrives, the event filter sets ActiveList to the members and updates the
    // buttons to match.
    grdMembers->setFocus();
}

void TGrpEditDlg::CloseClick()
{
    // This starts as false, so a database error keeps the dialog open just as a refused input
    // does, and nothing typed is lost.
    bool saved = false;
    try {
        saved = SaveGroup();
    } catch (const TavoError &e) {
        showError(e);
    }
    if (!saved) return;
    // Released before the dialog ends, so that the caller can scroll its register afterwards
    // without starting a save or load here.
    releaseRegister();
    accept();
}

void TGrpEditDlg::reject()
{
    // Escape and the window's close box leave the same way as the close button.
    CloseClick();
}

// ------------------------------------------------------------------------------ lists

void TGrpEditDlg::calcCandidate(DataSet &ds)
{
    ds.setValue(QStringLiteral("IDDJUR"), Groups::AnimalIdText(ds.value(QStringLiteral("IDFOR")).toString(),
                                                               ds.value(QStringLiteral("IDBES")).toDouble(),
                                                               ds.value(QStringLiteral("IDONR")).toInt()));
    ds.setValue(QStringLiteral("BEDJURTYP"), Groups::AnimalTypeText(ds.value(QStringLiteral("KDDJURTYP")).toInt(),
                                                                    ds.value(QStringLiteral("KDKOEN")).toInt(),
                                                                    ds.value(QStringLiteral("KVKALV")).toInt()));
    ds.setValue(QStringLiteral("BeRas"),
                RasCrossText(ds.value(QStringLiteral("KDRASD1")).toInt(), ds.value(QStringLiteral("KDRASD2")).toInt()));
}

void TGrpEditDlg::calcMember(DataSet &ds)
{
    // The values must stand in the order of the field names given to locate. HarstIndexFields has
    // KDKOEN before IDFAAR, the reverse of AnimalKeyFields, so the key from animalOf would not fit
    // here.
    QVariantList key;
    for (const QString &f : QString::fromLatin1(Groups::HarstIndexFields).split(QLatin1Char(';'))) key << ds.value(f);
    // The herd register's row of the same animal gives type and activity; a member whose
    // animal has left the register keeps its own stored values.
    DataSet *source = &ds;
    // This stays empty for an animal that is not in the copy, so its row is not shown in red.
    QString activity;
    if (m_lookup.isActive() && m_lookup.locate(QLatin1String(Groups::HarstIndexFields), key)) {
        source = &m_lookup;
        activity = m_lookup.value(QStringLiteral("KDAKTIV")).toString();
    }
    ds.setValue(QStringLiteral("IDDJUR"), Groups::AnimalIdText(source->value(QStringLiteral("IDFOR")).toString(),
                                                               source->value(QStringLiteral("IDBES")).toDouble(),
                                                               source->value(QStringLiteral("IDONR")).toInt()));
    ds.setValue(QStringLiteral("BEDJURTYP"), Groups::AnimalTypeText(source->value(QStringLiteral("KDDJURTYP")).toInt(),
                                                                    source->value(QStringLiteral("KDKOEN")).toInt(),
                                                                    source->value(QStringLiteral("KVKALV")).toInt()));
    // The breeds come from the member row even when the register's animal was found, because the
    // look-up copy has no breed columns.
    ds.setValue(QStringLiteral("BeRas"),
                RasCrossText(ds.value(QStringLiteral("KDRASD1")).toInt(), ds.value(QStringLiteral("KDRASD2")).toInt()));
    ds.setValue(QStringLiteral("KdAktiv"), activity);
}

void TGrpEditDlg::refreshKeeping(TableDataSet &table)
{
    if (!table.isActive()) return;
    QVariantList key;
    // The key is read before the refresh, which may move the current row. An empty table leaves it
    // empty and nothing is searched for afterwards; an animal that has left the table is simply
    // not found again.
    if (!table.isEmpty()) GetKeyValues(table, QLatin1String(Groups::AnimalKeyFields), key);
    table.disableControls();
    try {
        RefreshTable(table, false);
        if (!key.isEmpty()) table.locate(QLatin1String(Groups::AnimalKeyFields), key);
    } catch (...) {
        // Each disableControls needs its own enableControls, so the failure path switches them on
        // before the error goes on. One missed call would leave the grid without updates.
        table.enableControls();
        throw;
    }
    table.enableControls();
}

void TGrpEditDlg::Filter()
{
    // Painting and both sets of controls are held off until the two lists are done, so that the
    // user never sees new members beside old candidates. The catch below undoes all three before
    // it passes the error on.
    setUpdatesEnabled(false);
    m_members.disableControls();
    m_candidates.disableControls();
    try {
        // The member data set was opened on the whole table, with the rows of every group. This
        // filter narrows it to the current one and has to be set anew after each change of group.
        SetFilterText(m_members, QStringLiteral("IDGRPNR = %1").arg(currentGroup()));
        SetFilterActive(m_members, true);
        applyFilter();
    } catch (...) {
        m_members.enableControls();
        m_candidates.enableControls();
        setUpdatesEnabled(true);
        // The counts and buttons are brought in line after a failure too, since one of the lists
        // may already have changed.
        UpdateButtons();
        throw;
    }
    m_members.enableControls();
    m_candidates.enableControls();
    setUpdatesEnabled(true);
    UpdateButtons();
}

void TGrpEditDlg::applyFilter()
{
    SqlCondition condition;
    QString filter;
    // One of the two restrictions is filled and the other stays empty: a source group is selected
    // by the server condition, the criteria by the client filter. Setting both below therefore
    // removes whatever the previous choice left behind.
    if (m_sourceGroup > 0) condition = Groups::SourceGroupCondition(m_sourceGroup);
    else filter = Groups::FilterText(CurrentCriteria());

    QVariantList key;
    if (m_candidates.isActive() && !m_candidates.isEmpty())
        GetKeyValues(m_candidates, QLatin1String(Groups::AnimalKeyFields), key);
    SetFilterText(m_candidates, filter);
    SetFilterActive(m_candidates, true);
    // A closed table has no row to return to, so opening it with the condition is enough.
    if (!m_candidates.isActive()) {
        m_candidates.setServerCondition(condition);
        m_candidates.open();
        return;
    }
    const SqlCondition current = m_candidates.serverCondition();
    // The values must be compared as well, because the SQL text is the same for source groups 3
    // and 5 and just the bound number differs. An unchanged condition still needs the refresh, as
    // rows may have been added or removed.
    if (current.sql != condition.sql || current.values != condition.values) m_candidates.setServerCondition(condition);
    else RefreshTable(m_candidates, false);
    if (!key.isEmpty()) m_candidates.locate(QLatin1String(Groups::AnimalKeyFields), key);
}

// ------------------------------------------------------------------------------ load/save

Groups::Criteria TGrpEditDlg::CurrentCriteria() const
{
    Groups::Criteria c;
    c.females = chkHon->isChecked();
    c.males = chkHan->isChecked();
    c.active = chkAkt->isChecked();
    c.departed = chkUt->isChecked();
    c.tempOut = chkTillf->isChecked();
    // The texts are taken as they stand, half-typed ones included; FilterConditions decides what
    // makes a condition.
    c.idonrL = m_numberEdits[0]->text();
    c.idonrH = m_numberEdits[1]->text();
    c.idbonrL = m_numberEdits[2]->text();
    c.idbonrH = m_numberEdits[3]->text();
    c.kvkalvL = m_numberEdits[4]->text();
    c.kvkalvH = m_numberEdits[5]->text();
    c.dafodL = m_dateEdits[0]->text();
    c.dafodH = m_dateEdits[1]->text();
    c.dainkL = m_dateEdits[2]->text();
    c.dainkH = m_dateEdits[3]->text();
    c.dautgL = m_dateEdits[4]->text();
    c.dautgH = m_dateEdits[5]->text();
    c.breed1 = breedCode(cbxRas1);
    c.breed2 = breedCode(cbxRas2);
    return c;
}

void TGrpEditDlg::setCriteria(const Groups::Criteria &c)
{
    // setChecked and setText do not emit clicked or a focus event, so filling the controls starts
    // no filter run; the caller has to filter afterwards.
    chkHon->setChecked(c.females);
    chkHan->setChecked(c.males);
    chkAkt->setChecked(c.active);
    chkUt->setChecked(c.departed);
    chkTillf->setChecked(c.tempOut);
    const QString numbers[] = {c.idonrL, c.idonrH, c.idbonrL, c.idbonrH, c.kvkalvL, c.kvkalvH};
    const QString dates[] = {c.dafodL, c.dafodH, c.dainkL, c.dainkH, c.dautgL, c.dautgH};
    for (int i = 0; i < 6; ++i) {
        m_numberEdits[i]->setText(numbers[i]);
        m_dateEdits[i]->setText(dates[i]);
    }
    selectBreed(cbxRas1, c.breed1);
    selectBreed(cbxRas2, c.breed2);
}

int TGrpEditDlg::breedCode(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

void TGrpEditDlg::selectBreed(QComboBox *combo, const QVariant &code)
{
    // A stored code selects its entry; none, or a code no longer in the list, selects
    // nothing (the empty entry).
    const int index = code.isNull() ? -1 : combo->findData(code.toInt());
    combo->setCurrentIndex(index >= 0 ? index : combo->findData(0));
}

namespace {
struct CriteriaColumn {
    const char *field;
    int control; // index into the number (0-5) or date (0-5) fields
    bool date;
};
// Loading and saving both walk this table, which keeps a column tied to the same control in both
// directions. Rows can be in any order here, but each control number must match the slot given in
// buildControls.
const CriteriaColumn kCriteriaColumns[] = {
    {"IDONRL", 0, false}, {"IDONRH", 1, false}, {"IDBONRL", 2, false}, {"IDBONRH", 3, false},
    {"KVKALVL", 4, false}, {"KVKALVH", 5, false}, {"DAFODL", 0, true},  {"DAFODH", 1, true},
    {"DAINKL", 2, true},   {"DAINKH", 3, true},   {"DAUTGL", 4, true},  {"DAUTGH", 5, true},
};
// The order is that of the boxes array in LoadGroup and the flags array in SaveGroup: females,
// males, active, departed, temporarily out. The three are matched by position.
const char *kCriteriaFlags[] = {"KDHON", "KDHAN", "KDAKT", "KDUT", "KDTILLF"};
} // namespace

void TGrpEditDlg::LoadGroup()
{
    // Holds off the reactions of the controls while they are filled. It has to be cleared on the
    // error path as well, or the dialog would stop reacting to its fields for good.
    m_loading = true;
    try {
        fillGroupCombo();
        edtName->setText(m_groups.value(QStringLiteral("BEGRP")).toString());
        chkRemUtg->setChecked(m_groups.value(QStringLiteral("KDREMFRGRPUTG")).toBool());
        chkRemTfu->setChecked(m_groups.value(QStringLiteral("KDREMFRGRPTFU")).toBool());
        fillSourceCombo();
        Filter();

        // Starting from the controls matters for a group without saved criteria: the defaults
        // replace just the ranges, so the check boxes and breeds are written back as they were.
        Groups::Criteria c = CurrentCriteria();
        if (LocateRecord(m_criteria, QStringLiteral("IDGRPNR"), {currentGroup()})) {
            QCheckBox *boxes[] = {chkHon, chkHan, chkAkt, chkUt, chkTillf};
            for (int i = 0; i < 5; ++i) boxes[i]->setChecked(m_criteria.value(QLatin1String(kCriteriaFlags[i])).toBool());
            c = CurrentCriteria();
            for (const CriteriaColumn &col : kCriteriaColumns) {
                const QVariant v = m_criteria.value(QLatin1String(col.field));
                // A null column becomes an empty field and so no condition, whereas a stored 0 is
                // shown as 0. Dates are written as ISO text, the form the filter and SaveGroup
                // parse.
                const QString text = v.isNull() ? QString()
                                     : col.date ? v.toDate().toString(Qt::ISODate)
                                                : QString::number(v.toInt());
                (col.date ? m_dateEdits : m_numberEdits)[col.control]->setText(text);
            }
            selectBreed(cbxRas1, m_criteria.value(QStringLiteral("KDRASD1")));
            selectBreed(cbxRas2, m_criteria.value(QStringLiteral("KDRASD2")));
        } else {
            Groups::ApplyUnsavedDefaults(c, QDate::currentDate());
            setCriteria(c);
        }
        Filter();
        UpdateCriteriaControls();
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
}

bool TGrpEditDlg::checkDates()
{
    for (QLineEdit *edit : m_dateEdits) {
        // Empty fields and full dates pass untouched. Other text is written out in the field
        // itself, because SaveGroup parses the field again as an ISO date and would store null for
        // a short form. The first refused field gets the focus and ends the check.
        if (edit->text().isEmpty() || QDate::fromString(edit->text(), Qt::ISODate).isValid()) continue;
        const QString normalized = NormalizeDate(edit->text());
        if (!QDate::fromString(normalized, Qt::ISODate).isValid()) {
            Host::ShowMessageBox(QStringLiteral("Felaktigt datumformat!"), QString(), Host::MbOk | Host::MbIconInformation);
            edit->setFocus();
            return false;
        }
        edit->setText(normalized);
    }
    return true;
}

bool TGrpEditDlg::SaveGroup()
{
    // Without a group there is nothing to save, and true lets the scroll or the closing go on. A
    // false result comes after a message to the user, while database errors are thrown, so callers
    // have to deal with both.
    if (!m_groups.isActive() || m_groups.isEmpty()) return true;
    const int group = currentGroup();
    const QString name = edtName->text();
    const int info = Host::MbOk | Host::MbIconInformation;
    if (!Switching) {
        if (name.isEmpty()) {
            Host::ShowMessageBox(QStringLiteral("Ett gruppnamn måste anges!"), QString(), info);
            edtName->setFocus();
            return false;
        }
        // The group's own row is left out, as its unchanged name would otherwise count as taken by
        // another.
        QueryDataSet others(m_herd, QStringLiteral("SELECT 1 FROM yr_grp WHERE IDGRPNR <> :nr AND BEGRP = :name"));
        others.setParam(QStringLiteral("nr"), group);
        others.setParam(QStringLiteral("name"), name);
        others.open();
        if (!others.isEmpty()) {
            Host::ShowMessageBox(QStringLiteral("Detta namn används redan till en annan grupp!"), QString(), info);
            edtName->setFocus();
            return false;
        }
    }
    // A date typed but not yet left is checked here, so that no half date is stored.
    if (!checkDates()) return false;

    // The group row and its criteria are written together.
    try {
        RunInSqlTransaction(m_herd, [&] {
            m_groups.edit();
            m_groups.setValue(QStringLiteral("BEGRP"), name);
            m_groups.setValue(QStringLiteral("KDREMFRGRPUTG"), chkRemUtg->isChecked());
            m_groups.setValue(QStringLiteral("KDREMFRGRPTFU"), chkRemTfu->isChecked());
            m_groups.post();

            // A group gets its criteria row at the first save and the same row is edited from then
            // on, so saving again adds no second row for it.
            if (LocateRecord(m_criteria, QStringLiteral("IDGRPNR"), {group})) {
                m_criteria.edit();
            } else {
                m_criteria.append();
                m_criteria.setValue(QStringLiteral("IDGRPNR"), group);
            }
            const Groups::Criteria c = CurrentCriteria();
            const bool flags[] = {c.females, c.males, c.active, c.departed, c.tempOut};
            for (int i = 0; i < 5; ++i) m_criteria.setValue(QLatin1String(kCriteriaFlags[i]), flags[i]);
            for (const CriteriaColumn &col : kCriteriaColumns) {
                const QString text = (col.date ? m_dateEdits : m_numberEdits)[col.control]->text();
                QVariant v;
                // An empty field is stored as null and not as 0, which keeps "no bound" apart from
                // a bound of 0 when the group is loaded again.
                if (!text.isEmpty()) v = col.date ? QVariant(QDate::fromString(text, Qt::ISODate))
                                                  : QVariant(NumberTextOf(text).toInt());
                m_criteria.setValue(QLatin1String(col.field), v);
            }
            // Code 0 is the list's entry for no breed and is stored as null; selectBreed turns the
            // null back into that entry.
            m_criteria.setValue(QStringLiteral("KDRASD1"), c.breed1 ? QVariant(c.breed1) : QVariant());
            m_criteria.setValue(QStringLiteral("KDRASD2"), c.breed2 ? QVariant(c.breed2) : QVariant());
            m_criteria.post();
        });
    } catch (...) {
        // The failure may have come between edit and post, so both data sets drop their pending
        // changes. The criteria are then read again, since the rollback can have undone a row the
        // data set already counts as posted. An error in that reading is swallowed, and the throw
        // at the end passes on the first one.
        m_groups.cancel();
        m_criteria.cancel();
        try {
            m_criteria.refresh();
        } catch (const TavoError &) {
        }
        throw;
    }
    return true;
}

void TGrpEditDlg::fillGroupCombo()
{
    const int current = currentGroup();
    QueryDataSet q(m_herd, QStringLiteral("SELECT IDGRPNR, BEGRP FROM yr_grp ORDER BY IDGRPNR"));
    q.open();
    cbxGroup->clear();
    for (q.first(); !q.eof(); q.next()) {
        const int nr = q.value(0).toInt();
        cbxGroup->addItem(QStringLiteral("%1 %2").arg(nr).arg(q.value(1).toString()), nr);
    }
    // Clearing the box lost its selection, so it is set again from the register. setCurrentIndex
    // does not emit activated, and therefore no switch of group starts from here.
    cbxGroup->setCurrentIndex(cbxGroup->findData(current));
}

void TGrpEditDlg::fillSourceCombo()
{
    const int current = currentGroup();
    QueryDataSet q(m_herd, QStringLiteral("SELECT IDGRPNR, BEGRP FROM yr_grp WHERE IDGRPNR <> :nr ORDER BY IDGRPNR"));
    q.setParam(QStringLiteral("nr"), current);
    q.open();
    cbxSource->clear();
    // The entry for all animals carries 0, the value of m_sourceGroup without a source. It is
    // first in the box, so index 0 serves as the fallback when the source is not in the list. The
    // current group is kept out by the query, as it cannot be its own source.
    cbxSource->addItem(kAllAnimals, 0);
    for (q.first(); !q.eof(); q.next()) {
        const int nr = q.value(0).toInt();
        cbxSource->addItem(QStringLiteral("%1 %2").arg(nr).arg(q.value(1).toString()), nr);
    }
    const int index = cbxSource->findData(m_sourceGroup);
    cbxSource->setCurrentIndex(index >= 0 ? index : 0);
}

void TGrpEditDlg::showSourceName()
{
    QString name = kAllAnimals;
    if (m_sourceGroup > 0) {
        QueryDataSet q(m_herd, QStringLiteral("SELECT BEGRP FROM yr_grp WHERE IDGRPNR = :nr"));
        q.setParam(QStringLiteral("nr"), m_sourceGroup);
        q.open();
        // A source group that no longer exists gives an empty name instead of the text for all
        // animals.
        name = q.isEmpty() ? QString() : q.value(0).toString();
    }
    edtSourceName->setText(name);
}

void TGrpEditDlg::ChooseSourceGroup(int group)
{
    // The current group's own number counts as no source. If it were accepted, a move would find
    // the animal already present in the target and then delete that very row as the source's.
    m_sourceGroup = group > 0 && group != currentGroup() ? group : 0;
    const int index = cbxSource->findData(m_sourceGroup);
    // The number may have been turned into 0 above, so the box is set to what really applies.
    if (index >= 0) cbxSource->setCurrentIndex(index);
    runAction([this] {
        showSourceName();
        UpdateCriteriaControls();
        Filter();
    });
}

void TGrpEditDlg::SwitchToGroup(int group)
{
    Switching = true;
    try {
        // Finding the row scrolls the register, and the hooks do the rest: BeforeScroll saves the
        // old group and AfterScroll loads the new one.
        LocateRecord(m_groups, QStringLiteral("IDGRPNR"), {group});
        // With source 5 chosen, a switch to group 5 would make the group its own source. The
        // source goes back to all animals, and the criteria become the filter again.
        if (m_sourceGroup == currentGroup()) {
            m_sourceGroup = 0;
            fillSourceCombo();
            showSourceName();
            UpdateCriteriaControls();
            Filter();
        }
    } catch (const GroupSaveStopped &) {
    } catch (const TavoError &e) {
        showError(e);
    }
    Switching = false;
    // When the save was refused the register still stands on the old group, so the box, which
    // already shows the user's choice, is set back to it.
    cbxGroup->setCurrentIndex(cbxGroup->findData(currentGroup()));
}

void TGrpEditDlg::UpdateCriteriaControls()
{
    const bool enable = m_sourceGroup <= 0;
    // With a source group the criteria do not take part in the filter, so their controls are
    // switched off. Taking direct children alone leaves the inner widgets of the combo boxes to
    // their owners.
    for (QWidget *w : gbxCriteria->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) w->setEnabled(enable);
    // This must follow the loop, which has just enabled the two departure dates with the rest.
    // With neither departed nor temporarily-out animals chosen they are emptied too, as a
    // switched-off field would otherwise still narrow the list.
    if (!chkUt->isChecked() && !chkTillf->isChecked()) {
        for (QLineEdit *e : {m_dateEdits[4], m_dateEdits[5]}) {
            e->clear();
            e->setEnabled(false);
        }
    }
}

void TGrpEditDlg::SetCopying(bool copying)
{
    m_copying = copying;
    // The caption shows the state, not what a click will do: "+" while animals are copied and "-"
    // while they are moved.
    sbnCopy->setText(copying ? QStringLiteral("+") : QStringLiteral("-"));
}

void TGrpEditDlg::UpdateButtons()
{
    const bool source = m_sourceGroup > 0;
    sbnCopy->setVisible(source);
    // Without a source nothing reads the copying state, so it just follows the active list and
    // becomes the starting value when a source is chosen: copying after work in the candidates,
    // moving after work in the members.
    if (!source) SetCopying(ActiveList == 1);
    const bool candidates = m_candidates.isActive() && !m_candidates.isEmpty();
    const bool members = m_members.isActive() && !m_members.isEmpty();
    // The buttons for one animal act on the current row and therefore need the focus to have been
    // in their list. Those for the whole list need just a row in it.
    sbnAdd->setEnabled(ActiveList == 1 && candidates);
    sbnAddAll->setEnabled(candidates);
    sbnRemove->setEnabled(ActiveList == 0 && members);
    sbnRemoveAll->setEnabled(members);
    sbnDelete->setVisible(source);
    sbnDelete->setEnabled(ActiveList == 0 ? members : candidates);
    lblMemberCount->setText(QString::number(m_members.isActive() ? m_members.recordCount() : 0));
    lblCandidateCount->setText(QString::number(m_candidates.isActive() ? m_candidates.recordCount() : 0));
}

void TGrpEditDlg::SortLists(int choice)
{
    WaitCursor wait;
    const QString fields = Groups::SortFields(choice);
    // The same field list has to work for both tables. The animal type can be a sort choice
    // because BEDJURTYP is a calculated field in each of them.
    for (TableDataSet *ds : {&m_members, &m_candidates}) {
        ds->setIndexFieldNames(fields);
        ds->first();
    }
    if (cbxSort->currentIndex() != choice) cbxSort->setCurrentIndex(choice);
}

// ------------------------------------------------------------------------------ moving animals

TGrpEditDlg::Animal TGrpEditDlg::animalOf(DataSet &ds)
{
    // The key follows AnimalKeyFields and the values follow the remaining columns of insertMember,
    // with the check digit last. They are bound by position, so a change of order here needs the
    // same change in the statement.
    Animal a;
    for (const QString &f : QString::fromLatin1(Groups::AnimalKeyFields).split(QLatin1Char(';'))) a.key << ds.value(f);
    for (const char *f : {"IDBONR", "KDDJURTYP", "DAFOED", "KVKALV", "KDRASD1", "KDRASD2"}) a.values << ds.value(QLatin1String(f));
    // A member row keeps its stored check digit; a register row gets the one of its identity.
    if (ds.hasField(QStringLiteral("IDKONTSIFF"))) {
        a.values << ds.value(QStringLiteral("IDKONTSIFF"));
    } else {
        const QString digit = SeCheckDigitText(a.key[0].toString(), QString::number(qlonglong(a.key[1].toDouble())),
                                               QString::number(a.key[2].toInt()), QString(), QString(), false);
        // An identity without a check digit stores null, not the 0 that toInt would make of an
        // empty text.
        a.values << (digit.isEmpty() ? QVariant() : QVariant(digit.toInt()));
    }
    return a;
}

bool TGrpEditDlg::isMember(int group, const Animal &animal)
{
    // The database is asked instead of the member list, because the group may be the source group,
    // whose rows the list's filter hides.
    SqliteStatement st(m_herd, QStringLiteral("SELECT 1 FROM yr_grpdjur WHERE IDGRPNR = ? AND ") + QLatin1String(kKeyCondition));
    st.bindAll(QVariantList{group} + animal.key);
    return st.step();
}

void TGrpEditDlg::insertMember(int group, const Animal &animal)
{
    SqliteStatement st(m_herd, QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, "
                                              "IDBONR, KDDJURTYP, DAFOED, KVKALV, KDRASD1, KDRASD2, IDKONTSIFF) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // One group number, five key parts and seven values fill the thirteen placeholders in the
    // order of the columns.
    st.bindAll(QVariantList{group} + animal.key + animal.values);
    st.execute();
}

int TGrpEditDlg::deleteMember(int group, const Animal &animal)
{
    SqliteStatement st(m_herd, QStringLiteral("DELETE FROM yr_grpdjur WHERE IDGRPNR = ? AND ") + QLatin1String(kKeyCondition));
    st.bindAll(QVariantList{group} + animal.key);
    // The callers compare the result with 0 to decide whether a list has to be read again.
    return st.execute();
}

void TGrpEditDlg::AddCandidate(bool byButton)
{
    if (!m_candidates.isActive() || m_candidates.isEmpty()) return;
    // The animal is copied out first, since the refreshes and steps below change the current row.
    const Animal animal = animalOf(m_candidates);
    const int group = currentGroup();
    const bool moving = m_sourceGroup > 0 && !m_copying;
    bool added = false;
    int removed = 0;
    // Insert and delete share a transaction, so a failure cannot leave the animal in neither
    // group. An animal that is already a member is not inserted again, but a move still takes it
    // out of the source.
    RunInSqlTransaction(m_herd, [&] {
        if (!isMember(group, animal)) {
            insertMember(group, animal);
            added = true;
        }
        if (moving) removed = deleteMember(m_sourceGroup, animal);
    });
    if (added) refreshKeeping(m_members);
    if (moving) {
        // The row leaves the list: the neighbour becomes current.
        byButton ? m_candidates.prior() : m_candidates.next();
        // The step above must come first: refreshKeeping notes the key of the current row and
        // looks for it afterwards, and the neighbour is the row that still exists.
        if (removed > 0) refreshKeeping(m_candidates);
    } else if (byButton) {
        // Copying leaves the row in the list, so the step forward lets repeated clicks work
        // through the animals. A double click stays on its row.
        m_candidates.next();
    }
    UpdateButtons();
}

void TGrpEditDlg::AddAllCandidates()
{
    WaitCursor wait;
    const int group = currentGroup();
    const bool moving = m_sourceGroup > 0 && !m_copying;
    std::vector<Animal> animals;
    // The animals are gathered before anything is written, so the walk does not depend on rows
    // that the transaction removes. They are the ones the current filter or source lets through.
    for (m_candidates.first(); !m_candidates.eof(); m_candidates.next()) animals.push_back(animalOf(m_candidates));
    RunInSqlTransaction(m_herd, [&] {
        for (const Animal &a : animals) {
            if (!isMember(group, a)) insertMember(group, a);
            if (moving) deleteMember(m_sourceGroup, a);
        }
    });
    // Copying, and adding from the whole register, leave the candidates unchanged, so just a move
    // has to read them again.
    if (moving) RefreshTable(m_candidates, false);
    m_candidates.first();
    RefreshTable(m_members, false);
    m_members.first();
    UpdateButtons();
}

void TGrpEditDlg::RemoveMember(bool byButton)
{
    if (!m_members.isActive() || m_members.isEmpty()) return;
    const Animal animal = animalOf(m_members);
    if (m_sourceGroup <= 0) {
        m_members.remove();
    } else {
        if (isMember(m_sourceGroup, animal)) {
            // An animal already in the source group is deleted here instead of having its group
            // number changed, which would give the source the same animal twice. When copying
            // there is nothing to write, and the list just steps on.
            if (!m_copying) m_members.remove();
            else if (byButton) m_members.next();
        } else if (m_copying) {
            insertMember(m_sourceGroup, animal);
            if (byButton) m_members.next();
        } else {
            // The animal changes group: its row leaves this group's list.
            m_members.edit();
            m_members.setValue(QStringLiteral("IDGRPNR"), m_sourceGroup);
            m_members.post();
        }
        // With a source chosen, the candidates are that group's members, so an animal sent there
        // has to appear in the list.
        refreshKeeping(m_candidates);
    }
    refreshKeeping(m_members);
    UpdateButtons();
}

void TGrpEditDlg::RemoveAllMembers()
{
    WaitCursor wait;
    const int group = currentGroup();
    const int source = m_sourceGroup;
    std::vector<Animal> animals;
    for (m_members.first(); !m_members.eof(); m_members.next()) animals.push_back(animalOf(m_members));
    // The same choices as in RemoveMember are made for each animal, but with direct statements, so
    // the list does not shift during the run. One transaction covers them, and an error on the
    // last animal undoes the first as well.
    RunInSqlTransaction(m_herd, [&] {
        for (const Animal &a : animals) {
            if (source <= 0) {
                deleteMember(group, a);
            } else if (isMember(source, a)) {
                if (!m_copying) deleteMember(group, a);
            } else if (m_copying) {
                insertMember(source, a);
            } else {
                SqliteStatement st(m_herd, QStringLiteral("UPDATE yr_grpdjur SET IDGRPNR = ? WHERE IDGRPNR = ? AND ") +
                                               QLatin1String(kKeyCondition));
                // The new group number is bound first and the old one second, followed by the five
                // key parts, as the placeholders stand in the statement.
                st.bindAll(QVariantList{source, group} + a.key);
                st.execute();
            }
        }
    });
    refreshKeeping(m_candidates);
    RefreshTable(m_members, false);
    m_members.first();
    UpdateButtons();
}

void TGrpEditDlg::DeleteFromList()
{
    // Deletes from the list last used without passing the animal to the other group. In the
    // candidates it removes a membership of the source group and does nothing without one; the
    // animal stays in the herd register.
    if (ActiveList == 0) {
        if (m_members.isActive() && !m_members.isEmpty()) m_members.remove();
    } else if (m_sourceGroup > 0 && m_candidates.isActive() && !m_candidates.isEmpty()) {
        const Animal animal = animalOf(m_candidates);
        // Stepping to the neighbour before the delete gives refreshKeeping a row that it can find
        // again.
        m_candidates.prior();
        if (deleteMember(m_sourceGroup, animal) > 0) refreshKeeping(m_candidates);
    }
    UpdateButtons();
}
