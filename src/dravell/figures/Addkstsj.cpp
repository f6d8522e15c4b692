/*
 * Lets the user pick a diagnosis code, and in mode 2 a day as well, from a filtered, read-only
 * code table. The current row of m_codes holds the choice: typing in a search box or clicking in
 * the grid moves that row, the model's signal brings the grid's selection along, and GetCode reads
 * the row. The two search boxes exclude each other, each clearing the other and setting the sort
 * order for its own search. ExitDate and the mode must be set before accept runs, since it checks
 * the day against them.
 */
#include "Addkstsj.h"

#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Dravell {

namespace {
constexpr int AddKstSjHelpContext = 189;
} // namespace

TAddKstSjukdDlg::TAddKstSjukdDlg(const QSqlDatabase &common, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddKstSjukdDlg"));
    setWindowTitle(Caption());
    setProperty("helpContext", AddKstSjHelpContext);
    Help::BindF1(this, AddKstSjHelpContext);

    m_codes = std::make_unique<TableDataSet>(common, MakeTableName(2, QStringLiteral("DIAGNKOD")));
    m_codes->setReadOnly(true);
    // The farmer records only his own diagnoses; the others come with the results.
    m_codes->setFilterText(QStringLiteral("KDDIAGN > 70 AND KDDIAGN < 80"));
    m_codes->setFiltered(true);
    m_codes->setIndexFieldNames(QStringLiteral("KDDIAGN"));
    m_codes->open();

    auto *layout = new QVBoxLayout(this);
    auto *dateRow = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("&Datum:"));
    dateRow->addWidget(dateLabel);
    DateEdit = new QDateEdit(QDate::currentDate());
    dateLabel->setBuddy(DateEdit); // the access key leads to the box; without it Qt shows the "&"
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setCalendarPopup(true);
    DateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The limit is the day the dialog is built and is not moved later, so no day after that can be
    // chosen.
    DateEdit->setMaximumDate(QDate::currentDate());
    dateRow->addWidget(DateEdit);
    dateRow->addStretch();
    layout->addLayout(dateRow);

    CodeGroup = new QGroupBox(QStringLiteral("Diagnos&koder"));
    auto *codeLayout = new QVBoxLayout(CodeGroup);
    auto *searchRow = new QHBoxLayout;
    CodeEdit = new QLineEdit;
    CodeEdit->setObjectName(QStringLiteral("CodeEdit"));
    CodeEdit->setMaxLength(3);
    CodeEdit->setMaximumWidth(50);
    TextEdit = new QLineEdit;
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    TextEdit->setMaxLength(25);
    searchRow->addWidget(CodeEdit);
    searchRow->addWidget(TextEdit);
    codeLayout->addLayout(searchRow);
    CodeGrid = new QTableView;
    CodeGrid->setObjectName(QStringLiteral("CodeGrid"));
    m_model = new DataSetModel(m_codes.get(), this);
    m_model->setColumns({QStringLiteral("KDDIAGN"), QStringLiteral("BEDIAGNKOD")});
    m_model->setDisplayLabel(QStringLiteral("KDDIAGN"), QStringLiteral("Kod"));
    m_model->setDisplayLabel(QStringLiteral("BEDIAGNKOD"), QStringLiteral("Diagnos"));
    CodeGrid->setModel(m_model);
    CodeGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CodeGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CodeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CodeGrid->verticalHeader()->hide();
    CodeGrid->setColumnWidth(0, CodeGrid->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4 + 12);
    CodeGrid->horizontalHeader()->setStretchLastSection(true);
    codeLayout->addWidget(CodeGrid);
    layout->addWidget(CodeGroup);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OkBtn = new QPushButton(QStringLiteral("OK"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"));
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    // The grid follows the data set's current row and moves it when clicked.
    connect(m_model, &DataSetModel::currentRowChanged, this, [this](int row) {
        // A negative row means there is no current row, and the grid's selection is then left as
        // it is.
        if (row >= 0)
            CodeGrid->selectRow(row);
    });
    connect(CodeGrid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Grid rows count from 0 and records from 1, so a click on grid row 4 makes record 5
        // current.
        m_codes->setRecNo(index.row() + 1);
    });
    connect(CodeGrid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // The row is set before accept closes the dialog, so that GetCode returns the
        // double-clicked code.
        m_codes->setRecNo(index.row() + 1);
        accept();
    });
    // textEdited fires for the user's typing but not for setText or clear. With textChanged,
    // clearing the other box would start that box's search, which in turn would clear the text
    // just typed.
    connect(CodeEdit, &QLineEdit::textEdited, this, &TAddKstSjukdDlg::codeEdited);
    connect(TextEdit, &QLineEdit::textEdited, this, &TAddKstSjukdDlg::textEdited);
    connect(OkBtn, &QPushButton::clicked, this, &TAddKstSjukdDlg::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The order is by KDDIAGN here, so the lowest code becomes the choice. Row 0 is also selected
    // directly, so that the grid shows what GetCode would return before anything is typed or
    // clicked.
    m_codes->first();
    if (!m_codes->isEmpty())
        CodeGrid->selectRow(0);
}

