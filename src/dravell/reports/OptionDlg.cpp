/*
 * Dialogs for editing a herd's report options, stored as fields of the BESVAR row. The base class
 * ties each check box, number edit and combo box to a field name in m_bindings; derived
 * constructors create their controls through flag, number and choice, and loadValues then fills
 * whatever has been bound so far. OK goes through done, which writes the values back and closes
 * the dialog only if that succeeds. Settings outside the bindings, such as the test-milking
 * period, are loaded by the derived class and saved in writeExtra within the same edit.
 */
#include "OptionDlg.h"

#include "DataSetTable.h"
#include "DbDef.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "SwedishFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace Dravell {

// ---- The validator ------------------------------------------------------------------------------

TLimitValidator::TLimitValidator(double top, int decimals, QObject *parent)
    : QValidator(parent), m_top(top), m_decimals(decimals)
{
}

// Invalid makes the line edit refuse the keystroke, while Intermediate lets typing go on. Empty
// text is accepted so that a value can be removed. A minus sign is neither digit nor separator, so
// negative numbers cannot be typed.
QValidator::State TLimitValidator::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return Acceptable;
    int separators = 0, decimals = 0;
    // Both comma and point count as the separator. QChar::isDigit also accepts digits of other
    // scripts, hence the extra limit to character codes below 128.
    for (const QChar c : std::as_const(input)) {
        if (c == u',' || c == u'.') {
            if (++separators > 1 || m_decimals == 0)
                return Invalid;
        } else if (c.isDigit() && c.unicode() < 128) {
            // Digits count as decimals once a separator has been seen. With one decimal allowed,
            // "12,3" passes and the 4 in "12,34" is refused.
            if (separators && ++decimals > m_decimals)
                return Invalid;
        } else {
            return Invalid;
        }
    }
    double value = 0;
    if (!SwedishFormat::ParseNumber(input, value))
        return Intermediate; // a lone separator, while typing
    // The small margin lets a value equal to the limit through despite binary rounding. With a
    // limit of 99, the last digit of "100" is refused at once.
    return value <= m_top + 1e-9 ? Acceptable : Invalid;
}

// ---- The frame -----------------------------------------------------------------------------------

TReportOptionsDlg::TReportOptionsDlg(const QString &objectName, const QString &caption, int helpContext,
                                     const QString &boxCaption, bool writeEveryField, QWidget *parent)
    : QDialog(parent), m_writeEveryField(writeEveryField)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setProperty("helpContext", helpContext);
    Help::BindF1(this, helpContext);
    auto *layout = new QHBoxLayout(this);
    GroupBox = new QGroupBox(boxCaption, this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    layout->addWidget(GroupBox, 1);
    auto *buttons = new QVBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    // QDialog::accept and reject both end in done, so the override there covers these buttons as
    // well as Enter and Escape.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [helpContext] { Help::Context(helpContext); });

    // Without DbGlobals the table gets a default, unconnected QSqlDatabase. For that reason
    // loadValues and writeValues check that the table is active and has a row before touching it.
    uteBesVar = std::make_unique<TableDataSet>(DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase(),
                                               MakeTableName(2, QStringLiteral("BESVAR")));
    uteBesVar->setObjectName(QStringLiteral("uteBesVar"));
    uteBesVar->open();
}

// Defined here because destroying the unique_ptr needs the complete TableDataSet type.
TReportOptionsDlg::~TReportOptionsDlg() = default;

// Creates and binds the box but does not place it; the caller adds it to a layout. GroupBox owns
// the control, and the binding just holds a pointer to it.
QCheckBox *TReportOptionsDlg::flag(const QString &caption, const QString &field)
{
    auto *box = new QCheckBox(caption, GroupBox);
    box->setObjectName(QStringLiteral("CheckBox") + field);
    TBinding b;
    b.field = field;
    b.box = box;
    m_bindings << b;
    return box;
}

// The decimals given here steer the validator, the text shown by loadValues and the type returned
// by controlValue; 0 means whole numbers.
QLineEdit *TReportOptionsDlg::number(const QString &field, double top, int decimals)
{
    auto *edit = new QLineEdit(GroupBox);
    edit->setObjectName(QStringLiteral("Edit") + field);
    edit->setValidator(new TLimitValidator(top, decimals, edit));
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(60);
    TBinding b;
    b.field = field;
    b.edit = edit;
    b.decimals = decimals;
    m_bindings << b;
    return edit;
}

// The stored value is the index of the chosen item, so reordering the items changes the meaning of
// values already saved.
QComboBox *TReportOptionsDlg::choice(const QStringList &items, const QString &field)
{
    auto *combo = new QComboBox(GroupBox);
    combo->setObjectName(QStringLiteral("Combo") + field);
    combo->addItems(items);
    TBinding b;
    b.field = field;
    b.combo = combo;
    m_bindings << b;
    return combo;
}

