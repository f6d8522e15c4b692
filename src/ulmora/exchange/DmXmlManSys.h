#pragma once
// The list of herd-management systems (mansysin.xml) copied into the common database:
// um_mansys gets one row per system, um_specddnr the systems' own item numbers.
//
// The list file holds, under any root element, one <ManSys> element per system and one
// <Specddnr> element per item number, each with one child element per field named as the
// column (see tests/fixtures/ulmora/mansysin.xml):
//
//   <mansysin>
//     <ManSys><ID>3</ID><BENAMN>...</BENAMN><KDIMPKALV>True</KDIMPKALV>...</ManSys>
//     <Specddnr><ID>3</ID><DDNR>50011</DDNR><EXPNR>50012</EXPNR><IMPNR>50013</IMPNR></Specddnr>
//   </mansysin>
//
// A field the element does not hold leaves its column as it is. Switches read as true when
// their text begins with T, t, Y, y or 1. The list is read directly: no transformation file
// takes part.
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace Ulmora {

class TDMXMLInst {
public:
    using TRow = QMap<QString, QString>;

    explicit TDMXMLInst(const QSqlDatabase &commonDb) : m_db(commonDb) {}

    // Reads the list file. A missing file gives its message and false; a file that is no
    // readable list raises TavoError.
    bool LoadXmlFile(const QString &path);
    // Stores every system and item number (update by key, else insert); true when every
    // row was stored. A row that fails is left out and the others are stored.
    bool CopyToDatabase();

    const QList<TRow> &ManSysRows() const { return m_manSys; }
    const QList<TRow> &SpecDDNrRows() const { return m_specDDNr; }

    // "T"/"t"/"Y"/"y" (and "1") at the start read as true.
    static bool SwitchValue(const QString &text);

private:
    bool storeManSys(const TRow &row);
    bool storeSpecDDNr(const TRow &row);

    QSqlDatabase m_db;
    QList<TRow> m_manSys;
    QList<TRow> m_specDDNr;
};

// What the fetch dialog does with a fetched list: load, copy when it holds systems, and say
// how it went. False when nothing or not everything was stored.
bool ImportManSysList(const QSqlDatabase &commonDb, const QString &path);

} // namespace Ulmora
