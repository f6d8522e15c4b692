// The plan window's parts and how they are drawn: the grids, the legends, the event
// pictures and the status lines.
#include "Belplan.h"

#include "BelplanGrid.h"
#include "BelplanLayout.h"
#include "ExtUtils.h"
#include "Globals.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Dravell {

using namespace BelPlanSizes;

// The status lines' legend: a box with the three lines of a milking cow, a dry cow and a
// heifer as the animal rows draw them.
class TBelStatusLegend : public QWidget {
public:
    // The flag is kept by reference, so a changed colour mode shows at the next paint without
    // being handed over again. The flag must outlive the painting of this widget.
    TBelStatusLegend(QWidget *parent, const bool &colour) : QWidget(parent), m_colour(colour)
    {
        setObjectName(QStringLiteral("PaintBox"));
        setFixedSize(28, 23);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        // These heights, colours and styles repeat what statusPen and buildLegends use. A change
        // to one must be made in the others, or the legend no longer matches the animal rows and
        // its own labels.
        const struct {
            int y;
            Qt::PenStyle style;
            QColor colour;
        } lines[] = {{3, Qt::SolidLine, QColor(0, 255, 0)},
                     {13, Qt::DotLine, QColor(255, 0, 0)},
                     {22, Qt::DashDotLine, QColor(0, 0, 255)}};
        for (const auto &line : lines) {
            p.setPen(m_colour ? QPen(line.colour, 2, line.style) : QPen(Qt::black, 1, line.style));
            p.drawLine(1, line.y, 22, line.y);
        }
    }

private:
    const bool &m_colour;
};

namespace {

// The pictures by event mark: 0 the row marker, 1..10 as TBelpBlipps::WeekMark numbers them.
const char *const BelPictureNames[11] = {"DBGARROW", "INGBLIPP", "IROMB", "SROMB", "KROMB",   "IRING",
                                         "SRING",    "KRING",    "UTGBLIPP", "INGBLTOM", "UTGBLTOM"};

QPixmap loadPicture(const char *name)
{
    QPixmap picture(QStringLiteral(":/occupancy/%1.xpm").arg(QString::fromLatin1(name)));
    // Drawn on white, which stands for "nothing here".
    picture.setMask(picture.createMaskFromColor(Qt::white));
    return picture;
}

// A state that is neither dry nor heifer gets the solid milking line, so callers must sort out
// None before asking for a pen. In black and white only the line style tells the states apart.
QPen statusPen(TBelpStatus status, bool colour)
{
    Qt::PenStyle style = Qt::SolidLine;
    QColor c(0, 255, 0);
    if (status == TBelpStatus::Dry) {
        style = Qt::DotLine;
        c = QColor(255, 0, 0);
    } else if (status == TBelpStatus::Heifer) {
        style = Qt::DashDotLine;
        c = QColor(0, 0, 255);
    }
    return colour ? QPen(c, 2, style) : QPen(Qt::black, 1, style);
}

// A caption that reads upwards beside its rows.
class TBelVerticalCaption : public QLabel {
public:
    TBelVerticalCaption(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Calls the frame's painting and passes over QLabel's, which would also draw the text
        // horizontally.
        QFrame::paintEvent(event);
        QPainter p(this);
        // Moving the origin to the bottom left corner and turning by -90 degrees makes x run
        // upwards and y to the right. The text rectangle therefore has height and width swapped.
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }
};

QLabel *verticalCaption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new TBelVerticalCaption(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QToolButton *foldButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setFixedSize(16, 16);
    return button;
}

} // namespace

