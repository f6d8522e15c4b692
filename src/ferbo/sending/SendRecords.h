#pragma once
// The records of the send file for the central cattle database, one function per record.
// Each takes the rows its fields come from (a row that was not found is an empty TRow, so
// its fields read as null) and gives the record's text without a line end.
//
// Families: A883 (movements and calves of a herd outside the recording schemes), A811
// (test milking, drying off, disease), A814 (movements and calvings of a recording herd),
// A815 (weighing, measuring, names, horn status), A818 (body condition), A422
// (insemination) and A806 (other services).
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace Ferbo {

// One row of a table by column name. The column index is shared by every row of one
// statement, so a row costs only its values.
class TRow {
public:
    using Columns = QHash<QString, int>;
    TRow() = default;
    TRow(std::shared_ptr<const Columns> columns, QVector<QVariant> values)
        : m_columns(std::move(columns)), m_values(std::move(values))
    {
    }
    // A row written out by hand (tests, fixed values).
    static TRow Of(std::initializer_list<std::pair<QString, QVariant>> fields);

    bool isEmpty() const { return !m_columns; }
    // Null for a column the row does not have.
    QVariant operator[](const QString &name) const;
    int Int(const QString &name) const;
    double Num(const QString &name) const;
    QString Str(const QString &name) const;
    QDate Date(const QString &name) const;
    // True for 1, "1" or "True" (any case); false for null.
    bool Bool(const QString &name) const;
    bool IsNull(const QString &name) const { return (*this)[name].isNull(); }

private:
    std::shared_ptr<const Columns> m_columns;
    QVector<QVariant> m_values;
};

// What every header takes from the program and the dialog.
struct TSendContext {
    QString Association;    // the current association code: "SE" or digits
    QString Herd;           // the current herd number
    QString Technician;     // ferbo.ini [Ovriga] Tjmnr
    QString ProductName;
    QString ProductVersion;
    QString PersonNumber;   // as typed in the mask "000000-0000"
    // The six digits before the dash and the four after it.
    QString PersonDigits() const;
};

// Further causes of OutMovement814: 0 is written as blanks.
struct TCauses814 {
    int Main = 0;
    int Second = 0;
    int Third = 0;
};

namespace SendRecord {

// ---- Code rules ----------------------------------------------------------------------
// b when a is 0 or less or a equals b (0 when b is 0 or less), else 99 (mixed).
int SameOrMixed(int a, int b);
// The calf's breed of its two parts, else of its father and mother (99 when both are
// known and differ), Z(2). Reads KDRASD1/2, KDRASD1F/2F and KDRASD1M/2M of the calf's row.
QString CalfBreedCode(const TRow &calf);
// A male's departure causes 61, 62, 66, 67, 68 are 1, 42, 46, 47, 48; Z(2).
QString MapCauseCode(int code, int sex);
// The six cause digits of OutMovement883.
QString Causes883(const QString &category, int main, int second, int third, int sex);
// The causes of OutMovement814.
TCauses814 Causes814(const QString &category, int main, int second, int third, int sex);

// A male's identity of the kind "F", cut as a national identity.
struct TMaleIdentity {
    QString Association; // "SE", or the association as it stands
    QString Herd;        // six digits
    QString Number;      // four digits
    QString BirthYear;   // four digits
};
TMaleIdentity DecodeMaleIdentity(const QString &bullId);
// Breed text of two breed parts: part 2 alone, part 1 alone, or both, two digits each.
QString BreedTextOf(int part1, int part2);
// Finds the male of a national identity (the animal register, else the bull register)
// and gives its two breed parts; false when neither holds it.
using MaleBreedLookup = std::function<bool(const TMaleIdentity &, int &part1, int &part2)>;
// The breed text of the male of a service: by kind "F" (looked up), "S" or "O"; "0000"
// for any other kind or a male that is not found.
QString MaleBreedText(const QString &kind, const QString &bullId, const MaleBreedLookup &lookup);

// ---- Records ---------------------------------------------------------------------------
QString SendFileHeader(const TSendContext &context);

QString Header883(const TSendContext &context, const QString &reporter);
// queue: the queue row; journal: the event's journal entry; animal: the animal's register
// row, or the journal entry itself where the register does not hold the animal.
QString InMovement883(const TRow &queue, const TRow &journal, const TRow &animal);
QString ImportedIn883(const TRow &queue, const TRow &journal, const TRow &animal);
// barnNumber and the causes as the out-movement rule chose them.
QString OutMovement883(const TRow &queue, const TRow &journal, const TRow &animal, const QVariant &barnNumber,
                       int main, int second, int third);
// calf: the calf's register row, or the journal entry where the register lacks the calf
// (then only its identity is known and every other calf field is zeros).
QString Calf883(const TRow &queue, const TRow &journal, const TRow &calving, const TRow &calf, bool calfFound);
QString CalfWithoutId883(const TRow &queue, const TRow &journal, const TRow &calving);

QString Header811(const TSendContext &context, const TRow &testHead);
QString DefaultHeader811(const TSendContext &context);
QString MilkRow811(const TRow &testHead, const TRow &milk);
QString MilkCodeRow811(const TRow &milk);
QString MilkabilityRow811(const TRow &milkability, int sequence);
// tank 1 or 2
QString TankRow811(const TRow &testHead, int tank);
QString DryOffRow811(const TRow &queue, const TRow &animal);
QString DiseaseRow811(const TRow &queue, const TRow &animal, const TRow &disease);

QString Header814(const TSendContext &context, const QString &reporter);
// entryDate: the register's entry date (null where the register lacks the animal).
QString InMovement814(const TRow &journal, const TRow &animal, const QVariant &entryDate);
QString OutMovement814(const TRow &journal, const TRow &animal, const TCauses814 &causes);
QString Calving814(const TRow &journal, const TRow &calving, const TRow &calf, bool calfFound);

QString Header815(const TSendContext &context);
// kind: "V", "BO", "KH" or "TM"
QString Weighing815(const QString &kind, const TRow &animal, const TRow &weighing);
QString DivRow815(const TRow &animal, const TRow &div);
QString NameRow815(const TRow &animal);
QString HornRow815(const TRow &animal);

QString Header818(const TSendContext &context);
QString Condition818(const TRow &queue, const TRow &animal, const TRow &condition);

QString Header422(const TSendContext &context, const TRow &service);
QString Insemination422(const TRow &animal, const TRow &service);
QString Header806(const TSendContext &context, const TRow &service);
// kind: "FB", "EB" or "DR"; empty for "DR" whose result is neither 1 nor 2.
QString Service806(const QString &kind, const TRow &animal, const TRow &service, const QString &maleBreedText);

// The queue kinds of weighing and measuring and their yr_vagning KDHAND; 0 for others.
int WeighingKindCode(const QString &kind);
// The yr_betinsdr KDINSBET of a service kind ("SE" 6, "FB" 3, "EB" 2, "DR" 5); 0 for others.
int ServiceKindCode(const QString &kind);

} // namespace SendRecord
} // namespace Ferbo
