#include "Jfind.h"

#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "LumoHtmlHelp.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The condition that keeps rows with an identity: an association and a herd number.
const QString IdentityCondition = QStringLiteral("IDFOR > '' AND IDBES > 0");

// Keys that the search edit lets through: control characters (Backspace, Enter, Escape,
// the clipboard keys) and the digits. Keys without a character (arrows, Delete) are not
// typed characters and always pass.
bool IsSearchKey(const QString &typed)
{
    for (const QChar ch : typed) {
        if (ch.unicode() < 32 || ch.unicode() == 127) continue;
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    }
    return true;
}

} // namespace

TFindDlg::TFindDlg(const TDbGlobals &dbGlobals, QWidget *parent)
    : QDialog(parent), m_dbGlobals(dbGlobals)
{
    setWindowTitle(QStringLiteral("Sökning"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    GroupBox1 = new QGroupBox(QStringLiteral("&Sökbegrepp"), this);
    edtFind = new QLineEdit(GroupBox1);
    lbxSort = new QListWidget(GroupBox1);
    lbxSort->addItems({QStringLiteral("Individnr"), QStringLiteral("Löpnummer")});
    lbxSort->setFixedHeight(lbxSort->sizeHintForRow(0) * 4 + 2 * lbxSort->frameWidth());
    auto *groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(edtFind);
    groupLayout->addWidget(lbxSort);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    Help::BindF1(this, HelpContext);
    connect(lbxSort, &QListWidget::currentRowChanged, this, &TFindDlg::KeyChosen);
    connect(edtFind, &QLineEdit::textChanged, this, &TFindDlg::FindTextChanged);
    edtFind->installEventFilter(this);
}

TFindDlg::~TFindDlg()
{
    try {
        FormClose();
    } catch (const TavoError &) {
        // Nothing to tell anyone while the dialog is freed; the table keeps what it has.
    }
}

TableDataSet *TFindDlg::SearchedDataSet() const { return m_restored ? nullptr : m_dataSet.data(); }

void TFindDlg::SetDataSet(TableDataSet &dataSet)
{
    FormClose(); // a second call first gives the earlier table back what it had
    m_dataSet = &dataSet;
    GetBookmark(dataSet, m_bookmark);
    m_savedFilter = dataSet.filterText();
    m_savedFiltered = dataSet.filtered();
    if (!UseLocate) m_savedIndexFieldNames = dataSet.indexFieldNames();
    m_restored = false;

    // The caller's filter is kept in parentheses, so that an OR in it cannot let rows
    // without an identity through; a filter that was switched off stays out.
    QString filter;
    if (m_savedFiltered && !m_savedFilter.trimmed().isEmpty())
        filter = QLatin1Char('(') + m_savedFilter + QLatin1Char(')');
    AppendWithSeparator(filter, IdentityCondition, QStringLiteral("AND"));
    try {
        SetFilterText(dataSet, filter);
        SetFilterActive(dataSet, true);
        GotoBookmark(dataSet, m_bookmark);
    } catch (...) {
        FormClose();
        m_dataSet = nullptr;
        throw;
    }
}

void TFindDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once per showing: running it again when the dialog regains the focus (after the
    // help window, say) would reset the chosen key and disable the table's controls twice.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
    edtFind->setFocus();
}

void TFindDlg::FormActivate()
{
    const QSignalBlocker blocker(lbxSort);
    lbxSort->clear();
    lbxSort->addItems(Captions);
    if (!FindAsYouType && SearchedDataSet()) {
        // The grids need not follow each move while the dialog is open.
        SearchedDataSet()->disableControls();
        m_controlsDisabled = true;
    }
    lbxSort->setCurrentRow(StartKey);
    if (!UseLocate) SortBySelectedKey();
    ApplyMaxLength(StartKey);
}

void TFindDlg::KeyChosen(int row)
{
    edtFind->clear();
    edtFind->setFocus();
    if (!UseLocate) SortBySelectedKey();
    ApplyMaxLength(row);
}

void TFindDlg::ApplyMaxLength(int key)
{
    if (key < 0 || key >= MaxLengths.size()) return;
    bool ok = false;
    const int length = MaxLengths.at(key).trimmed().toInt(&ok);
    if (ok && length > 0) edtFind->setMaxLength(length);
}

void TFindDlg::SortBySelectedKey()
{
    const int key = lbxSort->currentRow();
    TableDataSet *dataSet = SearchedDataSet();
    if (!dataSet || key < 0 || key >= IndexNames.size()) return;
    m_dbGlobals.SetIndex(*dataSet, IndexNames.at(key));
}

QString TFindDlg::SelectedField() const
{
    const int key = lbxSort->currentRow();
    return key >= 0 && key < FieldNames.size() ? FieldNames.at(key) : QString();
}

bool TFindDlg::Search(bool nearest)
{
    TableDataSet *dataSet = SearchedDataSet();
    if (!dataSet || !dataSet->isActive()) return false;
    const QString text = TrimSpaces(edtFind->text());
    const QString field = SelectedField();
    if (text.isEmpty() || field.isEmpty()) return false;
    try {
        if (UseLocate)
            return dataSet->locate(field, text, nearest ? LocateOptions(LocateOption::PartialKey) : LocateOptions());
        SetKey();
        AddKeyValue(field, text);
        return nearest ? GotoNearest(*dataSet) : GotoKey(*dataSet);
    } catch (const TavoError &) {
        // A text the key field cannot take finds nothing, like any other failed search.
        SetKey();
        return false;
    }
}

void TFindDlg::FindTextChanged()
{
    if (FindAsYouType) Search(true);
}

bool TFindDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtFind && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !IsSearchKey(key->text())) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFindDlg::FormCloseQuery()
{
    if (!FindAsYouType && !TrimSpaces(edtFind->text()).isEmpty() && !Search(false)) {
        QApplication::beep();
        edtFind->setFocus();
        edtFind->selectAll();
        return false;
    }
    // The row the table stands on is the one to return to. An empty table has none: the
    // starting row is kept then.
    TableDataSet *dataSet = SearchedDataSet();
    if (dataSet && dataSet->isActive() && !dataSet->isEmpty()) GetBookmark(*dataSet, m_bookmark);
    return true;
}

void TFindDlg::FormClose()
{
    if (m_restored) return;
    m_restored = true;
    if (!m_dataSet) {
        m_controlsDisabled = false;
        return;
    }
    TableDataSet &dataSet = *m_dataSet;
    SetFilterText(dataSet, m_savedFilter);
    SetFilterActive(dataSet, m_savedFiltered);
    GotoBookmark(dataSet, m_bookmark);
    if (!UseLocate && dataSet.indexFieldNames() != m_savedIndexFieldNames)
        dataSet.setIndexFieldNames(m_savedIndexFieldNames);
    if (m_controlsDisabled) {
        m_controlsDisabled = false;
        dataSet.enableControls();
    }
}

void TFindDlg::done(int result)
{
    if (result == QDialog::Accepted && !FormCloseQuery()) return;
    FormClose();
    m_activated = false;
    QDialog::done(result);
}
