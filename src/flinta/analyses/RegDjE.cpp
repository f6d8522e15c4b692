/*
 * Takes a date range, an area and a number of ewes, and either shows the animal units they give or
 * stores the range and the area in yr_dje. ChildActivate() fills the fields from the stored row.
 * Both buttons pass CheckInput() and then do their database work inside runCalculating(), which
 * turns an exception into an error box. Registering stores the fields as they stand and does not
 * calculate first. The two number fields are also checked during typing and on leaving, by the
 * same parser that later supplies their values.
 */
#include "RegDjE.h"

#include "AnalysControls.h"
#include "AnimalUnits.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "Errors.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "Scaler.h"
#include "SqliteDb.h"
#include "SwedishFormat.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <cmath>

namespace Flinta {

// Infinity and NaN are refused even if the parser accepts them, so callers can compare and divide
// without testing for them. Refused text gives 0 with ok false; ok may be null when the text has
// already been checked.
double EndastFloatValue(const QString &text, bool *ok)
{
    double value = 0;
    const bool converted = SwedishFormat::ParseNumber(text, value) && std::isfinite(value);
    if (ok)
        *ok = converted;
    return converted ? value : 0.0;
}

// Rounds by way of text, and the limit itself counts as reached. For example 1.40996 becomes
// "1.4100" and gives true, while 1.40994 becomes "1.4099" and gives false.
bool AnimalUnitsAboveLimit(double perHectare)
{
    // The colour follows the figure the user sees.
    return QString::number(perHectare, 'f', 4).toDouble() >= 1.41;
}

void UppdatDjE(const QSqlDatabase &herd, const QString &from, const QString &to, double area)
{
    // A row without band limits or factors gets the standard ones, which the calculation
    // has used for it.
    const TAnimalUnitFactors standard;
    // One list serves both statements, so the columns of the INSERT and the placeholders of the
    // UPDATE must keep this same order.
    const QVariantList values{from, to, area, standard.AgeA, standard.AgeB, standard.FactorA, standard.FactorB,
                              standard.FactorC};
    // The UPDATE has no WHERE and relies on the table holding a single row, which is why a row is
    // inserted only when the count is 0. COALESCE keeps an age limit or factor that is already
    // stored and fills in the standard value only where the column is NULL; dates and area are
    // always overwritten.
    const QVariant rows = SqliteDb::selectValue(herd, QStringLiteral("SELECT COUNT(*) FROM yr_dje"));
    if (rows.toInt() == 0)
        SqliteDb::exec(herd, QStringLiteral("INSERT INTO yr_dje (DAFROM, DATOM, AREAL, AALDER, BALDER, AFAKTOR, BFAKTOR,"
                                            " CFAKTOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       values);
    else
        SqliteDb::exec(herd, QStringLiteral("UPDATE yr_dje SET DAFROM = ?, DATOM = ?, AREAL = ?,"
                                            " AALDER = COALESCE(AALDER, ?), BALDER = COALESCE(BALDER, ?),"
                                            " AFAKTOR = COALESCE(AFAKTOR, ?), BFAKTOR = COALESCE(BFAKTOR, ?),"
                                            " CFAKTOR = COALESCE(CFAKTOR, ?)"),
                       values);
}

TRegDjeDlg::TRegDjeDlg(TMainForm &mainForm)
    : TMainChildForm(mainForm, QStringLiteral("Djurenhetsberäkning")), m_main(mainForm)
{
    setObjectName(QStringLiteral("RegDjeDlg"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    auto *heading = new QLabel(QStringLiteral("Djurenhetsberäkning"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);

    Dafrom = new TDateEdit(this);
    DaTom = new TDateEdit(this);
    areal = new QLineEdit(this);
    antack = new QLineEdit(this);
    Dafrom->setObjectName(QStringLiteral("Dafrom"));
    DaTom->setObjectName(QStringLiteral("DaTom"));
    areal->setObjectName(QStringLiteral("areal"));
    antack->setObjectName(QStringLiteral("antack"));
    areal->setMaxLength(8);
    antack->setMaxLength(8);
    auto *input = new QGridLayout;
    const struct {
        const char *caption;
        QWidget *field;
    } fields[] = {{"Fr o m datum", Dafrom}, {"T o m datum", DaTom}, {"Areal i Ha", areal}, {"Antal tackor", antack}};
    int row = 0;
    for (const auto &f : fields) {
        auto *label = new QLabel(QString::fromUtf8(f.caption), this);
        label->setBuddy(f.field);
        input->addWidget(label, row, 0);
        input->addWidget(f.field, row++, 1);
    }
    // The fields keep the width of a date; the rest of the row stays empty.
    input->setColumnStretch(2, 1);

    // These labels start empty and get their text in bbnCalcClick().
    const auto result = [this](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(80);
        return label;
    };
    lv0 = result("lv0");
    lv6 = result("lv6");
    lv24 = result("lv24");
    lvt = result("lvt");
    la0 = result("la0");
    la6 = result("la6");
    la24 = result("la24");
    lat = result("lat");
    Label5 = result("Label5");
    Label7 = result("Label7");
    // Without this the label paints no background of its own, and the red that bbnCalcClick() sets
    // in its palette would not show.
    Label7->setAutoFillBackground(true);
    auto *table = new QGridLayout;
    table->addWidget(new QLabel(QStringLiteral("Värde"), this), 0, 2, Qt::AlignRight);
    table->addWidget(new QLabel(QStringLiteral("Antal djur"), this), 0, 3, Qt::AlignRight);
    const struct {
        const char *caption, *factor;
        QLabel *value, *count;
    } rows[] = {{"0 - 6 månader", "* 0,0", lv0, la0},
                {"> 6 - 24 månader", "* 0,6", lv6, la6},
                {"> 24 månader", "* 1,0", lv24, la24},
                {"Antal tackor", "* 0,15", lvt, lat}};
    // Row 0 holds the column headings. The four lines take rows 1 to 4, which leaves row 5 for the
    // sum and row 6 for the units per hectare.
    row = 1;
    for (const auto &r : rows) {
        table->addWidget(new QLabel(QString::fromUtf8(r.caption), this), row, 0);
        table->addWidget(new QLabel(QString::fromUtf8(r.factor), this), row, 1);
        table->addWidget(r.value, row, 2);
        table->addWidget(r.count, row++, 3);
    }
    table->addWidget(new QLabel(QStringLiteral("Summa djurenheter"), this), row, 0, 1, 2);
    table->addWidget(Label5, row++, 2);
    table->addWidget(new QLabel(QStringLiteral("Djurenheter/Ha"), this), row, 0, 1, 2);
    table->addWidget(Label7, row++, 2);
    table->setColumnStretch(4, 1);
    auto *note = new QLabel(QStringLiteral("OBS! Varje djur kan förekomma i\nflera grupper vid beräkning på \ndatumintervall!"),
                            this);

    bbnCalc = new QPushButton(QStringLiteral("&Beräkna"), this);
    bbnRegister = new QPushButton(QStringLiteral("&Registrera"), this);
    bbnRegister->setToolTip(QStringLiteral("Registrera uppgifter"));
    bbnClose = new QPushButton(QStringLiteral("&Stäng"), this);
    bbnClose->setToolTip(QStringLiteral("Stänger bilden"));
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    bbnCalc->setObjectName(QStringLiteral("bbnCalc"));
    bbnRegister->setObjectName(QStringLiteral("bbnRegister"));
    bbnClose->setObjectName(QStringLiteral("bbnClose"));
    bbnHelp->setObjectName(QStringLiteral("bbnHelp"));

    pnlCalc = new QWidget(this);
    pnlCalc->setObjectName(QStringLiteral("pnlCalc"));
    ProgressBar1 = new QProgressBar(pnlCalc);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    auto *calcLayout = new QGridLayout(pnlCalc);
    calcLayout->addWidget(new QLabel(QStringLiteral("Beräkning pågår"), pnlCalc), 0, 0, 1, 3);
    calcLayout->addWidget(new QLabel(QStringLiteral("0 %"), pnlCalc), 1, 0, Qt::AlignLeft);
    calcLayout->addWidget(new QLabel(QStringLiteral("50 %"), pnlCalc), 1, 1, Qt::AlignHCenter);
    calcLayout->addWidget(new QLabel(QStringLiteral("100 %"), pnlCalc), 1, 2, Qt::AlignRight);
    calcLayout->addWidget(ProgressBar1, 2, 0, 1, 3);
    pnlCalc->hide();

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bbnCalc, bbnRegister, bbnClose, bbnHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(input);
    layout->addLayout(table);
    layout->addWidget(note);
    layout->addWidget(pnlCalc);
    layout->addLayout(buttons);
    layout->addStretch();

    for (QLineEdit *field : {areal, antack}) {
        field->installEventFilter(this);
        // textEdited comes from the user's typing and not from setText(), so filling the fields
        // from code does not start a check.
        connect(field, &QLineEdit::textEdited, this, [this, field] { EndastFloat(field); });
    }
    // Scaling only when the settings ask for it, to their percentage.
    auto *scaler = new TScaler(this);
    scaler->OnScale = ScalerSettingsHandler(
        TScalerSettings{mainForm.Settings().ScalerActive, mainForm.Settings().ScalerPercent});
    scaler->Loaded();

    connect(bbnCalc, &QPushButton::clicked, this, &TRegDjeDlg::bbnCalcClick);
    connect(bbnRegister, &QPushButton::clicked, this, &TRegDjeDlg::bbnRegisterClick);
    connect(bbnClose, &QPushButton::clicked, this, [this] { CloseAnalysisWindow(this); });
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
}

TRegDjeDlg::~TRegDjeDlg() = default;

int TRegDjeDlg::Kind() const { return ckRegDjeDlg; }

// A stored row replaces the range and the area in the fields on each call. The number of ewes is
// not kept in the database, so that field is left alone.
void TRegDjeDlg::ChildActivate(QObject *sender)
{
    TMainChildForm::ChildActivate(sender);
    m_main.FindEnabled = true;
    m_main.UpdateMenuItems();
    try {
        QSqlQuery q(m_main.Settings().Db().HerdConnection());
        // A query that fails or finds no row leaves the fields as they are, without a message; the
        // catch below is for exceptions.
        if (q.exec(QStringLiteral("SELECT DAFROM, DATOM, AREAL FROM yr_dje LIMIT 1")) && q.next()) {
            // Ten characters are the date part: "2024-05-01T00:00:00" becomes "2024-05-01".
            Dafrom->setText(q.value(0).toString().left(10));
            DaTom->setText(q.value(1).toString().left(10));
            Dafrom->ApplyText();
            DaTom->ApplyText();
            // A NULL area gives an empty field and not 0, so CheckInput() will ask for it.
            areal->setText(q.value(2).isNull() ? QString() : SwedishFormat::NumberTrimmed(q.value(2).toDouble(), 4));
        }
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

void TRegDjeDlg::closeEvent(QCloseEvent *event)
{
    m_main.SetNavigatorSource(nullptr);
    m_main.FindIncremental = false;
    TMainChildForm::closeEvent(event);
}

// Checks a number field when the user leaves it; for a bad number InputError() moves the focus
// back to the field. The event is passed on to the base class and not swallowed, so the line edit
// still handles its own loss of focus.
bool TRegDjeDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == areal || watched == antack)) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A message box taking the focus is no leaving of the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EndastFloat(static_cast<QLineEdit *>(watched));
    }
    return TMainChildForm::eventFilter(watched, event);
}

// The field may be null, in which case the message is shown and the focus stays where it is.
void TRegDjeDlg::InputError(QWidget *field, const QString &message)
{
    m_main.ShowErrors();
    m_main.MarkError(nullptr, nullptr, message);
    if (field)
        field->setFocus();
}

// Empty text passes here, because this also runs while the user is still typing. Whether a field
// must be filled in is decided by CheckInput().
bool TRegDjeDlg::EndastFloat(QLineEdit *field)
{
    const QString text = field->text().trimmed();
    bool ok = true;
    if (!text.isEmpty())
        EndastFloatValue(text, &ok);
    if (!ok)
        InputError(field, QStringLiteral("Ej numeriskt värde!"));
    return ok;
}

// Stops at the first failure, so the user gets one message at a time with the focus in the field
// concerned.
bool TRegDjeDlg::CheckInput()
{
    const QString from = Dafrom->text().trimmed(), to = DaTom->text().trimmed();
    if (from.isEmpty()) {
        InputError(Dafrom, QStringLiteral("From datum måste anges"));
        return false;
    }
    if (to.isEmpty()) {
        InputError(DaTom, QStringLiteral("Tom datum måste anges"));
        return false;
    }
    // Compared as text, which gives the order of the dates as long as both are written year,
    // month, day with leading zeros: "2024-02-01" sorts before "2024-10-01". Equal dates pass and
    // mean a single day.
    if (from > to) {
        InputError(Dafrom, QStringLiteral("From datum får ej vara större än tom datum"));
        return false;
    }
    if (areal->text().trimmed().isEmpty()) {
        InputError(areal, QStringLiteral("Areal måste anges"));
        return false;
    }
    bool ok = false;
    const double area = EndastFloatValue(areal->text(), &ok);
    if (!ok) {
        InputError(areal, QStringLiteral("Ej numeriskt värde!"));
        return false;
    }
    // The units are divided by the area.
    if (area <= 0) {
        InputError(areal, QStringLiteral("Arealen måste vara större än 0"));
        return false;
    }
    // The number of ewes may be empty, unlike the area; only text that is not a number stops here.
    if (!EndastFloat(antack))
        return false;
    return true;
}

// Fills in two defaults before the check: no ewes become 0, and an empty end date becomes the
// start date, giving a range of one day. This has to come first, since CheckInput() refuses an
// empty end date. bbnRegisterClick() fills in nothing, so the end date must be typed there.
void TRegDjeDlg::bbnCalcClick()
{
    if (antack->text().trimmed().isEmpty())
        antack->setText(QStringLiteral("0"));
    if (DaTom->text().trimmed().isEmpty()) {
        DaTom->setText(Dafrom->text());
        DaTom->ApplyText();
    }
    if (!CheckInput())
        return;
    // CheckInput() has compared the dates only as text. Parsing them is what refuses a day that
    // does not exist, such as 2024-02-30.
    const QDate from = QDate::fromString(Dafrom->text().trimmed(), Qt::ISODate);
    const QDate to = QDate::fromString(DaTom->text().trimmed(), Qt::ISODate);
    if (!from.isValid() || !to.isValid()) {
        InputError(from.isValid() ? static_cast<QWidget *>(DaTom) : Dafrom, QStringLiteral("Felaktigt datum"));
        return;
    }
    runCalculating([&] {
        // The labels are set after the calculation has returned, so if it throws they keep the
        // figures of the previous run. The number texts need no ok flag here, since CheckInput()
        // has accepted them.
        const TAnimalUnits units = CalcAnimalUnits(m_main.Settings().Db().HerdConnection(), from, to,
                                                   EndastFloatValue(areal->text(), nullptr),
                                                   EndastFloatValue(antack->text(), nullptr), ProgressBar1);
        const auto fixed = [](double v) { return SwedishFormat::Number(v, 4); };
        lv0->setText(fixed(units.UnitsA));
        lv6->setText(fixed(units.UnitsB));
        lv24->setText(fixed(units.UnitsC));
        lvt->setText(fixed(units.EweUnits));
        Label5->setText(fixed(units.Total));
        Label7->setText(fixed(units.PerHectare));
        la0->setText(QString::number(units.AnimalsA));
        la6->setText(QString::number(units.AnimalsB));
        la24->setText(QString::number(units.AnimalsC));
        lat->setText(QString::number(units.Ewes));
        // The colour is set in both cases, so that a red left by an earlier calculation goes away
        // when the new figure is below the limit.
        QPalette palette = Label7->palette();
        palette.setColor(QPalette::Window, AnimalUnitsAboveLimit(units.PerHectare) ? QColor(Qt::red)
                                                                                 : palette.color(QPalette::Button));
        Label7->setPalette(palette);
    }, true);
}

// The work runs in the calling thread, and the result tells the caller whether it may go on. The
// cursor and the panel are put back on both the normal path and the path of a std::exception.
bool TRegDjeDlg::runCalculating(const std::function<void()> &work, bool repaintNow)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pnlCalc->show();
    // repaint() draws immediately. Without it the panel would wait for the event loop, which does
    // not run until the work is finished.
    if (repaintNow)
        repaint();
    try {
        work();
    } catch (const std::exception &error) {
        // The panel and the wait cursor go away before the box opens, so the user answers it with
        // the normal cursor.
        pnlCalc->hide();
        QApplication::restoreOverrideCursor();
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return false;
    }
    pnlCalc->hide();
    if (repaintNow)
        repaint();
    QApplication::restoreOverrideCursor();
    return true;
}

// Saves and then closes the window. When the check or the write fails, the window stays open with
// the input intact, and the registered message is not shown.
void TRegDjeDlg::bbnRegisterClick()
{
    m_main.ShowChecking();
    if (!CheckInput())
        return;
    const bool registered = runCalculating(
        [this] {
            // Range and area are what is stored; the number of ewes is checked along with the rest
            // but not passed on.
            UppdatDjE(m_main.Settings().Db().HerdConnection(), Dafrom->text().trimmed(), DaTom->text().trimmed(),
                      EndastFloatValue(areal->text(), nullptr));
        },
        false);
    if (!registered)
        return;
    m_main.ShowRegistered();
    // Comes last, since nothing more should be done with the window once it has been told to
    // close.
    CloseAnalysisWindow(this);
}

} // namespace Flinta
