/*
 * Supplies the building blocks of the print central dialogs: window set-up, buttons, tabs, setting
 * controls and the grid of selection limits. TSettingControls ties each check box and combo box to
 * a field name. A user's change goes out at once through the setter m_set, and Show() brings the
 * values back in through a getter. The controls write on user actions alone, so Show() can fill
 * them without storing anything. Controls must be added before Show() is called, since it walks
 * the lists that the Add methods fill.
 */
#include "PrintCentralControls.h"

#include "LumoHtmlHelp.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>

namespace PrintCentralParts {

void SetUpWindow(QDialog *dialog, int helpContext)
{
    dialog->setObjectName(QStringLiteral("PrintCentralDlg"));
    dialog->setWindowTitle(QStringLiteral("Utskriftscentral"));
    // Changing the window flags hides a widget that is already visible, so this set-up belongs
    // before the dialog is shown.
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Help::BindF1(dialog, helpContext);
}

QPushButton *NewButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // A focused button would otherwise become the dialog's default and take over the Enter key.
    button->setAutoDefault(false);
    return button;
}

QPushButton *NewHelpButton(const QString &name, int helpContext, QWidget *parent)
{
    QPushButton *button = NewButton(QStringLiteral("&Hjälp"), name, parent);
    QObject::connect(button, &QPushButton::clicked, button, [helpContext] { Help::Context(helpContext); });
    return button;
}

QCheckBox *NewCheckBox(const QString &text, const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

QTabBar *NewGroupTabs(const QString &name, const QStringList &captions, QWidget *parent)
{
    auto *tabs = new QTabBar(parent);
    tabs->setObjectName(name);
    tabs->setShape(QTabBar::RoundedSouth);
    tabs->setDrawBase(false);
    for (const QString &caption : captions)
        tabs->addTab(caption);
    tabs->setCurrentIndex(0);
    return tabs;
}

// Selects a row without telling the listeners of the list, for use when the program and not the
// user moves the selection. The blocker lifts itself on return and restores the earlier blocking
// state.
void SetRowQuietly(QListWidget *list, int row)
{
    const QSignalBlocker block(list);
    list->setCurrentRow(row);
}

// Tells a real move within the window from a passing loss of focus. Leaving with Tab or a mouse
// click gives true; switching to another program or opening a popup menu gives false, as the focus
// is expected to come back.
bool LeavesForAnotherControl(const QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    // The cast is valid only because the type was tested above.
    const auto reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void RefocusLater(QLineEdit *edit)
{
    // Runs when control is back in the event loop, after the focus change in progress has finished
    // and can no longer override it. With edit as context the call is dropped if the field is
    // destroyed first.
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    });
}

QCheckBox *TSettingControls::AddBox(QBoxLayout *layout, QWidget *parent, const QString &caption, const QString &name,
                                    const QString &field)
{
    QCheckBox *box = NewCheckBox(caption, name, parent);
    layout->addWidget(box);
    m_boxes.append({box, field});
    // Uses clicked and not toggled, because setChecked() in Show() raises toggled and would write
    // each value straight back. The lambda holds its own copies of the setter and the field name.
    QObject::connect(box, &QCheckBox::clicked, box, [set = m_set, field](bool on) { set(field, on); });
    return box;
}

// The entries must be decimal numbers, since the chosen text is stored as an integer: "12" is
// written as 12. As with the check boxes, the signal used here is raised by the user and not by
// setCurrentIndex().
std::pair<QLabel *, QComboBox *> TSettingControls::AddChoice(QWidget *parent, const QString &caption,
                                                             const QString &name, const QStringList &numbers,
                                                             const QString &field)
{
    auto *label = new QLabel(caption, parent);
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(numbers);
    label->setBuddy(combo);
    m_choices.append({combo, field});
    QObject::connect(combo, &QComboBox::activated, combo,
                     [set = m_set, field, combo] { set(field, combo->currentText().toInt()); });
    return {label, combo};
}

// The last member of each entry is the field that the box reads and writes. Only the object name
// of the preview box varies between callers.
QList<TSettingBox> StandardSettingBoxes(const QString &previewName)
{
    return {{QStringLiteral("&Förhandsgranska"), previewName, QStringLiteral("LGRANSKA")},
            {QStringLiteral("Skapa &PDF-fil"), QStringLiteral("DBCheckPDF"), QStringLiteral("LPDF")},
            {QStringLiteral("&Liggande utskrift"), QStringLiteral("DBCheckLigg"), QStringLiteral("LLIGGANDE")},
            {QStringLiteral("Skugg&ning varannan rad"), QStringLiteral("DBCheckSkugg"), QStringLiteral("LSKUGGA")}};
}

