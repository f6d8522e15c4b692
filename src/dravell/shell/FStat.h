#pragma once
// Two small settings objects of Dravell: TBesFst, the herd's display and calendar settings
// of BESVAR held in memory (how live weight is entered, the defaults of new animals, the
// drying-off days, the charts of the cow card), and TTgUrea, the urea target band of the
// common table TGUREA. Each user creates its own and reloads it when it needs fresh values.
#include <QObject>
#include <QSqlDatabase>

#include <array>

namespace Dravell {

// The settings of one chart of the cow card.
struct TBesFstChart {
    quint8 KDTYPG = 0;
    quint8 KDMAEG = 0;
    bool KDAMMNG = false;
    bool KDAMMFG = false;
    bool KDAMFNG = false;
    bool KDAMFFG = false;
    bool KDAMPNG = false;
    bool KDAMPFG = false;
    bool KDAMCNG = false;
    bool KDAMCFG = false;
    quint8 KDMBLG = 0;
    bool KDTGUG = false;
    bool KDTGHG = false;
    bool KDMMFG = false;
    bool KDMMFBG = false;
    bool KDE12G = false;
    bool KDE12BG = false;
    bool KDSLBG = false;
    int KDGALG = 0;
    bool KDC3DG = false;
};

class TBesFst {
public:
    // Keeps the owner and loads BESVAR from the herd connection (an invalid connection:
    // the herd connection of DbGlobals).
    explicit TBesFst(QObject *owner, const QSqlDatabase &herd = QSqlDatabase());

    quint8 KDBERLEVV = 0;
    quint8 KDBERLVUD = 0;
    quint8 KDDRTILL = 0;
    quint8 KDFKTILL = 0;
    int ANBERDAGFR = 0;
    quint8 KDGRAFCELL = 0;
    std::array<TBesFstChart, 6> Charts{};
    int VIKGGRAFY = 80; // read only: never written back
    int ANDASINKO = 0;
    int ANDASINFK = 0;
    bool KDFRSINBEH = false;

    // True on success; on a failure the values read so far keep their new values.
    bool Load();
    // Writes every value but VIKGGRAFY back, in a transaction of its own (a savepoint
    // inside the caller's). True on success; nothing is shown on failure.
    bool Save();

    QObject *Owner() const { return m_owner; }

private:
    QSqlDatabase connection() const;
    QObject *m_owner;
    QSqlDatabase m_herd;
};

struct TTgUreaPoint {
    int Day = 0;
    int Min = 0;
    int Max = 0;
};

class TTgUrea {
public:
    static constexpr int MaxPoints = 15;

    // Keeps the owner and loads TGUREA from the common connection (an invalid connection:
    // the common connection of DbGlobals).
    explicit TTgUrea(QObject *owner, const QSqlDatabase &common = QSqlDatabase());

    int Count = 0;
    std::array<TTgUreaPoint, MaxPoints> Points{};

    // The first 15 rows in the order of ANDAG; true on success.
    bool Load();
    // The point that applies on a lactation day in the disturbance list: the one with the
    // largest day below it; nullptr when there is none.
    const TTgUreaPoint *PointBefore(int lactationDay) const;

    QObject *Owner() const { return m_owner; }

private:
    QObject *m_owner;
    QSqlDatabase m_common;
};

} // namespace Dravell
