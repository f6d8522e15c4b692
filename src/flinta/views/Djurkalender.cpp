/*
 * Shows one month of herd registrations as a six-week sheet of small icons, with grids of the
 * registrations below it. The constructor supplies the calculated fields, builds the widgets and
 * binds a grid to each data set in m_data; activation then opens or refreshes the sets and draws
 * the month. Stepping the month or ticking the check box goes through drawmonth, which sets the
 * month filters and copies the resulting sheet to the cells, while a click on a day only narrows
 * the filters. A move in the journal looks up the animal and decides whether its grid is seen.
 * m_navigator holds the data set the main window should navigate, and changes with the grid choice
 * and with focus.
 */
#include "Djurkalender.h"

#include "Data.h"
#include "DbDef.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "RegDialog.h"
#include "Regsjuk.h"
#include "Scaler.h"
#include "VisaDjur.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// The journal grid: the text colour of each row by its category, change and removal.
class TCalendarJournalModel : public DataSetModel {
public:
    using DataSetModel::DataSetModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        DataSet *journal = dataSet();
        // Only the text colour is decided here; the other roles, and a call without a data set or
        // a valid index, go to the base model.
        if (role != Qt::ForegroundRole || !journal || !index.isValid())
            return DataSetModel::data(index, role);
        const int row = index.row();
        // IDNRVISA marks a removed row by the value 0. Null does not count as removed, the same
        // rule the journal filter in the data class uses.
        const QVariant shown = journal->valueAt(row, journal->fieldIndex(QStringLiteral("IDNRVISA")));
        const bool removed = !shown.isNull() && shown.toDouble() == 0;
        // DAANDR counts as a change as soon as it holds something; which date it holds plays no
        // part.
        const bool changed = !journal->valueAt(row, journal->fieldIndex(QStringLiteral("DAANDR"))).isNull();
        return JournalRowColour(journal->valueAt(row, journal->fieldIndex(QStringLiteral("KDKATJ"))).toString(),
                                changed, removed);
    }
};

void calendarPanelColour(QWidget *panel, const QColor &colour)
{
    // Changes the Window role alone in a copy of the panel's own palette, so its other colours
    // survive. The colour is painted only on a widget that fills its own background, which the day
    // cells are set to do.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

} // namespace