// Defined here because the header only forward declares TableDataSet, and the unique_ptr needs the
// complete type to delete it.
TAddKstSjukdDlg::~TAddKstSjukdDlg() = default;

void TAddKstSjukdDlg::SetMode(int mode)
{
    m_mode = mode;
    // In a mode other than 2 the date box is hidden and GetDate gives a null date, which also
    // switches off the exit date check in accept.
    DateEdit->setVisible(mode == 2);
}

void TAddKstSjukdDlg::SetCodeTable(int table)
{
    m_codeTable = table;
    CodeGroup->setTitle(QStringLiteral("Diagnos&koder"));
    // Code order is restored first; repeatSearch then runs a typed search again, and a text search
    // switches back to text order.
    m_codes->setIndexFieldNames(QStringLiteral("KDDIAGN"));
    repeatSearch();
}

void TAddKstSjukdDlg::repeatSearch()
{
    // Typing in one box clears the other, so at most one of them normally holds a search; the code
    // goes first.
    if (!CodeEdit->text().isEmpty())
        codeEdited(CodeEdit->text());
    else if (!TextEdit->text().isEmpty())
        textEdited(TextEdit->text());
}

void TAddKstSjukdDlg::codeEdited(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    if (digits != text) {
        QApplication::beep();
        // The cursor moves back by the number of characters dropped: typing "a" inside "71" to
        // give "7a1" leaves it at 2, and after the cleanup to "71" it stands at 1.
        const int cursor = CodeEdit->cursorPosition() - int(text.size() - digits.size());
        CodeEdit->setText(digits);
        CodeEdit->setCursorPosition(qMax(0, cursor));
    }
    TextEdit->clear();
    m_codes->setIndexFieldNames(QStringLiteral("KDDIAGN"));
    // An emptied box starts no search; only the order has changed.
    if (!digits.isEmpty())
        LocateNearest(*m_codes, QStringLiteral("KDDIAGN"), {digits.toInt()});
}

void TAddKstSjukdDlg::textEdited(const QString &text)
{
    CodeEdit->clear();
    m_codes->setIndexFieldNames(QStringLiteral("BEDIAGNKOD CIS"));
    if (!text.isEmpty())
        LocateNearest(*m_codes, QStringLiteral("BEDIAGNKOD"), {text});
}

QDate TAddKstSjukdDlg::GetDate() const
{
    return m_mode == 2 ? DateEdit->date() : QDate();
}

int TAddKstSjukdDlg::GetCode() const
{
    // No row to read gives 0, which callers must take as no code chosen.
    if (m_codes->isEmpty() || m_codes->recNo() < 1)
        return 0;
    return m_codes->value(QStringLiteral("KDDIAGN")).toInt();
}

void TAddKstSjukdDlg::accept()
{
    // A null ExitDate sets no limit, and the exit date itself is still accepted. On a later day
    // the dialog stays open with the focus in the date box.
    if (ExitDate.isValid() && GetDate().isValid() && GetDate() > ExitDate) {
        DateEdit->setFocus();
        ShowMessageBox(QStringLiteral("Datum får ej vara senare än utgångsdatum!"), mtInformation, mbOK);
        return;
    }
    QDialog::accept();
}

} // namespace Dravell
