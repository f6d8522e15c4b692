/*
 * Supplies the shared behaviour of the herd dialogs: filtered number input, check boxes that keep
 * each other consistent, standard buttons, a fixed frame and a herd list. Most of it works through
 * Qt signals, so a change made by code sets off the same rules as one made by the user. The
 * widgets belong to the dialog or parent they are created in, and the helper objects keep plain
 * pointers to them. In the herd list the table's current record and the grid's current row drive
 * each other, and Open has to run before there is a herd to read.
 */
#include "HerdDialogControls.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "GaugeDlg.h"
#include "HostServices.h"
#include "LumoHtmlHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------
// Number fields

TNumberKeyFilter::TNumberKeyFilter(QObject *parent, const QString &extraCharacters)
    : QObject(parent), m_extra(extraCharacters)
{
}

TNumberKeyFilter *TNumberKeyFilter::Install(QLineEdit *edit, const QString &extraCharacters, bool digitsOnly)
{
    // The edit is the parent of the filter and of the validator, so both go when it goes and the
    // caller must not delete the filter.
    auto *filter = new TNumberKeyFilter(edit, extraCharacters);
    edit->installEventFilter(filter);
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return filter;
}

bool TNumberKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !m_acceptAll) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys with Ctrl or Alt, and keys without a printable character, are control keys.
        const bool control = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || text.size() != 1
                             || !text.at(0).isPrint();
        // A digit such as 7 passes, while a letter or a space beeps unless it is among the extra
        // characters. Returning true keeps the key from the edit. Backspace and the arrow keys
        // count as control keys and pass.
        if (!control && !text.at(0).isDigit() && !m_extra.contains(text.at(0))) {
            QApplication::beep();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void UpperCaseWhileTyping(QLineEdit *edit)
{
    // textEdited is not sent for setText, so the handler does not call itself. setText moves the
    // cursor to the end, hence the restoring: typing b in the middle of AC must leave the cursor
    // after the B.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
}

int NumberFieldValue(const QString &text)
{
    int value = 0;
    // The caller cannot tell a field holding 0 from an empty or unreadable one.
    return TryParseInt(TrimSpaces(text), value) ? value : 0;
}

// ---------------------------------------------------------------------------------------
// Production and scheme check boxes

THerdSchemeBoxes::THerdSchemeBoxes(QWidget *parent, std::function<void()> afterClick)
    : QObject(parent), m_afterClick(std::move(afterClick))
{
    auto box = [parent](const char *objectName, const QString &caption) {
        auto *b = new QCheckBox(caption, parent);
        b->setObjectName(QString::fromLatin1(objectName));
        return b;
    };
    chkKdMjolkPr = box("chkKdMjolkPr", QStringLiteral("Mjölkproduktion"));
    chkKontroll = box("chkKontroll", QStringLiteral("Dravell"));
    chkHKontr = box("chkHKontr", QStringLiteral("H-kontroll"));
    chkSemin = box("chkSemin", QStringLiteral("Semin"));
    chkKdKottPr = box("chkKdKottPr", QStringLiteral("Köttproduktion"));
    chkKottKon = box("chkKottKon", QStringLiteral("Lom"));

    // The layout has no parent yet; it gets an owner when the dialog puts it into its own layout.
    m_layout = new QGridLayout;
    // Each production box spans two columns, and the narrow first one indents the schemes below
    // it. Column 2 is only the gap between the two groups.
    m_layout->setColumnMinimumWidth(0, 16);
    m_layout->addWidget(chkKdMjolkPr, 0, 0, 1, 2);
    m_layout->addWidget(chkKontroll, 1, 1);
    m_layout->addWidget(chkHKontr, 2, 1);
    m_layout->addWidget(chkSemin, 3, 1);
    m_layout->setColumnMinimumWidth(2, 24);
    m_layout->setColumnMinimumWidth(3, 16);
    m_layout->addWidget(chkKdKottPr, 0, 3, 1, 2);
    m_layout->addWidget(chkKottKon, 1, 4);

    // toggled, unlike clicked, is also sent when code changes a box, and only when the state
    // really changes.
    for (QCheckBox *b : {chkKdMjolkPr, chkKontroll, chkHKontr, chkSemin, chkKdKottPr, chkKottKon})
        connect(b, &QCheckBox::toggled, this, [this, b](bool checked) { Clicked(b, checked); });
    EnableSchemes();
}

// Unchecking a box in here sends toggled again and re-enters this method. The nested call ends
// there, since an unchecked scheme matches no branch. Checking Semin while Dravell is checked thus
// runs m_afterClick twice, first for Dravell going off and then for Semin, so the dialog's update
// has to bear repeated runs.
void THerdSchemeBoxes::Clicked(QCheckBox *box, bool checked)
{
    if (box == chkKdMjolkPr && !checked) {
        chkKontroll->setChecked(false);
        chkHKontr->setChecked(false);
        chkSemin->setChecked(false);
    } else if (box == chkKdKottPr && !checked) {
        chkKottKon->setChecked(false);
    } else if (checked && (box == chkKontroll || box == chkHKontr || box == chkSemin)) {
        for (QCheckBox *other : {chkKontroll, chkHKontr, chkSemin})
            if (other != box) other->setChecked(false);
    }
    EnableSchemes();
    if (m_afterClick) m_afterClick();
}

void THerdSchemeBoxes::EnableSchemes()
{
    // Disabling a box leaves its check mark in place, which is why Clicked unchecks the schemes
    // itself.
    const bool milk = chkKdMjolkPr->isChecked();
    chkKontroll->setEnabled(milk);
    chkHKontr->setEnabled(milk);
    chkSemin->setEnabled(milk);
    chkKottKon->setEnabled(chkKdKottPr->isChecked());
}

bool THerdSchemeBoxes::AnyMilkSchemeChecked() const
{
    return chkKontroll->isChecked() || chkHKontr->isChecked() || chkSemin->isChecked();
}

bool THerdSchemeBoxes::AnySchemeChecked() const { return AnyMilkSchemeChecked() || chkKottKon->isChecked(); }

// ---------------------------------------------------------------------------------------
// Buttons and frame

THerdDialogButtons::THerdDialogButtons(QDialog *dialog, int helpContext)
{
    OKBtn = new QPushButton(QStringLiteral("OK"), dialog);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), dialog);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), dialog);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    // A push button in a dialog is auto-default and would take over Enter while it has the focus.
    // With this off for help and cancel, Enter stays with OK.
    HelpBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    Layout = new QVBoxLayout;
    Layout->addWidget(OKBtn);
    Layout->addWidget(CancelBtn);
    Layout->addWidget(HelpBtn);
    Layout->addStretch(1);
    // accept and reject are virtual, so the buttons reach the dialog's own overrides, among them
    // the check in THerdDialog::reject.
    QObject::connect(OKBtn, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(CancelBtn, &QPushButton::clicked, dialog, &QDialog::reject);
    // The help context is captured by value, so the connection does not depend on this struct
    // staying alive.
    QObject::connect(HelpBtn, &QPushButton::clicked, dialog, [helpContext] { Help::Context(helpContext); });
    Help::BindF1(dialog, helpContext);
}

