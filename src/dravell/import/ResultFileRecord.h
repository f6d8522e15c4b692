#pragma once
// Reads one record of the result file into the row a staging table is filling, by the
// record's layout table (ResultFileLayouts.h). Date messages go through
// SetDateFieldFromText; a format error throws ResultFormatError and leaves the row to the
// caller to clear.
#include "DataSet.h"
#include "ResultFileFormat.h"
#include "ResultFileLayouts.h"
#include "ResultFileStaging.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

namespace Dravell {

namespace ResultFile {

// int?: the integer of the text in the field unless the text is blank (field untouched
// then). A text that is neither blank nor an integer throws ResultFormatError.
void SetIntIfNotBlank(const QString &text, const DataSetField &field);

// The key under which record 007 of a male of the herd is stored when the herd belongs
// to the breeding association 52: the herd key less 52000000, the herd number alone.
// 0 for a herd of any other association. Purges of the herd's staging rows remove the
// register rows under this key too.
qint64 MaleRegisterKey(qint64 herdKey);

class RecordWriter {
public:
    // Resolves the layout's columns in the table once; a column the table lacks throws
    // DbError.
    RecordWriter(StagingTable &table, const RecordLayout &layout);

    // Reads the line's fields into the table's row, each through its general conversion
    // of the field's text. primary: the record is the reader's primary type (002 rather
    // than 032, 010 rather than 018).
    void read(const QString &line, bool primary) const;
    // The same row, the numbers, plain dates, texts and blank tests read straight from the
    // line's bytes; a field they do not settle (an error, a date with its message, a name)
    // goes the general way over the line's text.
    void read(const FileLine &line, bool primary) const;

    // Called right before a field's message box may show (a birth year before 1901, a date
    // that is not plain); it may throw to stop the record instead.
    std::function<void()> BeforeMessage;

private:
    // How a field is read from the bytes; None: always the general way.
    enum class Fast : quint8 { None, Int, Dec, Test, Date, DayNumber, Text, Name, BirthDate, EntryDate, SignedInt };
    struct Entry {
        const FieldSpec *spec;
        int field;         // position of the column in the table
        int whenField;     // position of the condition's column, -1 when none
        int numberField;   // position of the date message's number column, -1 when none
        // The field's layout figures that the byte reader looks at for every record.
        int offset;        // pos - 1
        int len;
        unsigned rules;
        When when;
        Conv conv;
        Fast fast;
        double scale;      // Dec: 10 or 100
    };
    void readLine(const QString &line, bool primary) const;
    void applyHerdKeyRule() const;
    // The byte reader's integer rules for a number read; false when the column is left
    // as it is.
    bool integerRules(const Entry &entry, qint64 &number) const;
    // The condition's verdict where it looks at the row or the flag; ColumnsFilled is the
    // caller's.
    Q_ALWAYS_INLINE bool applies(const Entry &entry, bool primary) const
    {
        switch (entry.when) {
        case When::Always: return true;
        case When::Primary: return primary;
        case When::Set: return !m_table.cell(entry.whenField).isNull();
        case When::Yield: {
            const StagingValue &code = m_table.cell(entry.whenField);
            if (code.isNull()) return false;
            const qint64 yield = code.toInteger();
            return yield != 5 && yield != 8;
        }
        case When::EmptyOrZero: {
            const StagingValue &v = m_table.cell(entry.whenField);
            return v.isNull() || v.toInteger() == 0;
        }
        case When::ColumnsFilled: break;
        }
        return true;
    }
    void readField(const Entry &entry, const QString &line) const;
    // The rarer fast kinds from the field's bytes.
    void readFromBytes(const Entry &entry, const FileLine &line, QByteArrayView text) const;

    StagingTable &m_table;
    std::vector<Entry> m_entries;
    int m_end = 0; // the end of the last field: a line this long holds every field whole
    std::vector<Entry> m_herdKeyEntries; // those with the association-52 key rule
    int m_sexField = -1; // KDKOEN, for the association-52 rules
};

} // namespace ResultFile

} // namespace Dravell
