/*
 * Builds a read-only window of figures in one pass of the constructor. Named boxes are laid out
 * first, then the grid of test days is filled from the herd connection, and last the figures and
 * texts of ReadBesPmResults are put into the boxes by name. The names are the only link between
 * layout and data, so a name has to be spelled alike here and in BespmData.cpp. Nothing is read
 * again later: newer data shows when the dialog is built anew.
 */
#include "Bespm.h"

#include "BespmData.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Dravell {

namespace {

// The texts hold å, ä and ö as UTF-8 bytes; reading them as Latin-1 would show two wrong
// characters for each such letter.
QLabel *bespmLabel(const char *text, QWidget *parent) { return new QLabel(QString::fromUtf8(text), parent); }

} // namespace

// Makes a box and registers it in m_boxes, where Box finds it later. The name must be unique: a
// second box of the same name would take the place of the first in the map, and the first would
// then never be filled.
QLineEdit *TBesPmDlg::box(const QString &name, int width)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // Keeps the Tab key from stopping at the many boxes, so it moves between the grid and the
    // buttons.
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(width);
    m_boxes.insert(name, edit);
    return edit;
}

TBesPmDlg::TBesPmDlg(TGlobals &globals, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BesPmDlg"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Help::BindF1(this, HelpContext);

    // The yields.
    auto *yields = new QGroupBox(this);
    auto *y = new QGridLayout(yields);
    const char *heads[7] = {"Mjölk, kg:", "Fett:", "Protein:", "ECM, kg:", "Okorr celler:", "Dagar:", "Medelkoantal:"};
    const char *columns[7] = {"Mjk", "Fett", "Prot", "Ecm", "Celler", "Dagar", "Medelko"};
    // Row 0 holds the headings and column 0 the row titles, hence the + 1 on both indexes below.
    for (int c = 0; c < 7; ++c)
        y->addWidget(bespmLabel(heads[c], yields), 0, c + 1);
    const std::pair<const char *, const char *> rows[4] = {{"Sen12", "Senaste 12 månader:"},
                                                           {"Foreg12", "Föregående 12 månader:"},
                                                           {"Hittills", "Hittills under kontrollåret:"},
                                                           {"ForegHittills", "Hittills under föreg kontrollår:"}};
    for (int r = 0; r < 4; ++r) {
        y->addWidget(bespmLabel(rows[r].second, yields), r + 1, 0);
        for (int c = 0; c < 7; ++c) {
            // Leaves out the cells that have no figure: days and mean cow number for the two
            // 12-month rows, cells for the two control-year rows, and mean cow number for the
            // previous control year. That makes 5 + 5 + 6 + 5 = 21 boxes, the same set that
            // ReadBesPmResults can fill.
            if ((r < 2 && c >= 5) || (r >= 2 && c == 4) || (r == 3 && c == 6))
                continue;
            // Row 0 with column 3, for example, becomes "Sen12.Ecm" and stands at grid row 1,
            // column 4.
            y->addWidget(box(QString::fromLatin1(rows[r].first) + u'.' + QString::fromLatin1(columns[c])), r + 1, c + 1);
        }
    }

    // Inseminations and calvings.
    auto *ins = new QGroupBox(QStringLiteral("Inseminationer"), this);
    auto *i = new QGridLayout(ins);
    i->addWidget(bespmLabel("Sen 3 mån, totalt antal:", ins), 0, 0);
    i->addWidget(box(QStringLiteral("Ins.Totalt")), 0, 1);
    i->addWidget(bespmLabel("Därav icke omlöpare inom 28 d:", ins), 1, 0);
    i->addWidget(box(QStringLiteral("Ins.EjOmAntal")), 1, 1);
    i->addWidget(bespmLabel("antal", ins), 1, 2);
    i->addWidget(box(QStringLiteral("Ins.EjOmPc")), 1, 3);
    i->addWidget(bespmLabel("%", ins), 1, 4);
    i->addWidget(bespmLabel("för %", ins), 1, 5);
    i->addWidget(box(QStringLiteral("Ins.For")), 1, 6);
    i->addWidget(bespmLabel("Sen 12 mån", ins), 2, 0);
    i->addWidget(bespmLabel("Ant djur:", ins), 2, 1);
    i->addWidget(box(QStringLiteral("Ins.AntDjur")), 2, 2);
    i->addWidget(bespmLabel("Per djur:", ins), 2, 3);
    i->addWidget(box(QStringLiteral("Ins.PerDjur")), 2, 4);

    auto *calvings = new QGroupBox(QStringLiteral("Antal kalvningar"), this);
    auto *k = new QGridLayout(calvings);
    k->setHorizontalSpacing(2);
    k->addWidget(bespmLabel("Senaste året:", calvings), 1, 0);
    k->addWidget(bespmLabel("Kommande:", calvings), 2, 0);
    // m is both the number in the box name and the grid column, so the month initial, the past
    // count and the coming count of one m stand above each other.
    for (int m = 1; m <= 12; ++m) {
        // The heading is a box and not a label because its letter depends on the latest test and
        // arrives with the texts.
        QLineEdit *head = box(QStringLiteral("Kalv.Man%1").arg(m), 28);
        head->setAlignment(Qt::AlignCenter);
        k->addWidget(head, 0, m);
        k->addWidget(box(QStringLiteral("Kalv.Sen%1").arg(m), 28), 1, m);
        k->addWidget(box(QStringLiteral("Kalv.Kom%1").arg(m), 28), 2, m);
    }

    auto *delivery = new QGroupBox(QStringLiteral("Leveransindex"), this);
    auto *d = new QGridLayout(delivery);
    const char *deliveryHeads[4] = {"Mån:", "ECM, kg:", "Mjölk, kg:", "Avv fett%:"};
    const char *deliveryBoxes[4] = {"Lev.Man", "Lev.Ecm", "Lev.Mjk", "Lev.AvvFett"};
    d->addWidget(bespmLabel("3M", delivery), 1, 0);
    d->addWidget(bespmLabel("12M", delivery), 2, 0);
    // The suffix picks the row: "Lev.Ecm3" stands beside 3M and "Lev.Ecm12" beside 12M.
    for (int c = 0; c < 4; ++c) {
        d->addWidget(bespmLabel(c == 0 ? "Mån:" : deliveryHeads[c], delivery), 0, c + 1);
        d->addWidget(box(QString::fromLatin1(deliveryBoxes[c]) + QStringLiteral("3")), 1, c + 1);
        d->addWidget(box(QString::fromLatin1(deliveryBoxes[c]) + QStringLiteral("12")), 2, c + 1);
    }
    d->addWidget(bespmLabel("T o m:", delivery), 3, 1);

    auto *urea = new QGroupBox(QStringLiteral("Ureahalt, medeltal vid senaste provning"), this);
    auto *u = new QGridLayout(urea);
    const char *classes[4] = {"Alla", "1-50", "51-110", "111-"};
    const char *classKeys[4] = {"All", "1", "2", "3"};
    // A class takes two grid columns, value and count: c = 2 gives columns 5 and 6, with the class
    // title spanning both.
    for (int c = 0; c < 4; ++c) {
        u->addWidget(bespmLabel(classes[c], urea), 0, 1 + c * 2, 1, 2, Qt::AlignCenter);
        u->addWidget(bespmLabel("mmol/l", urea), 1, 1 + c * 2);
        u->addWidget(bespmLabel("antal", urea), 1, 2 + c * 2);
    }
    const std::pair<const char *, const char *> groups[2] = {{"Fk", "Förstakalvare:"}, {"Ko", "Äldre kor:"}};
    for (int g = 0; g < 2; ++g) {
        u->addWidget(bespmLabel(groups[g].second, urea), 2 + g, 0);
        for (int c = 0; c < 4; ++c) {
            // Gives names such as "Urea.Fk2.mmol"; the class keys must match those used when the
            // urea is read.
            const QString p = QStringLiteral("Urea.") + QString::fromLatin1(groups[g].first) + QString::fromLatin1(classKeys[c]);
            u->addWidget(box(p + QStringLiteral(".mmol"), 40), 2 + g, 1 + c * 2);
            u->addWidget(box(p + QStringLiteral(".antal"), 40), 2 + g, 2 + c * 2);
        }
    }

    // The test days.
    const QStringList titles = BesPmGridTitles();
    wwDBGrid1 = new QTableWidget(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setColumnCount(int(titles.size()));
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGrid1->verticalHeader()->hide();
    for (int c = 0; c < titles.size(); ++c) {
        // Works on a copy, since the title list is const and replace changes the string in place.
        auto *title = new QTableWidgetItem(QString(titles[c]).replace(u'~', u'\n'));
        // A title takes its column's alignment: the numbers right, the date left.
        title->setTextAlignment(c == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        wwDBGrid1->setHorizontalHeaderItem(c, title);
    }
    const QSqlDatabase herd = globals.Db().HerdConnection();
    const std::vector<QStringList> lines = ReadBesPmGrid(herd);
    // The rows must exist before the cells are set, because setItem does not insert an item
    // outside the table.
    wwDBGrid1->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r)
        for (int c = 0; c < lines[size_t(r)].size(); ++c) {
            auto *item = new QTableWidgetItem(lines[size_t(r)][c]);
            item->setTextAlignment(c == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            wwDBGrid1->setItem(r, c, item);
        }
    // Comes after the filling so that the widths fit both titles and values.
    wwDBGrid1->resizeColumnsToContents();
    wwDBGrid1->setMinimumHeight(160);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    // Enter closes the window through OK; the help button gives up auto default so that it does
    // not take over that role when focused.
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setAutoDefault(false);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(HelpBtn);

    auto *middle = new QHBoxLayout;
    middle->addWidget(ins);
    middle->addWidget(delivery);
    auto *lower = new QHBoxLayout;
    lower->addWidget(calvings);
    lower->addWidget(urea);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(yields);
    layout->addLayout(middle);
    layout->addLayout(lower);
    // The stretch of 1 gives the grid the spare height when the window grows.
    layout->addWidget(wwDBGrid1, 1);
    layout->addLayout(buttons);

    // Must come after the boxes are built, since the loops below look them up by name.
    const TBesPmResults results = ReadBesPmResults(herd, globals.LatestTestNo, globals.MonthNames);
    // Box yields null for an unknown name and this loop passes the result straight on, so a figure
    // added to ReadBesPmResults needs its box above. A figure missing from the map leaves its box
    // as created, blank.
    for (const auto &[name, figure] : results.Figures)
        SetFloatEditText(Box(name), quint8(figure.Decimals), float(figure.Value));
    for (const auto &[name, text] : results.Texts)
        if (QLineEdit *edit = Box(name))
            edit->setText(text);
    resize(QSize(980, 660));
}

} // namespace Dravell
