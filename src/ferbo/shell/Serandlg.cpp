/*
 * Lets the user edit the start numbers for calves and writes them to the herd's header row. The
 * constructor closes the data module's table and loads the row; OK passes through done, which
 * checks the entry, stores it and reopens the table. The checks are a free function that gets its
 * database lookup as a callback, so they need no dialog. Each way out, including a failed
 * constructor, ends in reopenDataModuleTable, which acts only once.
 */
#include "Serandlg.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "FerboData.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "SqliteDb.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace Ferbo {

namespace {
const QString kTakenByAnimal = QStringLiteral("Nummerserien är upptagen. Djur med detta öronnummer finns!");

// Two series are the same number when both read as the same whole number, else when
// their texts are equal.
bool sameSeries(const QString &a, const QString &b)
{
    bool okA = false, okB = false;
    const int na = a.trimmed().toInt(&okA);
    const int nb = b.trimmed().toInt(&okB);
    // "007" and "7" count as the same series, since both read as 7. If either text is no whole
    // number, the trimmed texts decide.
    if (okA && okB) return na == nb;
    return a.trimmed() == b.trimmed();
}

// A text that is no whole number, an empty one included, becomes a null value, so an unused heifer
// series is stored as NULL.
QVariant seriesValue(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? QVariant(number) : QVariant();
}
} // namespace

bool SeriesTaken(const QSqlDatabase &herd, const QString &number, const QString &sex)
{
    bool ok = false;
    const int value = number.trimmed().toInt(&ok);
    const QVariant bound = ok ? QVariant(value) : QVariant(number);
    QString sql = QStringLiteral("SELECT COUNT(idbonr) FROM yr_harst WHERE idbonr = ?");
    QVariantList values{bound};
    // The values must stand in the order of the question marks: the number first, then the sex if
    // that condition is added.
    if (!sex.isEmpty()) {
        sql += QStringLiteral(" AND kdkoen = ?");
        values << sex;
    }
    return SqliteDb::selectValue(herd, sql, values).toInt() > 0;
}

// The order of the checks decides which message the user sees: missing numbers first, then equal
// series, and last the register lookups, which run only when the entry itself holds together.
TSeriesCheck CheckSeries(const TSeriesEntry &entry,
                         const std::function<bool(const QString &number, const QString &sex)> &taken)
{
    const QString missing = QStringLiteral("Nummer måste anges!");
    if (entry.Bulls.trimmed().isEmpty()) return {missing, 1};
    if (entry.Separate && entry.Heifers.trimmed().isEmpty()) return {missing, 2};
    // The bull text is known to be filled here, so an empty heifer text can never match it.
    if (sameSeries(entry.Bulls, entry.Heifers))
        return {QStringLiteral("Nummerserien är upptagen. Samma nummer för båda könen!"), 1};
    // A common series must be free among all animals, a separate one only among its own sex. If a
    // heifer has number 12, a common series 12 is refused, while a separate bull series 12 passes
    // this check.
    if (taken(entry.Bulls, entry.Separate ? QStringLiteral("1") : QString())) return {kTakenByAnimal, 1};
    if (!entry.Heifers.trimmed().isEmpty() && taken(entry.Heifers, QStringLiteral("2"))) return {kTakenByAnimal, 2};
    return {};
}

