// The print central's window: its controls, the tabs and report list, the configuration
// of each report, the settings row and the category boxes.
#include "PCntrDlg.h"

#include "ChoiceList.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "HerdDialogControls.h"
#include "LumoHtmlHelp.h"
#include "PrintCentralControls.h"
#include "ProgramMessageBox.h"
#include "ReportCatalog.h"
#include "ReportForms.h"
#include "ValfriDv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace Dravell {

namespace {


// A selection row of the configuration: the calendar key of its caption (empty: no
// caption), what follows the caption, the edit length and the kind (0 number, 1 date).
struct TRowConfig {
    // With no key, configureReport passes an empty caption and leaves the suffix out as well,
    // though length and kind still reach SetSelection.
    const char *key = nullptr;
    // Read as UTF-8, since one of the suffixes holds a Swedish letter.
    const char *suffix = ":";
    int length = 0;
    quint8 kind = 0;
};
using TRowsConfig = std::array<TRowConfig, SelectionRows>;

// Each entry is a default TRowConfig, so a report that keeps this table gets empty captions,
// length 0 and kind 0 on all its rows.
const TRowsConfig NoRows{};
// Position in the table is the row on screen: entry 0 is row 1. The empty braces at the end keep
// the fifth row without a caption.
const TRowsConfig CowRows{{{"DJGRP", ":", 2, 0}, {"GRUPP", ":", 2, 0}, {"KO", ":", 4, 0}, {"PLATS", ":", 3, 0}, {}}};
const TRowsConfig GroupRows{{{"DJGRP", ":", 2, 0}, {"GRUPP", ":", 2, 0}, {}, {}, {}}};
const TRowsConfig YoungRows{{{"DJGRP", ":", 2, 0},
                             {"KO", ":", 4, 0},
                             {"PLATS", ":", 3, 0},
                             {"AALDER", " (månader):", 4, 0},
                             {"FOEDDATUM", ":", 10, 1}}};
// Rows 4 and 5 have no calendar key and so no caption here, but row 4 still passes length 2 and
// row 5 kind 1.
const TRowsConfig YoungAgeRows{{{"DJGRP", ":", 2, 0},
                                {"KO", ":", 4, 0},
                                {"PLATS", ":", 3, 0},
                                {nullptr, ":", 2, 0},
                                {nullptr, ":", 0, 1}}};

// The date entry that heads an observation list's sort list.
const char *const ObsDateEntries[8] = {nullptr, "Senaste kalvning", "Trolig brunst", "Dräkt undersökning",
                                       "Sinläggning", "Sinläggning", "Tillvänjning", "Kalvning"};

// Blank text counts as unset, while 0 and false count as set because their text is "0" and
// "false". A stored "no" is therefore not replaced by a default.
bool isSet(const QVariant &value) { return value.isValid() && !value.isNull() && !value.toString().trimmed().isEmpty(); }

} // namespace

