#include "DataSetTable.h"

#include "Errors.h"

#include <algorithm>

TableDataSet::TableDataSet(QObject *parent) : SqlDataSet(parent) {}

TableDataSet::TableDataSet(const QSqlDatabase &db, const QString &tableName, QObject *parent)
    : SqlDataSet(parent)
{
    setConnection(db);
    setTableName(tableName);
}

void TableDataSet::setTableName(const QString &name)
{
    checkInactive();
    m_tableName = name.trimmed();
}

std::vector<TableDataSet::ColumnInfo> TableDataSet::readColumns() const
{
    // pragma_table_info takes the table and the schema as bound values.
    const int dot = int(m_tableName.indexOf(QLatin1Char('.')));
    const QString schema = dot > 0 ? m_tableName.left(dot) : QStringLiteral("main");
    const QString table = dot > 0 ? m_tableName.mid(dot + 1) : m_tableName;
    SqliteStatement st(m_db, QStringLiteral("SELECT name, pk, dflt_value IS NOT NULL, type FROM pragma_table_info(?, ?)"));
    st.bind(1, table);
    st.bind(2, schema);
    std::vector<ColumnInfo> cols;
    while (st.step())
        cols.push_back(ColumnInfo{st.value(0, FieldType::Text).toString(), int(st.int64(1)), st.int64(2) != 0,
                                  st.value(3, FieldType::Text).toString()});
    if (cols.empty() && dot < 0) {
        // A TEMP view (one that joins the attached common database) lives in "temp".
        SqliteStatement temp(m_db, QStringLiteral("SELECT name, pk, dflt_value IS NOT NULL, type FROM pragma_table_info(?, 'temp')"));
        temp.bind(1, table);
        while (temp.step())
            cols.push_back(ColumnInfo{temp.value(0, FieldType::Text).toString(), int(temp.int64(1)), temp.int64(2) != 0,
                                      temp.value(3, FieldType::Text).toString()});
    }
    return cols;
}

bool TableDataSet::hasField(const QString &name) const
{
    if (isActive()) return fieldIndex(name) >= 0;
    if (!m_db.isOpen() || m_tableName.isEmpty()) return false;
    const auto cols = readColumns();
    return std::any_of(cols.begin(), cols.end(),
                       [&](const ColumnInfo &c) { return c.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0; });
}

QStringList TableDataSet::primaryKeyFields() const
{
    return keyNames(readColumns());
}

QStringList TableDataSet::keyNames(std::vector<ColumnInfo> cols)
{
    cols.erase(std::remove_if(cols.begin(), cols.end(), [](const ColumnInfo &c) { return c.pk <= 0; }), cols.end());
    std::sort(cols.begin(), cols.end(), [](const ColumnInfo &a, const ColumnInfo &b) { return a.pk < b.pk; });
    QStringList names;
    for (const ColumnInfo &c : cols) names << c.name;
    return names;
}

std::vector<TableDataSet::ColumnInfo> TableDataSet::inspectTable()
{
    if (m_tableName.isEmpty()) throw DbError(QStringLiteral("%1: Table name is not set").arg(displayName()));
    if (!m_db.isOpen()) throw DbError(QStringLiteral("No database connection."));
    std::vector<ColumnInfo> cols = readColumns();
    if (cols.empty()) throw DbError(QStringLiteral("no such table: %1").arg(m_tableName));
    // A table without WITHOUT ROWID has a rowid; a view has none.
    m_hasRowid = false;
    try {
        SqliteStatement probe(m_db, QStringLiteral("SELECT rowid FROM %1").arg(QuoteSqlIdentifier(m_tableName)));
        m_hasRowid = true;
    } catch (const DbError &) {
    }
    return cols;
}

std::vector<FieldDef> TableDataSet::columnDefs()
{
    if (!isActive()) inspectTable();
    return SqlDataSet::columnDefs();
}

QString TableDataSet::selectText() const
{
    const QString table = QuoteSqlIdentifier(m_tableName);
    return m_hasRowid ? QStringLiteral("SELECT rowid, * FROM %1").arg(table) : QStringLiteral("SELECT * FROM %1").arg(table);
}

void TableDataSet::loadRows(std::vector<FieldDef> &fields, std::vector<DataSetRow> &rows)
{
    // The catalogue is read once per load: the key and the insert shape come from it too.
    const std::vector<ColumnInfo> cols = inspectTable();
    SqlDataSet::loadRows(fields, rows);
    m_keyFields.clear();
    for (const QString &k : keyNames(cols)) {
        for (int i = 0; i < int(fields.size()); ++i)
            if (fields[size_t(i)].name.compare(k, Qt::CaseInsensitive) == 0) m_keyFields.push_back(i);
    }
    // Most tables are only read or edited: what an insert needs is read at the first one.
    // The key may have changed with the load: kept updates are made anew.
    m_inserts.clear();
    m_updates.clear();
    m_insertShapeRead = false;
}