// Creates the grids and gives them callbacks that read the form's members when a cell is drawn.
// New data thus needs a repaint but no new callbacks. Only HeaderTextGrid gets its shape here. The
// pictures are loaded first, and buildLegends needs them too, so it must run after this method.
void TBelPlanForm::buildGrids()
{
    for (int mark = 0; mark <= 10; ++mark)
        m_pictures[size_t(mark)] = loadPicture(BelPictureNames[mark]);

    HeaderTextGrid = new TBelGrid(QStringLiteral("HeaderTextGrid"), this);
    HeaderTextGrid->SetShape(2, 1);
    HeaderTextGrid->CellText = [](int row, int) {
        return row == 0 ? QStringLiteral("Månad och år") : QStringLiteral("Veckonummer");
    };
    HeaderTextGrid->CellColor = [this](int, int) { return palette().color(QPalette::Button); };
    HeaderTextGrid->setFocusPolicy(Qt::NoFocus);

    PlatsPanel = verticalCaption(this, "PlatsPanel", QStringLiteral("Platser"));
    SummaPanel = verticalCaption(this, "SummaPanel", QStringLiteral("Summa"));
    OnrPanel = verticalCaption(this, "OnrPanel", QStringLiteral("Löpnummer"));

    PlatsTextGrid = new TBelGrid(QStringLiteral("PlatsTextGrid"), this);
    // Row 0 here is the first place, while PlatsGrid has its week numbers in row 0 and the first
    // place in row 1. The caption of the week-number row is the second row of HeaderTextGrid. A
    // row beyond m_placeRows stays blank.
    PlatsTextGrid->CellText = [this](int row, int) {
        return size_t(row) < m_placeRows.size() ? BelPlaceCaptions().value(m_placeRows[size_t(row)]) : QString();
    };
    SummaTextGrid = new TBelGrid(QStringLiteral("SummaTextGrid"), this);
    SummaTextGrid->CellText = [this](int row, int) {
        return size_t(row) < m_sumRows.size() ? BelSumCaptions().value(m_sumRows[size_t(row)]) : QString();
    };
    for (TBelGrid *captions : {PlatsTextGrid, SummaTextGrid})
        captions->setFocusPolicy(Qt::NoFocus);

    BOnrGrid = new TBelGrid(QStringLiteral("BOnrGrid"), this);
    // Column 0 is just wide enough for the marker of the selected row; column 1 holds the animal's
    // number with its marks. paintAnimalCell tells the two apart by the column index.
    BOnrGrid->SetColumnWidth(0, 10);
    BOnrGrid->SetColumnWidth(1, 42);
    BOnrGrid->SetRowHeight(AnimalRow);
    BOnrGrid->PaintCell = [this](QPainter &p, const QRect &cell, int row, int column) {
        paintAnimalCell(p, cell, row, column);
    };

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox->horizontalScrollBar()->setSingleStep(8);
    // The week area keeps the size it is given instead of following the box, which is what lets
    // the box scroll sideways.
    ScrollBox->setWidgetResizable(false);
    // Created without a parent, as setWidget below hands it to the scroll area, which then owns
    // it. The week grids are its children and move together when the box scrolls, so their columns
    // stay aligned.
    WeekArea = new QWidget;
    WeekArea->setObjectName(QStringLiteral("WeekArea"));
    ScrollBox->setWidget(WeekArea);
    // The box does not scroll to a cell or grid that takes the focus: the window decides.
    ScrollBox->setFocusPolicy(Qt::NoFocus);

    AarManadGrid = new TBelGrid(QStringLiteral("AarManadGrid"), WeekArea);
    AarManadGrid->setFocusPolicy(Qt::NoFocus);
    AarManadGrid->CellColor = [this](int, int) { return palette().color(QPalette::Button); };
    AarManadGrid->CellAlignment = [](int, int) { return Qt::AlignHCenter; };

    PlatsGrid = new TBelGrid(QStringLiteral("PlatsGrid"), WeekArea);
    PlatsGrid->CellAlignment = [](int, int) { return Qt::AlignHCenter; };
    PlatsGrid->CellText = [this](int row, int column) {
        // The year-week has six digits, so cutting two from position 4 keeps the leading zero:
        // 202609 gives "09". This is the same cut as in BelWeekLabels.
        if (row == 0)
            return QString::number(DateToYearWeek(m_window.StartDate.addDays(7 * column))).mid(4, 2);
        // Takes off the week-number row, so grid row 1 is entry 0 of m_placeRows. That entry in
        // turn is the index of the place in Planned, so the grid can show a selection of the
        // places.
        const size_t place = size_t(row - 1);
        return place < m_placeRows.size() ? QString::number(m_weeks.Planned[size_t(m_placeRows[place])][size_t(column)])
                                          : QString();
    };
    PlatsGrid->CellColor = [this](int row, int column) {
        return row == 0 ? palette().color(QPalette::Button) : weekColumnColor(column);
    };
    // An edit of a planned count starts from the stored count.
    PlatsGrid->EditText = [this](int row, int column) { return PlatsGrid->CellText(row, column); };
    // The week-number row and rows without a place are locked, so an edit always belongs to an
    // entry of m_placeRows.
    PlatsGrid->CellEditable = [this](int row, int) { return row >= 1 && size_t(row - 1) < m_placeRows.size(); };
    // The row is passed on as the grid counts it, with the week-number row as 0.
    PlatsGrid->TextEdited = [this](int row, int column, const QString &text) { PlatsGridSetEditText(row, column, text); };

    SummaGrid = new TBelGrid(QStringLiteral("SummaGrid"), WeekArea);
    SummaGrid->CellAlignment = [](int, int) { return Qt::AlignHCenter; };
    // There is no header row here, so the grid row indexes m_sumRows directly, just as in
    // SummaTextGrid.
    SummaGrid->CellText = [this](int row, int column) {
        return size_t(row) < m_sumRows.size() ? QString::number(m_weeks.Totals[size_t(m_sumRows[size_t(row)])][size_t(column)])
                                              : QString();
    };
    SummaGrid->CellColor = [this](int, int column) { return weekColumnColor(column); };

    ProjGrid = new TBelGrid(QStringLiteral("ProjGrid"), WeekArea);
    // Must equal the row height of BOnrGrid, since an animal's number and its weeks are drawn by
    // two separate grids side by side.
    ProjGrid->SetRowHeight(AnimalRow);
    ProjGrid->CellColor = [this](int, int column) { return weekColumnColor(column); };
    ProjGrid->PaintCell = [this](QPainter &p, const QRect &cell, int row, int column) {
        paintProjCell(p, cell, row, column);
    };
    for (TBelGrid *animals : {ProjGrid, BOnrGrid})
        animals->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // A child of the form and not of the week area, so it stays in place when the weeks scroll
    // sideways.
    ProjScrollBar = new QScrollBar(Qt::Vertical, this);
    ProjScrollBar->setObjectName(QStringLiteral("ProjScrollBar"));

    PlatsPlusBtn = foldButton(this, "PlatsPlusBtn", QStringLiteral("+"));
    PlatsMinusBtn = foldButton(this, "PlatsMinusBtn", QStringLiteral("-"));
    SummaPlusBtn = foldButton(this, "SummaPlusBtn", QStringLiteral("+"));
    SummaMinusBtn = foldButton(this, "SummaMinusBtn", QStringLiteral("-"));
    // Has to come after the four week grids are created, because it sets the font on each of them.
    setWeekFonts();
}