// Draws each shape from fractions of the size, so the same code serves the 12 pixel icons in the
// cells and the 15 pixel ones in the legend. A number without a case of its own gets the drop.
QPixmap CalendarIconPicture(int icon, int size)
{
    QPixmap picture(size, size);
    // A new QPixmap has undefined content, so it must be filled before painting. Transparent lets
    // the colour of the cell show around the shape.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // As a qreal the size divides without truncation: 15 / 2 gives 7.5, where int would give 7 and
    // push the shapes off centre.
    const qreal s = size;
    p.setPen(Qt::NoPen);
    switch (icon) {
    case ciPurchase: { // an arrow into the herd
        p.setBrush(QColor(0x00, 0x80, 0x00));
        // The path is left open, but filling closes it by itself. At size 12 the corners are (1,
        // 2.4), (11, 6) and (1, 9.6).
        QPainterPath path;
        path.moveTo(1, s * 0.2);
        path.lineTo(s - 1, s / 2);
        path.lineTo(1, s * 0.8);
        p.drawPath(path);
        break;
    }
    case ciDeparture: { // an arrow out of it
        p.setBrush(QColor(0x80, 0x00, 0x00));
        QPainterPath path;
        path.moveTo(s - 1, s * 0.2);
        path.lineTo(1, s / 2);
        path.lineTo(s - 1, s * 0.8);
        p.drawPath(path);
        break;
    }
    case ciCalving: // a calf's round
        p.setBrush(QColor(0xE0, 0x90, 0x00));
        p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
        break;
    case ciDisease: // a red cross
        p.setBrush(Qt::red);
        // Two bars that cross in the middle: each starts at 0.38 of the size and is 0.24 thick,
        // which leaves 0.38 on the other side as well.
        p.drawRect(QRectF(s * 0.38, 1, s * 0.24, s - 2));
        p.drawRect(QRectF(1, s * 0.38, s - 2, s * 0.24));
        break;
    case ciInsemination:
        p.setBrush(QColor(0x00, 0x00, 0xC0));
        // Kept smaller than the calving disc, so that the two round icons differ in more than
        // colour: at size 12 it is 8.4 pixels across against 10.
        p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
        break;
    case ciPregnancy: { // a diamond
        p.setBrush(QColor(0x80, 0x00, 0x80));
        QPainterPath path;
        path.moveTo(s / 2, 0.5);
        path.lineTo(s - 0.5, s / 2);
        path.lineTo(s / 2, s - 0.5);
        path.lineTo(0.5, s / 2);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case ciDryingOff:
        p.setBrush(QColor(0x70, 0x70, 0x70));
        p.drawRect(QRectF(1.5, 1.5, s - 3, s - 3));
        break;
    default: { // test milking: a drop of milk
        p.setBrush(QColor(0x00, 0x90, 0xC0));
        QPainterPath path;
        // Starts at the tip, runs down the right side to the bottom and comes back up the left, so
        // the outline ends where it began.
        path.moveTo(s / 2, 0.5);
        path.cubicTo(s * 0.95, s * 0.55, s * 0.8, s - 0.5, s / 2, s - 0.5);
        path.cubicTo(s * 0.2, s - 0.5, s * 0.05, s * 0.55, s / 2, 0.5);
        p.drawPath(path);
        break;
    }
    }
    return picture;
}

// Builds the whole window but opens no data set; that waits for FormActivate. The sheet starts at
// today's month.
TDjurkalenderDlg::TDjurkalenderDlg(TMainForm &main, TDbGlobals &db)
    : TMainChildForm(main, QStringLiteral("Djurkalendern")), m_mainForm(main), m_db(db), m_data(db.HerdConnection())
{
    setObjectName(QStringLiteral("DjurkalenderDlg"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    const QDate today = QDate::currentDate();
    m_year = today.year();
    m_month = today.month();

    // The data class calls this whenever Services computes its fields. Without DataModule1 the
    // texts are simply left unset.
    m_data.ServiceTexts = [](DataSet &services) {
        if (DataModule1)
            DataModule1->uteBetInsDrCalcFields(services);
    };
    // BENAMNING is computed per row from the code in SJUKDOM. It is declared here, before the
    // disease grid below names it as a column.
    m_data.Disease.addCalculatedField(QStringLiteral("BENAMNING"), FieldType::Text);
    m_data.Disease.OnCalcFields = [](DataSet &disease) {
        disease.setValue(QStringLiteral("BENAMNING"), DiseaseText(disease.value(QStringLiteral("SJUKDOM"))));
    };
    m_data.Animal.addCalculatedField(QStringLiteral("KALVNR"), FieldType::Text);
    m_data.Animal.addCalculatedField(QStringLiteral("UTGORSAK"), FieldType::Text);
    m_data.Animal.OnCalcFields = [](DataSet &animal) {
        animal.setValue(QStringLiteral("KALVNR"), ListCalvingNumberText(animal.value(QStringLiteral("KDKOEN")).toInt(),
                                                                        animal.value(QStringLiteral("KVKALV"))));
        // A null reason, or a missing DataModule1, gives an empty text instead of a lookup.
        const QVariant reason = animal.value(QStringLiteral("KDUTGH"));
        animal.setValue(QStringLiteral("UTGORSAK"), DataModule1 && !reason.isNull()
                                                         ? DataModule1->UtgOrsak().OrsakText(reason.toInt(), true)
                                                         : QString());
    };

    // ---- The header ---------------------------------------------------------------------
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    SpeedButton1 = NamedWidget(new QToolButton(header), "SpeedButton1");
    SpeedButton1->setArrowType(Qt::LeftArrow);
    SpeedButton1->setToolTip(QStringLiteral("Föregående månad"));
    SpeedButton2 = NamedWidget(new QToolButton(header), "SpeedButton2");
    SpeedButton2->setArrowType(Qt::RightArrow);
    SpeedButton2->setToolTip(QStringLiteral("Nästa månad"));
    LabelManAar = NamedWidget(new QLabel(header), "LabelManAar");
    LabelManAar->setAlignment(Qt::AlignCenter);
    QFont bold = LabelManAar->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    LabelManAar->setFont(bold);
    LabelManAar->setMinimumWidth(180);
    LabelManAar->setCursor(Qt::PointingHandCursor);
    LabelManAar->setToolTip(QStringLiteral("Visa hela månaden"));
    CheckBox1 = NamedWidget(new QCheckBox(QStringLiteral("Visa borttagna registreringar"), header), "CheckBox1");
    auto *closeButton = NamedWidget(new QPushButton(QStringLiteral("&Stäng"), header), "CloseBtn");
    auto *helpButton = NamedWidget(new QPushButton(QStringLiteral("&Hjälp"), header), "HelpBtn");
    for (QPushButton *button : {closeButton, helpButton})
        button->setAutoDefault(false);
    headerRow->addWidget(SpeedButton1);
    headerRow->addWidget(LabelManAar);
    headerRow->addWidget(SpeedButton2);
    headerRow->addSpacing(20);
    headerRow->addWidget(CheckBox1);
    headerRow->addStretch(1);
    headerRow->addWidget(closeButton);
    headerRow->addWidget(helpButton);

    // ---- The month sheet and the legend --------------------------------------------------
    auto *sheetArea = new QWidget(this);
    auto *sheetRow = new QHBoxLayout(sheetArea);
    auto *sheet = new QWidget(sheetArea);
    auto *sheetGrid = new QGridLayout(sheet);
    sheetGrid->setSpacing(2);
    // The names begin with Monday, matching the sheet's columns, where 1 is Monday as in
    // QDate::dayOfWeek.
    const QStringList weekdays = CalendarWeekdayNames();
    for (int column = 1; column <= 7; ++column) {
        auto *title = new QLabel(weekdays.at(column - 1), sheet);
        title->setAlignment(Qt::AlignCenter);
        sheetGrid->addWidget(title, 0, column - 1);
    }
    // The order of these loops is a contract with Cell, DayLabel and Icon, which compute their
    // index from it. Row 2, column 3 is cell 1 * 7 + 2 = 9, and its picture 4 is 9 * 8 + 4 = 76 in
    // m_icons.
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 7; ++column) {
            // The place, such as "2_3" for row 2 and column 3, goes into the object names;
            // mp1_1Click reads it back from there, so the form digit, underscore, digit must stay.
            const QString place = QStringLiteral("%1_%2").arg(row).arg(column);
            auto *cell = new QFrame(sheet);
            cell->setObjectName(QStringLiteral("mp") + place);
            cell->setFixedSize(77, 25);
            cell->setFrameShape(QFrame::Box);
            // Without this a child widget does not paint its Window colour, and marking a day
            // would not be seen.
            cell->setAutoFillBackground(true);
            calendarPanelColour(cell, Qt::white);
            auto *day = new QLabel(cell);
            day->setObjectName(QStringLiteral("dl") + place);
            // The cell has no layout: the day number and the pictures are placed by hand within
            // its fixed 77 by 25 pixels, the number at the right edge.
            day->setGeometry(52, 0, 23, 12);
            day->setAlignment(Qt::AlignRight | Qt::AlignTop);
            QFont small = day->font();
            small.setPixelSize(10);
            day->setFont(small);
            m_cells.push_back(cell);
            m_dayLabels.push_back(day);
            cell->installEventFilter(this);
            for (int icon = 0; icon < ciCount; ++icon) {
                auto *picture = new QLabel(cell);
                // The third to fifth characters name the cell, as the panel's own name does.
                picture->setObjectName(QStringLiteral("ic") + place + QStringLiteral("i%1").arg(icon));
                // Four pictures to a line, 13 pixels apart, in two lines of 12 pixels. Picture 5
                // lands at x = 2 + 1 * 13 = 15 and y = 12.
                picture->setGeometry(2 + (icon % 4) * 13, 0 + (icon / 4) * 12, 12, 12);
                picture->setVisible(false);
                // A picture covers part of its cell and gets the mouse press first, so it is
                // watched as well and reaches mp1_1Click under its own name.
                picture->installEventFilter(this);
                m_icons.push_back(picture);
            }
            sheetGrid->addWidget(cell, row, column - 1);
        }
    }
    auto *legend = new QGroupBox(sheetArea);
    legend->setObjectName(QStringLiteral("gbxLegend"));
    auto *legendGrid = new QGridLayout(legend);
    const QStringList legendTexts = CalendarLegendTexts();
    // The icon number is both the legend row and the index into the texts, so CalendarLegendTexts
    // must keep the order of the icon numbers and have a text for each.
    for (int icon = 0; icon < ciCount; ++icon) {
        auto *picture = new QLabel(legend);
        picture->setPixmap(CalendarIconPicture(icon, 15));
        legendGrid->addWidget(picture, icon, 0);
        legendGrid->addWidget(new QLabel(legendTexts.at(icon), legend), icon, 1);
    }
    sheetRow->addWidget(sheet);
    sheetRow->addWidget(legend);
    sheetRow->addStretch(1);

    // ---- The grids ----------------------------------------------------------------------
    RadioGroupGridVal = NamedWidget(new QGroupBox(QStringLiteral("Visa registreringar"), this), "RadioGroupGridVal");
    // showGrids reads the checked id as the position in this row, 0 to 3, so a new or moved
    // caption needs the same change there.
    m_gridChoice = LayOutChoiceRow(RadioGroupGridVal,
                                   {QStringLiteral("In och ut"), QStringLiteral("Semin / dräktighet"),
                                    QStringLiteral("Provmjölkn. och sin"), QStringLiteral("Sjukd. / läkemedel")},
                                   0);

    using Columns = QList<QPair<QString, QString>>;
    auto s = [](const char *text) { return QString::fromUtf8(text); };
    // Each pair is a field name and its caption, and the order of the pairs is the order of the
    // columns. The journal brings its own model for the row colours; the other grids take the
    // plain one.
    dbgJournal = addGrid("dbgJournal", m_data.Journal,
                         Columns{{s("IDBONR"), s("Löpnr")},      {s("KDKOEN"), s("Kön")},
                                 {s("IDNRVISA"), s("Nr")},       {s("IDFOR"), s("För")},
                                 {s("IDBES"), s("Prodpl")},      {s("IDONR"), s("Individ")},
                                 {s("DAHAND"), s("Datum")},      {s("KDKATJ"), s("Händelse")},
                                 {s("LEVMOT"), s("Lev/Mot")},    {s("BEMOTTLEV"), s("Lev / Mot")},
                                 {s("BETRANSP"), s("Transp.")}},
                         std::make_unique<TCalendarJournalModel>(&m_data.Journal));
    dbgAnimal = addGrid("dbgAnimal", m_data.Animal,
                        Columns{{s("KDAKTIV"), s("Aktiv")},         {s("DAFOED"), s("Födelsedatum")},
                                {s("DAINGANG"), s("Inköpsdatum")},  {s("DAUTGANG"), s("Utgångsdatum")},
                                {s("UTGORSAK"), s("Utgångsorsak")}, {s("KALVNR"), s("Kalvningsnr")},
                                {s("DASENKALVN"), s("Datum senaste kalvning")},
                                {s("IDFORM"), s("Mor för")},        {s("IDBESM"), s("Mor besättn")},
                                {s("IDONRM"), s("Mor öronnr")},     {s("IDFORF"), s("Far för")},
                                {s("IDBESF"), s("Far besättn")},    {s("IDONRF"), s("Far öronnr")}});
    // kdtinsbet is no table column: the data class declares it as calculated and the ServiceTexts
    // callback above is there to fill it.
    dbgServices = addGrid("dbgServices", m_data.Services,
                          Columns{{s("IDFOR"), s("Förening")},     {s("IDBES"), s("Besättning")},
                                  {s("IDONR"), s("Öronnr")},        {s("IDFAAR"), s("F-år")},
                                  {s("IDBONR"), s("Löpnr")},        {s("DAINSBET"), s("Datum")},
                                  {s("kdtinsbet"), s("Typ av händelse")}, {s("KDREDRHU"), s("Dräktig")},
                                  {s("DASDATBP"), s("Sista dag bet.per.")}, {s("IDTJM"), s("Tjänsteman")}});
    dbgTestMilkings = addGrid("dbgTestMilkings", m_data.TestMilkings,
                              Columns{{s("DAPROVN"), s("Provmj dat")},        {s("KDSLAG"), s("Slag")},
                                      {s("IDINRAPP"), s("Inrapporterad av")},  {s("KDBESUPP"), s("Bes uppg")},
                                      {s("HFBRMAN1"), s("Hemmaförbr mån")},    {s("HFBRKG1"), s("Hemmaförbr kg mjölk")},
                                      {s("HFBRMAN2"), s("Hemmaförbr mån")},    {s("HFBRKG2"), s("Hemmaförbr kg mjölk")}});
    dbgDryingOff = addGrid("dbgDryingOff", m_data.DryingOff,
                           Columns{{s("IDFOR"), s("Förening")}, {s("IDBES"), s("Besättning")}, {s("IDONR"), s("Öronnr")},
                                   {s("IDFAAR"), s("F-år")},    {s("IDBONR"), s("Löpnr")},     {s("KDKOEN"), s("Kön")},
                                   {s("ANT"), s("Antal")},      {s("DAHAND"), s("Datum")}});
    dbgHealthJournal = addGrid(
        "dbgHealthJournal", m_data.HealthJournal,
        Columns{{s("IDKOD"), s("Typ")},          {s("IDNRHAND"), s("Nr")},           {s("IDFOR"), s("För")},
                {s("IDBES"), s("Prodplats")},    {s("IDONR"), s("Individnr")},       {s("KDKOEN"), s("Kön")},
                {s("IDBONR"), s("Löpnr")},       {s("IDFAAR"), s("F-år")},           {s("DAHAE"), s("Datum")},
                {s("IDDIAGKOD"), s("Diagnoskod")}, {s("ZTEXTDIAGN"), s("Diagnos")},  {s("IDJUVFV"), s("Juv VF")},
                {s("IDJUVFH"), s("Juv HF")},     {s("IDJUVBV"), s("Juv VB")},        {s("IDJUVBH"), s("Juv HB")},
                {s("IDBAKT"), s("Bakt odl")},    {s("IDLAKKOD"), s("Läkemedelskod")}, {s("ZTEXTLMEDE"), s("Läkemedel")},
                {s("IDDOS"), s("Dos")},          {s("IDKARENSM"), s("Karens mjölk")}, {s("IDKARENSK"), s("Karens kött")},
                {s("ANTBEDAGAR"), s("Beh dagar")}, {s("KARENSFDAG"), s("Beh första dag")},
                {s("KARENSSDAG"), s("Beh sista dag")}, {s("NAMNVET"), s("Veterinär")},
                {s("NAMNBEH"), s("Behandlare")}, {s("ANTFINNS"), s("Ant. finns")}});
    dbgDisease = addGrid("dbgDisease", m_data.Disease,
                         Columns{{s("IDFOR"), s("Förening")}, {s("IDBES"), s("Besättning")}, {s("IDONR"), s("Öronnr")},
                                 {s("IDFAAR"), s("F-år")},    {s("IDBONR"), s("Löpnr")},     {s("KDKOEN"), s("Kön")},
                                 {s("ANT"), s("Antal")},      {s("DAHAND"), s("Datum")},     {s("BENAMNING"), s("Benämning")}});

    auto *frame = new QVBoxLayout(this);
    frame->addWidget(header);
    frame->addWidget(sheetArea);
    frame->addWidget(RadioGroupGridVal);
    // All grids get the same stretch and hidden ones take no room, so the one or two that
    // showGrids leaves visible share the height.
    for (QTableView *grid : {dbgJournal, dbgAnimal, dbgServices, dbgTestMilkings, dbgDryingOff, dbgHealthJournal,
                             dbgDisease})
        frame->addWidget(grid, 1);

    // The memo window of the supplier/recipient and transport notes, for reading only.
    MemoWindow = new QDialog(this);
    MemoWindow->setObjectName(QStringLiteral("MemoWindow"));
    auto *memoLayout = new QVBoxLayout(MemoWindow);
    MemoText = new QPlainTextEdit(MemoWindow);
    MemoText->setReadOnly(true);
    memoLayout->addWidget(MemoText);

    connect(SpeedButton1, &QToolButton::clicked, this, &TDjurkalenderDlg::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TDjurkalenderDlg::SpeedButton2Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TDjurkalenderDlg::CheckBox1Click);
    // The clicked id is dropped because showGrids asks the button group itself.
    connect(m_gridChoice, &QButtonGroup::idClicked, this, [this] { RadioGroupGridValClick(); });
    // The animal depends on the journal's current row, which can change by a move or by a new set
    // of rows; hence both signals lead to the same handler.
    connect(&m_data.Journal, &DataSet::currentChanged, this, [this] { JournalSourceDataChange(); });
    connect(&m_data.Journal, &DataSet::layoutChanged, this, [this] { JournalSourceDataChange(); });
    connect(dbgJournal, &QTableView::doubleClicked, this, &TDjurkalenderDlg::JournalGridDblClick);
    connect(closeButton, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(helpButton, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    // A QLabel has no clicked signal, so the click on the month name is caught in eventFilter.
    LabelManAar->installEventFilter(this);

    Scaler1 = new TScaler(this);
    if (Globals)
        Scaler1->OnScale = ScalerSettingsHandler(TScalerSettings{Globals->ScalerActive, Globals->ScalerPercent});
    Scaler1->Loaded();
    // m_icons runs cell by cell, so the remainder gives the picture number: index 19 is picture 3
    // of the third cell.
    for (int icon = 0; icon < int(m_icons.size()); ++icon)
        m_icons[size_t(icon)]->setPixmap(CalendarIconPicture(icon % ciCount, 12));
    // Sets m_navigator before the first activation, so NavDataSet has a data set to return from
    // the start.
    showGrids();
}

// The models belong to m_models, which is destroyed before the base class deletes the child grids.
// The grids let go of them first, so no view is left pointing at a dead model.
TDjurkalenderDlg::~TDjurkalenderDlg()
{
    for (QTableView *grid : {dbgJournal, dbgAnimal, dbgServices, dbgTestMilkings, dbgDryingOff, dbgHealthJournal,
                             dbgDisease})
        grid->setModel(nullptr);
}

// Makes a grid over a source and keeps the current row of the two in step. The window owns the
// model through m_models. The source is captured by reference and must outlive the grid, which
// holds for the members of m_data.
QTableView *TDjurkalenderDlg::addGrid(const char *name, DataSet &source, const QList<QPair<QString, QString>> &columns,
                                      std::unique_ptr<DataSetModel> model)
{
    QTableView *grid = NamedListGrid(this, name);
    if (!model)
        model = std::make_unique<DataSetModel>(&source);
    QStringList fields;
    for (const auto &[field, caption] : columns) {
        fields << field;
        model->setDisplayLabel(field, caption);
    }
    model->setColumns(fields);
    grid->setModel(model.get());
    DataSetModel *shown = model.get();
    // From data set to grid. Comparing rows first keeps the two connections from answering each
    // other without end. The column is kept; without a current cell it is -1 and becomes 0.
    connect(shown, &DataSetModel::currentRowChanged, grid, [grid, shown](int current) {
        if (current >= 0 && grid->currentIndex().row() != current)
            grid->setCurrentIndex(shown->index(current, std::max(0, grid->currentIndex().column())));
    });
    // From grid to data set. Record numbers start at 1 and grid rows at 0, so row 4 selects record
    // 5. This must come after setModel, which gives the grid a new selection model.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid, [&source](const QModelIndex &current) {
        if (current.isValid() && source.isActive() && source.recNo() != current.row() + 1)
            source.setRecNo(current.row() + 1);
    });
    grid->installEventFilter(this);
    // Moving the pointer leaves the model where it is in memory, so the raw pointer captured above
    // stays valid.
    m_models.push_back(std::move(model));
    return grid;
}

int TDjurkalenderDlg::Kind() const { return ckDjurkalenderDlg; }

TDjurkalenderDlg *TDjurkalenderDlg::Open(TMainForm &main)
{
    // Without Globals there is no database to hand over, and the factory returns null instead of a
    // window.
    return BringOrShowChild<TDjurkalenderDlg>(main, ckDjurkalenderDlg, [&main]() -> TDjurkalenderDlg * {
        return Globals ? new TDjurkalenderDlg(main, Globals->Db()) : nullptr;
    });
}

// ---- Activation -------------------------------------------------------------------------------

void TDjurkalenderDlg::ChildActivate(QObject *sender)
{
    // FormActivate is handed over to run inside the activation. If the call returns false, neither
    // the base class nor the navigator is touched.
    if (!RunChildActivation(m_mainForm, sender, [this] { FormActivate(); }))
        return;
    TMainChildForm::ChildActivate(sender);
    // Comes last because FormActivate, through showGrids, may have replaced m_navigator.
    m_mainForm.SetNavigatorSource(m_navigator);
}

void TDjurkalenderDlg::FormActivate()
{
    m_mainForm.FindIncremental = false;
    m_mainForm.UpdateMenuItems();
    // The sets must be open before drawmonth: filters and icons skip a closed table, and the sheet
    // would show days without icons.
    m_data.OpenOrRefresh();
    drawmonth();
    showGrids();
}

void TDjurkalenderDlg::closeEvent(QCloseEvent *event)
{
    // Closes the data sets and then takes the navigator away from the main window, so it does not
    // go on working with a set of a closed calendar.
    m_data.Close();
    m_mainForm.NavigatorSource = nullptr;
    m_mainForm.FindIncremental = false;
    TMainChildForm::closeEvent(event);
}

// ---- The month --------------------------------------------------------------------------------

void TDjurkalenderDlg::drawmonth()
{
    // The call also puts the month filters on the data sets, so the grids and the icons below come
    // from the same rows.
    m_sheet = m_data.DrawMonth(m_year, m_month, CheckBox1->isChecked());
    // The names are indexed from 0, so m_month must lie in 1 to 12; StepMonth keeps it there.
    LabelManAar->setText(CalendarMonthNames().at(m_month - 1) + QLatin1Char(' ') + QString::number(m_year));
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 7; ++column) {
            const TMonthCell &cell = m_sheet.Cell(row, column);
            // A cell outside the month has day 0 and gets an empty label. mp1_1Click relies on
            // that, since it reads the day back from this text.
            DayLabel(row, column)->setText(cell.Day > 0 ? QString::number(cell.Day) : QString());
            for (int icon = 0; icon < ciCount; ++icon)
                Icon(row, column, icon)->setVisible(cell.Has(TCalendarIcon(icon)));
        }
    }
    // Called directly because the sets were filtered with their controls paused; the animal grid
    // and status line must match the journal row that is current now.
    JournalSourceDataChange();
}

