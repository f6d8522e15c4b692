/*
 * Adapts TGlobals and TDbGlobals to the ResultReadContext interface by forwarding each call.
 * Nothing is cached, so a changed BesNr or CheckHeader shows at the next call.
 */
#pragma once
// What the result-file reader needs of Dravell: its settings object and database object.
#include "Globals.h"
#include "ResultFileReader.h"

namespace Dravell {

class TGlobalsResultContext : public ResultReadContext {
public:
    TGlobalsResultContext(TGlobals &globals, TDbGlobals &db) : m_globals(globals), m_db(db) {}

    TDbGlobals &dbGlobals() override { return m_db; }
    bool checkHeader() const override { return m_globals.CheckHeader; }
    QString commDataPath() const override { return m_globals.GetCommDataPath(); }
    QString dataPath() const override { return m_globals.GetDataPath(); }
    int currentHerd() const override { return m_globals.BesNr; }
    void logFetch(int association, int herd, const QDate &fetchDate, bool imported, const QDate &testDate) override
    {
        m_globals.LogFetch(association, herd, fetchDate, imported, testDate);
    }

private:
    // Both are references, not owned: the two objects must outlive this context.
    TGlobals &m_globals;
    TDbGlobals &m_db;
};

} // namespace Dravell