// The order matters: the controls must exist before the tables are opened, because FillReportList
// then works on both, and the event filter comes last, when everything it touches is in place.
TPrintCentralDlg::TPrintCentralDlg(QWidget *parent)
    : QDialog(parent), m_settingControls([this](const QString &field, const QVariant &value) { setSetting(field, value); })
{
    PrintCentralParts::SetUpWindow(this, HelpContext);
    PrintCentralDlg = this;

    // Override cursors stack, so this call needs one matching restore on each way out.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    buildControls();
    m_optional = std::make_unique<TValfriDv>();
    // Without DbGlobals the tables are given a default, invalid connection instead of a null
    // pointer being followed.
    const QSqlDatabase herd = DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase();
    // A failure here is reported and the window still opens. If BESVAR fails, uteRappIns and
    // m_settingsRow are not made at all, which is why the other methods test them before use.
    try {
        uteBesVar = std::make_unique<TableDataSet>(herd, MakeTableName(2, QStringLiteral("BESVAR")));
        uteBesVar->setObjectName(QStringLiteral("uteBesVar"));
        uteBesVar->open();
        uteRappIns = std::make_unique<TableDataSet>(herd, MakeTableName(2, QStringLiteral("RAPPINS")));
        m_settingsRow = std::make_unique<TReportSettingsRow>(*uteRappIns);
        uteRappIns->setObjectName(QStringLiteral("uteRappIns"));
        uteRappIns->setIndexFieldNames(QStringLiteral("IDGROUP;IDREPORT"));
        uteRappIns->open();
    } catch (const std::exception &error) {
        // The wait cursor is lifted while the message is shown and then set again, so that the
        // restore at the end of the constructor still has its partner.
        QApplication::restoreOverrideCursor();
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    FillReportList();
    // Installed on the application, the filter sees the events of every widget in the program;
    // eventFilter itself must narrow them down to this window.
    qApp->installEventFilter(this);
    QApplication::restoreOverrideCursor();
}

TPrintCentralDlg::~TPrintCentralDlg()
{
    // Done before the members are destroyed, so that no application event reaches a half destroyed
    // dialog.
    qApp->removeEventFilter(this);
    // A later window may have taken over the global pointer, and then it must be left alone.
    if (PrintCentralDlg == this)
        PrintCentralDlg = nullptr;
}

// Builds one category box from pairs of caption and BESVAR field; a pair with an empty field
// becomes a heading. The check boxes are also collected in m_categories, from which showCategories
// loads them, so a new category needs no more than a new pair.
QGroupBox *TPrintCentralDlg::categoryBox(const QString &name, const QList<std::pair<QString, QString>> &boxes)
{
    auto *box = new QGroupBox(QStringLiteral("Djurkategorier"), this);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    for (const auto &[caption, field] : boxes) {
        if (field.isEmpty()) {
            // A heading inside the box ("Handjur för:").
            layout->addWidget(new QLabel(caption, box));
            continue;
        }
        auto *check = new QCheckBox(caption, box);
        // The object name is built from the field, and buildControls looks up CheckBoxObsKviga by
        // such a name.
        check->setObjectName(QStringLiteral("CheckBox") + field);
        layout->addWidget(check);
        m_categories.append({check, field});
        // The clicked signal comes from the user and not from setChecked, so loading the boxes in
        // showCategories does not write the row back.
        connect(check, &QCheckBox::clicked, this, [this, field](bool on) { writeCategory(field, on); });
    }
    layout->addStretch();
    return box;
}

// Creates all controls once, for all groups; which of them show is decided later by FillReportList
// and configureReport. The signals are connected at the end, so filling the tabs and lists here
// starts no handler.
void TPrintCentralDlg::buildControls()
{
    auto *top = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    top->addLayout(body);

    // "Ra&pport": the list and the report's settings.
    const PrintCentralParts::TReportBox report = m_settingControls.AddReportBox(
        this, {QStringLiteral("Ra&pport"),
               QStringLiteral("GroupBoxReport"),
               QStringLiteral("ListBoxReport"),
               250,
               [](QWidget *box) { return new TChoiceList(box); },
               {{QStringLiteral("&Förhandsgranska"), QStringLiteral("DBCheckBoxPrev"), QStringLiteral("LGRANSKA")},
                {QStringLiteral("Skapa &PDF-fil"), QStringLiteral("DBCheckBoxCreatePDF"), QStringLiteral("LPDF")},
                {QStringLiteral("Skugg&ning varannan rad"), QStringLiteral("DBCheckBoxSkugg"), QStringLiteral("LSKUGGA")},
                {QStringLiteral("Liggand&e utskrift"), QStringLiteral("DBCheckBoxLigg"), QStringLiteral("LLIGGANDE")}}});
    GroupBoxReport = report.Box;
    ListBoxReport = report.List;
    // The boxes come back in the order of the list given above, so a setting inserted there shifts
    // these indexes.
    DBCheckBoxPrev = report.Boxes[0];
    DBCheckBoxCreatePDF = report.Boxes[1];
    DBCheckBoxSkugg = report.Boxes[2];
    DBCheckBoxLigg = report.Boxes[3];
    PrintCentralParts::TSettingControls &settings = m_settingControls;
    auto *combos = new QGridLayout;
    // The choices run from 10 to 20; the default of 10 that ListBoxReportClick stores must stay
    // within them.
    std::tie(LabelFontSize, DBComboBoxFontSize) =
        settings.AddChoice(GroupBoxReport, QStringLiteral("&Teckenstorlek:"), QStringLiteral("DBComboBoxFontSize"),
                           PrintCentralParts::NumberRange(10, 20), QStringLiteral("KDTYPSN"));
    std::tie(LabelColMargin, DBComboBoxColMargin) =
        settings.AddChoice(GroupBoxReport, QStringLiteral("Kolum&navstånd:"), QStringLiteral("DBComboBoxColMargin"),
                           PrintCentralParts::NumberRange(1, 20), QStringLiteral("KDKOLMARG"));
    combos->addWidget(LabelFontSize, 0, 0);
    combos->addWidget(DBComboBoxFontSize, 0, 1);
    combos->addWidget(LabelColMargin, 1, 0);
    combos->addWidget(DBComboBoxColMargin, 1, 1);
    report.Layout->addLayout(combos);
    body->addWidget(GroupBoxReport);

    // "S&ortering".
    GroupBoxSort = new QGroupBox(QStringLiteral("S&ortering"), this);
    GroupBoxSort->setObjectName(QStringLiteral("GroupBoxSort"));
    auto *sort = new QVBoxLayout(GroupBoxSort);
    ListBoxSort = new TChoiceList(GroupBoxSort);
    ListBoxSort->setObjectName(QStringLiteral("ListBoxSort"));
    ListBoxSort->setMinimumWidth(150);
    sort->addWidget(ListBoxSort);
    body->addWidget(GroupBoxSort);

    // "Urval" above the category boxes.
    auto *right = new QVBoxLayout;
    body->addLayout(right);
    GroupBoxSel = new QGroupBox(QStringLiteral("Urval"), this);
    GroupBoxSel->setObjectName(QStringLiteral("GroupBoxSel"));
    const PrintCentralParts::TSelectionGrid grid = PrintCentralParts::BuildSelectionGrid(
        new QGridLayout(GroupBoxSel), GroupBoxSel, SelectionRows, 130, 90, [](QLineEdit *edit, int, bool) {
            edit->setMaxLength(4);
            // Entries are upper case, as the edits always showed them.
            UpperCaseWhileTyping(edit);
        });
    // The grid counts its rows from 0 and this class from 1: row 1 takes grid entry 0. The arrays
    // of the class therefore need one element more than there are rows.
    for (int row = 1; row <= SelectionRows; ++row) {
        LabelSel[size_t(row)] = grid.Captions[size_t(row - 1)];
        EditLow[size_t(row)] = grid.Low[size_t(row - 1)];
        EditHigh[size_t(row)] = grid.High[size_t(row - 1)];
        // Kept in step with the length of 4 set on the edits above.
        m_maxLength[size_t(row)] = 4;
    }
    right->addWidget(GroupBoxSel);
    auto *categories = new QHBoxLayout;
    GroupBoxDjKatKU = categoryBox(QStringLiteral("GroupBoxDjKatKU"), {{QStringLiteral("Sem kv&igor"), QStringLiteral("UTKUPKVIG")},
                                                                      {QStringLiteral("&Mjölkkor"), QStringLiteral("UTKUPMJK0")},
                                                                      {QStringLiteral("&Sinkor"), QStringLiteral("UTKUPSIKO")},
                                                                      {QStringLiteral("&Amkor"), QStringLiteral("UTKUPAMKO")}});
    GroupBoxDjKatObs = categoryBox(QStringLiteral("GroupBoxDjKatObs"), {{QStringLiteral("Sem kv&igor"), QStringLiteral("UTOBSKVIG")},
                                                                        {QStringLiteral("&Mjölkkor"), QStringLiteral("UTOBSMJK0")},
                                                                        {QStringLiteral("&Sinkor"), QStringLiteral("UTOBSSIKO")},
                                                                        {QStringLiteral("&Amkor"), QStringLiteral("UTOBSAMKO")}});
    // Kept apart from the other category boxes because configureReport hides it for two of the
    // observation reports.
    CheckBoxObsKviga = GroupBoxDjKatObs->findChild<QCheckBox *>(QStringLiteral("CheckBoxUTOBSKVIG"));
    GroupBoxDjKatUD = categoryBox(QStringLiteral("GroupBoxDjKatUD"), {{QStringLiteral("Handjur för:"), QString()},
                                                                      {QStringLiteral("&Rekrytering"), QStringLiteral("UTUDREKR1")},
                                                                      {QStringLiteral("&Slakt"), QStringLiteral("UTUDSLAKT1")},
                                                                      {QStringLiteral("St&utar"), QStringLiteral("UTUDSTUT")},
                                                                      {QStringLiteral("Hondjur för:"), QString()},
                                                                      {QStringLiteral("R&ekrytering"), QStringLiteral("UTUDREKR2")},
                                                                      {QStringLiteral("Sl&akt"), QStringLiteral("UTUDSLAKT2")}});
    GroupBoxDjKatSL = categoryBox(QStringLiteral("GroupBoxDjKatSL"), {{QStringLiteral("Sl&aktdjur"), QStringLiteral("UTUDSLLSL")},
                                                                      {QStringLiteral("St&utar"), QStringLiteral("UTUDSLLST")}});
    // All four share one place in the layout row, and configureReport shows at most one of them at
    // a time.
    for (QGroupBox *box : {GroupBoxDjKatKU, GroupBoxDjKatObs, GroupBoxDjKatUD, GroupBoxDjKatSL})
        categories->addWidget(box);
    categories->addStretch();
    right->addLayout(categories);
    right->addStretch();

    // The buttons.
    auto *buttons = new QVBoxLayout;
    body->addLayout(buttons);
    OKBtn = PrintCentralParts::NewButton(QStringLiteral("Skriv &ut"), QStringLiteral("OKBtn"), this);
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    CloseBtn = PrintCentralParts::NewButton(QStringLiteral("&Stäng"), QStringLiteral("CloseBtn"), this);
    HelpBtn = PrintCentralParts::NewHelpButton(QStringLiteral("HelpBtn"), HelpContext, this);
    ColDefBtn = PrintCentralParts::NewButton(QStringLiteral("&Kolumner..."), QStringLiteral("ColDefBtn"), this);
    RowDefBtn = PrintCentralParts::NewButton(QStringLiteral("Ra&der.."), QStringLiteral("RowDefBtn"), this);
    VillkDefBtn = PrintCentralParts::NewButton(QStringLiteral("&Villkor..."), QStringLiteral("VillkDefBtn"), this);
    for (QPushButton *b : {OKBtn, CloseBtn, HelpBtn})
        buttons->addWidget(b);
    buttons->addSpacing(20);
    for (QPushButton *b : {ColDefBtn, RowDefBtn, VillkDefBtn})
        buttons->addWidget(b);
    buttons->addStretch();

    // The tabs must stand in the same order as TabGroups, since GetReportGroup uses the tab's
    // index to look up the group there.
    TabSetGroup = PrintCentralParts::NewGroupTabs(QStringLiteral("TabSetGroup"),
                                             {QStringLiteral("Kouppgifter"), QStringLiteral("Obslistor"),
                                              QStringLiteral("Kor med störningar"), QStringLiteral("Beläggningsplan"),
                                              QStringLiteral("Ungdjur")},
                                             this);
    top->addWidget(TabSetGroup);

    connect(TabSetGroup, &QTabBar::currentChanged, this, [this] { TabSetGroupClick(); });
    // Row -1 means that nothing is selected, as after the list is emptied, and is not a choice of
    // report.
    connect(ListBoxReport, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ListBoxReportClick();
    });
    connect(ListBoxSort, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ListBoxSortClick();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // Closing by this button also goes through done, which posts the settings and closes the
    // tables.
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ColDefBtn, &QPushButton::clicked, this, [this] { DefColumn(0); });
    connect(RowDefBtn, &QPushButton::clicked, this, [this] { DefColumn(1); });
    connect(VillkDefBtn, &QPushButton::clicked, this, [this] { VillkDefBtnClick(); });
    // Measured before FillReportList hides anything, so the size has room for all the category
    // boxes side by side and does not change as boxes come and go.
    setFixedSize(sizeHint());
}

