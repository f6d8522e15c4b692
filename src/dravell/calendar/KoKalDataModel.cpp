// The cow calendar's grid model: the data set's columns as the calendar shows them.
#include "KoKalData.h"

namespace Dravell {

// Presents a TKoKalData to the calendar's grid, turning each column number into a field name and
// asking the data object for that cell's text, colours, hint and editability. The columns are
// fixed here, the calendar's own first and then the optional fields, and the title, flag and edit
// methods all rely on that list. An edit travels from setData to SetFieldText, and a refusal is
// announced with valueRefused. In the other direction, repaintNeeded becomes a dataChanged for the
// whole grid. The data object is held by reference and must outlive the model.
TKoKalModel::TKoKalModel(TKoKalData &data, QObject *parent) : DataSetModel(nullptr, parent), m_data(data)
{
    for (const TKoKalColumn &column : m_data.Columns()) m_fields << column.Field;
    m_fields << TKoKalData::OptionalFields();
    setColumns(m_fields);
    setDataSet(&m_data.Table());
    connect(&m_data, &TKoKalData::repaintNeeded, this, [this] {
        // With no rows there is no last cell to form the range from, so nothing is sent.
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
}

int TKoKalModel::ColumnOf(const QString &field) const
{
    // Case is ignored, and -1 means the field has no column; callers must test for it before using
    // the result.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString TKoKalModel::FieldOf(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : QString();
}

void TKoKalModel::TitlesChanged()
{
    // Titles are not stored here but read from the data object on each request, so the views need
    // only be told to ask again.
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

static bool rightAligned(const TKoKalData &data, const QString &field)
{
    int kind = 0;
    // Of the optional fields only the numbers, kind 3, stand to the right.
    if (TKoKalData::OptionalSlot(field, &kind)) return kind == 3;
    for (const TKoKalColumn &column : data.Columns())
        if (column.Field == field) return column.RightAligned;
    return false;
}

QVariant TKoKalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const QString field = FieldOf(index.column());
    switch (role) {
    case Qt::DisplayRole: return m_data.DisplayText(index.row(), field);
    case Qt::EditRole: return m_data.EditText(index.row(), field);
    case Qt::ForegroundRole: {
        // The false asks for the colour of a cell that is not highlighted; the grid's delegate
        // asks again with true for selected cells.
        const QColor color = m_data.CellColor(index.row(), field, false);
        // An empty QVariant, unlike an invalid colour, leaves the choice to the view's own
        // palette.
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor color = m_data.CellBackground(index.row(), field);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::ToolTipRole: {
        const QString hint = m_data.CellHint(index.row(), field);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((rightAligned(m_data, field) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default: return {};
    }
}

bool TKoKalModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    if (m_data.SetFieldText(index.row(), FieldOf(index.column()), value.toString())) return true;
    emit valueRefused(index);
    return false;
}

Qt::ItemFlags TKoKalModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability is decided per cell, since it can depend on the row. SetFieldText makes the same
    // test again.
    if (!m_data.IsReadOnly(index.row(), FieldOf(index.column()))) fl |= Qt::ItemIsEditable;
    return fl;
}

QVariant TKoKalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) return DataSetModel::headerData(section, orientation, role);
    const QString field = FieldOf(section);
    if (field.isEmpty()) return {};
    switch (role) {
    case Qt::DisplayRole: {
        QString title = m_data.Title(field);
        // A "~" in a title marks where the header breaks the line.
        title.replace(QLatin1Char('~'), QLatin1Char('\n'));
        return title;
    }
    case Qt::TextAlignmentRole:
        // Titles take the alignment of their field.
        return QVariant::fromValue((rightAligned(m_data, field) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default: return {};
    }
}

} // namespace Dravell