TSerieDlg::TSerieDlg(TDbGlobals &db, TDataModule1 *data, QWidget *parent) : QDialog(parent), m_db(db), m_data(data)
{
    setObjectName(QStringLiteral("SerieDlg"));
    setWindowTitle(QStringLiteral("Nummerserier"));
    Help::BindF1(this, HelpContext);

    auto *intro = new QLabel(QStringLiteral("Ange vilka nummerserier som kalvarna ska börja på."), this);
    lblSerie1 = new QLabel(this);
    lblSerie2 = new QLabel(QStringLiteral("&Kvigor:"), this);
    dbeSerie1 = new QLineEdit(this);
    dbeSerie1->setObjectName(QStringLiteral("dbeSerie1"));
    dbeSerie2 = new QLineEdit(this);
    dbeSerie2->setObjectName(QStringLiteral("dbeSerie2"));
    for (QLineEdit *edit : {dbeSerie1, dbeSerie2}) {
        edit->setMaxLength(4);
        // The validator lets the field stand empty, so the check for a missing number has to be
        // made on OK.
        edit->setValidator(new QIntValidator(0, 9999, edit));
    }
    lblSerie1->setBuddy(dbeSerie1);
    lblSerie2->setBuddy(dbeSerie2);
    CheckBox1 = new QCheckBox(QStringLiteral("&Skilda serier för tjurar och kvigor"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    auto *grid = new QGridLayout;
    grid->addWidget(lblSerie1, 0, 0);
    grid->addWidget(dbeSerie1, 0, 1);
    grid->addWidget(lblSerie2, 1, 0);
    grid->addWidget(dbeSerie2, 1, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Hjälp"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { Help::Context(HelpContext); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addWidget(CheckBox1);
    layout->addWidget(buttons);

    // The dialog reads the header itself; the data module's copy would hold the old values.
    if (m_data) m_data->uteBesJourn.close();
    try {
        const QSqlDatabase herd = m_db.HerdConnection();
        QSqlQuery query(herd);
        query.prepare(QStringLiteral("SELECT IDSONRT, IDSONRK, KDSONR FROM yr_besjourn LIMIT 1"));
        // Without a header row the edits stay empty and the box unticked; store then inserts the
        // row.
        if (query.exec() && query.next()) {
            dbeSerie1->setText(query.value(0).isNull() ? QString() : query.value(0).toString());
            dbeSerie2->setText(query.value(1).isNull() ? QString() : query.value(1).toString());
            CheckBox1->setChecked(query.value(2).toBool());
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the table must be
        // reopened here.
        reopenDataModuleTable();
        throw;
    }
    connect(CheckBox1, &QCheckBox::toggled, this, &TSerieDlg::ShowSeriesFields);
    // The signal is connected after the box was set from the header, so the first layout needs
    // this direct call.
    ShowSeriesFields();
}

// Covers a dialog destroyed without passing through done; after a normal close the call does
// nothing.
TSerieDlg::~TSerieDlg() { reopenDataModuleTable(); }

void TSerieDlg::ShowSeriesFields()
{
    const bool separate = CheckBox1->isChecked();
    lblSerie1->setText(separate ? QStringLiteral("&Tjurar:") : QStringLiteral("S&amtliga:"));
    lblSerie2->setVisible(separate);
    dbeSerie2->setVisible(separate);
}

void TSerieDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ShowSeriesFields();
    // The hint is used only with separate series; with a common one the focus is left to Qt.
    if (CheckBox1->isChecked()) {
        if (FocusHint == 1) dbeSerie1->setFocus();
        if (FocusHint == 2) dbeSerie2->setFocus();
    }
}

bool TSerieDlg::FormCloseQuery()
{
    const QSqlDatabase herd = m_db.HerdConnection();
    const TSeriesCheck check = CheckSeries({dbeSerie1->text(), dbeSerie2->text(), CheckBox1->isChecked()},
                                           [&herd](const QString &number, const QString &sex) {
                                               return SeriesTaken(herd, number, sex);
                                           });
    if (check.Message.isEmpty()) return true;
    ShowMessageBox(check.Message, mtInformation, mbOK);
    (check.Focus == 2 ? dbeSerie2 : dbeSerie1)->setFocus();
    return false;
}

// Both accept and reject end here. Returning before QDialog::done keeps the dialog open, with the
// module's table still closed and the typed text intact; only OK runs the checks and the store.
void TSerieDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        try {
            if (!FormCloseQuery()) return;
            store();
        } catch (const std::exception &error) {
            ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
            return;
        }
    }
    // Comes after store, so that the data module reads the new values.
    reopenDataModuleTable();
    QDialog::done(result);
}

void TSerieDlg::store()
{
    const QSqlDatabase herd = m_db.HerdConnection();
    // One list serves both statements, so INSERT and UPDATE must name the three columns in this
    // same order.
    const QVariantList values{seriesValue(dbeSerie1->text()), seriesValue(dbeSerie2->text()), CheckBox1->isChecked()};
    RunInSqlTransaction(herd, [&] {
        // The count and the write share one transaction. The UPDATE has no WHERE clause, as the
        // table is treated as holding a single header row.
        if (SqliteDb::selectValue(herd, QStringLiteral("SELECT COUNT(*) FROM yr_besjourn")).toInt() == 0)
            SqliteDb::exec(herd, QStringLiteral("INSERT INTO yr_besjourn (IDSONRT, IDSONRK, KDSONR) VALUES (?, ?, ?)"),
                           values);
        else
            SqliteDb::exec(herd, QStringLiteral("UPDATE yr_besjourn SET IDSONRT = ?, IDSONRK = ?, KDSONR = ?"), values);
    });
}

void TSerieDlg::reopenDataModuleTable()
{
    if (m_closed) return;
    // Set before the attempt, so a reopening that fails is not tried again by the destructor. The
    // flag says that the reopening has been dealt with, not that the table is closed.
    m_closed = true;
    if (!m_data) return;
    try {
        m_data->uteBesJourn.setConnection(m_db.HerdConnection());
        m_data->uteBesJourn.open();
    } catch (...) {
        // The data module opens its tables again with the next herd or refresh.
    }
}

int ShowMissingSeriesDialog(TDbGlobals &db, TDataModule1 *data, int focusHint, QWidget *parent)
{
    TSerieDlg dialog(db, data, parent);
    // Must be set before exec, because showEvent reads the hint.
    dialog.FocusHint = focusHint;
    dialog.setWindowTitle(QStringLiteral("Nummerserier saknas"));
    return dialog.exec();
}

} // namespace Ferbo
