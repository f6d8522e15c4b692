#pragma once
// A herd with journal registrations written the way the registration window writes them:
// a journal row per registration, its queued rows in yr_sandcdb (IDJOURNAL = the journal
// number), weighings, calvings, a foster-mother row and group memberships; and a dump of
// the tables a removal touches, for comparing before and after.
#include "FerboTestSupport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <map>

namespace FerboTest {

struct AnimalId {
    QString idFor = QStringLiteral("SE");
    int idBes = kHerd;
    int idOnr = 0;
    int sex = 2;
    int faar = 2020;
    QVariantList key() const { return {idFor, idBes, idOnr, sex, faar}; }
};

class JournalHerd {
public:
    explicit JournalHerd(FerboInstallation &inst) : m_inst(inst) {}

    QSqlDatabase herd() const { return m_inst.herd(); }
    void exec(const QString &sql, const QVariantList &values = {}) { m_inst.exec(herd(), sql, values); }

    // An animal-register row; extra columns by name.
    void animal(const AnimalId &a, int barnNo, const QString &active, const QVariantMap &extra = {})
    {
        QStringList columns{"IDFOR", "IDBES", "IDONR", "KDKOEN", "IDFAAR", "IDBONR", "KDAKTIV"};
        QVariantList values = a.key();
        values << barnNo << active;
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
            columns << it.key();
            values << it.value();
        }
        insert(QStringLiteral("yr_harst"), columns, values);
    }