// ---- Group and report ------------------------------------------------------------------------

int TPrintCentralDlg::GetReportGroup() const
{
    // Gives 0 when no tab is current or the tab has no entry in TabGroups.
    const int tab = TabSetGroup->currentIndex();
    return tab >= 0 && tab < int(TabGroups.size()) ? TabGroups[size_t(tab)] : 0;
}

// Selects the tab of a group; a group without a tab changes nothing. The report list is refilled
// in either case below, so no report is selected afterwards and SelectReport has to be called
// after this, not before.
void TPrintCentralDlg::SetReportGroup(int group)
{
    for (size_t tab = 0; tab < TabGroups.size(); ++tab)
        if (TabGroups[tab] == group) {
            // The tab bar sends no signal when the index stays the same, so the handler is then
            // called directly.
            if (TabSetGroup->currentIndex() == int(tab))
                TabSetGroupClick();
            else
                TabSetGroup->setCurrentIndex(int(tab));
            return;
        }
}

// Gives -1 while no report is selected; setting and setSetting rely on that to leave the settings
// row alone.
int TPrintCentralDlg::GetReportIndex() const { return ListBoxReport->currentRow(); }

// An index outside the list is ignored and leaves the present report selected.
void TPrintCentralDlg::SelectReport(int index)
{
    if (index < 0 || index >= ListBoxReport->count())
        return;
    PrintCentralParts::SetRowQuietly(ListBoxReport, index);
    // Called directly, so that choosing the report that is already current configures it again
    // too.
    ListBoxReportClick();
}

