/*
 * Carries an age choice from the form to both the snapshot and the printed text, and keeps a grid
 * and its footer aligned. The three controls of an age bound hold the only copy of the choice:
 * OffsetClick keeps them consistent, Bound turns them into a TAgeBound, and AgeSelectionText words
 * the same controls for print. SetUpAnalysGrid fits the columns and refits them when the model is
 * reset, and the footer repaints on the header's size signals, reading column positions from the
 * grid each time it paints.
 */
#include "AnalysControls.h"

#include "DataSetModel.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace Flinta {

bool TDigitsOnly::eventFilter(QObject *watched, QEvent *event)
{
    // Arrow and function keys carry no text, and Backspace, Enter and Ctrl combinations give codes
    // below 32, so editing keys and shortcuts pass through. Returning true swallows the key before
    // the field sees it.
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty() && text.at(0).unicode() >= 32 && !text.at(0).isDigit()) {
            QApplication::beep();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

TAgeBoundControls::TAgeBoundControls(bool lower, QWidget *parent) : QObject(parent), m_lower(lower)
{
    const QString side = lower ? QStringLiteral("L") : QStringLiteral("H");
    // All three controls belong to the parent widget, not to this object, which only keeps
    // pointers to them.
    Offset = new QComboBox(parent);
    Offset->setObjectName(QStringLiteral("cboAalderOffset") + side);
    // Bound decodes these lists by position, so the order of the items matters: item 1 is the
    // inclusive choice for the lower bound but the exclusive one for the upper bound.
    Offset->addItems(lower ? QStringList{QString(), QStringLiteral("Fr o m"), QStringLiteral("Äldre än")}
                           : QStringList{QString(), QStringLiteral("Yngre än"), QStringLiteral("T o m")});
    Amount = new QLineEdit(parent);
    Amount->setObjectName(QStringLiteral("edtAalder") + side);
    Amount->setMaxLength(4);
    Amount->installEventFilter(new TDigitsOnly(Amount));
    Unit = new QComboBox(parent);
    Unit->setObjectName(QStringLiteral("cboAalderUnit") + side);
    Unit->addItems({QStringLiteral("dagar"), QStringLiteral("månader"), QStringLiteral("år")});
    Unit->setCurrentIndex(-1);
    Amount->setEnabled(false);
    Unit->setEnabled(false);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // presets made through Set do not trigger the click rule.
    connect(Offset, &QComboBox::activated, this, [this] { OffsetClick(); });
}

void TAgeBoundControls::OffsetClick()
{
    const bool on = Offset->currentIndex() > 0;
    // Each choice of an offset puts the unit back to "dagar", even if another was selected; a
    // number already typed stays.
    if (on) {
        Unit->setCurrentIndex(0);
    } else {
        Amount->clear();
        Unit->setCurrentIndex(-1);
    }
    Amount->setEnabled(on);
    Unit->setEnabled(on);
}

// Writes the values as given without running OffsetClick, so the preset's unit is not reset to
// days and the enabled state of number and unit stays as it was.
void TAgeBoundControls::Set(int offsetItem, const QString &amount, int unitItem)
{
    Offset->setCurrentIndex(offsetItem);
    Amount->setText(amount);
    Unit->setCurrentIndex(unitItem);
}

// For example, the lower bound "Äldre än" 24 "månader" gives Unit 'm', Amount 24 and Offset 1,
// while the upper bound "Yngre än" with the same number gives Offset -1.
TAgeBound TAgeBoundControls::Bound() const
{
    TAgeBound bound;
    const int offset = Offset->currentIndex();
    if (offset <= 0)
        return bound; // blank unit: no bound
    static const char units[] = {'d', 'm', 'y'};
    const int unit = Unit->currentIndex();
    // With an offset but no unit selected, the bound counts in days.
    bound.Unit = QLatin1Char(unit >= 0 && unit < 3 ? units[unit] : 'd');
    bool ok = false;
    bound.Amount = Amount->text().toInt(&ok);
    // An empty or unreadable number counts as 0; the bound still applies, because its unit is set.
    if (!ok)
        bound.Amount = 0;
    if (m_lower)
        bound.Offset = offset == 1 ? 0 : 1;
    else
        bound.Offset = offset == 1 ? -1 : 0;
    return bound;
}

QString TAgeBoundControls::Text() const
{
    return Offset->currentText().toLower() + QLatin1Char(' ') + Amount->text() + QLatin1Char(' ') + Unit->currentText();
}

void TAgeBoundControls::AddTo(QGridLayout *grid, int row)
{
    grid->addWidget(Offset, row, 0);
    grid->addWidget(Amount, row, 1);
    grid->addWidget(Unit, row, 2);
}

// "Fr o m" 6 "månader" with "Yngre än" 12 "månader" gives " - ålder fr o m 6 månader, yngre än 12
// månader". With "T o m" as the upper offset a blank replaces the comma, and with "Äldre än" as
// the lower offset the word "ålder" is left out.
QString AgeSelectionText(const TAgeBoundControls &lower, const TAgeBoundControls &upper, bool skipBlankParts)
{
    const QString low = lower.Text();
    const QString high = upper.Text().toLower();
    QString text;
    if (!skipBlankParts || !low.trimmed().isEmpty())
        text = low;
    if (!text.trimmed().isEmpty())
        text += upper.Offset->currentText().startsWith(QLatin1Char('y'), Qt::CaseInsensitive) ? QStringLiteral(", ")
                                                                                            : QStringLiteral(" ");
    if (!skipBlankParts || !high.trimmed().isEmpty())
        text += high;
    // Two blank bounds get no dash: the result is empty with skipBlankParts and otherwise just the
    // blanks of both parts.
    if (text.trimmed().isEmpty())
        return text;
    const bool from = lower.Offset->currentText().startsWith(QLatin1Char('f'), Qt::CaseInsensitive);
    return (from ? QStringLiteral(" - ålder ") : QStringLiteral(" - ")) + text;
}

QString FirstUpper(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

TGridFooter::TGridFooter(QTableView *grid, DataSetModel *model, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_model(model)
{
    setObjectName(QStringLiteral("GridFooter"));
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { update(); });
}

void TGridFooter::SetText(const QString &field, const QString &text)
{
    // Keys are upper-cased here, in Text and in paintEvent, so the case of a field name does not
    // matter.
    m_texts[field.toUpper()] = text;
    update();
}

void TGridFooter::Clear()
{
    m_texts.clear();
    update();
}

QSize TGridFooter::sizeHint() const { return {100, fontMetrics().height() + 6}; }

void TGridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    // columnViewportPosition counts from the grid's viewport, so the row header's width and the
    // frame are added to reach the footer's own coordinates.
    const int offset = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (m_grid->isColumnHidden(column))
            continue;
        const int f = m_model->fieldIndexOfColumn(column);
        if (f < 0 || !m_model->dataSet())
            continue;
        const QString text = m_texts.value(m_model->dataSet()->fieldDef(f).name.toUpper());
        if (text.isEmpty())
            continue;
        const QRect cell(offset + m_grid->columnViewportPosition(column) + m_grid->frameWidth(), 0,
                         m_grid->columnWidth(column), height());
        painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight, text);
    }
}