void TDjurkalenderDlg::ShowMonth(int year, int month)
{
    // The mark belongs to a cell, not to a date. Left in place, it would point at another day in
    // the new month.
    unmark();
    m_year = year;
    m_month = month;
    drawmonth();
}

void TDjurkalenderDlg::unmark()
{
    // With nothing marked the cast yields null and the call does no harm, so callers need not
    // check first.
    if (auto *panel = qobject_cast<QFrame *>(m_marked))
        calendarPanelColour(panel, Qt::white);
    m_marked = nullptr;
}

void TDjurkalenderDlg::SpeedButton1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    int year = m_year, month = m_month;
    // Steps copies, since ShowMonth is what stores the new month. From January 2024 the month
    // becomes 0, which StepMonth turns into December 2023.
    StepMonth(year, month, -1);
    ShowMonth(year, month);
    SpeedButton1->setEnabled(true);
    SpeedButton2->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TDjurkalenderDlg::SpeedButton2Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    int year = m_year, month = m_month;
    // From December 2023 the month becomes 13, which StepMonth turns into January 2024.
    StepMonth(year, month, 1);
    ShowMonth(year, month);
    SpeedButton1->setEnabled(true);
    SpeedButton2->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TDjurkalenderDlg::CheckBox1Click()
{
    // Removed registrations affect the icons too, so the sheet is redrawn, not just the grids
    // refiltered. A day that was chosen gives way to the whole month.
    unmark();
    drawmonth();
}