void TPrintCentralDlg::TabSetGroupClick()
{
    // Pending settings belong to the report being left, so they are posted before its list is
    // emptied.
    postSettings();
    FillReportList();
}

// Brings the window to the state of a group with no report chosen: everything is hidden or
// disabled first, then the group's own boxes are shown and the list is filled. What depends on the
// single report waits for ListBoxReportClick.
void TPrintCentralDlg::FillReportList()
{
    {
        // Emptying the list moves its current row, which must not be taken for a choice of report.
        const QSignalBlocker block(ListBoxReport);
        ListBoxReport->clear();
    }
    for (QWidget *w : std::initializer_list<QWidget *>{GroupBoxSel, GroupBoxSort, GroupBoxDjKatKU, GroupBoxDjKatObs,
                                                       GroupBoxDjKatUD, GroupBoxDjKatSL})
        w->setVisible(false);
    ColDefBtn->setEnabled(false);
    RowDefBtn->setEnabled(false);
    VillkDefBtn->setEnabled(false);
    const int group = GetReportGroup();
    switch (group) {
    case rgCowLists:
        GroupBoxSel->setVisible(true);
        GroupBoxSort->setVisible(true);
        GroupBoxDjKatKU->setVisible(true);
        break;
    case rgObservations:
        GroupBoxSel->setVisible(true);
        GroupBoxSort->setVisible(true);
        GroupBoxDjKatObs->setVisible(true);
        VillkDefBtn->setEnabled(true);
        break;
    case rgDisturbances:
        GroupBoxSel->setVisible(true);
        VillkDefBtn->setEnabled(true);
        break;
    case rgYoungStock:
        GroupBoxSel->setVisible(true);
        GroupBoxSort->setVisible(true);
        break;
    default: break;
    }
    {
        const QSignalBlocker block(ListBoxReport);
        for (int index = 0; index < ReportCount(group); ++index)
            ListBoxReport->addItem(GetReportName(group, index));
        // No report is preselected, so no settings row is read or written until the user picks
        // one.
        ListBoxReport->setCurrentRow(-1);
    }
    // Captions and entries of the previous group would otherwise remain in the rows.
    for (int row = 1; row <= SelectionRows; ++row) {
        SetSelection(row, QString(), 0, 0);
        EditLow[size_t(row)]->clear();
        EditHigh[size_t(row)]->clear();
    }
    {
        // The captions and the list are emptied together, because GetSortFields uses the list's
        // row as the index into m_sortCaptions.
        const QSignalBlocker block(ListBoxSort);
        ListBoxSort->clear();
        m_sortCaptions.clear();
    }
    // These act on a chosen report, so they stay off until ListBoxReportClick turns them on.
    for (QWidget *w : std::initializer_list<QWidget *>{OKBtn, ColDefBtn, DBCheckBoxPrev, DBCheckBoxCreatePDF,
                                                       DBCheckBoxSkugg, DBCheckBoxLigg, DBComboBoxFontSize,
                                                       DBComboBoxColMargin, LabelFontSize, LabelColMargin})
        w->setEnabled(false);
    showCategories();
}

