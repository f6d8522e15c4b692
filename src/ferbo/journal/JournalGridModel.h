#pragma once
// The grid face of the journal windows' data sets: the columns with their titles and
// widths in characters, titles of two lines ("~" starts the second), whole numbers shown
// without decimals, memo columns shortened to what their width shows (the whole text as
// a hint to double-click), and a font colour per row.
#include "DataSetModel.h"

#include <QColor>

#include <functional>
#include <optional>

namespace Ferbo {

struct TGridColumn {
    const char *Field;
    const char *Title;
    int Width; // characters
};

class TJournalGridModel : public DataSetModel {
    Q_OBJECT
public:
    using RowColour = std::function<std::optional<QColor>(int row)>;
    TJournalGridModel(DataSet *dataSet, const QList<TGridColumn> &columns, QObject *parent = nullptr);

    // Fields shown as memos: their text is cut to MemoDisplayChars of the column width.
    void setMemoFields(const QStringList &fields) { m_memoFields = fields; }
    bool isMemoColumn(int column) const;
    void setRowColour(RowColour colour) { m_rowColour = std::move(colour); }
    int columnWidthChars(int column) const;
    QString columnTitle(int column) const;
    // Whether titles take their field's alignment (the animal grid).
    void setTitleAlignment(bool on) { m_titleAlignment = on; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<TGridColumn> m_columns;
    QStringList m_memoFields;
    RowColour m_rowColour;
    bool m_titleAlignment = false;
};

} // namespace Ferbo