// Builds the date panels and the legends from the pictures buildGrids has loaded; run before it,
// the event labels would get empty pictures. The panels are not placed here, only sized at the
// end, once their contents are known.
void TBelPlanForm::buildLegends()
{
    // The label is handed back through the reference to the member pointer, so the caller can name
    // it only after the call.
    auto datePanel = [this](const char *name, const QString &caption, QLabel *&value) {
        auto *panel = new QWidget(this);
        panel->setObjectName(QString::fromLatin1(name));
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(2, 1, 2, 1);
        column->setSpacing(0);
        column->addWidget(new QLabel(caption, panel));
        value = new QLabel(panel);
        column->addWidget(value);
        return panel;
    };
    BerDatumPanel = datePanel("BerDatumPanel", QStringLiteral("Beräknad:"), BerDatumLabel);
    BerDatumLabel->setObjectName(QStringLiteral("BerDatumLabel"));
    AktDatumPanel = datePanel("AktDatumPanel", QStringLiteral("Akt datum:"), AktDatumLabel);
    AktDatumLabel->setObjectName(QStringLiteral("AktDatumLabel"));

    HaendPanel = new QWidget(this);
    HaendPanel->setObjectName(QStringLiteral("HaendPanel"));
    auto *events = new QGridLayout(HaendPanel);
    events->setContentsMargins(2, 1, 2, 1);
    events->setHorizontalSpacing(3);
    events->setVerticalSpacing(0);
    events->addWidget(new QLabel(QStringLiteral("Verklig:"), HaendPanel), 0, 0, 1, 3);
    events->addWidget(new QLabel(QStringLiteral("Planerad:"), HaendPanel), 1, 0, 1, 3);
    // Real and planned picture of each event: entry, service, drying off, calving, exit.
    const int real[5] = {1, 2, 3, 4, 8};
    // The numbers index m_pictures and pair up by position with the real ones. Exit, at i = 4,
    // shows pictures 8 and 10 in layout row 6, as rows 0 and 1 hold the two headings.
    const int planned[5] = {9, 5, 6, 7, 10};
    const char *const texts[5] = {"= ingång", "= ins/bet", "= sinläggn.", "= kalvning", "= utgång"};
    for (int i = 0; i < 5; ++i) {
        auto *r = new QLabel(HaendPanel);
        r->setPixmap(m_pictures[size_t(real[i])]);
        auto *p = new QLabel(HaendPanel);
        p->setPixmap(m_pictures[size_t(planned[i])]);
        events->addWidget(r, 2 + i, 0);
        events->addWidget(p, 2 + i, 1);
        events->addWidget(new QLabel(QString::fromUtf8(texts[i]), HaendPanel), 2 + i, 2);
    }

    // The three states beside the lines of the box that show them.
    LegendPanel = new QWidget(this);
    LegendPanel->setObjectName(QStringLiteral("LegendPanel"));
    LegendPanel->setFixedHeight(28);
    PaintBox = new TBelStatusLegend(LegendPanel, m_colour);
    PaintBox->move(2, 2);
    const char *const states[3] = {"= Mjölk", "= Sinl.", "= Kviga"};
    const int lineY[3] = {3, 13, 22};
    QFont small = font();
    small.setPointSize(7);
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::fromUtf8(states[i]), LegendPanel);
        label->setFont(small);
        // The label needs its final size before the move, which uses its height.
        label->adjustSize();
        label->move(34, 2 + lineY[i] - label->height() / 2);
    }
    // A double click anywhere on the legend switches between colour and black and white.
    LegendPanel->installEventFilter(this);
    // Comes after the box and the labels are made, because findChildren returns only the children
    // that exist by then. A part added later would need the filter installed as well.
    for (QWidget *part : LegendPanel->findChildren<QWidget *>())
        part->installEventFilter(this);

    StarPanel = new QWidget(this);
    StarPanel->setObjectName(QStringLiteral("StarPanel"));
    auto *marks = new QGridLayout(StarPanel);
    marks->setContentsMargins(2, 1, 2, 1);
    marks->setVerticalSpacing(0);
    const char *const markTexts[3][2] = {{"A", "= Amko"}, {"*", "= Utslagna"}, {"+", "= Nytt djur"}};
    for (int i = 0; i < 3; ++i) {
        marks->addWidget(new QLabel(QString::fromLatin1(markTexts[i][0]), StarPanel), i, 0);
        marks->addWidget(new QLabel(QString::fromUtf8(markTexts[i][1]), StarPanel), i, 1);
    }
    // LegendPanel has no layout, so its width follows from where its children were put, while its
    // fixed height of 28 stays.
    for (QWidget *panel : {BerDatumPanel, AktDatumPanel, HaendPanel, LegendPanel, StarPanel})
        panel->adjustSize();
}