// Narrows the grids to the day of a pressed cell or picture and makes it the marked one. The icons
// stay as they are, since they describe the month.
void TDjurkalenderDlg::mp1_1Click(QWidget *control)
{
    unmark();
    // Skips the two-letter prefix and takes three characters, so "mp2_3" and "ic2_3i5" both give
    // "2_3": row 2, column 3.
    const QString place = control->objectName().mid(2, 3);
    const int row = place.left(1).toInt();
    const int column = place.right(1).toInt();
    // A name without digits in these places gives 0 from toInt and is stopped here, before
    // DayLabel would index outside its vector.
    if (row >= 1 && row <= 6 && column >= 1 && column <= 7) {
        const int day = DayLabel(row, column)->text().toInt();
        // An empty label reads as 0: a cell outside the month can be marked, but the filters stay
        // as they were.
        if (day > 0)
            m_data.FilterDay(QDate(m_year, m_month, day), CheckBox1->isChecked());
    }
    m_marked = control;
    if (auto *panel = qobject_cast<QFrame *>(control))
        calendarPanelColour(panel, Qt::blue);
}

void TDjurkalenderDlg::LabelManAarClick()
{
    // Takes the grids from a single day back to the month. The icons already show the whole month,
    // so no redraw is needed.
    unmark();
    m_data.FilterMonth(m_year, m_month, CheckBox1->isChecked());
}

