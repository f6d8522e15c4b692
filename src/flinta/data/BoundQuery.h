#pragma once
// The one way Flinta's data routines run a statement of their own: prepared, every value
// bound by position (never pasted into the text), and a failure raised as DbError with
// the driver's text; and the way a failed write gives its transaction up.
#include "DataSetRoutines.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace Flinta {

// Prepares the statement on the query, binds the values in order and runs it.
void ExecBound(QSqlQuery &query, const QString &sql, const QVariantList &values = {});

// The two halves of ExecBound for a statement run many times: prepared once, then run
// with each row's values bound by position.
void PrepareBound(QSqlQuery &query, const QString &sql);
void RunPrepared(QSqlQuery &query, const QVariantList &values);

// A forward-only select on the connection, run by ExecBound and positioned before its
// first row.
QSqlQuery SelectBound(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Rolls the transaction back when it is still open. An error of the rollback itself is
// dropped: it would hide the failure that led here, which the caller reports.
void RollbackIfActive(TSqlTransaction &transaction);

} // namespace Flinta