// Uses the smaller font in zoom mode, where a week column is 16 pixels wide instead of 30. It
// starts from the form's own font each time, so it can be called again after m_zoom changes. The
// caption and animal number grids keep their font.
void TBelPlanForm::setWeekFonts()
{
    QFont weekFont = font();
    weekFont.setPointSize(m_zoom ? 6 : 8);
    for (TBelGrid *grid : {AarManadGrid, PlatsGrid, SummaGrid, ProjGrid})
        grid->setFont(weekFont);
}

int TBelPlanForm::weekColumnWidth() const { return m_zoom ? ZoomWeekColumn : WeekColumn; }

QColor TBelPlanForm::weekColumnColor(int column) const
{
    // A current week of 0 means none is marked. Year and week are compared together, so the same
    // week number in another year stays plain.
    if (m_currentWeek != 0 && m_window.StartDate.isValid()
        && DateToYearWeek(m_window.StartDate.addDays(7 * column)) == m_currentWeek)
        return QColor(Qt::yellow);
    return palette().color(QPalette::Base);
}

// Draws one week of one animal. Status runs one entry ahead of Marks: Status[column] is the state
// before the week and Status[column + 1] the state after it, so Status must hold at least one
// entry more than Marks. Only the row and the mark are checked here; for column 0 the entries 0
// and 1 are read.
void TBelPlanForm::paintProjCell(QPainter &p, const QRect &cell, int row, int column) const
{
    if (size_t(row) >= m_rowWeeks.size())
        return;
    const TBelAnimalWeeks &weeks = m_rowWeeks[size_t(row)];
    if (size_t(column) >= weeks.Marks.size())
        return;
    const int mark = weeks.Marks[size_t(column)];
    // Half of the 20-pixel animal row, so the line meets the next week's line at the same height.
    const int y = cell.top() + 10;
    const TBelpStatus now = weeks.Status[size_t(column) + 1];
    // Mark 0 means no event and must return here, since picture 0 is the row marker and not an
    // event. The state is then the same line across the whole cell.
    if (mark == 0) {
        if (now != TBelpStatus::None) {
            p.setPen(statusPen(now, m_colour));
            p.drawLine(cell.left(), y, cell.right(), y);
        }
        return;
    }
    // The week of an event: the line of the state before it up to the middle, the state
    // after it from there, and the event's picture over both.
    const TBelpStatus before = weeks.Status[size_t(column)];
    // In a cell 30 pixels wide the change falls 15 pixels from the left edge. A state of None
    // leaves its half empty, as before an entry or after an exit.
    const int middle = cell.left() + cell.width() / 2;
    if (before != TBelpStatus::None) {
        p.setPen(statusPen(before, m_colour));
        p.drawLine(cell.left(), y, middle, y);
    }
    if (now != TBelpStatus::None) {
        p.setPen(statusPen(now, m_colour));
        p.drawLine(middle, y, cell.right(), y);
    }
    const QPixmap &picture = m_pictures[size_t(mark)];
    // Drawn last and centred on the point where the two lines meet, so the picture covers the
    // change.
    p.drawPixmap(middle - picture.width() / 2, y - picture.height() / 2, picture);
}