void TDjurkalenderDlg::JournalSourceDataChange()
{
    // Cleared first, so that an exception in the lookup counts as no animal found: the animal grid
    // is hidden and the journal stays usable.
    m_animalFound = false;
    try {
        m_animalFound = m_data.FollowJournal();
    } catch (const std::exception &) {
    }
    // The same condition as in showGrids: the animal is shown only beside the journal, and only
    // when there is one.
    dbgAnimal->setVisible(m_animalFound && m_gridChoice->checkedId() == 0);
    // Without a match the status line is left as it is.
    if (m_animalFound)
        m_mainForm.ShowStatus(m_data.Animal.value(QStringLiteral("BEDJUR")).toString(),
                              palette().color(QPalette::Button), Qt::black);
}

void TDjurkalenderDlg::JournalGridDblClick()
{
    // The grid shows a selection of fields in its own order, so the column must be translated to a
    // field index by the model. The cast holds because addGrid installs nothing but DataSetModel
    // and its subclasses.
    const int column = dbgJournal->currentIndex().column();
    const int field = static_cast<DataSetModel *>(dbgJournal->model())->fieldIndexOfColumn(column);
    if (field < 0 || !m_data.Journal.isActive() || m_data.Journal.isEmpty())
        return;
    // Only the two note fields open the memo window; a double click in another column returns
    // before the window is touched.
    const QString name = m_data.Journal.fieldDef(field).name.toUpper();
    if (name == QLatin1String("BEMOTTLEV"))
        MemoWindow->setWindowTitle(QStringLiteral("Leverantör/Mottagare"));
    else if (name == QLatin1String("BETRANSP"))
        MemoWindow->setWindowTitle(QStringLiteral("Transportnoteringar"));
    else
        return;
    // The text is a copy taken now. The window is not modal and does not follow the journal when
    // another row is chosen; a new double click replaces the text, and raise brings an open window
    // to the front.
    MemoText->setPlainText(m_data.Journal.value(field).toString());
    MemoWindow->show();
    MemoWindow->raise();
}