THerdDialog::THerdDialog(QWidget *parent, const QString &caption) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(caption);
}

void THerdDialog::SetCancelEnabled(bool enabled)
{
    // The pointer is null until a derived dialog sets it; before that the call does nothing and
    // reject always closes.
    if (m_cancelButton) m_cancelButton->setEnabled(enabled);
}

// QDialog also sends a close request from the window system through reject, so that is held back
// in the same way.
void THerdDialog::reject()
{
    // Escape closes the dialog as cancelled only while "Avbryt" could.
    if (m_cancelButton && !m_cancelButton->isEnabled()) return;
    QDialog::reject();
}

void THerdDialog::FixSize()
{
    adjustSize();
    // Freezes the size just computed; a control added or a text lengthened afterwards gets no more
    // room.
    setFixedSize(size());
}

void THerdDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. Skipping them leaves the dialog where the user moved it.
    if (!event->spontaneous()) CenterOnMainWindow(this);
}

// ---------------------------------------------------------------------------------------
// Herd list

namespace {
int characterWidth(const QWidget *w, int characters)
{
    // At an average width of 7 pixels, 9 characters give 75 and 25 give 187; the 12 is room beside
    // the text.
    return w->fontMetrics().averageCharWidth() * characters + 12;
}
} // namespace

THerdList::THerdList(QWidget *parent, const QString &idTitle, const QString &nameTitle) : QObject(parent)
{
    m_table.setObjectName(QStringLiteral("uteBesReg"));
    m_table.setReadOnly(true);
    m_table.addCalculatedField(QStringLiteral("BESNR"), FieldType::Text);
    m_table.OnCalcFields = [](DataSet &t) {
        // Worked out from the stored IDBESNR for display; IdBesNrText returns the stored number,
        // not this text.
        t.setValue(QStringLiteral("BESNR"),
                   FormatHerdId(QStringLiteral("SE"), t.fieldByName(QStringLiteral("IDBESNR")).asString()));
    };
    m_model.setDataSet(&m_table);
    m_model.setColumns({QStringLiteral("BESNR"), QStringLiteral("BEBESNAMN")});
    m_model.setDisplayLabel(QStringLiteral("BESNR"), idTitle);
    m_model.setDisplayLabel(QStringLiteral("BEBESNAMN"), nameTitle);

    m_grid = new QTableView(parent);
    m_grid->setObjectName(QStringLiteral("dbgBesReg"));
    // Comes before the column widths and the connections below: without a model there are no
    // columns to size, and setModel gives the grid a new selection model.
    m_grid->setModel(&m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    // The header is hidden, but its section size still sets the height of the rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, characterWidth(m_grid, 9));
    m_grid->setColumnWidth(1, characterWidth(m_grid, 25));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumSize(characterWidth(m_grid, 9) + characterWidth(m_grid, 25) + 40,
                           m_grid->verticalHeader()->defaultSectionSize() * 10);

    // The grid's current row and the table's current row follow each other.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Record numbers start at 1 and grid rows at 0, so row 4 is record 5. Comparing
                // before moving, here and in the next handler, stops the two from calling each
                // other in a circle.
                if (current.isValid() && m_table.isActive() && m_table.recNo() != current.row() + 1)
                    m_table.setRecNo(current.row() + 1);
            });
    connect(&m_model, &DataSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_grid->currentIndex().row() != row) m_grid->selectRow(row);
    });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A model reset clears the grid's current row, so it is taken again from the table.
        if (m_table.isActive() && m_table.recNo() > 0) m_grid->selectRow(m_table.recNo() - 1);
    });
}

