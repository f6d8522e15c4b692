/*
 * Lets Qt item views read and edit a data set as a table. Reads are passed on by row and field
 * position and no rows are copied here; an edited cell makes its row current and goes through
 * edit, set value and post. The column map built in resetFromDataSet turns view columns into field
 * positions, so it has to be rebuilt when the data set, its layout or the chosen columns change.
 * Signals of the data set drive the rest: a new layout resets the model, a changed row is
 * repainted, and a move of the current row is passed on.
 */
#include "DataSetModel.h"
#include "SwedishFormat.h"

#include "Errors.h"
#include "HostServices.h"

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent)
{
    setDataSet(dataSet);
}

void DataSetModel::setDataSet(DataSet *dataSet)
{
    // Cuts all connections from the old data set to this model; otherwise its signals would still
    // reset and repaint the model after the switch.
    if (m_dataSet) disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &DataSet::layoutChanged, this, &DataSetModel::resetFromDataSet);
        connect(m_dataSet, &DataSet::rowChanged, this, [this](int row) {
            // When there are no columns rowCount() is 0 too, so columnCount() - 1 is not reached
            // with -1.
            if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        connect(m_dataSet, &DataSet::currentChanged, this, &DataSetModel::currentRowChanged);
    }
    resetFromDataSet();
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    m_columns = fieldNames;
    resetFromDataSet();
}

void DataSetModel::setDisplayLabel(const QString &fieldName, const QString &label)
{
    // Lower-cased here and in headerData, so a caption is found whatever case the caller writes.
    m_labels.insert(fieldName.toLower(), label);
    const int n = columnCount();
    if (n > 0) emit headerDataChanged(Qt::Horizontal, 0, n - 1);
}

void DataSetModel::resetFromDataSet()
{
    // The map changes only between begin and end, because views drop their indexes at the reset
    // and ask for the counts again afterwards.
    beginResetModel();
    m_fieldOfColumn.clear();
    if (m_dataSet && m_dataSet->isActive()) {
        if (m_columns.isEmpty()) {
            for (int i = 0; i < m_dataSet->fieldCount(); ++i) m_fieldOfColumn.push_back(i);
        } else {
            // A position of -1 keeps its place in the map, so the columns after it stay in step
            // with m_columns.
            for (const QString &name : m_columns) m_fieldOfColumn.push_back(m_dataSet->fieldIndex(name));
        }
    }
    endResetModel();
}

int DataSetModel::fieldIndexOfColumn(int column) const
{
    // With B and A chosen from the fields A, B, C the map is {1, 0}: column 0 gives 1, column 2
    // gives -1.
    return column >= 0 && column < int(m_fieldOfColumn.size()) ? m_fieldOfColumn[size_t(column)] : -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataSet || !m_dataSet->isActive() || m_fieldOfColumn.empty()) return 0;
    return m_dataSet->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fieldOfColumn.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    const int f = fieldIndexOfColumn(index.column());
    // The QPointer turns null when the data set is destroyed, while the map may still hold
    // entries.
    if (!m_dataSet || f < 0 || !index.isValid()) return {};
    const QVariant v = m_dataSet->valueAt(index.row(), f);
    const FieldType type = m_dataSet->fieldDef(f).type;
    switch (role) {
    case Qt::DisplayRole:
        if (v.isNull()) return QString();
        // A Boolean shows as a check box alone, through CheckStateRole.
        if (type == FieldType::Boolean) return {};
        if (type == FieldType::Date) return v.toDate().toString(Qt::ISODate);
        if (type == FieldType::DateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // Every grid shows a decimal comma, whatever the machine's locale says.
        if (type == FieldType::Float) return SwedishFormat::NumberTrimmed(v.toDouble(), 6);
        return v;
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        if (type == FieldType::Boolean) return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (type == FieldType::Integer || type == FieldType::SmallInt || type == FieldType::Float)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int f = fieldIndexOfColumn(index.column());
    // The flags are tested here too, so a calculated field is refused even when code calls setData
    // directly.
    if (!m_dataSet || f < 0 || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole) v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole) return false;
    // The row becomes current, then the value goes through the data set's edit and post;
    // a value the data set refuses is reported and leaves the row as it was.
    try {
        // Converting first lets the comparison below use the field's own type, and a bad value
        // throws before the row is put into edit.
        const QVariant converted = DataSet::convertValue(m_dataSet->fieldDef(f).type, v);
        if (m_dataSet->state() == DataSetState::Browse && m_dataSet->valueAt(index.row(), f) == converted)
            return true; // nothing changed: nothing to write
        // Record numbers start at 1 and model rows at 0: row 4 is record 5.
        m_dataSet->setRecNo(index.row() + 1);
        m_dataSet->edit();
        m_dataSet->setValue(f, converted);
        m_dataSet->post();
    } catch (const ConvertError &) {
        m_dataSet->cancel();
        Host::ShowMessageBox(QStringLiteral("\"%1\" är inte ett giltigt värde för %2.")
                                 .arg(value.toString(), headerData(index.column(), Qt::Horizontal).toString()),
                             QString(), Host::MbOk | Host::MbIconError);
        return false;
    } catch (const TavoError &e) {
        m_dataSet->cancel();
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
        return false;
    }
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    const int f = fieldIndexOfColumn(index.column());
    if (!m_dataSet || f < 0) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_dataSet->canModify() && !m_dataSet->fieldDef(f).calculated) {
        fl |= Qt::ItemIsEditable;
        if (m_dataSet->fieldDef(f).type == FieldType::Boolean) fl |= Qt::ItemIsUserCheckable;
    }
    return fl;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    const int f = fieldIndexOfColumn(section);
    // A chosen column without a field still shows the name it was configured with.
    if (f < 0) return section < m_columns.size() ? m_columns[section] : QVariant();
    const QString &name = m_dataSet->fieldDef(f).name;
    return m_labels.value(name.toLower(), name);
}
