#pragma once
// A herd with an occupancy plan: the plan window in dv_mjkprvar, animals in dv_indakt and
// plan rows in dv_indprog written column by column, and a plan row read back as text.
#include "DravellTestSupport.h"

#include "Belplber.h"
#include "Clock.h"

#include <QVariantMap>

class OccupancyFixture : public DravellHerdFixture {
protected:
    // Week 10 of 2024 starts on Monday 2024-03-04.
    static constexpr int StartWeek = 202410;

    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        plan(StartWeek, 202530);
    }

    void plan(int startWeek, int endWeek, bool keepExits = false)
    {
        exec(QStringLiteral("UPDATE dv_mjkprvar SET ARVNSTART = ?, ARVNSLUT = ?, DASENPROV = '2024-02-20', LCHBEVUTGD = ?"),
             {startWeek, endWeek, keepExits ? 1 : 0});
    }
    void settings(const QVariantMap &columns) { update(QStringLiteral("dv_besvar"), columns); }
    void update(const QString &table, const QVariantMap &columns)
    {
        QStringList sets;
        QVariantList values;
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            sets << it.key() + QStringLiteral(" = ?");
            values << it.value();
        }
        exec(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))), values);
    }
    void insert(const QString &table, const QVariantMap &columns)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, columns.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               columns.values());
    }

    // The birth identity of animal number n of the herd: female (sex digit 2) or male (1).
    static QString id(int n, int sex = 2)
    {
        return QStringLiteral("07123456") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) + QStringLiteral("20")
               + QString::number(sex);
    }

    // A dairy animal (KDHKAT 1) with the given columns; its identity.
    QString animal(int n, QVariantMap columns, int sex = 2)
    {
        const QString fodId = id(n, sex);
        columns.insert(QStringLiteral("IDFODID"), fodId);
        columns.insert(QStringLiteral("IDBONR"), n);
        if (!columns.contains(QStringLiteral("KDHKAT")))
            columns.insert(QStringLiteral("KDHKAT"), 1);
        insert(QStringLiteral("dv_indakt"), columns);
        return fodId;
    }
    void progRow(const QString &fodId, QVariantMap columns)
    {
        columns.insert(QStringLiteral("IDFODID"), fodId);
        insert(QStringLiteral("dv_indprog"), columns);
    }
    // The columns of the animal's plan row joined by "|", empty columns as ""; an empty
    // text when the animal has no row. (Texts as std::string, which assertions print.)
    std::string prog(const QString &fodId, const QString &columns)
    {
        return text(QStringLiteral("SELECT %1 FROM dv_indprog WHERE IDFODID = ?").arg(columns), {fodId});
    }
    // The rows of a select joined by ",", each row's columns by "|", empty columns as "".
    std::string text(const QString &sql, const QVariantList &values = {})
    {
        return TestSupport::queryRows(herd(), sql, values, QString()).join(u',').toStdString();
    }

    Clock::FixedDay today{QDate(2024, 3, 1)};
};