void TPrintCentralDlg::ListBoxReportClick()
{
    // The steps build on each other: the settings row is selected, the controls are enabled, the
    // report is configured, missing settings get defaults, and the result is shown.
    const int group = GetReportGroup();
    const int report = GetReportIndex();
    if (report < 0)
        return;
    // A report without its form cannot be printed yet.
    OKBtn->setEnabled(FindReportForm(group, report) != nullptr);
    ColDefBtn->setEnabled(true);
    if (m_settingsRow) {
        try {
            // Must come before configureReport, which reads the stored sort position from this row
            // when it fills the sort list.
            m_settingsRow->Select(group, report);
        } catch (const std::exception &error) {
            ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        }
    }
    for (QWidget *w : std::initializer_list<QWidget *>{DBCheckBoxPrev, DBCheckBoxCreatePDF, DBCheckBoxSkugg,
                                                       DBComboBoxFontSize, LabelFontSize})
        w->setEnabled(true);
    DBCheckBoxLigg->setEnabled(group != rgOccupancyPlan);
    // Cow list report 6 and the occupancy plan have no column spacing to choose; cow list report
    // 5, for example, still has it.
    const bool gap = group != rgOccupancyPlan && !(group == rgCowLists && report == 6);
    DBComboBoxColMargin->setEnabled(gap);
    LabelColMargin->setEnabled(gap);
    for (int row = 1; row <= SelectionRows; ++row) {
        EditLow[size_t(row)]->clear();
        EditHigh[size_t(row)]->clear();
    }
    // Must follow the enabling above, because it switches the shading box off again for cow list
    // report 6.
    configureReport(group, report);

    // The defaults of a new or emptied settings row.
    if (m_settingsRow && m_settingsRow->HasRow()) {
        try {
            const std::pair<const char *, QVariant> defaults[] = {{"LGRANSKA", true}, {"LPDF", false},
                                                                  {"LSKUGGA", false}, {"LLIGGANDE", false},
                                                                  {"KDTYPSN", 10},    {"KDKOLMARG", 2}};
            // Each field is tested by itself, so a row with a font size of 14 and no column
            // spacing keeps 14 and gets 2 for the spacing.
            for (const auto &[field, value] : defaults)
                if (!isSet(setting(QString::fromLatin1(field))))
                    setSetting(QString::fromLatin1(field), value);
            if (!isSet(setting(QStringLiteral("KDORD")))) {
                setSetting(QStringLiteral("KDORD"), 0);
                // The position has just been stored, so the selection is moved without
                // ListBoxSortClick storing it a second time.
                const QSignalBlocker block(ListBoxSort);
                ListBoxSort->setCurrentRow(ListBoxSort->count() > 0 ? 0 : -1);
            }
            postSettings();
        } catch (const std::exception &error) {
            ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        }
    }
    // Comes last so that the controls show the defaults just filled in, and runs even when there
    // is no row.
    showSettingsRow();
}