// Returns nullptr both for an unknown field and for one bound to another kind of control.
QLineEdit *TReportOptionsDlg::NumberEdit(const QString &field) const
{
    for (const TBinding &b : m_bindings)
        if (b.field == field)
            return b.edit;
    return nullptr;
}

QCheckBox *TReportOptionsDlg::FlagBox(const QString &field) const
{
    for (const TBinding &b : m_bindings)
        if (b.field == field)
            return b.box;
    return nullptr;
}

// Must run after all controls are bound, as it walks m_bindings. Without an active row every
// control is cleared.
void TReportOptionsDlg::loadValues()
{
    const bool row = uteBesVar->isActive() && !uteBesVar->isEmpty();
    for (TBinding &b : m_bindings) {
        const QVariant value = row ? uteBesVar->value(b.field) : QVariant();
        if (b.box) {
            b.box->setChecked(value.toBool());
        } else if (b.edit) {
            // A null field shows as empty text, which keeps it distinct from a stored 0.
            if (!value.isValid() || value.isNull())
                b.edit->clear();
            else if (b.decimals > 0)
                b.edit->setText(SwedishFormat::NumberTrimmed(value.toDouble(), b.decimals));
            else
                b.edit->setText(QString::number(value.toLongLong()));
        } else if (b.combo) {
            const int index = value.isValid() && !value.isNull() ? value.toInt() : -1;
            // An index outside the items selects nothing instead of a wrong item.
            b.combo->setCurrentIndex(index >= 0 && index < b.combo->count() ? index : -1);
        }
        // The starting point is what the control reports, not the field's own value. Rounding or
        // an unknown index during loading is therefore not taken for a change by the user: a
        // stored 7 in a three-item combo loads as no value and compares equal until an item is
        // picked.
        b.loaded = controlValue(b);
    }
}

// Used for loading and for writing, so the two values compared in writeValues have the same type.
// An edit whose text does not parse and a combo without a selection give an empty QVariant.
QVariant TReportOptionsDlg::controlValue(const TBinding &b) const
{
    if (b.box)
        return b.box->isChecked();
    if (b.edit) {
        double value = 0;
        if (!SwedishFormat::ParseNumber(b.edit->text(), value))
            return QVariant();
        return b.decimals > 0 ? QVariant(value) : QVariant(qlonglong(std::llround(value)));
    }
    if (b.combo)
        return b.combo->currentIndex() >= 0 ? QVariant(b.combo->currentIndex()) : QVariant();
    return QVariant();
}

// True means the dialog may close, which includes having no row or no change to write. False means
// the write failed and the user has been told.
bool TReportOptionsDlg::writeValues()
{
    if (!uteBesVar->isActive() || uteBesVar->isEmpty())
        return true;
    QList<std::pair<QString, QVariant>> changes;
    for (const TBinding &b : std::as_const(m_bindings)) {
        const QVariant value = controlValue(b);
        // With m_writeEveryField each bound field is written, changed or not; otherwise just those
        // that differ from what was loaded.
        if (m_writeEveryField || value != b.loaded)
            changes.append({b.field, value});
    }
    // writeExtra is skipped here too, so a derived class's extra fields are saved only together
    // with at least one bound field.
    if (changes.isEmpty())
        return true;
    try {
        // The changes and the extra fields go into one edit and are posted together; a failure
        // anywhere before the post completes ends in the cancel below.
        uteBesVar->edit();
        for (const auto &[field, value] : std::as_const(changes))
            uteBesVar->setValue(field, value);
        writeExtra(*uteBesVar);
        uteBesVar->post();
        return true;
    } catch (const std::exception &error) {
        // An error from cancel is swallowed so that the message still shows the original one.
        try {
            uteBesVar->cancel();
        } catch (const std::exception &) {
        }
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return false;
    }
}

void TReportOptionsDlg::done(int result)
{
    // The options reach BESVAR only on OK.
    if (result == QDialog::Accepted && !writeValues())
        return;
    // Returning before this point leaves the dialog open with the entries as typed.
    QDialog::done(result);
}

// ---- The test-milking options -------------------------------------------------------------------------

