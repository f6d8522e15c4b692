/*
 * Turns the rows of a data set into what a journal grid shows. The column list given at
 * construction fixes the order, headings and widths; data and headerData answer the roles they
 * treat specially and leave the rest to DataSetModel. Memo fields, row colours and title alignment
 * come in through setters, so one class serves both grids.
 */
#include "JournalGridModel.h"

#include "GridUtils.h"
#include "JournalViewRules.h"

#include <cmath>

namespace Ferbo {

TJournalGridModel::TJournalGridModel(DataSet *dataSet, const QList<TGridColumn> &columns, QObject *parent)
    : DataSetModel(dataSet, parent), m_columns(columns)
{
    QStringList fields;
    for (const TGridColumn &c : columns) {
        fields << QLatin1String(c.Field);
        setDisplayLabel(QLatin1String(c.Field), QString::fromUtf8(c.Title));
    }
    // The fields go in the order of m_columns, which lets the other methods use a column number as
    // an index into that list.
    setColumns(fields);
}

bool TJournalGridModel::isMemoColumn(int column) const
{
    return column >= 0 && column < m_columns.size()
        && m_memoFields.contains(QLatin1String(m_columns.at(column).Field), Qt::CaseInsensitive);
}

int TJournalGridModel::columnWidthChars(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).Width : 0;
}

QString TJournalGridModel::columnTitle(int column) const
{
    return column >= 0 && column < m_columns.size() ? QString::fromUtf8(m_columns.at(column).Title) : QString();
}

QVariant TJournalGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !dataSet()) return {};
    if (role == Qt::ForegroundRole) {
        // The colour depends on the row alone; an empty answer leaves the view to its own text
        // colour.
        if (!m_rowColour) return {};
        const std::optional<QColor> colour = m_rowColour(index.row());
        return colour ? QVariant(*colour) : QVariant();
    }
    if (isMemoColumn(index.column())) {
        const QString memo = dataSet()->valueAt(index.row(), fieldIndexOfColumn(index.column())).toString();
        // Only the displayed text is shortened; the field keeps its whole text.
        if (role == Qt::DisplayRole) return MemoDisplayText(memo, columnWidthChars(index.column()));
        if (role == Qt::ToolTipRole) return QStringLiteral("Dubbelklicka för att öppna dialogruta");
        return DataSetModel::data(index, role);
    }
    QVariant value = DataSetModel::data(index, role);
    if (role == Qt::DisplayRole && value.metaType().id() == QMetaType::Double) {
        const double d = value.toDouble();
        // 12.0 shows as "12", while 12.5 keeps the base class's text. The limit of 1e15 keeps the
        // cast within range, and infinity and NaN fail the test as well.
        if (std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(qlonglong(d));
    }
    return value;
}

QVariant TJournalGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        // "Utg~orsak" becomes two lines here; columnTitle itself keeps the "~".
        if (role == Qt::DisplayRole) return columnTitle(section).replace(u'~', u'\n');
        if (role == GridFieldNameRole) return QLatin1String(m_columns.at(section).Field);
        // Number fields get their heading at the right, other and unknown fields at the left.
        if (role == Qt::TextAlignmentRole && m_titleAlignment && dataSet()) {
            const int f = fieldIndexOfColumn(section);
            if (f >= 0) {
                const FieldType type = dataSet()->fieldDef(f).type;
                if (type == FieldType::Integer || type == FieldType::SmallInt || type == FieldType::Float)
                    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return DataSetModel::headerData(section, orientation, role);
}

Qt::ItemFlags TJournalGridModel::flags(const QModelIndex &index) const
{
    // Neither journal grid edits in a cell.
    return DataSetModel::flags(index) & ~Qt::ItemIsEditable;
}

} // namespace Ferbo
