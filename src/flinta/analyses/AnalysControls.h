#pragma once
// What the two analysis windows ("Djurkategorier", "Antalsdeklaration") share: the age
// bound controls with their rules, the number fields that take digits only, the texts of
// the printed selection line, the grid of snapshot rows and its footer, and the opening
// of an analysis window in the main window's work area.
#include "Analys.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QWidget>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QTableView;
class DataSetModel;
class MemDataSet;

namespace Flinta {

// Drops every printable key that is not a digit, with a beep.
class TDigitsOnly : public QObject {
public:
    explicit TDigitsOnly(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// One age bound on the form: offset list, number and unit list. The lower bound's
// offsets are (empty), "Fr o m", "Äldre än"; the upper bound's (empty), "Yngre än", "T o m".
class TAgeBoundControls : public QObject {
public:
    TAgeBoundControls(bool lower, QWidget *parent);

    QComboBox *Offset;
    QLineEdit *Amount;
    QComboBox *Unit;

    // The offset list's click rule: an offset enables the number and the unit ("dagar");
    // the empty item clears the number and leaves no unit, both disabled.
    void OffsetClick();
    // Sets the bound as a preset does: offset item, number text and unit item (-1 none).
    void Set(int offsetItem, const QString &amount, int unitItem);
    // The bound as the snapshot takes it.
    TAgeBound Bound() const;
    // The lower-cased offset, a blank, the number, a blank and the unit.
    QString Text() const;
    // Adds the three controls to a grid row.
    void AddTo(QGridLayout *grid, int row);

private:
    bool m_lower;
};

// The age part of a printed selection line. skipBlankParts: a blank bound adds nothing
// (the declaration); otherwise each bound adds its blanks (the categories).
QString AgeSelectionText(const TAgeBoundControls &lower, const TAgeBoundControls &upper, bool skipBlankParts);
// The text with its first letter upper-cased.
QString FirstUpper(const QString &text);

// A footer line under a grid: a text per field, drawn under the field's column.
class TGridFooter : public QWidget {
public:
    TGridFooter(QTableView *grid, DataSetModel *model, QWidget *parent);
    void SetText(const QString &field, const QString &text);
    QString Text(const QString &field) const { return m_texts.value(field.toUpper()); }
    void Clear();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_grid;
    DataSetModel *m_model;
    QMap<QString, QString> m_texts;
};

// Closes an analysis window together with its frame in the work area.
void CloseAnalysisWindow(QWidget *form);

// A grid column: field, display width in characters and title ("~" breaks the line).
struct TAnalysColumn {
    const char *Field;
    int Width;
    const char *Title;
};
// Shows the columns of the data set in the grid, read only, whole rows selected.
void SetUpAnalysGrid(QTableView *grid, DataSetModel *model, const TAnalysColumn *columns, int count);

} // namespace Flinta
