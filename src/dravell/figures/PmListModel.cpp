/*
 * Turns the raw values of the data set into the texts the test-day grid shows. The constructor
 * fills two tables, titles and formats, keyed by upper-case field name, and hands the field order
 * to the base model. Cell and header requests look up their column's field there, and whatever has
 * no rule of its own goes on to the base model.
 */
#include "PmListModel.h"
#include "SwedishFormat.h"

#include "DataSet.h"
#include "PmListData.h"

#include <QDate>

namespace Dravell {

TPmListModel::TPmListModel(DataSet *dataSet, QObject *parent) : DataSetModel(dataSet, parent)
{
    QStringList fields;
    for (const TPmListColumn &column : PmListColumns()) {
        const QString field = QString::fromLatin1(column.Field);
        fields << field;
        m_titles.insert(field, QString::fromUtf8(column.Title));
        m_formats.insert(field, QString::fromLatin1(column.Format));
    }
    setColumns(fields);
}

int TPmListModel::ColumnOf(const QString &field) const
{
    return int(columns().indexOf(field.toUpper()));
}

// The title is stored even for a field that is not shown; only a shown column signals its header
// to repaint.
void TPmListModel::SetTitle(const QString &field, const QString &title)
{
    m_titles.insert(field.toUpper(), title);
    const int column = ColumnOf(field);
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

QString TPmListModel::Title(const QString &field) const { return m_titles.value(field.toUpper()); }

QVariant TPmListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return DataSetModel::data(index, role);
    // The raw value is formatted, not the base model's display text, and a null gives an empty
    // cell instead of 0 with a decimal.
    const QVariant value = DataSetModel::data(index, Qt::EditRole);
    if (value.isNull())
        return QString();
    const QString &format = m_formats.value(columns().value(index.column()));
    if (format == QLatin1String("#0.0"))
        return SwedishFormat::Number(value.toDouble(), 1);
    // The list writes the month as mm, but Qt needs MM, so the format text cannot be passed on as
    // it stands.
    if (format == QLatin1String("yy-mm-dd"))
        return value.toDate().toString(QStringLiteral("yy-MM-dd"));
    return DataSetModel::data(index, role);
}

QVariant TPmListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return DataSetModel::headerData(section, orientation, role);
    const QString field = columns().value(section);
    // The replacement works on a copy, so the stored title keeps its "~". A title that starts with
    // one, such as "~Mjölk kg", gets an empty first line.
    if (role == Qt::DisplayRole)
        return m_titles.value(field).replace(u'~', u'\n');
    if (role == Qt::TextAlignmentRole) {
        // Numbers line up on the right under titles that do too.
        const int f = fieldIndexOfColumn(section);
        // A section without a field in the data set falls through to left alignment.
        if (f >= 0 && dataSet()) {
            const FieldType type = dataSet()->fieldDef(f).type;
            if (type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Float)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return DataSetModel::headerData(section, orientation, role);
}

Qt::ItemFlags TPmListModel::flags(const QModelIndex &index) const
{
    // Editing is removed whatever the base model allows, which keeps the list read-only in the
    // grid too.
    return DataSetModel::flags(index) & ~Qt::ItemIsEditable;
}

} // namespace Dravell