// Draws the marker or the number of the animal in a row. The row indexes m_rows, while
// paintProjCell uses m_rowWeeks, so both lists must hold the same animals in the same order.
void TBelPlanForm::paintAnimalCell(QPainter &p, const QRect &cell, int row, int column) const
{
    if (size_t(row) >= m_rows.size())
        return;
    if (column == 0) {
        // m_selectedRow counts from 1, so 0 matches no row and shows no marker.
        if (row + 1 == m_selectedRow) {
            const QPixmap &marker = m_pictures[0];
            p.drawPixmap(cell.left() + (cell.width() - marker.width()) / 2, cell.top() + (cell.height() - marker.height()) / 2,
                         marker);
        }
        return;
    }
    const TBelPlanAnimal &animal = m_rows[size_t(row)];
    const bool planned = !animal.Planned.isEmpty();
    p.setPen(planned ? QColor(Qt::red) : QColor(Qt::black));
    p.setFont(BOnrGrid->font());
    // A planned animal is shown in red with its own prefix and without the nurse cow and culled
    // marks; for the others those marks stand before the number, and empty ones add nothing.
    const QString text = planned ? animal.Planned + animal.Number : animal.NurseCow + animal.Culled + animal.Number;
    // Keeps the text 3 pixels away from the grid line on the right.
    p.drawText(cell.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
}

} // namespace Dravell