void CloseAnalysisWindow(QWidget *form)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

void SetUpAnalysGrid(QTableView *grid, DataSetModel *model, const TAnalysColumn *columns, int count)
{
    QStringList fields;
    for (int i = 0; i < count; ++i) {
        fields << QString::fromLatin1(columns[i].Field);
        model->setDisplayLabel(fields.last(), QString::fromUtf8(columns[i].Title).replace(QLatin1Char('~'), QLatin1Char('\n')));
    }
    model->setColumns(fields);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // Widths are given in characters, so the digit 0 in the grid's font serves as the measure: a
    // Width of 10 at 7 pixels per digit becomes (10 + 2) * 7 = 84 pixels.
    const int charWidth = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    std::vector<int> least;
    for (int i = 0; i < count; ++i)
        least.push_back((columns[i].Width + 2) * charWidth);
    // A column is its width in characters, or wider where its title or the texts of the
    // rows read need more: nothing is cut or shortened.
    const auto fit = [grid, least] {
        // The cast is needed because QTableView makes sizeHintForColumn protected, while the base
        // class has it public.
        for (int i = 0; i < int(least.size()); ++i)
            grid->setColumnWidth(i, std::max({least[size_t(i)], grid->horizontalHeader()->sectionSizeHint(i),
                                              static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(i)}));
    };
    fit();
    // The grid may be set up again with other columns: the fitting of the earlier set goes.
    delete grid->findChild<QObject *>(QStringLiteral("columnFitter"), Qt::FindDirectChildrenOnly);
    // The fitter is the context object of both connections, so deleting it disconnects them. The
    // lambda holds its own copy of the least widths and outlives this call.
    auto *fitter = new QObject(grid);
    fitter->setObjectName(QStringLiteral("columnFitter"));
    QObject::connect(model, &QAbstractItemModel::modelReset, fitter, fit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, fitter, fit);
}

} // namespace Flinta
