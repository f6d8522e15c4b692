#pragma once
// A query of ours opened as a read-only data set: SQL text with named parameters
// (":IDFODID", bound as values) and macros ("&where", replaced by SQL text of ours
// before the statement is prepared; an unset macro is empty).
#include "DataSetSql.h"

#include <QMap>

class QueryDataSet : public SqlDataSet {
    Q_OBJECT
public:
    explicit QueryDataSet(QObject *parent = nullptr);
    QueryDataSet(const QSqlDatabase &db, const QString &sql, QObject *parent = nullptr);

    // Setting the text closes the query.
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    // Parameter values by name (without the ':'; case-insensitive). A parameter that
    // was never set is Null.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }
    // Macro texts by name (without the '&'). Only SQL of our own belongs here.
    void setMacro(const QString &name, const QString &sqlText);
    QString macro(const QString &name) const;
    // The text with the macros replaced.
    QString expandedSql() const;

    // Runs the text as a statement that returns no rows (with the same parameters and
    // macros); the number of rows it changed.
    int execute();

protected:
    QString selectText() const override { return expandedSql(); }
    void bindSelect(SqliteStatement &st) const override;
    bool supportsWrites() const override { return false; }
    void writeInsert(DataSetRow &) override {}
    void writeUpdate(const DataSetRow &, DataSetRow &, const std::vector<bool> &) override {}
    void writeDelete(const DataSetRow &) override {}

private:
    QString m_sql;
    QMap<QString, QVariant> m_params; // lower-case name
    QMap<QString, QString> m_macros;  // lower-case name
};