// Works in two steps: the switch only collects what the report offers, apart from the shading box,
// and the code after it applies that to the controls. A report that sets nothing keeps the
// starting values: the selection box without captions and no sorting, category or chooser buttons.
void TPrintCentralDlg::configureReport(int group, int report)
{
    const TRowsConfig *rows = &NoRows;
    enum { NoSort, IndexSort, ObsSort, YoungSort } sortKind = NoSort;
    QGroupBox *category = nullptr;
    bool columns = false, conditions = false, rowChooser = false, selectionBox = true;
    switch (group) {
    case rgCowLists:
        // Report 2, for example, gets selection rows, sorting, categories and columns. Report 4
        // has rows and categories but conditions in place of sorting and columns, report 5 has
        // conditions alone, and report 6 none of these.
        if (report <= 4)
            rows = &CowRows;
        sortKind = report <= 3 ? IndexSort : NoSort;
        category = report <= 4 ? GroupBoxDjKatKU : nullptr;
        columns = report <= 3;
        conditions = report == 4 || report == 5;
        if (report == 6)
            DBCheckBoxSkugg->setEnabled(false);
        break;
    case rgObservations:
        rows = &GroupRows;
        // Report 0 has neither sorting nor columns, but it keeps the categories and conditions.
        sortKind = report >= 1 ? ObsSort : NoSort;
        category = GroupBoxDjKatObs;
        columns = report >= 1;
        conditions = true;
        break;
    case rgDisturbances:
        rows = &GroupRows;
        columns = report >= 1;
        conditions = true;
        break;
    case rgOccupancyPlan:
        // This is the one group without a selection box, and the one where the button for rows is
        // enabled.
        selectionBox = false;
        rowChooser = true;
        break;
    case rgYoungStock:
        // Reports 0 and 1 share rows and the larger category box. Report 2 has no category box and
        // report 3 has its own; both use the rows without captions on 4 and 5.
        rows = report <= 1 ? &YoungRows : &YoungAgeRows;
        sortKind = YoungSort;
        category = report <= 1 ? GroupBoxDjKatUD : report == 3 ? GroupBoxDjKatSL : nullptr;
        columns = true;
        conditions = report >= 2;
        break;
    default: break;
    }
    GroupBoxSel->setVisible(selectionBox);
    for (int row = 1; row <= SelectionRows; ++row) {
        const TRowConfig &c = (*rows)[size_t(row - 1)];
        QString caption;
        if (c.key) {
            if (Globals)
                Globals->GetCalendarCaption(QString::fromLatin1(c.key), caption);
            caption += QString::fromUtf8(c.suffix);
        }
        // Called for every row, also those without a caption, so that nothing is left from the
        // report shown before.
        SetSelection(row, caption, c.length, c.kind);
    }
    GroupBoxSort->setVisible(sortKind != NoSort);
    // The list functions ask GetReportIndex which report is current, so it must already be
    // selected in the report list.
    switch (sortKind) {
    case IndexSort: KoListSelect(); break;
    case ObsSort: ObsListSelect(); break;
    case YoungSort: UdListSelect(); break;
    case NoSort: break;
    }
    for (QGroupBox *box : {GroupBoxDjKatKU, GroupBoxDjKatObs, GroupBoxDjKatUD, GroupBoxDjKatSL})
        box->setVisible(box == category);
    // Reports 4 and 5 are the two whose sort list is headed by "Sinläggning". The box is shown
    // again for the other reports, since it is set each time.
    CheckBoxObsKviga->setVisible(!(group == rgObservations && (report == 4 || report == 5)));
    ColDefBtn->setEnabled(columns);
    VillkDefBtn->setEnabled(conditions);
    RowDefBtn->setEnabled(rowChooser);
    showCategories();
}

// ---- Sort lists ----------------------------------------------------------------------------------

