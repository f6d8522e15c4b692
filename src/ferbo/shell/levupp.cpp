/*
 * Shows the herd's suppliers and receivers as a grid beside a set of edits, both working on one
 * table data set. Typing writes straight into the current row, and the pending change is stored
 * when the row is left, before adding or deleting, and on closing. Two signal handlers keep the
 * grid's current row and the table's record in step, and showCurrent then refills the edits. The
 * database errors of the buttons and of closing are shown as messages.
 */
#include "levupp.h"

#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "SqliteDb.h"
#include "nylev.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Ferbo {

namespace {
// One edit of the form: the table field it shows, its label and the longest text it accepts. The
// field name also makes the object name, as in "dbeNAMN".
struct LevppnField {
    const char *field, *label;
    int maxLength;
};
const LevppnField kLevppnFields[] = {
    {"SEFILL", "Produktionsplatsnummer:", 14}, {"NAMN", "Namn:", 30},           {"ADRESS", "Adress:", 30},
    {"POSTNR", "Postnummer:", 6},             {"POSTADR", "Postadress:", 17}, {"TELNR1", "Telefonnummer 1:", 12},
    {"TELNR2", "Telefonnummer 2:", 12},       {"FAX", "Fax:", 12},
};

// Rounds to a whole number before writing it out, so a value held as 123456.0 gives "123456"
// without decimals or exponent. A null gives an empty text.
QString ppnText(const QVariant &ppn) { return ppn.isNull() ? QString() : QString::number(qRound64(ppn.toDouble())); }
} // namespace

TLevppnDlg::TLevppnDlg(TDbGlobals &db, QWidget *parent) : QDialog(parent), m_db(db), m_table(std::make_unique<TableDataSet>())
{
    setObjectName(QStringLiteral("LevppnDlg"));
    setWindowTitle(QStringLiteral("Leverantörer/mottagare"));
    Help::BindF1(this, HelpContext);

    m_table->setTableName(QStringLiteral("yr_levppn"));
    m_table->setConnection(db.HerdConnection());
    m_table->addCalculatedField(QStringLiteral("SEFILL"), FieldType::Text);
    // SEFILL is computed from PPN for display, so the number 123456 shows as "SE-123456".
    m_table->OnCalcFields = [](DataSet &t) {
        t.setValue(QStringLiteral("SEFILL"), QStringLiteral("SE-") + ppnText(t.value(QStringLiteral("PPN"))));
    };
    m_table->open();
    db.SetIndex(*m_table, QStringLiteral("PPN"));
    m_table->first();

    m_model = std::make_unique<DataSetModel>(m_table.get());
    m_model->setColumns({QStringLiteral("SEFILL"), QStringLiteral("NAMN")});
    m_model->setDisplayLabel(QStringLiteral("SEFILL"), QStringLiteral("Produktionsplatsnummer"));
    m_model->setDisplayLabel(QStringLiteral("NAMN"), QStringLiteral("Namn"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
    m_grid->setModel(m_model.get());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const int digit = m_grid->fontMetrics().horizontalAdvance(u'0');
    m_grid->setColumnWidth(0, 14 * digit + 8);
    m_grid->setColumnWidth(1, 26 * digit + 8);

    auto *form = new QFormLayout;
    for (const LevppnField &f : kLevppnFields) {
        auto *edit = new QLineEdit(this);
        const QString field = QLatin1String(f.field);
        edit->setObjectName(QStringLiteral("dbe") + field);
        edit->setMaxLength(f.maxLength);
        form->addRow(QString::fromUtf8(f.label), edit);
        m_edits << qMakePair(field, edit);
        // The computed number is shown but never typed, so its edit is disabled and gets no write
        // handler.
        if (field == QLatin1String("SEFILL")) {
            edit->setEnabled(false);
            continue;
        }
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            // Filling the edits from the table must not count as typing, and without a row there
            // is nothing to write to.
            if (m_loading || m_table->isEmpty()) return;
            // The first keystroke puts the row in edit state; later ones continue the same edit
            // until it is stored.
            if (m_table->state() == DataSetState::Browse) m_table->edit();
            // A cleared edit is stored as null, not as an empty text.
            m_table->setValue(field, text.isEmpty() ? QVariant() : QVariant(text));
        });
    }

    auto *newBtn = new QPushButton(QStringLiteral("&Ny..."), this);
    newBtn->setObjectName(QStringLiteral("NewLevBtn"));
    auto *deleteBtn = new QPushButton(QStringLiteral("&Ta bort"), this);
    deleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
    auto *closeBtn = new QPushButton(QStringLiteral("&Stäng"), this);
    auto *helpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    connect(newBtn, &QPushButton::clicked, this, &TLevppnDlg::NewLevBtnClick);
    connect(deleteBtn, &QPushButton::clicked, this, &TLevppnDlg::DeleteBtnClick);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(helpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {newBtn, deleteBtn, closeBtn, helpBtn}) buttons->addWidget(b);
    auto *side = new QVBoxLayout;
    side->addLayout(form);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // The grid and the table share one current row; moving it stores a pending change.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &index) {
        // Record numbers start at 1 and model rows at 0, so row 0 is record 1. The comparison ends
        // the round trip: when the table already stands on the record, the grid's signal moves
        // nothing.
        if (index.isValid() && m_table->recNo() != index.row() + 1) m_table->setRecNo(index.row() + 1);
    });
    connect(m_model.get(), &DataSetModel::currentRowChanged, this, [this](int row) {
        // The same guard in the other direction. The edits are refilled even when the grid already
        // stands on the row.
        if (row >= 0 && m_grid->currentIndex().row() != row) m_grid->setCurrentIndex(m_model->index(row, 0));
        showCurrent();
    });
    // A model reset clears the view's current index, so it is set again from the table's record.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        const int row = m_table->recNo() - 1;
        if (row >= 0) m_grid->setCurrentIndex(m_model->index(row, 0));
        showCurrent();
    });
    if (!m_table->isEmpty()) m_grid->setCurrentIndex(m_model->index(0, 0));
    showCurrent();
}