void THerdList::Open(const TDbGlobals &db)
{
    // Closed first, so that Open can be called again, also with another connection.
    m_table.close();
    m_table.setConnection(db.CommonConnection());
    m_table.setTableName(QStringLiteral("YR_BESREG"));
    db.SetIndex(m_table, QStringLiteral("BESNR"));
    SetFilterText(m_table, QStringLiteral("KDAPPL1 = 'True' OR KDAPPL4 = 'True'"));
    SetFilterActive(m_table, true);
    m_table.open();
    // The list opens on the current herd when it can; otherwise the first row stays.
    try {
        SetKey();
        AddKeyValue(QStringLiteral("IDBESNR"), Host::services().herdNumber());
        // Any exception from the host's herd number or from the search is swallowed, so the list
        // still opens. Errors in the set-up before it and in the index change after it reach the
        // caller.
        GotoKey(m_table);
    } catch (...) {
        SetKey();
    }
    db.SetIndex(m_table, QStringLiteral("IDBESNR"));
    // The row is read after the index change, because a new order can put the same record on
    // another row. An empty list has nothing to select.
    if (m_table.recNo() > 0) m_grid->selectRow(m_table.recNo() - 1);
}

QString THerdList::IdBesNrText()
{
    // The checks run from left to right, so no field is read from a closed or empty table.
    return m_table.isActive() && !m_table.isEmpty() ? m_table.fieldByName(QStringLiteral("IDBESNR")).asString()
                                                    : QString();
}

QString THerdList::IdForNrText()
{
    return m_table.isActive() && !m_table.isEmpty() ? m_table.fieldByName(QStringLiteral("IDFORNR")).asString()
                                                    : QString();
}