void TPrintCentralDlg::KoListSelect()
{
    m_sortCaptions.clear();
    // Without Globals the list stays empty, and selectSortEntry then selects nothing.
    if (Globals)
        Globals->FillCalendarCaptions(m_sortCaptions, QStringLiteral("DV_INDAKT"));
    selectSortEntry();
}

void TPrintCentralDlg::UdListSelect()
{
    QStringList keys{QStringLiteral("KO"), QStringLiteral("FOEDDATUM"), QStringLiteral("AALDER"),
                     QStringLiteral("PLATS"), QStringLiteral("DJGRP")};
    // The extra key goes last, so the positions of the other five are the same in all the reports:
    // KO is 0 and DJGRP is 4.
    if (GetReportIndex() != 3)
        keys << QStringLiteral("BRUNST");
    m_sortCaptions.clear();
    if (Globals)
        Globals->FillColumnCaptions(m_sortCaptions, keys);
    selectSortEntry();
}

void TPrintCentralDlg::ObsListSelect()
{
    m_sortCaptions.clear();
    const int report = GetReportIndex();
    // The report number is the index into ObsDateEntries, whose entry 0 is null and must stay out.
    // Report 3 gives "Dräkt undersökning" at position 0 and "Löpnr" at position 1.
    if (report >= 1 && report <= 7)
        m_sortCaptions.append({QString::fromUtf8(ObsDateEntries[report]), -1});
    for (const char *caption : {"Löpnr", "Platsnr", "Kalvningsnr", "Kalvningsnr-Löpnr"})
        m_sortCaptions.append({QString::fromUtf8(caption), -1});
    selectSortEntry();
}

// Copies m_sortCaptions into the list one for one, so that a row in the list is also an index into
// the captions, and then selects the stored position.
void TPrintCentralDlg::selectSortEntry()
{
    // The selection here only mirrors what is stored; without the block ListBoxSortClick would
    // write it back.
    const QSignalBlocker block(ListBoxSort);
    ListBoxSort->clear();
    for (const TGlobals::TCaptionItem &item : std::as_const(m_sortCaptions))
        ListBoxSort->addItem(item.caption);
    // A stored position beyond the list (another herd's orders, a shorter list) starts
    // from the first entry.
    const int stored = GetSortPosition();
    // With five entries a stored 3 selects row 3 and a stored 7 selects row 0; an empty list gets
    // -1. The stored number itself is not changed here.
    ListBoxSort->setCurrentRow(stored >= 0 && stored < ListBoxSort->count() ? stored : (ListBoxSort->count() ? 0 : -1));
}