// The grid is a child widget and is deleted only after the members, so it must let go of the model
// first. The model in turn goes before the table it was built on.
TLevppnDlg::~TLevppnDlg()
{
    m_grid->setModel(nullptr);
    m_model.reset();
}

// Ignores case and returns null for an unknown field, which callers must check.
QLineEdit *TLevppnDlg::Edit(const QString &field) const
{
    for (const auto &[name, edit] : m_edits)
        if (name.compare(field, Qt::CaseInsensitive) == 0) return edit;
    return nullptr;
}

void TLevppnDlg::showCurrent()
{
    m_loading = true;
    const bool any = !m_table->isEmpty();
    for (const auto &[field, edit] : m_edits) {
        edit->setText(any ? m_table->value(field).toString() : QString());
        // The edits are disabled while the table is empty. SEFILL is left out, so that it stays
        // disabled even when there is a row.
        if (field != QLatin1String("SEFILL")) edit->setEnabled(any);
    }
    m_loading = false;
}

void TLevppnDlg::postPending()
{
    if (m_table->isActive()) m_table->checkBrowseMode();
}

// Makes the row with this number current, and returns true only if it had to be added. The text is
// compared as a number, so "00123" finds an existing 123 and no second row is made.
bool TLevppnDlg::SelectOrAdd(const QString &number)
{
    postPending();
    const QVariant ppn = QVariant(number.trimmed().toLongLong());
    if (m_table->locate(QStringLiteral("PPN"), ppn)) {
        showCurrent();
        return false;
    }
    m_table->insert();
    m_table->setValue(QStringLiteral("PPN"), ppn);
    m_table->post();
    // Finds the new row again by its number, so that the edits show that row whatever position it
    // took after storing.
    m_table->locate(QStringLiteral("PPN"), ppn);
    showCurrent();
    // A new row holds only its number, so the user is taken to the name next.
    if (QLineEdit *name = Edit(QStringLiteral("NAMN"))) name->setFocus();
    return true;
}

void TLevppnDlg::NewLevBtnClick()
{
    TNyLevDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted || IsBlank(dialog.Edit2->text())) return;
    try {
        // The result is not needed: whether found or added, the row is now the current one.
        SelectOrAdd(dialog.Edit2->text());
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

void TLevppnDlg::DeleteBtnClick()
{
    try {
        // A half-typed change is stored first, so an error in it shows up before the question is
        // asked.
        postPending();
        if (m_table->isEmpty()) return;
        const QVariant ppn = m_table->value(QStringLiteral("PPN"));
        // Counts the journal entries that refer to the number. They do not prevent the removal,
        // but the question then warns that they will show no name.
        const int named = SqliteDb::selectValue(m_db.HerdConnection(),
                                                QStringLiteral("SELECT COUNT(*) FROM yr_journal WHERE idbesml = ?"), {ppn})
                              .toInt();
        QString question = QStringLiteral("Ska SE-") + ppnText(ppn) + QStringLiteral(" tas bort ur registret?");
        if (named > 0)
            question = QStringLiteral("Journalen har registreringar med SE-") + ppnText(ppn)
                + QStringLiteral(" som leverantör eller mottagare.\rDe behåller numret men visar inget namn.\r")
                + question;
        // Anything but a yes leaves the row in place.
        if (ShowMessageBox(question, mtConfirmation, mbYes | mbNo) != mrYes) return;
        m_table->remove();
        showCurrent();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

// Every way of closing stores the pending change, Escape included, so there is no way to cancel an
// edit by closing. If storing fails, the dialog stays open with the message shown.
void TLevppnDlg::done(int result)
{
    try {
        postPending();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return;
    }
    QDialog::done(result);
}

} // namespace Ferbo