void TableDataSet::readInsertShape(const std::vector<FieldDef> &fields, const std::vector<ColumnInfo> &cols)
{
    m_inserts.clear();
    InsertShape shape;
    shape.table = QuoteSqlIdentifier(m_tableName);
    // A primary key of one column declared INTEGER is another name of the rowid: the store
    // numbers it when it is left empty, and the number is the insert's rowid.
    int keyColumns = 0;
    for (const ColumnInfo &c : cols)
        keyColumns += c.pk > 0 ? 1 : 0;
    for (const FieldDef &f : fields) {
        shape.columns.push_back(QuoteSqlIdentifier(f.name));
        // A key column left empty may be numbered by the store (a rowid alias).
        bool fills = true;
        for (const ColumnInfo &c : cols) {
            if (c.name.compare(f.name, Qt::CaseInsensitive) != 0) continue;
            fills = c.hasDefault || c.pk > 0;
            if (m_hasRowid && keyColumns == 1 && c.pk == 1 && !c.hasDefault
                && c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
                shape.rowidAlias = int(shape.columns.size()) - 1;
                fills = false;
            }
        }
        shape.storeFills.push_back(fills);
    }
    const int dot = int(m_tableName.indexOf(QLatin1Char('.')));
    const QString schema = dot > 0 ? m_tableName.left(dot) : QStringLiteral("main");
    const QString table = dot > 0 ? m_tableName.mid(dot + 1) : m_tableName;
    try {
        // Triggers of the table's own schema, and TEMP triggers, which may watch any table.
        SqliteStatement triggers(m_db, QStringLiteral("SELECT (SELECT count(*) FROM %1.sqlite_master WHERE type = 'trigger' "
                                                      "AND tbl_name = ?1 COLLATE NOCASE) + (SELECT count(*) FROM "
                                                      "temp.sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE)")
                                           .arg(QuoteSqlIdentifier(schema)));
        triggers.bind(1, table);
        shape.hasTrigger = !triggers.step() || triggers.int64(0) != 0;
    } catch (const DbError &) {
        shape.hasTrigger = true;
    }
    m_insertShape = std::move(shape);
}

QString TableDataSet::keyCondition(const DataSetRow &row, QVariantList &values) const
{
    if (!m_keyFields.empty()) {
        QStringList parts;
        for (int f : m_keyFields) {
            parts << QuoteSqlIdentifier(fieldDef(f).name) + QLatin1String(" IS ?");
            values << row.values.at(f);
        }
        return parts.join(QLatin1String(" AND "));
    }
    if (m_hasRowid) {
        values << row.rowid;
        return QStringLiteral("rowid = ?");
    }
    throw DbError(QStringLiteral("%1: Table %2 has no key to write by").arg(displayName(), m_tableName));
}

void TableDataSet::setKeepStatements(bool on)
{
    m_keepStatements = on;
    if (!on) {
        m_statements.clear();
        m_inserts.clear();
        m_updates.clear();
    }
}

SqliteStatement &TableDataSet::statement(const QString &sql, std::unique_ptr<SqliteStatement> &local)
{
    if (!m_keepStatements) {
        local = std::make_unique<SqliteStatement>(m_db, sql);
        return *local;
    }
    std::unique_ptr<SqliteStatement> &kept = m_statements[sql];
    if (kept) kept->reset();
    else kept = std::make_unique<SqliteStatement>(m_db, sql);
    return *kept;
}

void TableDataSet::reread(DataSetRow &row, const QString &where, const QVariantList &values)
{
    std::unique_ptr<SqliteStatement> local;
    SqliteStatement &st = statement(selectText() + QLatin1String(" WHERE ") + where, local);
    st.bindAll(values);
    if (st.step()) { // else a trigger or a filter of the store took it away: keep what was written
        const int skip = m_hasRowid ? 1 : 0;
        if (m_hasRowid) row.rowid = st.int64(0);
        for (int i = 0; i < dataFieldCount(); ++i) row.values[i] = st.value(i + skip, fieldDef(i).type);
    }
    // A kept statement holds no read cursor between rows.
    if (!local) st.reset();
}

SqliteStatement &TableDataSet::writeStatement(KeptWrites &kept, const QByteArray &fields,
                                             std::unique_ptr<SqliteStatement> &local, const std::function<QString()> &sql)
{
    std::unique_ptr<SqliteStatement> *slot = &local;
    if (m_keepStatements) slot = &kept[fields];
    if (*slot) (*slot)->reset();
    else *slot = std::make_unique<SqliteStatement>(m_db, sql());
    return **slot;
}

