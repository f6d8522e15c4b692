#pragma once
// A table of a database opened as a data set: all its rows (or those of the server-side
// filter or range) in the index order, written back row by row through prepared
// statements by primary key, or by rowid when the table has none.
#include "DataSetSql.h"

#include <functional>
#include <memory>
#include <unordered_map>

class TableDataSet : public SqlDataSet {
    Q_OBJECT
public:
    explicit TableDataSet(QObject *parent = nullptr);
    TableDataSet(const QSqlDatabase &db, const QString &tableName, QObject *parent = nullptr);

    // The table's name as the catalogue knows it; "Common.yr_besreg" names a table of
    // the attached common database. Only while closed.
    void setTableName(const QString &name);
    QString tableName() const { return m_tableName; }

    // Also answers for a closed table, from the table's columns.
    bool hasField(const QString &name) const override;
    // The primary-key columns in key order (empty for a view or a table without one).
    QStringList primaryKeyFields() const;
    std::vector<FieldDef> columnDefs() override;

    // While on, the statements that write and re-read rows stay prepared for the next
    // row: for a data set that appends many rows and lives only while its connection
    // stays open (a kept statement would stop the connection from closing). Off, or the
    // data set's end, frees them.
    void setKeepStatements(bool on);

protected:
    QString selectText() const override;
    bool selectsRowid() const override { return m_hasRowid; }
    void loadRows(std::vector<FieldDef> &fields, std::vector<DataSetRow> &rows) override;
    void writeInsert(DataSetRow &row) override;
    void writeUpdate(const DataSetRow &oldRow, DataSetRow &row, const std::vector<bool> &changed) override;
    void writeDelete(const DataSetRow &row) override;

private:
    struct ColumnInfo {
        QString name;
        int pk = 0; // position in the primary key, 0 when not part of it
        bool hasDefault = false;
        QString type; // as declared
    };
    std::vector<ColumnInfo> readColumns() const;
    static QStringList keyNames(std::vector<ColumnInfo> cols);
    // Checks that the table exists and whether it has a rowid; returns its columns.
    std::vector<ColumnInfo> inspectTable();
    QString keyCondition(const DataSetRow &row, QVariantList &values) const;
    void reread(DataSetRow &row, const QString &where, const QVariantList &values);
    // A prepared statement of the text: the kept one, reset, while statements are kept;
    // else a new one that local holds.
    SqliteStatement &statement(const QString &sql, std::unique_ptr<SqliteStatement> &local);

    QString m_tableName;
    bool m_hasRowid = false;
    std::vector<int> m_keyFields; // data-field positions of the primary key
    bool m_keepStatements = false;
    std::unordered_map<QString, std::unique_ptr<SqliteStatement>> m_statements;

    // What a write needs of the table, resolved at the first write after each load:
    // the quoted names, and per data field whether the store may give it a value of its
    // own when it is left empty (a default, a key it numbers); a trigger may change any row.
    struct InsertShape {
        QString table;
        std::vector<QString> columns;
        std::vector<bool> storeFills;
        // The field that is the table's INTEGER PRIMARY KEY, another name of the rowid;
        // -1 when there is none.
        int rowidAlias = -1;
        bool hasTrigger = true;
    };
    InsertShape m_insertShape;
    bool m_insertShapeRead = false; // since the last load
    void readInsertShape(const std::vector<FieldDef> &fields, const std::vector<ColumnInfo> &cols);
    const InsertShape &insertShape(); // read at the first write since the last load
    // Kept write statements by the set of fields they write (one byte per data field).
    using KeptWrites = std::unordered_map<QByteArray, std::unique_ptr<SqliteStatement>>;
    KeptWrites m_inserts;
    KeptWrites m_updates;
    // The statement kept for those fields while statements are kept (reset for this use),
    // else one in local for this write alone; sql gives its text when it is prepared.
    SqliteStatement &writeStatement(KeptWrites &kept, const QByteArray &fields, std::unique_ptr<SqliteStatement> &local,
                                    const std::function<QString()> &sql);
};
