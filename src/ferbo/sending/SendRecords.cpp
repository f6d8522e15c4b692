/*
 * Builds the lines of a send file from table rows. TRow reads a column by name as a number, text,
 * date or flag, and the record functions join such values by position. Z, L, R, B, D6 and D8 give
 * a field its width; T, D6s and D8s add no filling, so a missing value there moves the later
 * fields to the left. The code rules choose breeds and causes beforehand: OutMovement814 and
 * Service806 take such results as arguments, while others, such as OutMovement883 and Calf883,
 * call the rules themselves.
 */
#include "SendRecords.h"

#include "CodeListRoutines.h"
#include "Errors.h"
#include "SeIdentity.h"
#include "SendFields.h"

#include <cmath>

namespace Ferbo {

using namespace SendField;

// ---- TRow ------------------------------------------------------------------------------

TRow TRow::Of(std::initializer_list<std::pair<QString, QVariant>> fields)
{
    auto columns = std::make_shared<Columns>();
    QVector<QVariant> values;
    for (const auto &[name, value] : fields) {
        // The size before the append is the index of the value that follows, so the insert has to
        // come first. A name given twice keeps both values, but the index points to the later one.
        columns->insert(name.toUpper(), int(values.size()));
        values << value;
    }
    return TRow(std::move(columns), std::move(values));
}

QVariant TRow::operator[](const QString &name) const
{
    if (!m_columns) return {};
    auto it = m_columns->constFind(name);
    // The name is tried as given and then in upper case, so a lower-case name finds an upper-case
    // column, but not the other way round.
    if (it == m_columns->constEnd()) it = m_columns->constFind(name.toUpper());
    // An index past the end of the values reads as null too, so a row with fewer values than its
    // shared column index can still be asked for any column.
    if (it == m_columns->constEnd() || *it >= m_values.size()) return {};
    return m_values.at(*it);
}

int TRow::Int(const QString &name) const
{
    const QVariant v = (*this)[name];
    if (v.isNull()) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3. Null and text that
    // is no number both give 0, so a caller that must tell them from a real 0 needs IsNull.
    return ok ? int(std::lround(d)) : 0;
}

double TRow::Num(const QString &name) const
{
    const QVariant v = (*this)[name];
    return v.isNull() ? 0.0 : v.toDouble();
}

QString TRow::Str(const QString &name) const { return SendField::Text((*this)[name]); }

QDate TRow::Date(const QString &name) const { return SendField::DateOf((*this)[name]); }

bool TRow::Bool(const QString &name) const
{
    const QVariant v = (*this)[name];
    if (v.isNull()) return false;
    // Going through text lets a bool column ("true"), a number column and a text column share one
    // test. Any number other than 0 counts as true, so 2 does as well.
    const QString text = v.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && d != 0;
}

// Index 6 is the dash of the mask and is skipped: "123456-7890" gives "1234567890". The dash has
// to be there, or the seventh digit would be lost.
QString TSendContext::PersonDigits() const { return PersonNumber.left(6) + PersonNumber.mid(7, 4); }

namespace SendRecord {

namespace {

QString sendChangeCode(const TRow &queue)
{
    // Code 1 is written as a blank and other codes as their own text. The queue row must hold a
    // code, because T writes no character for null and the record would become one shorter.
    return queue.Int(QStringLiteral("KDAENDR")) == 1 ? B(1) : T(queue[QStringLiteral("KDAENDR")]);
}

// The identity part shared by most records: association, herd, number.
QString sendIdentity(const TRow &row)
{
    // Twelve characters: two for the association, six for the herd and four for the number. An
    // empty row gives twelve zeros.
    return Assoc(row.Str(QStringLiteral("IDFOR"))) + Z(row[QStringLiteral("IDBES")], 6) +
           Z(row[QStringLiteral("IDONR")], 4);
}

QString sendMotherIdentity(const TRow &row)
{
    return Assoc(row.Str(QStringLiteral("IDFORM"))) + Z(row[QStringLiteral("IDBESM")], 6) +
           Z(row[QStringLiteral("IDONRM")], 4);
}

// The check digit of the mother's national identity; a blank for another association or
// a number that is no number.
QString sendMotherCheckDigit(const TRow &calving)
{
    if (calving.Str(QStringLiteral("IDFORM")).trimmed().compare(QLatin1String("SE"), Qt::CaseInsensitive) != 0)
        return B(1);
    try {
        return L(SeIdentityCheckDigit(calving.Str(QStringLiteral("IDBESM")).trimmed(),
                                      calving.Str(QStringLiteral("IDONRM")).trimmed()),
                 1);
    } catch (const TavoError &) {
        // A failed calculation costs only the check digit: the blank keeps the field one character
        // wide and the record can still be built.
        return B(1);
    }
}

// Value × factor rounded to a whole number, as text.
QString sendScaled(double value, double factor) { return QString::number(std::llround(value * factor)); }

QString sendTimeField(const TRow &row, const QString &name)
{
    // Filling on the left restores a leading zero that a number column drops: 73000 becomes
    // "073000".
    return row.IsNull(name) ? Zeros(6) : Z(row[name], 6);
}

QString sendYesNo(bool yes) { return yes ? QStringLiteral("J") : QStringLiteral("N"); }

// Positions count from 1 and both ends are included, so 3 to 4 of "ABCDEF" is "CD". Beyond the end
// of the text the result is shorter or empty, which is why callers often wrap it in Z.
QString sendChars(const QString &text, int from, int to) { return text.mid(from - 1, to - from + 1); }

QString sendTechnicianOf(const TSendContext &context, const TRow &service)
{
    // A technician number on the service itself goes before the one in the context; null reads as
    // 0 and so takes the context's.
    const int own = service.Int(QStringLiteral("IDTJM"));
    return own != 0 ? Z(QString::number(own), 4) : Z(context.Technician, 4);
}

} // namespace

// ---- Code rules ----------------------------------------------------------------------

int SameOrMixed(int a, int b)
{
    // The order of the arguments matters: (0, 5) gives 5 and (5, 5) gives 5, but (5, 0) gives 99
    // just as (5, 7) does. With neither known the result is 0, which CalfBreedCode takes as a sign
    // to look at the parents.
    if (a <= 0 || a == b) return b <= 0 ? 0 : b;
    return 99;
}

QString CalfBreedCode(const TRow &calf)
{
    int code = SameOrMixed(calf.Int(QStringLiteral("KDRASD1")), calf.Int(QStringLiteral("KDRASD2")));
    if (code == 0) {
        const int f = SameOrMixed(calf.Int(QStringLiteral("KDRASD1F")), calf.Int(QStringLiteral("KDRASD2F")));
        const int m = SameOrMixed(calf.Int(QStringLiteral("KDRASD1M")), calf.Int(QStringLiteral("KDRASD2M")));
        // Parents of breeds 1 and 2 give 99, and a single known parent decides alone. A parent
        // that is mixed itself already counts as 99 here. If nothing is known, code stays 0 and
        // "00" is written.
        if (f > 0 && m > 0 && f != m)
            code = 99;
        else if (f > 0)
            code = f;
        else if (m > 0)
            code = m;
    }
    return Z(QString::number(code), 2);
}

QString MapCauseCode(int code, int sex)
{
    // Only sex 1 is translated. Other codes, and the same codes for another sex, pass unchanged,
    // and 0 becomes "00", which fills an unused cause in Causes883.
    if (sex == 1) {
        switch (code) {
        case 61: code = 1; break;
        case 62: code = 42; break;
        case 66: code = 46; break;
        case 67: code = 47; break;
        case 68: code = 48; break;
        default: break;
        }
    }
    return Z(QString::number(code), 2);
}

namespace {
// The fixed cause of a temporary movement or return; 0 for the other categories.
int sendTemporaryCause(const QString &category)
{
    if (category == QLatin1String("T-I")) return 24;
    if (category == QLatin1String("RTI")) return 25;
    if (category == QLatin1String("T-U")) return 43;
    if (category == QLatin1String("RET")) return 44;
    return 0;
}
} // namespace

QString Causes883(const QString &category, int main, int second, int third, int sex)
{
    // Both ways give six characters. A fixed cause is followed by blanks ("24" and four blanks)
    // and the given causes are ignored; otherwise three pairs of digits are joined, so cause 61
    // alone for sex 1 gives "010000".
    if (const int fixed = sendTemporaryCause(category)) return L(QString::number(fixed), 6);
    return MapCauseCode(main, sex) + MapCauseCode(second, sex) + MapCauseCode(third, sex);
}

TCauses814 Causes814(const QString &category, int main, int second, int third, int sex)
{
    if (const int fixed = sendTemporaryCause(category)) return {fixed, 0, 0};
    // For sex 2 the main cause 42 is not sent itself. A second cause moves up in its place, so
    // (42, 7, 8) becomes (7, 8, 0); without one, 50 is the main cause and the third stays where it
    // was.
    if (sex == 2 && main == 42) {
        if (second != 0) return {second, third, 0};
        return {50, second, third};
    }
    return {main, second, third};
}

TMaleIdentity DecodeMaleIdentity(const QString &bullId)
{
    // Filling to 18 characters makes the fixed positions below exist even for a short identity, so
    // that t.at(3) stays within the text.
    const QString t = Z(bullId.left(18), 18);
    TMaleIdentity male;
    // Positions 4 and 5 hold the association: "00" becomes "SE", "07" becomes "7" without its
    // leading zero, and "12" stays as it is.
    if (sendChars(t, 4, 5) == QLatin1String("00"))
        male.Association = QStringLiteral("SE");
    else if (t.at(3) == u'0')
        male.Association = t.mid(4, 1);
    else
        male.Association = sendChars(t, 4, 5);
    male.Herd = sendChars(t, 6, 11);
    male.Number = sendChars(t, 13, 16);
    const QString year = sendChars(bullId, 17, 18);
    // The two digits are compared as text, which orders them like numbers: "49" gives 2049 and
    // "50" gives 1950.
    male.BirthYear = (year < QLatin1String("50") ? QStringLiteral("20") : QStringLiteral("19")) + year;
    return male;
}

QString BreedTextOf(int part1, int part2)
{
    // The result has two or four digits: (0, 3) gives "03", (1, 0) gives "01", (1, 3) gives
    // "0103", and two zeros give "00". Service806 fills the short form to four.
    if (part1 == 0) return Z(QString::number(part2), 2);
    if (part2 == 0) return Z(QString::number(part1), 2);
    return Z(QString::number(part1), 2) + Z(QString::number(part2), 2);
}

QString MaleBreedText(const QString &kind, const QString &bullId, const MaleBreedLookup &lookup)
{
    if (kind == QLatin1String("F")) {
        int part1 = 0, part2 = 0;
        // The lookup is tested first because calling an empty std::function throws. Without a
        // lookup, or when it finds no male, the breed is "0000".
        if (lookup && lookup(DecodeMaleIdentity(bullId), part1, part2)) return BreedTextOf(part1, part2);
        return Zeros(4);
    }
    if (kind == QLatin1String("S")) return Z(sendChars(bullId, 1, 2), 2);
    if (kind == QLatin1String("O")) {
        QString text = Z(sendChars(bullId, 1, 2), 2);
        // A second part of "00" is left out, so an identity starting with "0100" gives "01" and
        // one starting with "0102" gives "0102".
        if (sendChars(bullId, 3, 4) != QLatin1String("00")) text += Z(sendChars(bullId, 3, 4), 2);
        return text;
    }
    return Zeros(4);
}

// ---- Records ---------------------------------------------------------------------------

QString SendFileHeader(const TSendContext &c)
{
    return QStringLiteral("111") + L(c.ProductName, 20) + L(c.ProductVersion, 10);
}

QString Header883(const TSendContext &c, const QString &reporter)
{
    const QDate today = Today();
    return QStringLiteral("A883") + Z(c.Herd, 6) + D6(today) + B(4) + D6(today) + L(reporter, 10) + D6(today) +
           QStringLiteral("PS") + L(c.PersonDigits(), 10);
}

QString InMovement883(const TRow &queue, const TRow &journal, const TRow &animal)
{
    // Only two categories write a code here, the same 24 and 44 that sendTemporaryCause gives
    // them. For the rest categoryCode stays empty and L turns it into six blanks, so the barn
    // number after it keeps its place.
    const QString category = journal.Str(QStringLiteral("KDKATJ"));
    QString categoryCode;
    if (category == QLatin1String("T-I"))
        categoryCode = QStringLiteral("24");
    else if (category == QLatin1String("RET"))
        categoryCode = QStringLiteral("44");
    return QStringLiteral("B1") + sendChangeCode(queue) + QStringLiteral("1") + sendIdentity(animal) +
           T(animal[QStringLiteral("KDKOEN")]) + D6(journal.Date(QStringLiteral("DAHAND"))) +
           Z(journal[QStringLiteral("IDBESML")], 6) + L(categoryCode, 6) + Z(animal[QStringLiteral("IDBONR")], 4) +
           T(journal[QStringLiteral("IDKONTSIFF")]);
}

QString ImportedIn883(const TRow &queue, const TRow &journal, const TRow &animal)
{
    const int breed1 = animal.Int(QStringLiteral("KDRASD1")), breed2 = animal.Int(QStringLiteral("KDRASD2"));
    // The first breed part that is not 0 is taken, and two different parts do not become 99 as
    // they do in CalfBreedCode. With neither known the field is blank, not "00".
    const QString breed = breed1 != 0 ? Z(QString::number(breed1), 2)
                          : breed2 != 0 ? Z(QString::number(breed2), 2)
                                        : B(2);
    // The fixed "10" stands where Calf883 writes "0" and its embryo digit, so the mother's
    // identity starts at the same position in both records.
    return QStringLiteral("C1") + sendChangeCode(queue) + sendIdentity(animal) + T(animal[QStringLiteral("KDKOEN")]) + breed +
           D6(animal.Date(QStringLiteral("DAFOED"))) + D6(animal.Date(QStringLiteral("DAINGANG"))) +
           QStringLiteral("10") + sendMotherIdentity(animal) + B(4) + T(journal[QStringLiteral("IDKONTSIFF")]);
}

QString OutMovement883(const TRow &queue, const TRow &journal, const TRow &animal, const QVariant &barnNumber,
                       int main, int second, int third)
{
    const int sex = animal.Int(QStringLiteral("KDKOEN"));
    // The layout is that of InMovement883 with "2" in place of "1". The six characters from
    // Causes883 take the place of the category code there.
    return QStringLiteral("B1") + sendChangeCode(queue) + QStringLiteral("2") + sendIdentity(animal) +
           T(animal[QStringLiteral("KDKOEN")]) + D6(journal.Date(QStringLiteral("DAHAND"))) +
           Z(journal[QStringLiteral("IDBESML")], 6) +
           Causes883(journal.Str(QStringLiteral("KDKATJ")), main, second, third, sex) + Z(barnNumber, 4) +
           T(journal[QStringLiteral("IDKONTSIFF")]);
}

QString Calf883(const TRow &queue, const TRow &journal, const TRow &calving, const TRow &calf, bool calfFound)
{
    // Without a register row the breed and both dates become zeros, whatever the journal entry
    // holds in those columns. The identity and the sex are still read from the row passed as calf.
    const QString breed = calfFound ? CalfBreedCode(calf) : Zeros(2);
    const QString embryo =
        calfFound && calf.Str(QStringLiteral("KDETAMKO")) == QLatin1String("E") ? QStringLiteral("1") : QStringLiteral("0");
    const QDate born = calfFound ? calf.Date(QStringLiteral("DAFOED")) : QDate();
    const QDate entered = calfFound ? calf.Date(QStringLiteral("DAINGANG")) : QDate();
    return QStringLiteral("C1") + sendChangeCode(queue) + sendIdentity(calf) + T(calf[QStringLiteral("KDKOEN")]) + breed +
           D6(born) + D6(entered) + QStringLiteral("0") + embryo + sendMotherIdentity(calving) +
           Z(calving[QStringLiteral("IDKOERA")], 4) + B(4) + L(journal[QStringLiteral("IDKONTSIFF")], 1) +
           sendMotherCheckDigit(calving);
}

QString CalfWithoutId883(const TRow &queue, const TRow &journal, const TRow &calving)
{
    // Code 1 is written as "0" here, not as the blank that sendChangeCode gives.
    const QString change =
        queue.Int(QStringLiteral("KDAENDR")) == 1 ? QStringLiteral("0") : T(queue[QStringLiteral("KDAENDR")]);
    const QDate calved = calving.Date(QStringLiteral("DAKALVN"));
    // The 13 zeros cover the identity (12) and the sex (1), and the next two the breed. The
    // calving date fills both the birth and the entry field, so the mother's identity stands where
    // Calf883 has it.
    return QStringLiteral("C1") + change + Zeros(13) + Zeros(2) + D6(calved) + D6(calved) + QStringLiteral("00") +
           sendMotherIdentity(calving) + Z(calving[QStringLiteral("IDKOERA")], 4) + B(4) +
           L(journal[QStringLiteral("IDKONTSIFF")], 1) + sendMotherCheckDigit(calving);
}

QString Header811(const TSendContext &c, const TRow &h)
{
    // A null column counts as sampled and gives "J"; only a value that reads as false gives "N".
    const auto sampled = [&h](const QString &name) { return h.IsNull(name) || h.Bool(name); };
    return QStringLiteral("A811") + Z(c.Association, 2) + Z(c.Herd, 6) + D8(h.Date(QStringLiteral("DAPROVN"))) +
           T(h[QStringLiteral("KDSLAG")]) + Z(c.Technician, 4) + QStringLiteral("000") +
           sendYesNo(h.Int(QStringLiteral("KDBESUPP")) == 7) +
           (h.Bool(QStringLiteral("KDPROV3GGR")) ? QStringLiteral("3") : QStringLiteral("2")) +
           Z(h[QStringLiteral("HFBRMAN1")], 2) + Z(h[QStringLiteral("HFBRKG1")], 6) + Z(h[QStringLiteral("HFBRMAN2")], 2) +
           Z(h[QStringLiteral("HFBRKG2")], 6) + QStringLiteral("01PPS000000") + sendYesNo(sampled(QStringLiteral("KDANKV"))) +
           sendYesNo(sampled(QStringLiteral("KDANMO"))) + sendTimeField(h, QStringLiteral("TIMJKV")) +
           sendTimeField(h, QStringLiteral("TIMJMO"));
}

QString DefaultHeader811(const TSendContext &c)
{
    // The fields follow the order of Header811, with today as the test date and fixed values for
    // what a test head would supply. Nine blanks are added at the end, which Header811 does not
    // write.
    return QStringLiteral("A811") + Z(c.Association, 2) + Z(c.Herd, 6) + D8(Today()) + QStringLiteral("5") +
           Z(c.Technician, 4) + QStringLiteral("000") + QStringLiteral("N") + QStringLiteral("0") +
           QStringLiteral("00") + Zeros(6) + QStringLiteral("00") + Zeros(6) + QStringLiteral("01PPS000000") +
           QStringLiteral("JJ") + Zeros(6) + Zeros(6) + B(9);
}

namespace {
QString sendCupFields(const TRow &testHead, const QVariant &cup)
{
    // The cup number goes into the 15-character field for method 2 and into the 4-character field
    // otherwise. The other field is zeros, so the pair is always 19 characters and what follows
    // keeps its position.
    if (testHead.Int(QStringLiteral("KDMETOD")) == 2) return Zeros(4) + Z(cup, 15);
    return Z(cup, 4) + Zeros(15);
}
} // namespace

QString MilkRow811(const TRow &h, const TRow &m)
{
    // KGMJMI and KGMJKV are sent as one sum, in tenths: 10.2 and 8.1 give "183", and 9.5 in KGMJMO
    // gives "095". The milkings are still counted one by one below, from 0 to 3, with null read as
    // 0.
    const double evening = m.Num(QStringLiteral("KGMJMI")) + m.Num(QStringLiteral("KGMJKV"));
    int milkings = 0;
    for (const char *name : {"KGMJKV", "KGMJMI", "KGMJMO"})
        if (m.Num(QLatin1String(name)) > 0) ++milkings;
    return QStringLiteral("B") + Z(m[QStringLiteral("IDBONR")], 4) + sendCupFields(h, m[QStringLiteral("IDKOPPNR")]) +
           Z(sendScaled(evening, 10), 3) + Z(sendScaled(m.Num(QStringLiteral("KGMJMO")), 10), 3) +
           Z(m[QStringLiteral("KDDIV1")], 2) + D8(m.Date(QStringLiteral("DASIN"))) + QString::number(milkings) +
           sendTimeField(m, QStringLiteral("TIMJKV")) + sendTimeField(m, QStringLiteral("TIMJMO"));
}

QString MilkCodeRow811(const TRow &m)
{
    // Six zeros stand for the two milk weights of MilkRow811, and the last 21 for its date (8),
    // milking count (1) and two times (12). A change to that row's layout has to be made here too.
    return QStringLiteral("B") + Z(m[QStringLiteral("IDBONR")], 4) + Zeros(4) + Zeros(15) + Zeros(6) +
           Z(m[QStringLiteral("KDDIV2")], 2) + Zeros(21);
}

QString MilkabilityRow811(const TRow &mb, int sequence)
{
    const QString durationText = mb.Str(QStringLiteral("TIVARAKT")).trimmed();
    bool numeric = false;
    const double duration = durationText.toDouble(&numeric);
    // "345" is filled to "000345" and cut to "0345". The cap comes first because keeping the last
    // four characters would turn 12345 into "2345".
    const QString durationField = numeric && duration > 9999 ? QStringLiteral("9999") : Z(durationText, 6).right(4);
    const double kg = mb.Num(QStringLiteral("VIKGMJ"));
    // Hundredths of a kilogram: 12.34 gives "1234". From 100 on the number would need five digits,
    // so "9999" is written.
    const QString kgField = kg >= 100 ? QStringLiteral("9999") : Z(sendScaled(kg, 100), 4);
    return QStringLiteral("C") + Z(mb[QStringLiteral("IDBONR")], 4) + Z(QString::number(sequence), 2) +
           Z(mb[QStringLiteral("TISTART")], 6) + durationField + kgField;
}

QString TankRow811(const TRow &h, int tank)
{
    // The tank number completes the column names, so tank 2 reads IDKOPPNR2 and KDTANK2 of the
    // test head. The zeros after "B" stand where the other rows have the animal's number.
    const QString suffix = QString::number(tank);
    return QStringLiteral("B") + Zeros(4) + sendCupFields(h, h[QStringLiteral("IDKOPPNR") + suffix]) + Zeros(6) +
           Z(h[QStringLiteral("KDTANK") + suffix], 2) + Zeros(21);
}

namespace {
QString sendEventRow811(const TRow &queue, const TRow &animal, const QString &code)
{
    // This is the layout of MilkRow811 with zeros for cup, weights, milking count and times. The
    // code must have two characters and the queue row a date, since D8s writes nothing without one
    // and the row would be eight characters short.
    return QStringLiteral("B") + Z(animal[QStringLiteral("IDBONR")], 4) + Zeros(4) + Zeros(15) + Zeros(6) + code +
           D8s(queue.Date(QStringLiteral("DAHAND"))) + QStringLiteral("0") + Zeros(12);
}
} // namespace

QString DryOffRow811(const TRow &queue, const TRow &animal) { return sendEventRow811(queue, animal, QStringLiteral("02")); }

QString DiseaseRow811(const TRow &queue, const TRow &animal, const TRow &disease)
{
    return sendEventRow811(queue, animal, Z(disease[QStringLiteral("SJUKDOM")], 2));
}

QString Header814(const TSendContext &c, const QString &reporter)
{
    const QDate today = Today();
    // The parts add up to 80 characters, 17 of them closing blanks, so a change in one field's
    // width has to be balanced in the last B.
    return QStringLiteral("A814") + Z(c.Association, 2) + Z(c.Herd, 6) + D8(today) + Z(c.Technician, 4) + D8(today) +
           D8(today) + L(reporter, 10) + QStringLiteral("OPS") + L(c.PersonDigits(), 10) + B(17);
}

QString InMovement814(const TRow &journal, const TRow &animal, const QVariant &entryDate)
{
    return QStringLiteral("D") + sendIdentity(animal) + R(journal[QStringLiteral("IDKONTSIFF")], 1) +
           T(animal[QStringLiteral("KDKOEN")]) + D8(DateOf(entryDate)) + Z(journal[QStringLiteral("IDBESML")], 6) +
           Z(animal[QStringLiteral("IDBONR")], 4) + B(43);
}

QString OutMovement814(const TRow &journal, const TRow &animal, const TCauses814 &causes)
{
    // A further cause of 0 becomes two blanks, while the main cause is written as digits even when
    // it is 0, as "00".
    const auto further = [](int cause) { return cause > 0 ? Z(QString::number(cause), 2) : B(2); };
    return QStringLiteral("C") + sendIdentity(animal) + R(journal[QStringLiteral("IDKONTSIFF")], 1) +
           T(animal[QStringLiteral("KDKOEN")]) + D8(journal.Date(QStringLiteral("DAHAND"))) +
           Z(journal[QStringLiteral("IDBESML")], 6) + Z(QString::number(causes.Main), 2) + further(causes.Second) +
           further(causes.Third);
}

QString Calving814(const TRow &journal, const TRow &calving, const TRow &calf, bool calfFound)
{
    // KDID of 0 or null means a calf with an identity. Both branches build 13 characters in the
    // same order, so the closing blanks start at the same position; without an identity the sex
    // comes from the calving row, as there is no calf row to read.
    const bool withId = journal.Int(QStringLiteral("KDID")) == 0;
    QString calfFields;
    if (withId) {
        calfFields = Z(calf[QStringLiteral("IDONR")], 4) + R(journal[QStringLiteral("IDKONTSIFF")], 1) +
                     Z(calf[QStringLiteral("IDBONR")], 4) + T(calf[QStringLiteral("KDKOEN")]) +
                     R(calving[QStringLiteral("KDKANV")], 1) + (calfFound ? CalfBreedCode(calf) : Zeros(2));
    } else {
        calfFields = Zeros(4) + B(1) + Zeros(4) + T(calving[QStringLiteral("KDKOEN")]) +
                     R(calving[QStringLiteral("KDKANV")], 1) + Zeros(2);
    }
    return QStringLiteral("B") + sendMotherIdentity(calving) + sendMotherCheckDigit(calving) +
           D8(calving.Date(QStringLiteral("DAKALVN"))) + Z(calving[QStringLiteral("KDFLOSS")], 2) + calfFields + B(43);
}

QString Header815(const TSendContext &c)
{
    return QStringLiteral("A815") + Z(c.Association, 2) + Z(c.Herd, 6) + D8(Today()) + Z(c.Technician, 4) +
           QStringLiteral("OPS") + B(53);
}

QString Weighing815(const QString &kind, const TRow &animal, const TRow &w)
{
    // Only "V" and "BO" carry KDTILLF. The other kinds get three blanks, so the date after it does
    // not move.
    const bool withOccasion = kind == QLatin1String("V") || kind == QLatin1String("BO");
    return QStringLiteral("C") + Z(animal[QStringLiteral("IDBONR")], 4) + Z(animal[QStringLiteral("KDKOEN")], 1) +
           Z(w[QStringLiteral("KDHAND")], 2) + (withOccasion ? R(w[QStringLiteral("KDTILLF")], 3) : B(3)) +
           D8(w.Date(QStringLiteral("DAHAND"))) + Z(w[QStringLiteral("VIVAGN")], 4) + Z(w[QStringLiteral("KDMATT")], 4) +
           B(53);
}

QString DivRow815(const TRow &animal, const TRow &div)
{
    return QStringLiteral("B") + Z(animal[QStringLiteral("IDBONR")], 4) + Z(div[QStringLiteral("KDKOEN")], 1) +
           Z(div[QStringLiteral("KDDIV")], 2) + B(72);
}

QString NameRow815(const TRow &a)
{
    // The names are cut or filled to 8 and 40 characters, which with the 24 closing blanks makes a
    // line of 80.
    return QStringLiteral("B") + Z(a[QStringLiteral("IDBONR")], 4) + Z(a[QStringLiteral("KDKOEN")], 1) +
           QStringLiteral("00") + L(a[QStringLiteral("BEDJUR")], 8) + L(a[QStringLiteral("BEDJURL")], 40) + B(24);
}

QString HornRow815(const TRow &a)
{
    // The 48 blanks cover the two name fields of NameRow815. The horn status and its date use the
    // first nine of the 24 characters that are blank there.
    return QStringLiteral("B") + Z(a[QStringLiteral("IDBONR")], 4) + Z(a[QStringLiteral("KDKOEN")], 1) +
           QStringLiteral("00") + B(8) + B(40) + R(a[QStringLiteral("KDHORNST")], 1) +
           D8(a.Date(QStringLiteral("DAHORNST"))) + B(15);
}

QString Header818(const TSendContext &c)
{
    return QStringLiteral("A818") + Z(c.Association, 2) + Z(c.Herd, 6) + D8(Today());
}

QString Condition818(const TRow &queue, const TRow &animal, const TRow &condition)
{
    // The score is sent in hundredths without a decimal point: 3.25 gives "325" and 0.5 gives
    // "050".
    const QString score = QString::number(std::llround(condition.Num(QStringLiteral("KDHULL")) * 100));
    // The herd and the check digit come from the queue row but the number before the digit from
    // the animal row, so both rows must be of the same animal for the digit to fit.
    return QStringLiteral("B") + Z(queue[QStringLiteral("IDBES")], 6) + T(queue[QStringLiteral("KDKOEN")]) +
           Z(animal[QStringLiteral("IDONR")], 4) +
           QString::number(SeIdCheckDigitOf(queue.Int(QStringLiteral("IDBES")), queue.Int(QStringLiteral("IDONR")))) +
           Z(animal[QStringLiteral("IDBONR")], 4) + D8s(condition.Date(QStringLiteral("DAHULL"))) + Z(score, 3);
}

QString Header422(const TSendContext &c, const TRow &service)
{
    return QStringLiteral("A422") + QStringLiteral("0") + Z(c.Association, 2) + Z(c.Herd, 6) + QStringLiteral("01") +
           sendTechnicianOf(c, service) + QStringLiteral("1") + B(60);
}

QString Insemination422(const TRow &animal, const TRow &s)
{
    const QString bull = s.Str(QStringLiteral("BETJURID"));
    // The bull's identity is cut into positions 1-2, 3-6 and 7-12, the first filled to three:
    // "011234567890" gives "001", "1234" and "567890". The service needs a date, as D6s writes
    // nothing without one.
    return QStringLiteral("B1") + QStringLiteral("0") + D6s(s.Date(QStringLiteral("DAINSBET"))) +
           Z(animal[QStringLiteral("IDBONR")], 4) + Z(s[QStringLiteral("KDNY")], 1) + Z(sendChars(bull, 1, 2), 3) +
           Z(sendChars(bull, 3, 6), 4) + Z(sendChars(bull, 7, 12), 6) + Z(s[QStringLiteral("KDBRUNST")], 1) +
           Z(s[QStringLiteral("KDUPPLYS")], 2) + Z(s[QStringLiteral("KDREDRHU")], 2);
}

QString Header806(const TSendContext &c, const TRow &service)
{
    return QStringLiteral("A806") + Z(c.Association, 2) + Z(c.Herd, 6) + sendTechnicianOf(c, service) +
           QStringLiteral("OPS") + B(61);
}

QString Service806(const QString &kind, const TRow &animal, const TRow &s, const QString &maleBreedText)
{
    QString serviceKind;
    if (kind == QLatin1String("EB"))
        serviceKind = QStringLiteral("0");
    else if (kind == QLatin1String("FB"))
        serviceKind = QStringLiteral("3");
    else if (kind == QLatin1String("DR")) {
        const int result = s.Int(QStringLiteral("KDREDRHU"));
        // An empty text means there is no record for this service, so a caller has to test for it
        // before writing a line.
        if (result != 1 && result != 2) return QString();
        serviceKind = QString::number(result);
    } else
        return QString();

    const QString bull = s.Str(QStringLiteral("BETJURID"));
    const QString maleKind = s.Str(QStringLiteral("KDTYPIDF"));
    // These four fields take 18 characters together and start as zeros. Each kind of male below
    // fills only the ones it has, and an unknown kind leaves them as they are.
    QString station = Zeros(6), association = QStringLiteral("00"), herd = Zeros(6), number = Zeros(4);
    if (maleKind == QLatin1String("S")) {
        station = Z(sendChars(bull, 6, 11), 6);
    } else if (maleKind == QLatin1String("F")) {
        association = Z(sendChars(bull, 4, 5), 2);
        // DecodeMaleIdentity turns the same "00" into "SE" for the lookup, whereas this record
        // writes it as "52".
        if (association == QLatin1String("00")) association = QStringLiteral("52");
        herd = Z(sendChars(bull, 6, 11), 6);
        number = Z(sendChars(bull, 13, 16), 4);
    } else if (maleKind == QLatin1String("O")) {
        number = Z(sendChars(bull, 5, 8), 4);
    }
    const QDate checked = s.Date(QStringLiteral("DASDATBP"));
    // Z fills a two-digit breed text to four, so "01" becomes "0001". With a service date present
    // the line has 80 characters.
    return QStringLiteral("B") + Z(animal[QStringLiteral("IDBONR")], 4) + serviceKind +
           D8s(s.Date(QStringLiteral("DAINSBET"))) + Z(maleBreedText, 4) + station + association + herd + number +
           (checked.isValid() ? D8(checked) : Zeros(8)) + B(36);
}

int WeighingKindCode(const QString &kind)
{
    // These are the KDHAND values that Weighing815 writes as two digits from the weighing row. 0
    // marks a queue kind that is no weighing or measuring.
    if (kind == QLatin1String("V")) return 15;
    if (kind == QLatin1String("BO")) return 16;
    if (kind == QLatin1String("KH")) return 20;
    if (kind == QLatin1String("TM")) return 21;
    return 0;
}

int ServiceKindCode(const QString &kind)
{
    // These codes are not the digits Service806 writes: "EB" is 2 here but "0" there, and "DR" is
    // 5 here but its result there. Only "FB" has 3 in both.
    if (kind == QLatin1String("SE")) return 6;
    if (kind == QLatin1String("FB")) return 3;
    if (kind == QLatin1String("EB")) return 2;
    if (kind == QLatin1String("DR")) return 5;
    return 0;
}

} // namespace SendRecord
} // namespace Ferbo