const TableDataSet::InsertShape &TableDataSet::insertShape()
{
    if (!m_insertShapeRead) {
        std::vector<FieldDef> fields;
        for (int i = 0; i < dataFieldCount(); ++i) fields.push_back(fieldDef(i));
        readInsertShape(fields, readColumns());
        m_insertShapeRead = true;
    }
    return m_insertShape;
}

void TableDataSet::writeInsert(DataSetRow &row)
{
    const InsertShape &shape = insertShape();
    const int n = dataFieldCount();
    if (int(shape.columns.size()) != n) throw DbError(QStringLiteral("%1: Table is not open").arg(displayName()));
    // The columns written: the empty ones are left to the column's default.
    QByteArray written(n, '\0');
    bool storeFills = shape.hasTrigger;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (row.values.at(i).isNull()) {
            storeFills = storeFills || shape.storeFills[size_t(i)];
            continue;
        }
        written[i] = 1;
        ++count;
    }
    std::unique_ptr<SqliteStatement> local;
    SqliteStatement &st = writeStatement(m_inserts, written, local, [&] {
        if (count == 0) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(shape.table);
        QString cols, marks;
        for (int i = 0; i < n; ++i) {
            if (!written[i]) continue;
            if (!cols.isEmpty()) {
                cols += QLatin1String(", ");
                marks += QLatin1String(", ");
            }
            cols += shape.columns[size_t(i)];
            marks += QLatin1Char('?');
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(shape.table, cols, marks);
    });
    int position = 0;
    for (int i = 0; i < n; ++i)
        if (written[i]) st.bind(++position, row.values.at(i));
    st.execute();
    if (!storeFills) {
        // Nothing of the store's own can have entered the row but the number of a rowid
        // alias, which is the insert's rowid: the row stands as written.
        if (m_hasRowid) row.rowid = st.lastInsertRowid();
        if (shape.rowidAlias >= 0 && !written[shape.rowidAlias])
            row.values[shape.rowidAlias] = convertValue(fieldDef(shape.rowidAlias).type, qlonglong(row.rowid));
        if (!local) st.reset();
        return;
    }
    if (!local) st.reset();
    // Read the row back, so that defaults and generated keys show.
    if (m_hasRowid) {
        reread(row, QStringLiteral("rowid = ?"), {QVariant(qlonglong(st.lastInsertRowid()))});
    } else if (!m_keyFields.empty()) {
        QVariantList keyValues;
        const QString where = keyCondition(row, keyValues);
        reread(row, where, keyValues);
    }
}

void TableDataSet::writeUpdate(const DataSetRow &oldRow, DataSetRow &row, const std::vector<bool> &changed)
{
    const int n = dataFieldCount();
    QByteArray written(n, '\0');
    QVariantList values;
    for (int i = 0; i < n; ++i) {
        if (!changed[size_t(i)]) continue;
        // A field set to the value it had is left out: the statement then touches only
        // what changed, and no index of an unchanged column is rewritten.
        const QVariant &before = oldRow.values.at(i);
        const QVariant &after = row.values.at(i);
        if (before.typeId() == after.typeId() && before.isNull() == after.isNull() && before == after) continue;
        written[i] = 1;
        values << after;
    }
    if (values.isEmpty()) return;
    QVariantList keyValues;
    const QString where = keyCondition(oldRow, keyValues);
    // A kept statement serves every later update of the same fields.
    std::unique_ptr<SqliteStatement> local;
    SqliteStatement &st = writeStatement(m_updates, written, local, [&] {
        QStringList sets;
        for (int i = 0; i < n; ++i)
            if (written[i]) sets << QuoteSqlIdentifier(fieldDef(i).name) + QLatin1String(" = ?");
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(QuoteSqlIdentifier(m_tableName), sets.join(QLatin1String(", ")), where);
    });
    st.bindAll(values + keyValues);
    if (st.execute() == 0)
        throw DbError(QStringLiteral("%1: The row was not found; it was changed or deleted by another user").arg(displayName()));
    if (!local) st.reset();
    // Without a trigger the store changes nothing of an updated row: it stands as written.
    if (!insertShape().hasTrigger) return;
    QVariantList newKey;
    const QString newWhere = keyCondition(row, newKey);
    reread(row, newWhere, newKey);
}

void TableDataSet::writeDelete(const DataSetRow &row)
{
    QVariantList keyValues;
    const QString where = keyCondition(row, keyValues);
    SqliteStatement st(m_db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(QuoteSqlIdentifier(m_tableName), where));
    st.bindAll(keyValues);
    st.execute(); // a row another program deleted already is gone all the same
}