void TPrintCentralDlg::ListBoxSortClick()
{
    try {
        // The position in the list is stored, not a field name, so changing the order of a sort
        // list changes what stored settings mean.
        setSetting(QStringLiteral("KDORD"), ListBoxSort->currentRow());
        postSettings();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

int TPrintCentralDlg::GetSortPosition() const
{
    const QVariant position = setting(QStringLiteral("KDORD"));
    // An unset position and no selected report both give 0, the first entry.
    return isSet(position) ? position.toInt() : 0;
}

QString TPrintCentralDlg::GetSortFields() const
{
    QString fields;
    // Uses the row selected in the list, not the stored position, so a stored position that was
    // too high sorts by the entry the user sees.
    if (Globals)
        Globals->GetSortFields(m_sortCaptions, ListBoxSort->currentRow(), fields);
    return fields;
}

// ---- The settings row ----------------------------------------------------------------------------

QVariant TPrintCentralDlg::setting(const QString &field) const
{
    // The empty value turns into false or 0 in the getters below.
    if (!m_settingsRow || GetReportIndex() < 0)
        return QVariant();
    return m_settingsRow->Value(field);
}

void TPrintCentralDlg::setSetting(const QString &field, const QVariant &value)
{
    // Without a selected report the value is dropped silently, as there is no row it belongs to.
    if (m_settingsRow && GetReportIndex() >= 0)
        m_settingsRow->SetValue(field, value);
}

void TPrintCentralDlg::postSettings()
{
    if (!m_settingsRow)
        return;
    try {
        // Errors are shown here and not passed on, so changing tab or closing the window goes on
        // even if the post fails.
        m_settingsRow->Post();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

void TPrintCentralDlg::showSettingsRow()
{
    // The controls fetch their values field by field through setting, so without a selected report
    // they all get empty values.
    m_settingControls.Show([this](const QString &field) { return setting(field); });
}

// These four read the check boxes, while the font size and column gap below come from the settings
// row and are 0 when no value is stored.
bool TPrintCentralDlg::GetCreatePdf() const { return DBCheckBoxCreatePDF->isChecked(); }
bool TPrintCentralDlg::GetPreview() const { return DBCheckBoxPrev->isChecked(); }
bool TPrintCentralDlg::GetLandscape() const { return DBCheckBoxLigg->isChecked(); }
bool TPrintCentralDlg::GetShading() const { return DBCheckBoxSkugg->isChecked(); }
int TPrintCentralDlg::GetFontSizeChoice() const { return setting(QStringLiteral("KDTYPSN")).toInt(); }
int TPrintCentralDlg::GetColumnGap() const { return setting(QStringLiteral("KDKOLMARG")).toInt(); }
bool TPrintCentralDlg::GetMemoRow() const { return setting(QStringLiteral("LANTRAD")).toBool(); }
// This only sets the value in the row; it is posted with the next postSettings, such as at a
// change of tab or when the window closes.
void TPrintCentralDlg::SetMemoRow(bool on) { setSetting(QStringLiteral("LANTRAD"), on); }

// ---- The animal categories ---------------------------------------------------------------------------

void TPrintCentralDlg::showCategories()
{
    // Without an open table that has a row, every box is shown unchecked.
    const bool row = uteBesVar && uteBesVar->isActive() && !uteBesVar->isEmpty();
    for (const auto &[box, field] : std::as_const(m_categories)) {
        const QSignalBlocker block(box);
        box->setChecked(row && uteBesVar->value(field).toBool());
    }
}

// Writes one category as soon as it is clicked, without waiting for the window to close. With no
// row to write to, the click changes only the box on the screen.
void TPrintCentralDlg::writeCategory(const QString &field, bool on)
{
    if (!uteBesVar || !uteBesVar->isActive() || uteBesVar->isEmpty())
        return;
    try {
        // A row that is already being edited or inserted keeps that state, and its other changes
        // are then posted together with this one.
        if (uteBesVar->state() == DataSetState::Browse)
            uteBesVar->edit();
        uteBesVar->setValue(field, on);
        uteBesVar->post();
    } catch (const std::exception &error) {
        try {
            // The cancel has its own guard so that a second error does not take the place of the
            // first, which is the one to show.
            uteBesVar->cancel();
        } catch (const std::exception &) {
        }
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        // Reads the boxes back from the row, so that the failed click does not stay visible as if
        // it had been saved.
        showCategories();
    }
}

// ---- Keys and closing --------------------------------------------------------------------------------

bool TPrintCentralDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // The test on the window keeps Ctrl+Tab in other windows, such as the option dialogs
        // opened from here, from changing the tabs.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)
            && widget && widget->window() == this) {
            FormKeyUp(key);
            // The key is consumed, so it neither moves the focus nor travels on to a parent
            // widget, where this filter would see it again and change tab twice.
            return true;
        }
    }
    // Only a move to another control of the dialog leaves the edit.
    if (PrintCentralParts::LeavesForAnotherControl(event)) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // A row number above 0 marks one of the selection edits; the flag is true for the upper
        // limit and false for the lower.
        if (edit && selectionRowOf(edit) > 0)
            checkSelectionEdit(edit, EditHigh[size_t(selectionRowOf(edit))] == edit);
    }
    // The event is passed on whatever the check found, so the focus change itself is not stopped
    // here.
    return QDialog::eventFilter(watched, event);
}

void TPrintCentralDlg::FormKeyUp(QKeyEvent *event)
{
    const int count = TabSetGroup->count();
    // With Shift held the key can arrive as Backtab or as Tab with the modifier, so both are taken
    // as backwards.
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    // Adding count - 1 steps back without going below zero: with five tabs, back from 0 gives 4 %
    // 5 = 4, and forward from 4 gives 5 % 5 = 0. The change of index then refills the report list.
    TabSetGroup->setCurrentIndex((TabSetGroup->currentIndex() + (back ? count - 1 : 1)) % count);
}

void TPrintCentralDlg::done(int result)
{
    // The dialog can be finished more than once, but the posting and closing below must run a
    // single time.
    if (!m_closed) {
        m_closed = true;
        // Has to come before the tables are closed, or the last changes would have nowhere to go.
        postSettings();
        if (uteBesVar && uteBesVar->isActive()) {
            try {
                // An error here is ignored so that the window can still close.
                uteBesVar->checkBrowseMode();
            } catch (const std::exception &) {
            }
        }
        // The tables are closed but the objects live on until the dialog is destroyed, so pointers
        // to them stay valid after the window has closed.
        if (uteRappIns)
            uteRappIns->close();
        if (uteBesVar)
            uteBesVar->close();
    }
    QDialog::done(result);
}

} // namespace Dravell
