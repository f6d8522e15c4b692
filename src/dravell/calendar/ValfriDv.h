#pragma once
// The up to ten optional columns of the calendars. Slot n shows one of the animal table's
// fields VFDATEn, VFBOOLn, VFFLOATn or VALFRIDVn, chosen by its kind. The herd's columns
// live in BESVFDV; named calendar settings keep theirs in SVFDVDEF of the common
// database. Every database error gives a false result; the object stays usable.
#include <QString>

#include <array>

class QObject;
class TDbGlobals;

namespace Dravell {

struct TValfriSlot {
    bool InUse = false;
    quint8 Kind = 0;       // 0 none, 1 date, 2 yes/no, 3 number, 4 free text
    QString Heading1;      // at most 10 characters
    QString Heading2;      // at most 10 characters
    qint8 Decimals = -1;   // -1: no format
    quint8 Width = 0;      // in characters
};

class TValfriDv {
public:
    static constexpr int SlotCount = 10;

    // Loads the herd's columns. The owner has no effect; the database object defaults
    // to the program's.
    explicit TValfriDv(QObject *owner = nullptr, TDbGlobals *db = nullptr);

    // Slots are numbered 1 to 10.
    TValfriSlot &Slot(int slot) { return m_slots.at(size_t(slot - 1)); }
    const TValfriSlot &Slot(int slot) const { return m_slots.at(size_t(slot - 1)); }
    bool &Changed(int slot) { return m_changed.at(size_t(slot - 1)); }
    bool Changed(int slot) const { return m_changed.at(size_t(slot - 1)); }

    bool Load();
    bool Save();
    void ClearSlot(int slot);
    int CountInUse() const;
    bool AnyChanged() const;
    // The heading lines as one caption; a word hyphenated over the two lines is joined.
    QString GetCaption(int slot) const;
    // Brings in the columns of a named setting, asking whether the present ones stay.
    bool LoadSetting(int number);
    bool SaveSetting(int number) const;

private:
    TDbGlobals &db() const;

    TDbGlobals *m_db;
    std::array<TValfriSlot, SlotCount> m_slots{};
    std::array<bool, SlotCount> m_changed{};
};

// Deletes the optional columns of a named setting.
bool DeleteOptionalColumnSetting(int number, TDbGlobals *db = nullptr);

} // namespace Dravell