void TDjurkalenderDlg::RadioGroupGridValClick()
{
    // Must come first, as it is what sets m_navigator for the new choice.
    showGrids();
    m_mainForm.SetNavigatorSource(m_navigator);
}

void TDjurkalenderDlg::showGrids()
{
    // checkedId is -1 when no button is checked; that is treated as the journal and also keeps the
    // index into sources valid.
    const int choice = std::max(0, m_gridChoice->checkedId());
    dbgJournal->setVisible(choice == 0);
    dbgAnimal->setVisible(choice == 0 && m_animalFound);
    dbgServices->setVisible(choice == 1);
    dbgTestMilkings->setVisible(choice == 2);
    dbgDryingOff->setVisible(choice == 2);
    dbgHealthJournal->setVisible(choice == 3);
    dbgDisease->setVisible(choice == 3);
    // In the order of the choices. Choices 2 and 3 show two grids each, and the navigator starts
    // with the first of them until the other gets focus.
    DataSet *sources[] = {&m_data.Journal, &m_data.Services, &m_data.TestMilkings, &m_data.HealthJournal};
    m_navigator = sources[choice];
}

bool TDjurkalenderDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Handles left presses on the month name, the cells and the pictures, and uses them up by
    // returning true. Other buttons pass on untouched.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == LabelManAar) {
            LabelManAarClick();
            return true;
        }
        auto *control = qobject_cast<QWidget *>(watched);
        const QString name = control ? control->objectName() : QString();
        // The prefixes are those given in the constructor. They are what separates cells and
        // pictures from the watched grids.
        if (control && (name.startsWith(QLatin1String("mp")) || name.startsWith(QLatin1String("ic")))) {
            mp1_1Click(control);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Entering a grid makes its data the navigator's.
        DataSet *source = nullptr;
        // Journal and services need no branch, as showGrids has already made them the source for
        // their choice. Focus in the animal grid leaves the navigator on the journal.
        if (watched == dbgTestMilkings)
            source = &m_data.TestMilkings;
        else if (watched == dbgDryingOff)
            source = &m_data.DryingOff;
        else if (watched == dbgHealthJournal)
            source = &m_data.HealthJournal;
        else if (watched == dbgDisease)
            source = &m_data.Disease;
        if (source) {
            m_navigator = source;
            m_mainForm.SetNavigatorSource(source);
        }
    }
    // Focus events come here as well, so the grid still handles its own focus.
    return TMainChildForm::eventFilter(watched, event);
}

} // namespace Flinta
