/*
 * Describes, as constant tables, where each field of a result record stands in its line and how
 * its text becomes a staging value. A Layout function hands out a reference to one table, which is
 * built on the first call and kept until the program ends, so callers may hold on to it. The rows
 * start at column 12, behind the record type and herd key; only record 007 reads the herd key as a
 * row too. A row whose condition or date message names another column stands after that column's
 * row, so a reader going down the table already has the value. Records 012 and 015 are generated
 * from one shared list.
 */
#include "ResultFileLayouts.h"

namespace Dravell {

// The record tables of the result file. Columns: staging column, its type, position,
// length, conversion, rules, condition, and for dates the message and the column whose
// value follows it. Entries that name a column a second time replace its value when
// their own text is not blank (the two-decimal and wide replacement fields).

namespace ResultFile {

namespace {

// Type names the rows share; longer texts such as text(14) are written out in their row. These are
// string literals, so the bare pointers stay valid for the whole run.
constexpr const char *smallint = "smallint";
// The underscore is needed because float is a C++ keyword. Whole numbers use this type too: a
// six-digit IDBES can exceed 32767, the top of a SQL smallint.
constexpr const char *float_ = "float";
constexpr const char *date = "date";
// In the text rows of all the tables the length read equals the length in the type, 1 here and 14
// for text(14), so a value cannot outgrow its column. Change both numbers together.
constexpr const char *text1 = "text(1)";

} // namespace

// These are table numbers, not record types: they are the last three characters of names such as
// DV_B86010. Record 502 therefore appears as 060, and 032, 018 and 015 have no entry because they
// share the layout or field list of 002, 010 and 012.
const QStringList &StagingTableNumbers()
{
    // The leading zeros belong to the strings. 050 stands before 006, so the list is not in
    // ascending order and cannot be searched as a sorted one.
    static const QStringList numbers{"002", "003", "050", "006", "007", "009", "010",
                                     "012", "021", "060", "295", "296", "503"};
    return numbers;
}

// Record 002 and 032: test-day result of an animal (KDANBES is set by the reader).
const RecordLayout &Layout002()
{
    // The fields follow each other without a gap from column 12 to 65. One decimal is implied in
    // VIKGMJ, so "285" in columns 20-22 means 28.5. IDPNR grows from four digits to six, "9903" to
    // 199903 and "0412" to 200412, which is why it is float_. KDAVKAST and KDDIVMAS must stay
    // above the rows whose conditions name them. IDFOR to IDFAAR are plain Int and so need a
    // number, while UREA carries IgnoreBad so that a non-numeric text there does not stop the
    // file.
    static const RecordLayout layout{
        {"KDKOEN", smallint, 12, 1, Conv::Int, None, Always()},
        {"IDBONR", smallint, 13, 4, Conv::Int, None, Always()},
        {"KDAVKAST", smallint, 17, 2, Conv::IntOpt, None, Always()},
        {"KDUTG", smallint, 19, 1, Conv::Int, None, Always()},
        {"VIKGMJ", float_, 20, 3, Conv::Dec1, None, IfYield("KDAVKAST")},
        {"PCFETT", float_, 23, 3, Conv::Dec1, None, IfYield("KDAVKAST")},
        {"PCPROT", float_, 26, 3, Conv::Dec1, None, IfYield("KDAVKAST")},
        {"ANCELL", smallint, 29, 4, Conv::Int, None, IfYield("KDAVKAST")},
        {"KDJUVKL", text1, 33, 1, Conv::Text, None, IfYield("KDAVKAST")},
        {"IDPNR", float_, 34, 4, Conv::Test, None, Always()},
        {"ANCELLK", smallint, 38, 4, Conv::IntOpt, None, IfYield("KDAVKAST")},
        {"KDDIVMAS", smallint, 42, 2, Conv::IntOpt, None, Always()},
        {"KDDIV1", smallint, 44, 2, Conv::Int, None, IfSet("KDDIVMAS")},
        {"KDDIV2", smallint, 46, 2, Conv::Int, None, IfSet("KDDIVMAS")},
        {"KDDIV3", smallint, 48, 2, Conv::Int, None, IfSet("KDDIVMAS")},
        {"UREA", smallint, 50, 2, Conv::IntOpt, ZeroEmpty | IgnoreBad, Always()},
        {"IDFOR", smallint, 52, 2, Conv::Int, None, Always()},
        {"IDBES", float_, 54, 6, Conv::Int, None, Always()},
        {"IDONR", smallint, 60, 4, Conv::Int, None, Always()},
        {"IDFAAR", smallint, 64, 2, Conv::Int, None, Always()},
    };
    return layout;
}

// Record 003: calving. IDPNR keeps its four digits.
const RecordLayout &Layout003()
{
    // Only the first three rows are Int and must hold a number; the numeric rows from column 26 on
    // are IntOpt, so blanks there, or a line that ends early, give no value. The four-digit IDPNR,
    // 9912 for example, fits a smallint, unlike the six-digit form in record 002. Column 74 goes
    // to IDFAAR2 because a second row named IDFAAR would replace the value from column 40. The
    // date message ends in a blank since the IDBONR value is put straight after it.
    static const RecordLayout layout{
        {"IDKOEN", smallint, 12, 1, Conv::Int, None, Always()},
        {"IDBONR", smallint, 13, 4, Conv::Int, None, Always()},
        {"KDUTG", smallint, 17, 1, Conv::Int, None, Always()},
        {"DAKALVN", date, 18, 8, Conv::Date, None, Always(), "Ogiltigt kalvningsdatum för djur ", "IDBONR"},
        {"IDKKOEN", smallint, 26, 1, Conv::IntOpt, None, Always()},
        {"KDFLOSS", smallint, 27, 2, Conv::IntOpt, None, Always()},
        {"KDKANV", smallint, 29, 1, Conv::IntOpt, None, Always()},
        {"KVKALV", smallint, 30, 2, Conv::IntOpt, None, Always()},
        {"IDPNR", smallint, 32, 4, Conv::IntOpt, None, Always()},
        {"IDKOERA", smallint, 36, 4, Conv::IntOpt, None, Always()},
        {"IDFAAR", smallint, 40, 2, Conv::IntOpt, None, Always()},
        {"KDTYPIDF", text1, 42, 1, Conv::Text, None, Always()},
        {"IDBESF", float_, 43, 8, Conv::IntOpt, None, Always()},
        {"IDKOENF", smallint, 51, 1, Conv::IntOpt, None, Always()},
        {"IDONRF", smallint, 52, 4, Conv::IntOpt, None, Always()},
        {"IDFAARF", smallint, 56, 2, Conv::IntOpt, None, Always()},
        {"KDRAS1F", smallint, 58, 2, Conv::IntOpt, None, Always()},
        {"KDRAS2F", smallint, 60, 2, Conv::IntOpt, None, Always()},
        {"IDFOR", smallint, 62, 2, Conv::IntOpt, None, Always()},
        {"IDBES", float_, 64, 6, Conv::IntOpt, None, Always()},
        {"IDONR", smallint, 70, 4, Conv::IntOpt, None, Always()},
        {"IDFAAR2", smallint, 74, 2, Conv::IntOpt, None, Always()},
        {"FIDSTAM", float_, 76, 6, Conv::IntOpt, None, Always()},
        {"FIDTJCENT", smallint, 82, 3, Conv::IntOpt, None, Always()},
        {"FKDTJUR", smallint, 85, 4, Conv::IntOpt, None, Always()},
        {"FBETJUR", "text(14)", 89, 14, Conv::Text, None, Always()},
    };
    return layout;
}

// Record 006: disease.
const RecordLayout &Layout006()
{
    // Apart from the date, each row is Int, so no number may be blank. A line that ends before
    // column 43 has no IDFAAR and stops the file, where record 003 would accept a missing IDFAAR.
    static const RecordLayout layout{
        {"KDKOEN", smallint, 12, 1, Conv::Int, None, Always()},
        {"IDBONR", smallint, 13, 4, Conv::Int, None, Always()},
        {"KDUTG", smallint, 17, 1, Conv::Int, None, Always()},
        {"DASJUKD", date, 18, 8, Conv::Date, None, Always(), "Ogiltigt sjukdomsdatum för djur ", "IDBONR"},
        {"KDDIAGN", smallint, 26, 3, Conv::Int, None, Always()},
        {"KDSTYRA", smallint, 29, 1, Conv::Int, None, Always()},
        {"KDSTYRB", smallint, 30, 1, Conv::Int, None, Always()},
        {"IDFOR", smallint, 31, 2, Conv::Int, None, Always()},
        {"IDBES", float_, 33, 6, Conv::Int, None, Always()},
        {"IDONR", smallint, 39, 4, Conv::Int, None, Always()},
        {"IDFAAR", smallint, 43, 2, Conv::Int, None, Always()},
    };
    return layout;
}

// Record 007: animal master data. Column 84 is not read; the key rule needs KDKOEN and is
// applied once the record is read.
const RecordLayout &Layout007()
{
    // IDBFORBES reads columns 4-11 again, this time as a value of the record under the HerdKey52
    // rule. The five rows from MFIDFOR to MFKDRAS2 share one condition on columns 85-92, which are
    // the first two of these fields, so the group up to column 100 is taken or left as a whole; a
    // row added to the group needs the same condition. REKOINDEX has a signed conversion of its
    // own. DAFOED and DAINGANG each have their own date conversion as well, and only DAFOED brings
    // a message.
    static const RecordLayout layout{
        {"IDBFORBES", float_, 4, 8, Conv::Int, HerdKey52, Always()},
        {"KDKOEN", smallint, 12, 1, Conv::Int, None, Always()},
        {"IDBONR", smallint, 13, 4, Conv::Int, None, Always()},
        {"IDFOR", smallint, 17, 2, Conv::Int, Assoc52, Always()},
        {"IDBES", float_, 19, 6, Conv::Int, None, Always()},
        {"IDONR", smallint, 25, 4, Conv::Int, None, Always()},
        {"IDFAAR", smallint, 29, 2, Conv::Int, None, Always()},
        {"DAFOED", date, 31, 8, Conv::BirthDate, None, Always(), "Ogiltigt födelseår för djur ", "IDBONR"},
        {"KDHKAT", smallint, 39, 1, Conv::Int, None, Always()},
        {"KVKALV", smallint, 40, 2, Conv::IntOpt, None, Always()},
        {"KDRAS1", smallint, 42, 2, Conv::Int, None, Always()},
        {"KDRAS2", smallint, 44, 2, Conv::Int, None, Always()},
        {"KDMJKIND", text1, 46, 1, Conv::Text, None, Always()},
        {"REMJKIND", smallint, 47, 3, Conv::Int, None, Always()},
        {"FIDFOR", smallint, 50, 2, Conv::Int, None, Always()},
        {"FIDSTAM", float_, 52, 6, Conv::Int, None, Always()},
        {"FIDONR", smallint, 58, 4, Conv::Int, None, Always()},
        {"FKDRAS1", smallint, 62, 2, Conv::Int, None, Always()},
        {"FKDRAS2", smallint, 64, 2, Conv::Int, None, Always()},
        {"MIDFOR", smallint, 66, 2, Conv::Int, None, Always()},
        {"MIDBES", float_, 68, 6, Conv::Int, None, Always()},
        {"MIDONR", smallint, 74, 4, Conv::Int, None, Always()},
        {"MIDFAAR", smallint, 78, 2, Conv::Int, None, Always()},
        {"MKDRAS1", smallint, 80, 2, Conv::Int, None, Always()},
        {"MKDRAS2", smallint, 82, 2, Conv::Int, None, Always()},
        {"MFIDFOR", smallint, 85, 2, Conv::Int, None, IfColumns(85, 8)},
        {"MFIDSTAM", float_, 87, 6, Conv::Int, None, IfColumns(85, 8)},
        {"MFIDONR", smallint, 93, 4, Conv::Int, None, IfColumns(85, 8)},
        {"MFKDRAS1", smallint, 97, 2, Conv::Int, None, IfColumns(85, 8)},
        {"MFKDRAS2", smallint, 99, 2, Conv::Int, None, IfColumns(85, 8)},
        {"KDUT", text1, 101, 1, Conv::Text, None, Always()},
        {"BEDJUR", "text(8)", 102, 8, Conv::Text, Name, Always()},
        {"DAINGANG", date, 110, 8, Conv::EntryDate, None, Always()},
        {"REKOINDEX", smallint, 118, 4, Conv::SignedInt, None, Always()},
        {"FIDTJCENT", smallint, 122, 3, Conv::IntOpt, None, Always()},
        {"FKDTJUR", smallint, 125, 4, Conv::IntOpt, None, Always()},
        {"BETJURF", "text(14)", 129, 14, Conv::Text, None, Always()},
        {"MFIDTJCENT", smallint, 143, 3, Conv::IntOpt, None, Always()},
        {"MFKDTJUR", smallint, 146, 4, Conv::IntOpt, None, Always()},
    };
    return layout;
}

// Record 009: exit.
const RecordLayout &Layout009()
{
    // IDPNRUTG is widened from yypp to yyyypp with 50 as the dividing year: "4912" becomes 204912
    // and "5001" becomes 195001. IDFOR carries the Assoc52 rule, as it does in record 007, so a
    // change to that rule touches both records.
    static const RecordLayout layout{
        {"KDKOEN", smallint, 12, 1, Conv::Int, None, Always()},
        {"IDBONR", smallint, 13, 4, Conv::Int, None, Always()},
        {"KDUTGH", smallint, 17, 2, Conv::Int, None, Always()},
        {"KDUTGB1", smallint, 19, 2, Conv::Int, None, Always()},
        {"KDUTGB2", smallint, 21, 2, Conv::Int, None, Always()},
        {"IDPNRUTG", float_, 23, 4, Conv::Test, None, Always()},
        {"DAUTGANG", date, 27, 8, Conv::Date, None, Always(), "Ogiltigt utgångsdatum för djur ", "IDBONR"},
        {"IDFOR", smallint, 35, 2, Conv::Int, Assoc52, Always()},
        {"IDBES", float_, 37, 6, Conv::Int, None, Always()},
        {"IDONR", smallint, 43, 4, Conv::Int, None, Always()},
        {"IDFAAR", smallint, 47, 2, Conv::Int, None, Always()},
    };
    return layout;
}

// Record 010 and 018: reproduction state and latest results. The S values (and their yield
// code) come only from 010, the reader's primary type. Columns 94-98 and 177-194 are not read.
const RecordLayout &Layout010()
{
    // OnlyPrimary stands on just two rows, KDAVKASTS and KDDIVMASS; the yield and KDDIV rows of
    // the S group hang on these codes through IfYield and IfSet. KDSEMBEH has two rows: a "3" in
    // column 41 is replaced by 12 when columns 198-199 hold "12", and stays 3 when they are blank,
    // so the wide row has to come second. IDPNRSIN is read only when DASINDAT has a value. IDBONR
    // opens the record because no KDKOEN stands before it, and the date messages use it.
    static const RecordLayout layout{
        {"IDBONR", smallint, 12, 4, Conv::Int, None, Always()},
        {"KVBROMFS", smallint, 16, 3, Conv::Int, None, Always()},
        {"LAKTNRBROM", smallint, 19, 2, Conv::Int, None, Always()},
        {"DASENKALV", date, 21, 8, Conv::Date, None, Always(), "Ogiltigt kalvningsdatum för djur ", "IDBONR"},
        {"LAKTNR", smallint, 29, 2, Conv::Int, None, Always()},
        {"DASENINS", date, 31, 8, Conv::Date, None, Always(), "Ogiltigt insemineringsdatum för djur ", "IDBONR"},
        {"KDHAETYP", "text(2)", 39, 2, Conv::Text, None, Always()},
        {"KDSEMBEH", smallint, 41, 1, Conv::Int, None, Always()},
        {"ANINSBET", smallint, 42, 2, Conv::Int, None, Always()},
        {"ANBEH", smallint, 44, 2, Conv::Int, None, Always()},
        {"IDSENPNR", float_, 46, 4, Conv::Test, None, Always()},
        {"KDAVKASTF", smallint, 50, 2, Conv::IntOpt, None, Always()},
        {"VIKGMJF", float_, 52, 3, Conv::Dec1, None, IfYield("KDAVKASTF")},
        {"PCFETTF", float_, 55, 3, Conv::Dec1, None, IfYield("KDAVKASTF")},
        {"PCPROTF", float_, 58, 3, Conv::Dec1, None, IfYield("KDAVKASTF")},
        {"ANCELLF", smallint, 61, 4, Conv::Int, None, IfYield("KDAVKASTF")},
        {"ANCELLKF", smallint, 65, 4, Conv::Int, None, IfYield("KDAVKASTF")},
        {"KDJUVKLF", text1, 69, 1, Conv::Text, None, IfYield("KDAVKASTF")},
        {"KDAVKASTS", smallint, 70, 2, Conv::IntOpt, None, OnlyPrimary()},
        {"VIKGMJS", float_, 72, 3, Conv::Dec1, None, IfYield("KDAVKASTS")},
        {"PCFETTS", float_, 75, 3, Conv::Dec1, None, IfYield("KDAVKASTS")},
        {"PCPROTS", float_, 78, 3, Conv::Dec1, None, IfYield("KDAVKASTS")},
        {"ANCELLS", smallint, 81, 4, Conv::Int, None, IfYield("KDAVKASTS")},
        {"ANCELLKS", smallint, 85, 4, Conv::Int, None, IfYield("KDAVKASTS")},
        {"KDJUVKLS", text1, 89, 1, Conv::Text, None, IfYield("KDAVKASTS")},
        {"KDRAS1", smallint, 90, 2, Conv::Int, None, Always()},
        {"KDRAS2", smallint, 92, 2, Conv::Int, None, Always()},
        {"DASINDAT", date, 99, 8, Conv::Date, None, Always(), "Ogiltigt sinläggningsdatum för djur ", "IDBONR"},
        {"IDPNRSIN", float_, 107, 4, Conv::Test, DefaultZero, IfSet("DASINDAT")},
        {"KDDIVMASF", smallint, 111, 2, Conv::IntOpt, None, Always()},
        {"KDDIV1F", smallint, 113, 1, Conv::Int, None, IfSet("KDDIVMASF")},
        {"KDDIV2F", smallint, 115, 1, Conv::Int, None, IfSet("KDDIVMASF")},
        {"KDDIV3F", smallint, 117, 1, Conv::Int, None, IfSet("KDDIVMASF")},
        {"KDDIVMASS", smallint, 119, 2, Conv::IntOpt, None, OnlyPrimary()},
        {"KDDIV1S", smallint, 121, 1, Conv::Int, None, IfSet("KDDIVMASS")},
        {"KDDIV2S", smallint, 123, 1, Conv::Int, None, IfSet("KDDIVMASS")},
        {"KDDIV3S", smallint, 125, 1, Conv::Int, None, IfSet("KDDIVMASS")},
        {"DAPREVKALV", date, 127, 8, Conv::Date, None, Always(), "Ogiltigt föregående kalvningsdatum för djur ", "IDBONR"},
        {"DAPREVINS", date, 135, 8, Conv::Date, None, Always(), "Ogiltigt föregående insemineringsdatum för djur ", "IDBONR"},
        {"DAPREVSIN", date, 143, 8, Conv::Date, None, Always(), "Ogiltigt föregående sinläggningsdatum för djur ", "IDBONR"},
        {"UREAF", smallint, 151, 2, Conv::IntOpt, ZeroEmpty | IgnoreBad, Always()},
        {"UREAS", smallint, 153, 2, Conv::IntOpt, ZeroEmpty | IgnoreBad, Always()},
        {"DAINK", date, 155, 8, Conv::Date, None, Always(), "Ogiltigt inköpsdatum för djur ", "IDBONR"},
        {"IDFOR", smallint, 163, 2, Conv::Int, None, Always()},
        {"IDBES", float_, 165, 6, Conv::Int, None, Always()},
        {"IDONR", smallint, 171, 4, Conv::Int, None, Always()},
        {"IDFAAR", smallint, 175, 2, Conv::Int, None, Always()},
        {"VILEVVIKT", smallint, 195, 3, Conv::IntOpt, IgnoreBad, Always()},
        {"KDSEMBEH", smallint, 198, 2, Conv::IntOpt, NotBlank | IgnoreBad, Always()},
    };
    return layout;
}

namespace {

// The 012/015 table gives both positions; 0: the type has no such field.
struct HerdTestField {
    // The rows are filled in by position, so the order of these members is part of the table:
    // swapping two of the same type, such as pos012 and pos015, would still compile and read the
    // wrong columns. A name may occur twice, a later row then being able to replace the earlier
    // value.
    const char *column;
    const char *type;
    // Counted from 1, which leaves 0 free to mean that the type lacks the field.
    int pos012;
    int pos015;
    // One length serves both types; a field of different width in 012 and 015 would need two rows,
    // each with 0 for the other type.
    int len;
    Conv conv;
    // Rules are flags and are combined with |, as in NotBlank | IgnoreBad.
    unsigned rules = None;
    Condition when = {};
    // Set only on the two date rows; the null default marks a row without a message of its own.
    const char *message = nullptr;
    // Names the column whose value completes the message, so it has a use only together with
    // message.
    const char *numberColumn = nullptr;
};

// Shared by DAPROVNSEN and DAPROVNF. The blank at the end separates the text from the IDPNR value
// that follows it.
const char *const TestDateMessage = "Ogiltigt provningsdatum för provmjölkningsnummer ";

// Records 012 and 015: herd figures of one test. Columns 12-15 are not read.
const std::vector<HerdTestField> &HerdTestFields()
{
    // Both types agree up to column 136, except for the wide ANKOR, and differ from there on. The
    // two-decimal percentages replace the one-decimal ones: "042" gives 4.2, and a later "0423"
    // for the same column makes it 4.23, so the finer row must stay second. The wide ANKOR works
    // differently, as it counts only when the first value is empty or zero: "000" followed by
    // "1200" gives 1200, but "085" stays 85 whatever the wide field holds. Where a row has 0 for a
    // type, the rows whose conditions name it have 0 as well.
    static const std::vector<HerdTestField> fields{
        {"IDPNR", float_, 16, 16, 4, Conv::Test, None, Always()},
        {"DAPROVNSEN", date, 20, 20, 8, Conv::Date, None, Always(), TestDateMessage, "IDPNR"},
        {"ANKOR", smallint, 28, 28, 3, Conv::IntOpt, IgnoreBad, Always()},
        {"ANKOR", smallint, 320, 202, 4, Conv::IntOpt, NotBlank | IgnoreBad | DefaultZero, IfEmptyOrZero("ANKOR")},
        {"VIBSKGMD", float_, 31, 31, 7, Conv::Dec1, NotBlank, Always()},
        {"VIBSKGFD", float_, 38, 38, 7, Conv::Dec2, NotBlank, Always()},
        {"VIBSKGPD", float_, 45, 45, 7, Conv::Dec2, NotBlank, Always()},
        {"VIBKGMJC", float_, 52, 52, 9, Conv::Dec2, NotBlank, Always()},
        {"ANJUVHKL1", smallint, 70, 70, 3, Conv::IntOpt, None, Always()},
        {"ANJUVHKL2", smallint, 73, 73, 3, Conv::IntOpt, None, Always()},
        {"ANJUVHKL3", smallint, 76, 76, 3, Conv::IntOpt, None, Always()},
        {"ANJUVHKL4", smallint, 79, 79, 3, Conv::IntOpt, None, Always()},
        {"ANJUVHKL5", smallint, 82, 82, 3, Conv::IntOpt, None, Always()},
        {"ANJUVHKL6", smallint, 85, 85, 3, Conv::IntOpt, None, Always()},
        {"ANJUVHKL7", smallint, 88, 88, 3, Conv::IntOpt, None, Always()},
        {"ANJUVHKL8", smallint, 91, 91, 3, Conv::IntOpt, None, Always()},
        {"ANJUVHKL9", smallint, 94, 94, 3, Conv::IntOpt, None, Always()},
        {"ANJUVHKL0", smallint, 97, 97, 3, Conv::IntOpt, None, Always()},
        {"ANBFD12", smallint, 100, 100, 3, Conv::IntOpt, None, Always()},
        {"SUFDAGS12", float_, 103, 103, 7, Conv::IntOpt, None, Always()},
        {"VIBSKGMS12", float_, 110, 110, 9, Conv::Dec1, NotBlank, Always()},
        {"VIBSKGFS12", float_, 119, 119, 9, Conv::Dec2, NotBlank, Always()},
        {"VIBSKGPS12", float_, 128, 128, 9, Conv::Dec2, NotBlank, Always()},
        {"DAPROVNF", date, 137, 0, 8, Conv::Date, None, Always(), TestDateMessage, "IDPNR"},
        {"MANMEJ", float_, 254, 167, 4, Conv::Test, DairyMonth, Always()},
        {"VIKGMJMEJS", float_, 258, 171, 7, Conv::Num, NotBlank, IfSet("MANMEJ")},
        {"PCFETTMEJS", float_, 265, 178, 3, Conv::Dec1, NotBlank, IfSet("MANMEJ")},
        {"PCFETTMEJS", float_, 304, 194, 4, Conv::Dec2, NotBlank, IfSet("MANMEJ")},
        {"PCPROTMEJS", float_, 268, 181, 3, Conv::Dec1, NotBlank, IfSet("MANMEJ")},
        {"PCPROTMEJS", float_, 308, 198, 4, Conv::Dec2, NotBlank, IfSet("MANMEJ")},
        {"VIKGMJMEJF", float_, 271, 0, 7, Conv::Num, NotBlank, IfSet("MANMEJ")},
        {"PCFETTMEJF", float_, 278, 0, 3, Conv::Dec1, NotBlank, IfSet("VIKGMJMEJF")},
        {"PCFETTMEJF", float_, 312, 0, 4, Conv::Dec2, NotBlank, IfSet("VIKGMJMEJF")},
        {"PCPROTMEJF", float_, 281, 0, 3, Conv::Dec1, NotBlank, IfSet("VIKGMJMEJF")},
        {"PCPROTMEJF", float_, 316, 0, 4, Conv::Dec2, NotBlank, IfSet("VIKGMJMEJF")},
        {"VIHFBRS", float_, 284, 184, 5, Conv::Num, NotBlank, Always()},
        {"VIHFBRKS", float_, 289, 189, 5, Conv::Dec1, NotBlank, IfSet("VIHFBRS")},
        {"VIHFBRF", float_, 294, 0, 5, Conv::Num, NotBlank, Always()},
        {"VIHFBRKF", float_, 299, 0, 5, Conv::Dec1, NotBlank, IfSet("VIHFBRF")},
        {"VIBSKGC", float_, 328, 206, 11, Conv::Dec2, NotBlank, Always()},
    };
    return fields;
}

// Makes the table of one type from the shared list: true gives 012, false gives 015. It returns a
// new table by value at each call, and Layout012 and Layout015 each keep one in a static.
RecordLayout HerdTestLayout(bool record012)
{
    RecordLayout layout;
    for (const HerdTestField &f : HerdTestFields()) {
        // MANMEJ, for example, is read from column 254 in a 012 record and from column 167 in a
        // 015 record.
        const int pos = record012 ? f.pos012 : f.pos015;
        // Rows without a position are left out altogether, so no lookup ever sees column 0.
        // Appending in list order keeps a replacement row behind the row it replaces and a
        // condition behind the column it tests. The braces follow the member order of the rows in
        // the other tables, with one position in place of two.
        if (pos > 0) layout.push_back({f.column, f.type, pos, f.len, f.conv, f.rules, f.when, f.message, f.numberColumn});
    }
    return layout;
}

} // namespace

// The fuller of the two herd tables: each row of the shared list has a 012 position, so all 40 are
// taken.
const RecordLayout &Layout012()
{
    static const RecordLayout layout = HerdTestLayout(true);
    return layout;
}

// Holds 32 of the 40 rows. The eight left out, among them DAPROVNF and VIHFBRF, have names ending
// in F and the position 0 for this type. The conditions on VIKGMJMEJF and VIHFBRF go with them, so
// none is left naming a column the table lacks.
const RecordLayout &Layout015()
{
    static const RecordLayout layout = HerdTestLayout(false);
    return layout;
}

// Record 021: body condition.
const RecordLayout &Layout021()
{
    // The animal comes in another order than in the records above, with KDKOEN last and no IDBONR,
    // so the date message names IDONR. KDHULL has two implied decimals in three digits: "325"
    // means 3.25. Its Positive rule appears on no other row of these tables.
    static const RecordLayout layout{
        {"IDBES", float_, 12, 6, Conv::Int, None, Always()},
        {"IDONR", smallint, 18, 4, Conv::Int, None, Always()},
        {"IDFAAR", smallint, 22, 2, Conv::Int, None, Always()},
        {"KDKOEN", smallint, 24, 1, Conv::Int, None, Always()},
        {"DAHULL", date, 25, 8, Conv::Date, None, Always(), "Ogiltigt händelsedatum för djur ", "IDONR"},
        {"KDHULL", float_, 33, 3, Conv::Dec2, Positive, Always()},
    };
    return layout;
}

// Record 050: heat, insemination or pregnancy event. Columns 101-102 are not read.
const RecordLayout &Layout050()
{
    // DADRAKT is a date in the line but a number in staging: the days since 30 December 1899, so
    // 20000101 becomes 36526. DAHAE, in contrast, is stored as a date. Some names differ in form
    // from other records: KDHAETYP is a one-digit number here and a two-character text in record
    // 010, and IDBES has eight digits instead of six. IDBES and IDONR at the end are optional, so
    // a line may stop after IDOERAT in column 106.
    static const RecordLayout layout{
        {"IDKOEN", smallint, 12, 1, Conv::Int, None, Always()},
        {"IDBONR", smallint, 13, 4, Conv::Int, None, Always()},
        {"IDFAAR", smallint, 17, 2, Conv::Int, None, Always()},
        {"KDUTG", smallint, 19, 1, Conv::IntOpt, None, Always()},
        {"DAHAE", date, 20, 8, Conv::Date, None, Always(), "Ogiltigt händelsedatum för djur ", "IDBONR"},
        {"KDHAETYP", smallint, 28, 1, Conv::Int, None, Always()},
        {"KDNYUPPG", smallint, 29, 1, Conv::Int, None, Always()},
        {"KDBRUNT", smallint, 30, 1, Conv::Int, None, Always()},
        {"KDSEMUPP", smallint, 31, 2, Conv::Int, None, Always()},
        {"KDDRSTAT", smallint, 33, 2, Conv::Int, None, Always()},
        {"IDBESTJ", float_, 35, 8, Conv::Int, None, Always()},
        {"IDKOENTJ", smallint, 43, 1, Conv::Int, None, Always()},
        {"IDONRTJ", smallint, 44, 4, Conv::Int, None, Always()},
        {"IDFAARTJ", smallint, 48, 2, Conv::Int, None, Always()},
        {"KDRAS1TJ", smallint, 50, 2, Conv::IntOpt, None, Always()},
        {"KDRAS2TJ", smallint, 52, 2, Conv::IntOpt, None, Always()},
        {"IDDFNR", float_, 54, 6, Conv::Int, None, Always()},
        {"KDFORST", text1, 60, 1, Conv::Text, None, Always()},
        {"IDTJCENT", smallint, 61, 3, Conv::Int, None, Always()},
        {"KDTJUR", smallint, 64, 4, Conv::Int, None, Always()},
        {"IDSTAM", float_, 68, 6, Conv::Int, None, Always()},
        {"REMIPUB", smallint, 74, 3, Conv::Int, None, Always()},
        {"TECKEN", text1, 77, 1, Conv::Text, None, Always()},
        {"RETJURIX", smallint, 78, 3, Conv::IntOpt, None, Always()},
        {"BETJUR", "text(12)", 81, 12, Conv::Text, None, Always()},
        {"DADRAKT", float_, 93, 8, Conv::DayNumber, None, Always(), "Ogiltigt dräktighetsdatum för djur ", "IDBONR"},
        {"IDOERAT", smallint, 103, 4, Conv::Int, None, Always()},
        {"IDBES", float_, 107, 8, Conv::IntOpt, None, Always()},
        {"IDONR", smallint, 115, 4, Conv::IntOpt, None, Always()},
    };
    return layout;
}

// Record 295: weekly bulk-milk quality.
const RecordLayout &Layout295()
{
    // PCFETT and PCPROT have four digits with two decimals here, "0425" for 4.25, where record 002
    // has three digits with one. From column 24 on, apart from these two, a one-character code is
    // followed by its number. The numbers up to column 47 are required, while the code and total
    // pairs from column 48 on may be blank, so a line can end at column 47.
    static const RecordLayout layout{
        {"DAWEEK", float_, 12, 6, Conv::Int, None, Always()},
        {"VIMEJLEV", float_, 18, 6, Conv::Int, None, Always()},
        {"PCFETT", float_, 24, 4, Conv::Dec2, NotBlank, Always()},
        {"PCPROT", float_, 28, 4, Conv::Dec2, NotBlank, Always()},
        {"KDAVCELL", text1, 32, 1, Conv::Text, None, Always()},
        {"PCAVCELL", smallint, 33, 3, Conv::Int, None, Always()},
        {"KDAVBAKT", text1, 36, 1, Conv::Text, None, Always()},
        {"PCAVBAKT", smallint, 37, 3, Conv::Int, None, Always()},
        {"KDAVSPOR", text1, 40, 1, Conv::Text, None, Always()},
        {"PCAVSPOR", smallint, 41, 3, Conv::Int, None, Always()},
        {"KDAVOVR", text1, 44, 1, Conv::Text, None, Always()},
        {"PCAVOVR", smallint, 45, 3, Conv::Int, None, Always()},
        {"KDAVBAKTTO", text1, 48, 1, Conv::Text, NotBlank, Always()},
        {"PRBAKTTOT", float_, 49, 5, Conv::IntOpt, None, Always()},
        {"KDAVCELLTO", text1, 54, 1, Conv::Text, NotBlank, Always()},
        {"PRCELLTOT", float_, 55, 5, Conv::IntOpt, None, Always()},
        {"KDAVSPORTO", text1, 60, 1, Conv::Text, NotBlank, Always()},
        {"PRSPORTOT", float_, 61, 5, Conv::IntOpt, None, Always()},
        {"KDAVOVRTO", text1, 66, 1, Conv::Text, NotBlank, Always()},
        {"PROVRTOT", float_, 67, 5, Conv::IntOpt, None, Always()},
    };
    return layout;
}

// Record 296: monthly bulk-milk delivery. Columns 124-157 are not read.
const RecordLayout &Layout296()
{
    // From column 58 to 123 a three-digit PRAV field alternates with an eight-digit VIAV field,
    // and all of them must be numbers. The totals from column 158 on may be blank, so a line that
    // ends at column 123 is still complete. They are six digits wide, against five in record 295,
    // so positions cannot be carried over. ANCELL is a six-digit float_ here, not the four-digit
    // smallint of record 002.
    static const RecordLayout layout{
        {"DAMANAD", float_, 12, 6, Conv::Int, None, Always()},
        {"VIMEJLEV", float_, 18, 8, Conv::Int, None, Always()},
        {"PCFETT", float_, 26, 4, Conv::Dec2, NotBlank, Always()},
        {"PCPROT", float_, 30, 4, Conv::Dec2, NotBlank, Always()},
        {"ANBAKT", float_, 34, 6, Conv::Int, None, Always()},
        {"ANCELL", float_, 40, 6, Conv::Int, None, Always()},
        {"ANCLOST", float_, 46, 6, Conv::Int, None, Always()},
        {"ANBACILLU", float_, 52, 6, Conv::Int, None, Always()},
        {"PRAVCELL", smallint, 58, 3, Conv::Int, None, Always()},
        {"VIAVCELL", float_, 61, 8, Conv::Int, None, Always()},
        {"PRAVBAKT", smallint, 69, 3, Conv::Int, None, Always()},
        {"VIAVBAKT", float_, 72, 8, Conv::Int, None, Always()},
        {"PRAVSPOR1", smallint, 80, 3, Conv::Int, None, Always()},
        {"VIAVSPOR1", float_, 83, 8, Conv::Int, None, Always()},
        {"PRAVSPOR2", smallint, 91, 3, Conv::Int, None, Always()},
        {"VIAVSPOR2", float_, 94, 8, Conv::Int, None, Always()},
        {"PRAVLSMAK", smallint, 102, 3, Conv::Int, None, Always()},
        {"VIAVLSMAK", float_, 105, 8, Conv::Int, None, Always()},
        {"PRAVOVR", smallint, 113, 3, Conv::Int, None, Always()},
        {"VIAVOVR", float_, 116, 8, Conv::Int, None, Always()},
        {"KDAVBAKTTO", text1, 158, 1, Conv::Text, NotBlank, Always()},
        {"PRBAKTTOT", float_, 159, 6, Conv::IntOpt, None, Always()},
        {"KDAVCELLTO", text1, 165, 1, Conv::Text, NotBlank, Always()},
        {"PRCELLTOT", float_, 166, 6, Conv::IntOpt, None, Always()},
        {"KDAVSPORTO", text1, 172, 1, Conv::Text, NotBlank, Always()},
        {"PRSPORTOT", float_, 173, 6, Conv::IntOpt, None, Always()},
        {"KDAVOVRTO", text1, 179, 1, Conv::Text, NotBlank, Always()},
        {"PROVRTOT", float_, 180, 6, Conv::IntOpt, None, Always()},
    };
    return layout;
}

// Record 502: yields of an animal per control year (table DV_B86060). Columns 25 and 69-81
// are not read.
const RecordLayout &Layout502()
{
    // All rows are Int, so a blank in one of them stops the file, and the line has to reach the
    // last field, which starts at column 89. The quantities have no implied decimals: "0009500" is
    // 9500.
    static const RecordLayout layout{
        {"KDKOEN", smallint, 12, 1, Conv::Int, None, Always()},
        {"IDBONR", smallint, 13, 4, Conv::Int, None, Always()},
        {"IDFOR", smallint, 17, 2, Conv::Int, None, Always()},
        {"IDBES", float_, 19, 6, Conv::Int, None, Always()},
        {"IDONR", smallint, 26, 4, Conv::Int, None, Always()},
        {"IDFAAR", smallint, 30, 2, Conv::Int, None, Always()},
        {"IDKONTAAR", smallint, 32, 4, Conv::Int, None, Always()},
        {"KVDAGKAR", smallint, 36, 5, Conv::Int, None, Always()},
        {"VIDKGMJ", float_, 41, 7, Conv::Int, None, Always()},
        {"VIDKGFETT", float_, 48, 7, Conv::Int, None, Always()},
        {"VIDKGPROT", float_, 55, 7, Conv::Int, None, Always()},
        {"VIDSKGECM", float_, 62, 7, Conv::Int, None, Always()},
        {"MEKGFETT", float_, 82, 7, Conv::Int, None, Always()},
        {"MEKGPROT", float_, 89, 7, Conv::Int, None, Always()},
    };
    return layout;
}

// Record 503: herd key figures of one test and result type.
const RecordLayout &Layout503()
{
    // IDPNR already has six digits here and is read as a plain integer, without the widening used
    // in record 002. VIBSKGMD and SUECMKG each have a ten-character row that replaces the narrow
    // one when filled: "00012345" gives 1234.5, and "1234.56" from column 336 then makes it
    // 1234.56. The ANKALVS and ANKALVK fields alternate in the line though they are listed
    // separately: number n stands at 216 + 10(n - 1) and 221 + 10(n - 1), so the twelfth pair is
    // at 326 and 331.
    static const RecordLayout layout{
        {"DAPROVMJ", date, 12, 8, Conv::StrictDate, None, Always()},
        {"IDPNR", float_, 20, 6, Conv::Int, None, Always()},
        {"KDRESTYP", smallint, 26, 1, Conv::Int, None, Always()},
        {"ANBFD", float_, 27, 7, Conv::Int, None, Always()},
        {"ANKOR", float_, 34, 5, Conv::Int, None, Always()},
        {"ANKORMJ", float_, 39, 5, Conv::Int, None, Always()},
        {"SUFDAG", float_, 44, 7, Conv::Int, None, Always()},
        {"VIBSKGMD", float_, 51, 8, Conv::Dec1, NotBlank, Always()},
        {"VIBSKGMD", float_, 336, 10, Conv::Num, NotBlank, Always()},
        {"VIBSKGFD", float_, 59, 9, Conv::Dec2, NotBlank, Always()},
        {"VIBSKGPD", float_, 68, 9, Conv::Dec2, NotBlank, Always()},
        {"VIBSKGC", float_, 77, 9, Conv::Dec2, NotBlank, Always()},
        {"VIBSKGMJC", float_, 86, 9, Conv::Dec2, NotBlank, Always()},
        {"VIBSKGECM", float_, 95, 7, Conv::Int, None, Always()},
        {"SUECMKG", float_, 102, 7, Conv::Num, NotBlank, Always()},
        {"SUECMKG", float_, 346, 10, Conv::Num, NotBlank, Always()},
        {"ANCELLPK", float_, 109, 8, Conv::Int, None, Always()},
        {"ANRESKV3", smallint, 117, 4, Conv::Int, None, Always()},
        {"ANINSKV3", smallint, 121, 4, Conv::Int, None, Always()},
        {"ANEJOMKV", smallint, 125, 4, Conv::Int, None, Always()},
        {"ANINKV12", smallint, 129, 4, Conv::Int, None, Always()},
        {"ANDJURKV", smallint, 133, 4, Conv::Int, None, Always()},
        {"ANRESKA3", smallint, 137, 4, Conv::Int, None, Always()},
        {"ANINSKA3", smallint, 141, 4, Conv::Int, None, Always()},
        {"ANEJOMKA", smallint, 145, 4, Conv::Int, None, Always()},
        {"ANINKA12", smallint, 149, 4, Conv::Int, None, Always()},
        {"ANDJURKA", smallint, 153, 4, Conv::Int, None, Always()},
        {"ANRESKO3", smallint, 157, 4, Conv::Int, None, Always()},
        {"ANINSKO3", smallint, 161, 4, Conv::Int, None, Always()},
        {"ANEJOMKO", smallint, 165, 4, Conv::Int, None, Always()},
        {"ANINKO12", smallint, 169, 4, Conv::Int, None, Always()},
        {"ANDJURKO", smallint, 173, 4, Conv::Int, None, Always()},
        {"PCFEJOML", float_, 177, 3, Conv::Dec1, None, Always()},
        {"TIMANMEJJF", float_, 180, 6, Conv::Int, None, Always()},
        {"AVIXLMLK3", float_, 186, 5, Conv::Dec1, NotBlank, Always()},
        {"AVIXFECM3", float_, 191, 5, Conv::Dec1, NotBlank, Always()},
        {"AVREAVF3", float_, 196, 4, Conv::SignedDec2, None, Always()},
        {"KDMEJ3", smallint, 200, 1, Conv::Int, None, Always()},
        {"AVIXLMLK12", float_, 201, 5, Conv::Dec1, NotBlank, Always()},
        {"AVIXFECM12", float_, 206, 5, Conv::Dec1, NotBlank, Always()},
        {"AVREAVF12", float_, 211, 4, Conv::SignedDec2, None, Always()},
        {"KDMEJ12", smallint, 215, 1, Conv::Int, None, Always()},
        {"ANKALVS1", float_, 216, 5, Conv::Int, None, Always()},
        {"ANKALVS2", float_, 226, 5, Conv::Int, None, Always()},
        {"ANKALVS3", float_, 236, 5, Conv::Int, None, Always()},
        {"ANKALVS4", float_, 246, 5, Conv::Int, None, Always()},
        {"ANKALVS5", float_, 256, 5, Conv::Int, None, Always()},
        {"ANKALVS6", float_, 266, 5, Conv::Int, None, Always()},
        {"ANKALVS7", float_, 276, 5, Conv::Int, None, Always()},
        {"ANKALVS8", float_, 286, 5, Conv::Int, None, Always()},
        {"ANKALVS9", float_, 296, 5, Conv::Int, None, Always()},
        {"ANKALVS10", float_, 306, 5, Conv::Int, None, Always()},
        {"ANKALVS11", float_, 316, 5, Conv::Int, None, Always()},
        {"ANKALVS12", float_, 326, 5, Conv::Int, None, Always()},
        {"ANKALVK1", float_, 221, 5, Conv::Int, None, Always()},
        {"ANKALVK2", float_, 231, 5, Conv::Int, None, Always()},
        {"ANKALVK3", float_, 241, 5, Conv::Int, None, Always()},
        {"ANKALVK4", float_, 251, 5, Conv::Int, None, Always()},
        {"ANKALVK5", float_, 261, 5, Conv::Int, None, Always()},
        {"ANKALVK6", float_, 271, 5, Conv::Int, None, Always()},
        {"ANKALVK7", float_, 281, 5, Conv::Int, None, Always()},
        {"ANKALVK8", float_, 291, 5, Conv::Int, None, Always()},
        {"ANKALVK9", float_, 301, 5, Conv::Int, None, Always()},
        {"ANKALVK10", float_, 311, 5, Conv::Int, None, Always()},
        {"ANKALVK11", float_, 321, 5, Conv::Int, None, Always()},
        {"ANKALVK12", float_, 331, 5, Conv::Int, None, Always()},
    };
    return layout;
}

// Staging columns that no layout above has a row for, each with its table and type, so that they
// are known although the file gives them no value. A column that gains a row in a layout should
// leave this list, or it is named in both places.
const std::vector<UnfilledColumn> &UnfilledColumns()
{
    // Tables carry their full name here, unlike the three-digit numbers of StagingTableNumbers.
    // DV_B86060 is the table of record 502, so KDPOST2 belongs with Layout502.
    static const std::vector<UnfilledColumn> columns{
        {"DV_B86010", "IXMLK", smallint},
        {"DV_B86050", "DRAKSTAT", smallint},
        {"DV_B86060", "KDPOST2", smallint},
        {"DV_B86296", "KDKONTR", text1},
        {"DV_B86296", "VIMLKBPRIS", float_},
        {"DV_B86296", "PRTIMJBON", smallint},
        {"DV_B86296", "VITIMJBON", float_},
        {"DV_B86296", "PRTIKVAL", smallint},
        {"DV_B86296", "VITIKVAL", float_},
    };
    return columns;
}

} // namespace ResultFile

} // namespace Dravell
