#pragma once
// The barn-journal rows of a benchmark herd: one handling a row, numbered in the order
// they are written, booked on the day it happened, the animal's ear number as its barn
// number and the last digit of it as the check digit.
#include "BenchSql.h"

#include <QDate>
#include <QSqlQuery>

class BenchBarnJournal {
public:
    BenchBarnJournal(const QSqlDatabase &herdDb, int herd)
        : m_insert(herdDb), m_herd(herd)
    {
        m_insert.prepare(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRVISA, DAHAND, DABOKF, IDFOR, "
                                        "IDBES, KDKATJ, IDONR, IDBONR, KDKOEN, IDFAAR, IDKONTSIFF) VALUES (?, ?, 1, ?, "
                                        "?, 'SE', ?, ?, ?, ?, ?, 20, ?)"));
    }

    // side "+" or "-"; kind the journal code (FÖD, INK, T-U ...).
    void add(int animal, int sex, const char *side, const char *kind, const QDate &date)
    {
        m_insert.addBindValue(++m_handling);
        m_insert.addBindValue(QString::fromLatin1(side));
        m_insert.addBindValue(date.toString(Qt::ISODate));
        m_insert.addBindValue(date.toString(Qt::ISODate));
        m_insert.addBindValue(m_herd);
        m_insert.addBindValue(QString::fromUtf8(kind));
        m_insert.addBindValue(animal);
        m_insert.addBindValue(animal);
        m_insert.addBindValue(sex);
        m_insert.addBindValue(animal % 10);
        ExecOrDie(m_insert);
    }

private:
    QSqlQuery m_insert;
    int m_herd;
    int m_handling = 0;
};