// Boxes keeps the order of parts.Boxes, so the same index finds a box and its description.
// MakeList must return a list, as it is used without a test; the list takes the spare height.
TReportBox TSettingControls::AddReportBox(QWidget *parent, const TReportBoxParts &parts)
{
    TReportBox out;
    out.Box = new QGroupBox(parts.Caption, parent);
    out.Box->setObjectName(parts.BoxName);
    out.Layout = new QVBoxLayout(out.Box);
    out.List = parts.MakeList(out.Box);
    out.List->setObjectName(parts.ListName);
    out.List->setMinimumWidth(parts.ListMinWidth);
    out.Layout->addWidget(out.List, 1);
    for (const TSettingBox &box : parts.Boxes)
        out.Boxes << AddBox(out.Layout, out.Box, box.Caption, box.Name, box.Field);
    return out;
}

// The row goes at the end of the box's layout, below whatever was added before it. Its combo box
// is registered by AddChoice(), so Show() fills it too.
std::pair<QLabel *, QComboBox *> TSettingControls::AddFontSizeRow(const TReportBox &box, const QString &name,
                                                                 bool stretch)
{
    auto *row = new QHBoxLayout;
    const auto choice =
        AddChoice(box.Box, QStringLiteral("&Teckenstorlek:"), name, FontSizes(), QStringLiteral("KDTYPSN"));
    row->addWidget(choice.first);
    row->addWidget(choice.second);
    if (stretch)
        row->addStretch();
    box.Layout->addLayout(row);
    return choice;
}

void TSettingControls::Show(const TGetSetting &get) const
{
    for (const auto &[box, field] : m_boxes)
        box->setChecked(get(field).toBool());
    for (const auto &[combo, field] : m_choices) {
        const QVariant value = get(field);
        // A null value clears the choice, and so does a number missing from the list, because
        // findText() then returns -1. With the font sizes 12 selects index 1, while 11 leaves the
        // box blank.
        combo->setCurrentIndex(value.isNull() ? -1 : combo->findText(QString::number(value.toInt())));
    }
}

// Both ends are included: 3 to 5 gives "3", "4", "5". A from greater than to gives an empty list.
QStringList NumberRange(int from, int to)
{
    QStringList numbers;
    for (int number = from; number <= to; ++number)
        numbers << QString::number(number);
    return numbers;
}

QStringList FontSizes() { return {QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14")}; }

// Row 0 holds the headings and the selection rows count from 1, but the returned vectors count
// from 0: row 2 has the fields EditLow2 and EditHigh2, found at Low[1] and High[1].
TSelectionGrid BuildSelectionGrid(QGridLayout *grid, QWidget *parent, int rows, int captionMinWidth, int editWidth,
                                  const std::function<void(QLineEdit *edit, int row, bool high)> &prepare)
{
    TSelectionGrid out;
    out.From = new QLabel(QStringLiteral("Från:"), parent);
    out.To = new QLabel(QStringLiteral("Till:"), parent);
    grid->addWidget(out.From, 0, 1);
    grid->addWidget(out.To, 0, 2);
    for (int row = 1; row <= rows; ++row) {
        auto *caption = new QLabel(parent);
        caption->setObjectName(QStringLiteral("LabelSel%1").arg(row));
        if (captionMinWidth > 0)
            caption->setMinimumWidth(captionMinWidth);
        grid->addWidget(caption, row, 0);
        out.Captions.push_back(caption);
        for (int high = 0; high < 2; ++high) {
            auto *edit = new QLineEdit(parent);
            edit->setObjectName((high ? QStringLiteral("EditHigh%1") : QStringLiteral("EditLow%1")).arg(row));
            // Lets a handler shared by several fields find the row from the field itself.
            edit->setProperty("Tag", row);
            edit->setFixedWidth(editWidth);
            // Called after name, row and width are set, so prepare can rely on them or replace
            // them. An empty function is allowed.
            if (prepare)
                prepare(edit, row, high != 0);
            grid->addWidget(edit, row, 1 + high);
            (high ? out.High : out.Low).push_back(edit);
        }
    }
    return out;
}

} // namespace PrintCentralParts