TTestMilkingOptionsDlg::TTestMilkingOptionsDlg(const QString &objectName, const QString &caption, int helpContext,
                                               const QString &boxCaption,
                                               const QList<std::pair<QString, QString>> &blocks,
                                               const QString &testMilkingField, const QString &periodField,
                                               QWidget *parent)
    : TReportOptionsDlg(objectName, caption, helpContext, boxCaption, true, parent), m_periodField(periodField)
{
    auto *layout = new QVBoxLayout(GroupBox);
    for (const auto &[text, field] : blocks) {
        QCheckBox *box = flag(text, field);
        layout->addWidget(box);
        // Keeps hold of the one box that governs the period buttons; the remaining blocks need no
        // handling beyond their binding.
        if (field == testMilkingField)
            CheckBoxPmUppg = box;
    }
    m_period = new QButtonGroup(this);
    // The position in this array is both the button's id and the stored code: 0 is the last 12
    // months and 4 is all months. The texts can be reworded but not reordered.
    const char *const periods[5] = {"Senaste &12 månader", "Senaste &24 månader", "Senaste &36 månader",
                                    "Senaste &48 månader", "&Samtliga månader"};
    auto *periodBox = new QVBoxLayout;
    periodBox->setContentsMargins(20, 0, 0, 0);
    for (int code = 0; code < 5; ++code) {
        PeriodButtons[size_t(code)] = new QRadioButton(QString::fromUtf8(periods[code]), GroupBox);
        PeriodButtons[size_t(code)]->setObjectName(QStringLiteral("RadioButtonPeriod%1").arg(code));
        m_period->addButton(PeriodButtons[size_t(code)], code);
        periodBox->addWidget(PeriodButtons[size_t(code)]);
    }
    layout->addLayout(periodBox);
    layout->addStretch();
    loadValues();
    // An empty code counts as 0; a code outside 0-4 checks none.
    const QVariant stored = uteBesVar->isActive() && !uteBesVar->isEmpty() ? uteBesVar->value(periodField) : QVariant();
    const int code = stored.isValid() && !stored.isNull() ? stored.toInt() : 0;
    if (code >= 0 && code <= 4)
        PeriodButtons[size_t(code)]->setChecked(true);
    // clicked is emitted for the user's clicks but not for setChecked, so the state set by
    // loadValues needs the direct call that follows.
    if (CheckBoxPmUppg)
        connect(CheckBoxPmUppg, &QCheckBox::clicked, this, &TTestMilkingOptionsDlg::CheckBoxPmUppgClick);
    CheckBoxPmUppgClick();
    setFixedSize(sizeHint());
}

void TTestMilkingOptionsDlg::CheckBoxPmUppgClick()
{
    // Without a test-milking box the period buttons stay disabled. Disabling does not uncheck a
    // button, so the chosen period survives turning the box off and is still saved.
    const bool on = CheckBoxPmUppg && CheckBoxPmUppg->isChecked();
    for (QRadioButton *button : PeriodButtons)
        button->setEnabled(on);
}

// Called by writeValues between edit and post, so it sets the field and leaves posting to the
// caller.
void TTestMilkingOptionsDlg::writeExtra(TableDataSet &row)
{
    // Unchanged when no period is checked.
    if (m_period->checkedId() >= 0)
        row.setValue(m_periodField, m_period->checkedId());
}

// ---- The event and disturbance options ---------------------------------------------------------

TListOptionsDlg::TListOptionsDlg(const QString &objectName, const QString &caption, int helpContext, int report,
                                 QWidget *parent)
    : TReportOptionsDlg(objectName, caption, helpContext, QStringLiteral("Utskriftskriterier"), false, parent),
      m_report(report)
{
    m_grid = new QGridLayout(GroupBox);
}

// Rows must be added in report order, since AktiveraKontroll matches a row's position to the
// report number. An empty includeCaption reuses the row's caption for the check box.
void TListOptionsDlg::addRow(const QString &caption, const QString &includeField, const QList<QWidget *> &values,
                             const QString &includeCaption)
{
    // QGridLayout reports one row even when empty, so the first option lands in row 1 and row 0
    // stays unused.
    const int row = m_grid->rowCount();
    TRow r;
    r.Label = new QLabel(caption, GroupBox);
    r.Label->setObjectName(QStringLiteral("Label") + includeField);
    r.Include = flag(includeCaption.isEmpty() ? caption : includeCaption, includeField);
    // Label and check box share one cell; AktiveraKontroll shows one and hides the other.
    m_grid->addWidget(r.Label, row, 0);
    m_grid->addWidget(r.Include, row, 0);
    int column = 1;
    for (QWidget *value : values) {
        m_grid->addWidget(value, row, column++);
        r.Values << value;
        // The label's buddy is the first number edit of the row; later values do not replace it.
        if (qobject_cast<QLineEdit *>(value) && !r.Label->buddy())
            r.Label->setBuddy(value);
    }
    Rows << r;
}

// For all reports, each row shows its check box and its values. For a single one, the labels
// appear instead and just the row of that report is enabled with its values: m_report 3 is index
// 2. Hidden controls stay bound, but as these dialogs write changes only, their fields are left
// alone.
void TListOptionsDlg::AktiveraKontroll(bool all)
{
    for (int i = 0; i < Rows.size(); ++i) {
        const TRow &r = Rows.at(i);
        const bool active = all || i + 1 == m_report;
        r.Include->setVisible(all);
        r.Label->setVisible(!all);
        r.Label->setEnabled(active);
        for (QWidget *value : r.Values) {
            value->setVisible(active);
            value->setEnabled(active);
        }
    }
}

} // namespace Dravell