    // A journal row with the next journal number and the next number of its side; the
    // number shown is the side number. Returns the journal number.
    int journal(const QString &category, const AnimalId &a, const QString &date, int barnNo,
                const QVariantMap &extra = {})
    {
        const QString side = category == QLatin1String("INK") || category == QLatin1String("IB")
                || category == QString::fromUtf8("FÖD") || category == QLatin1String("RET")
                || category == QLatin1String("T-I")
            ? QStringLiteral("+")
            : QStringLiteral("-");
        const int hand = ++m_lastHand;
        const int sideNo = ++m_sideNo[side];
        QStringList columns{"IDNRHAND", "IDSIDA", "IDNRSIDA", "IDNRVISA", "DAHAND", "DABOKF", "KDKATJ",
                            "IDFOR",    "IDBES",  "IDONR",    "KDKOEN",   "IDFAAR", "IDBONR"};
        QVariantList values{hand, side, sideNo, sideNo, date, date, category};
        values << a.key() << barnNo;
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
            columns << it.key();
            values << it.value();
        }
        insert(QStringLiteral("yr_journal"), columns, values);
        return hand;
    }

    // A queued row; sent rows carry a send date and number.
    void queue(const QString &kind, const AnimalId &a, const QString &date, int journalNo, bool sent)
    {
        QVariantList values = a.key();
        values << date << kind << journalNo << (sent ? QVariant(date) : QVariant()) << (sent ? QVariant(1) : QVariant());
        exec(QStringLiteral("INSERT INTO yr_sandcdb (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, KDTYP, IDJOURNAL, "
                            "DASAND, IDSANDNR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
    }

    void weighing(const AnimalId &a, const QString &date, const QString &occasion, int kg)
    {
        QVariantList values = a.key();
        values << date << 15 << occasion << kg;
        exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, KDHAND, KDTILLF, "
                            "VIVAGN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
    }

    void calving(const AnimalId &cow, int cowBarnNo, const AnimalId &calf, const QString &date, int calfNo, int course,
                 bool stillborn = false)
    {
        exec(QStringLiteral("INSERT INTO yr_kalvning (IDBONRM, DAKALVN, IDKALVNR, IDKOERA, KDKOEN, IDFORM, IDBESM, "
                            "IDONRM, IDFAARM, KDFLOSS, KDKANV, IDFAAR, KDID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
             {cowBarnNo, date, calfNo, calf.idOnr, calf.sex, cow.idFor, QString::number(cow.idBes),
              QString::number(cow.idOnr), cow.faar, course, calf.faar, stillborn ? 1 : 0});
    }

    void foster(const AnimalId &fosterMother, const AnimalId &calf, const QString &date)
    {
        QVariantList values{fosterMother.idFor, fosterMother.idBes, fosterMother.idOnr, fosterMother.faar, date};
        values << calf.key();
        exec(QStringLiteral("INSERT INTO yr_fostmode (IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN, IDFOR, IDBES, IDONR, "
                            "KDKOEN, IDFAAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
    }

    void group(int number, const QString &name) { exec(QStringLiteral("INSERT INTO yr_grp (IDGRPNR, BEGRP) VALUES (?, ?)"), {number, name}); }
    void member(int group, const AnimalId &a)
    {
        QVariantList values{group};
        values << a.key();
        exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) VALUES (?, ?, ?, ?, ?, ?)"),
             values);
    }
    void supplier(int ppn, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO yr_levppn (PPN, NAMN) VALUES (?, ?)"), {ppn, name});
    }

    // Every row of the tables a removal may touch, by a key of each row: the journal by
    // its number, animals by identity ("SE-12345-201/2"), queue rows by ID and kind, ...
    using Row = std::map<QString, QString>;
    using Dump = std::map<QString, std::map<QString, Row>>;
    Dump dump() const
    {
        static const std::pair<const char *, const char *> tables[] = {
            {"yr_journal", "CAST(IDNRHAND AS INTEGER)"},
            {"yr_harst", "IDFOR||'-'||CAST(IDBES AS INTEGER)||'-'||IDONR||'/'||KDKOEN"},
            {"yr_sandcdb", "CAST(IDJOURNAL AS INTEGER)||' '||KDTYP||' '||IDONR"},
            {"yr_vagning", "IDONR||' '||DAHAND||' '||KDTILLF"},
            {"yr_kalvning", "IDONRM||'>'||IDKOERA"},
            {"yr_fostmode", "IDONR"},
            {"yr_grpdjur", "IDGRPNR||':'||IDONR"},
            {"yr_levppn", "CAST(PPN AS INTEGER)"},
            {"yr_besjourn", "'row'"},
        };
        Dump result;
        for (const auto &[table, key] : tables) {
            QSqlQuery query(herd());
            query.exec(QStringLiteral("SELECT CAST(") + QLatin1String(key) + QStringLiteral(" AS TEXT), * FROM ")
                       + QLatin1String(table));
            auto &rows = result[QLatin1String(table)];
            while (query.next()) {
                Row row;
                const QSqlRecord record = query.record();
                for (int i = 1; i < record.count(); ++i)
                    row[record.fieldName(i).toUpper()] = query.value(i).isNull() ? QString() : query.value(i).toString();
                rows[query.value(0).toString()] = row;
            }
        }
        return result;
    }
    // What changed between two dumps, one line each, sorted: "-table key" for a row that
    // went, "+table key" for one that came, "table key: COLUMN old>new" for a change.
    static QStringList diff(const Dump &before, const Dump &after)
    {
        QStringList lines;
        for (const auto &[table, rows] : before) {
            const auto &now = after.at(table);
            for (const auto &[key, row] : rows) {
                const auto found = now.find(key);
                if (found == now.end()) {
                    lines << u'-' + table + u' ' + key;
                    continue;
                }
                for (const auto &[column, value] : row)
                    if (found->second.at(column) != value)
                        lines << table + u' ' + key + QStringLiteral(": ") + column + u' ' + value + u'>'
                                + found->second.at(column);
            }
            for (const auto &[key, row] : now)
                if (!rows.count(key)) lines << u'+' + table + u' ' + key;
        }
        lines.sort();
        return lines;
    }

private:
    void insert(const QString &table, const QStringList &columns, const QVariantList &values)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                 + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
             values);
    }

    FerboInstallation &m_inst;
    int m_lastHand = 0;
    std::map<QString, int> m_sideNo;
};

} // namespace FerboTest
