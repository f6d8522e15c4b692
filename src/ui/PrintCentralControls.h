#pragma once
// The parts the programs' print centrals build alike: the window's frame, its buttons, the
// report's print settings (check boxes and number choices bound to fields of the report's
// settings row), the grid of selection rows, the tab bar of the report groups and the
// check of a selection edit that is left. Each program keeps its own controls as members;
// these builders hand the controls back in the order they are made, which is the order
// the Tab key visits them.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QGroupBox;
class QTabBar;
class QVBoxLayout;
class QWidget;

namespace PrintCentralParts {

// Writes a field of the chosen report's settings row (the row's pending change).
using TSetSetting = std::function<void(const QString &field, const QVariant &value)>;
// Reads a field of the chosen report's settings row; null without a chosen report.
using TGetSetting = std::function<QVariant(const QString &field)>;

// Names the window "PrintCentralDlg", titles it "Utskriftscentral", drops the title bar's
// help button and binds F1 to the help context.
void SetUpWindow(QDialog *dialog, int helpContext);

// A push button that does not become the default button when it takes the focus.
QPushButton *NewButton(const QString &text, const QString &name, QWidget *parent);
// "&Hjälp", which opens the help at the context.
QPushButton *NewHelpButton(const QString &name, int helpContext, QWidget *parent);
QCheckBox *NewCheckBox(const QString &text, const QString &name, QWidget *parent);

// The tab bar of the report groups below the body, its first tab current.
QTabBar *NewGroupTabs(const QString &name, const QStringList &captions, QWidget *parent);

// Makes the row current without the list's signals (the caller runs the report's click).
void SetRowQuietly(QListWidget *list, int row);

// A focus-out event by which the user moved to another control of the dialog (not one
// of the window losing the focus or a popup opening).
bool LeavesForAnotherControl(const QEvent *event);
// Sends the focus back to the edit, its text selected, once the move that left it is over.
void RefocusLater(QLineEdit *edit);

// A check box of a print setting: its caption, object name and flag field.
struct TSettingBox {
    QString Caption, Name, Field;
};
// "&Förhandsgranska" (LGRANSKA, named previewName), "Skapa &PDF-fil" (DBCheckPDF, LPDF),
// "&Liggande utskrift" (DBCheckLigg, LLIGGANDE) and "Skugg&ning varannan rad"
// (DBCheckSkugg, LSKUGGA), in that order.
QList<TSettingBox> StandardSettingBoxes(const QString &previewName);

// The group box of the report list: the list (made by makeList inside the box) on top
// with the room that is left, the setting boxes below it in the order given.
struct TReportBoxParts {
    QString Caption, BoxName, ListName;
    int ListMinWidth = 0;
    std::function<QListWidget *(QWidget *box)> MakeList;
    QList<TSettingBox> Boxes;
};
struct TReportBox {
    QGroupBox *Box = nullptr;
    QVBoxLayout *Layout = nullptr; // for what the program adds below the boxes
    QListWidget *List = nullptr;
    QList<QCheckBox *> Boxes;
};

// The report's print settings in the dialog: each check box holds a flag field, each
// choice a number field of the settings row. A click on a box or a choice in a list
// writes its field at once (pending until the row is posted).
class TSettingControls {
public:
    explicit TSettingControls(TSetSetting set) : m_set(std::move(set)) {}

    // A check box added to the layout.
    QCheckBox *AddBox(QBoxLayout *layout, QWidget *parent, const QString &caption, const QString &name,
                      const QString &field);
    // A caption with its list of numbers, the caption the list's buddy; the caller lays
    // them out.
    std::pair<QLabel *, QComboBox *> AddChoice(QWidget *parent, const QString &caption, const QString &name,
                                               const QStringList &numbers, const QString &field);
    // The group box of the report list with its setting boxes.
    TReportBox AddReportBox(QWidget *parent, const TReportBoxParts &parts);
    // "&Teckenstorlek:" with 10, 12 and 14 points for KDTYPSN in a row of its own below
    // the boxes, pushed to the left with stretch.
    std::pair<QLabel *, QComboBox *> AddFontSizeRow(const TReportBox &box, const QString &name, bool stretch);
    // Every box and choice from the row's fields: a box is checked by a true flag, a choice
    // shows its number (nothing for a null field or a number it does not list).
    void Show(const TGetSetting &get) const;

private:
    TSetSetting m_set;
    QList<std::pair<QCheckBox *, QString>> m_boxes;
    QList<std::pair<QComboBox *, QString>> m_choices;
};

// The numbers from..to as a choice lists them.
QStringList NumberRange(int from, int to);
// The font sizes a report prints in where it offers three: 10, 12 and 14 points.
QStringList FontSizes();

// The grid of selection rows: "Från:" and "Till:" over the columns, then per row its
// caption "LabelSel<row>" and the edits "EditLow<row>" and "EditHigh<row>" (property Tag
// the row, fixed width); prepare sets up each edit further.
struct TSelectionGrid {
    QLabel *From = nullptr, *To = nullptr;
    std::vector<QLabel *> Captions;    // rows 1.. at [row - 1]
    std::vector<QLineEdit *> Low, High;
};
TSelectionGrid BuildSelectionGrid(QGridLayout *grid, QWidget *parent, int rows, int captionMinWidth, int editWidth,
                                  const std::function<void(QLineEdit *edit, int row, bool high)> &prepare);

} // namespace PrintCentralParts
