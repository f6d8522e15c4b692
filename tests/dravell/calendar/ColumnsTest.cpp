// Sort-order captions, the optional calendar columns and the stored column order of the
// calendar grids.
#include "DravellTestSupport.h"

#include "ValfriDv.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

using namespace Dravell;

namespace {

// Flattens the list to its captions in list order, so one comparison covers both the texts and
// their sequence. The keys are dropped here and have to be checked apart.
QStringList captionsOf(const TGlobals::TCaptionList &list)
{
    QStringList out;
    for (const auto &item : list) out << item.caption;
    return out;
}

// Herd rows are written through the fixture's exec, rows of named settings through common(). A
// TValfriDv reads the herd's columns when it is constructed, so addHerdColumn has to run before
// the object is created.
class ColumnsTest : public DravellHerdFixture {
protected:
    void addHerdColumn(int id, int kind, const QString &h1, const QString &h2 = QString())
    {
        exec(QStringLiteral("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) VALUES (?, ?, ?, ?, NULL, 8)"),
             {id, kind, h1, h2});
    }
    void addSettingColumn(int number, int id, int kind, const QString &h1)
    {
        // The second heading is stored empty, with 1 decimal and width 5. number is the setting
        // the row belongs to, id the column's number within it.
        SqliteDb::exec(common(),
                       QStringLiteral("INSERT INTO dv_svfdvdef (IDLOPNR, ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) "
                                      "VALUES (?, ?, ?, ?, '', 1, 5)"),
                       {number, id, kind, h1});
    }
    void useSlots(TValfriDv &columns, std::initializer_list<int> slotNumbers)
    {
        // Fills the slots in memory without touching a table. The heading carries the slot number,
        // so "Egen1" found later in slot 1 proves that the slot was left alone.
        for (int slot : slotNumbers) {
            columns.Slot(slot).InUse = true;
            columns.Slot(slot).Kind = 4;
            columns.Slot(slot).Heading1 = QStringLiteral("Egen%1").arg(slot);
        }
    }
    QStringList gridRows(const QString &key)
    {
        // Sorting by IDINDEX first gives the stored column order. BECOLUMN breaks ties, so
        // duplicate positions still compare in a fixed order.
        return rows(QStringLiteral("SELECT BECOLUMN, IDINDEX FROM dv_besgco WHERE BEGRID = ? ORDER BY IDINDEX, BECOLUMN"), {key});
    }
};

// Walks the visual positions and maps them back through logicalIndex, because moving a header
// section leaves the model's own column order unchanged. After moveSection(4, 1), position 1
// yields model column 4 and position 2 yields model column 1. Hidden sections are included.
QStringList visualOrder(const QTableView &grid)
{
    QStringList out;
    for (int p = 0; p < grid.model()->columnCount(); ++p)
        out << grid.model()->headerData(grid.horizontalHeader()->logicalIndex(p), Qt::Horizontal).toString();
    return out;
}

} // namespace

TEST_F(ColumnsTest, CalendarCaptionsSkipHiddenAndUncaptionedIndexes)
{
    TGlobals::TCaptionList list;
    globals->FillCalendarCaptions(list, QStringLiteral("dv_indakt"));
    EXPECT_EQ(captionsOf(list),
              (QStringList{"Löpnr", "Platsnr", "Gruppnr", "Foderstatsnr", "Ålder", "Födelse", "Kalvningsnr",
                           "Senaste kalvning", "Senaste ins/bet", "Senaste brunst", "Sinläggning"}));

    // The list still holds eleven captions from the call above, so a size of 3 shows that filling
    // replaces the contents. UTSLAG and PLATS~ have no caption and are left out.
    globals->FillColumnCaptions(list, {"KO", "PLATS", "DJGRP", "UTSLAG", "PLATS~"});
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(captionsOf(list), (QStringList{"Löpnr", "Platsnr", "Gruppnr"}));
    EXPECT_EQ(list[0].key, 0);
    EXPECT_EQ(list[1].key, 1);
    // The key is not the position in the list: Gruppnr stands at position 2 but carries key 3.
    EXPECT_EQ(list[2].key, 3);

    // The number passed is a list position. Position 5 lies outside the three entries and leaves
    // the caller's string as it was, so a caller has to preset it. Position 2 finds DJGRP although
    // that entry's key is 3.
    QString key = QStringLiteral("unchanged");
    globals->GetColumnKey(list, 5, key);
    EXPECT_EQ(key, "unchanged");
    globals->GetColumnKey(list, 2, key);
    EXPECT_EQ(key, "DJGRP");
    QString fields;
    globals->GetSortFields(list, 2, fields);
    EXPECT_EQ(fields, "IDDJGRP;IDBONR");

    // An unknown key likewise leaves the caption untouched instead of emptying it.
    QString caption = QStringLiteral("kvar");
    globals->GetCalendarCaption(QStringLiteral("OKÄND"), caption);
    EXPECT_EQ(caption, "kvar");
    globals->GetCalendarCaption(QStringLiteral("DJGRP"), caption);
    EXPECT_EQ(caption, "Gruppnr");

    QStringList names;
    globals->FillIndexNames(names, QStringLiteral("dv_indakt"));
    EXPECT_FALSE(names.contains("PLATS~"));
    EXPECT_FALSE(names.contains("IDFODID^"));
    // UTSLAG is listed here although it got no caption above: having an index name does not imply
    // having a caption.
    EXPECT_TRUE(names.contains("UTSLAG"));
    globals->FillSingleFieldIndexNames(names, QStringLiteral("dv_indakt"));
    EXPECT_TRUE(names.contains("KO"));
    EXPECT_FALSE(names.contains("PLATS~"));
    EXPECT_FALSE(names.contains("PLATS"));
}

TEST_F(ColumnsTest, CaptionJoinsHeadingLines)
{
    TValfriDv columns;
    // A hyphen in the first line ends it: what follows is dropped and the second line is joined
    // without a blank, so "Kalv-x" and "ning" give "Kalvning". Otherwise one blank joins the lines
    // and outer blanks are trimmed. An empty second line still leaves the joining blank, "Egen ",
    // while an empty first line leaves none.
    const struct {
        const char *h1, *h2, *caption;
    } cases[] = {
        {"Kalv-", "ning", "Kalvning"},  {"Kalv-x", "ning", "Kalvning"}, {"Egen", "vikt", "Egen vikt"},
        {"", "Vikt", "Vikt"},           {"  Egen", "vikt ", "Egen vikt"}, {"Egen", "", "Egen "},
    };
    for (const auto &c : cases) {
        columns.Slot(1).Heading1 = QString::fromUtf8(c.h1);
        columns.Slot(1).Heading2 = QString::fromUtf8(c.h2);
        EXPECT_EQ(columns.GetCaption(1), QString::fromUtf8(c.caption)) << c.h1 << "|" << c.h2;
    }
}

TEST_F(ColumnsTest, LoadAndSaveHerdColumns)
{
    addHerdColumn(0, 1, "Noll");
    addHerdColumn(3, 3, "Tre-lång-rubrik", "Två");
    addHerdColumn(11, 1, "Elva");
    TValfriDv columns;
    // Slots run from 1 to 10, so the rows with ID 0 and 11 are passed over and one column remains.
    EXPECT_EQ(columns.CountInUse(), 1);
    // Loading does not count as a change, even though the heading of slot 3 was shortened on the
    // way in.
    EXPECT_FALSE(columns.AnyChanged());
    EXPECT_EQ(columns.Slot(3).Kind, 3);
    // The first heading is cut to ten characters.
    EXPECT_EQ(columns.Slot(3).Heading1, "Tre-lång-r");
    // A NULL in ANDEC is read as -1, which keeps "not set" apart from zero decimals.
    EXPECT_EQ(columns.Slot(3).Decimals, -1);
    EXPECT_EQ(columns.Slot(3).Width, 8);

    columns.Slot(5) = {true, 3, "Vikt", "kg", 1, 4};
    columns.ClearSlot(3);
    EXPECT_TRUE(columns.AnyChanged());
    ASSERT_TRUE(columns.Save());
    // Saving replaces the table's whole contents: the cleared slot 3 is gone, and so are the rows
    // 0 and 11 that were never loaded.
    EXPECT_EQ(rows("SELECT ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD FROM dv_besvfdv ORDER BY ID"),
              QStringList{"5|3|Vikt|kg|1|4"});
}

TEST_F(ColumnsTest, LoadSettingMergesIntoFreeSlots)
{
    for (int id : {1, 2, 3}) addSettingColumn(7, id, 4, QStringLiteral("S%1").arg(id));
    TValfriDv columns;
    useSlots(columns, {1, 3});
    // Answers are queued before the call that opens the box. Yes keeps the existing columns, so
    // the setting's columns move into free slots in ID order. With 1 and 3 taken, S1, S2 and S3
    // land in 2, 4 and 5.
    boxes.answer(Host::IdYes);
    ASSERT_TRUE(columns.LoadSetting(7));
    EXPECT_EQ(boxes.texts(), QStringList{"Det finns redan valfria kolumner inlagda i kalendrarna.\rSka de bevaras?"});
    EXPECT_EQ(columns.Slot(1).Heading1, "Egen1");
    EXPECT_EQ(columns.Slot(2).Heading1, "S1");
    EXPECT_EQ(columns.Slot(4).Heading1, "S2");
    EXPECT_EQ(columns.Slot(5).Heading1, "S3");
    EXPECT_EQ(columns.Slot(5).Decimals, 1);
    EXPECT_FALSE(columns.Slot(6).InUse);
}

TEST_F(ColumnsTest, LoadSettingWarnsWhenSlotsRunOut)
{
    for (int id : {1, 2, 3, 4}) addSettingColumn(7, id, 4, QStringLiteral("S%1").arg(id));
    TValfriDv columns;
    // Eight slots are taken, which leaves 3 and 8 for the four columns of the setting.
    useSlots(columns, {1, 2, 4, 5, 6, 7, 9, 10});

    boxes.answer(Host::IdYes);
    // The second answer goes to the warning about lack of space. Cancel there returns false before
    // a slot is filled.
    boxes.answer(Host::IdCancel);
    EXPECT_FALSE(columns.LoadSetting(7));
    EXPECT_FALSE(columns.Slot(3).InUse);

    // Without clearing, the texts of the cancelled attempt would still be counted and the size
    // below would not be 2.
    boxes.clear();
    boxes.answer(Host::IdYes);
    boxes.answer(Host::IdOk);
    ASSERT_TRUE(columns.LoadSetting(7));
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[1], "Max 10 valfria kolumner kan läggas in. Det lediga utrymmet räcker\rendast till 2 av 4 "
                                "hämtade kolumner!");
    EXPECT_EQ(columns.Slot(3).Heading1, "S1");
    EXPECT_EQ(columns.Slot(8).Heading1, "S2");
    // S3 and S4 find no slot and are left out; the load still succeeds.
    EXPECT_EQ(columns.CountInUse(), 10);
}

TEST_F(ColumnsTest, LoadSettingReplacesOrCancels)
{
    addSettingColumn(7, 2, 1, "Datum");
    addSettingColumn(7, 9, 3, "Tal");
    TValfriDv columns;
    useSlots(columns, {1, 2});

    boxes.answer(Host::IdCancel);
    EXPECT_FALSE(columns.LoadSetting(7));
    // No asks for replacement, which brings a second box about the data that will be lost. Cancel
    // at either box leaves the existing columns in place.
    boxes.answer(Host::IdNo);
    boxes.answer(Host::IdCancel);
    EXPECT_FALSE(columns.LoadSetting(7));
    EXPECT_EQ(columns.Slot(1).Heading1, "Egen1");

    boxes.clear();
    boxes.answer(Host::IdNo);
    boxes.answer(Host::IdOk);
    ASSERT_TRUE(columns.LoadSetting(7));
    EXPECT_EQ(boxes.texts()[1], "När de valfria kolumner tas bort försvinner även de uppgifter\rsom har matats in i dessa "
                                "kolumner!");
    EXPECT_FALSE(columns.Slot(1).InUse);
    // When replacing, the columns keep their own IDs, here 2 and 9, instead of filling up from
    // slot 1 as a merge does.
    EXPECT_EQ(columns.Slot(2).Heading1, "Datum");
    EXPECT_EQ(columns.Slot(9).Heading1, "Tal");
    EXPECT_EQ(columns.CountInUse(), 2);
    // Replacement marks the whole range as changed, including slots such as 5 that were empty
    // before and after.
    for (int slot = 1; slot <= 10; ++slot) EXPECT_TRUE(columns.Changed(slot)) << slot;
}

TEST_F(ColumnsTest, SettingRoundTripWithoutQuestionWhenEmpty)
{
    TValfriDv columns;
    useSlots(columns, {4, 6});
    ASSERT_TRUE(columns.SaveSetting(12));
    TValfriDv other;
    // SaveSetting wrote the named setting but not the herd's own columns, so a new object starts
    // empty.
    EXPECT_EQ(other.CountInUse(), 0);
    ASSERT_TRUE(other.LoadSetting(12));
    // With no columns in use there is nothing to keep or lose, hence no question. The columns from
    // slots 4 and 6 come back in slots 1 and 2.
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(other.Slot(1).Heading1, "Egen4");
    EXPECT_EQ(other.Slot(2).Heading1, "Egen6");
    ASSERT_TRUE(DeleteOptionalColumnSetting(12));
    TValfriDv third;
    // Loading a setting that no longer exists succeeds and adds nothing.
    ASSERT_TRUE(third.LoadSetting(12));
    EXPECT_EQ(third.CountInUse(), 0);
}

TEST_F(ColumnsTest, GridOrderIsSavedAndApplied)
{
    QStandardItemModel model(0, 5);
    model.setHorizontalHeaderLabels({"IDBONR", "PTSNR", "VFFLOAT10", "KDHULL", "VALFRIDV2"});
    QTableView grid;
    grid.setModel(&model);
    grid.horizontalHeader()->moveSection(4, 1); // VALFRIDV2 first after the frozen column
    grid.horizontalHeader()->setSectionHidden(3, true);
    // A leftover row for a column that is now hidden; saving has to remove it.
    exec("INSERT INTO dv_besgco (BEGRID, BECOLUMN, IDINDEX) VALUES ('KOKAL', 'KDHULL', 4)");

    // The last argument is the number of leading columns left out. IDBONR is therefore not stored,
    // and the stored positions start at 1.
    ASSERT_TRUE(globals->SaveGridColumns(grid, QStringLiteral("KOKAL"), 1));
    EXPECT_EQ(gridRows("KOKAL"), (QStringList{"VALFRIDV2|1", "PTSNR|2", "VFFLOAT10|3"}));
    EXPECT_EQ(globals->GetOptionalColumnOrder(QStringLiteral("KOKAL")), (QStringList{"2", "10"}));

    QTableView fresh;
    fresh.setModel(&model);
    // The new view has the model's order until the stored one is applied. KDHULL has no stored row
    // and ends up behind the columns that have one.
    ASSERT_TRUE(globals->ApplyGridColumns(fresh, QStringLiteral("KOKAL"), 1));
    EXPECT_EQ(visualOrder(fresh), (QStringList{"IDBONR", "VALFRIDV2", "PTSNR", "VFFLOAT10", "KDHULL"}));

    // Another grid key keeps its own order.
    EXPECT_TRUE(globals->GetOptionalColumnOrder(QStringLiteral("UDKAL")).isEmpty());
}

TEST_F(ColumnsTest, OptionalColumnOrderReadsSlotNumbers)
{
    // The rows are inserted out of order and come back by IDINDEX. PTSNR is no optional column and
    // is skipped; for the others the digits at the end are the slot, so VFFLOAT10 gives 10.
    exec("INSERT INTO dv_besgco (BEGRID, BECOLUMN, IDINDEX) VALUES ('KOKAL', 'VFFLOAT10', 3), ('KOKAL', 'PTSNR', 1),"
         " ('KOKAL', 'VALFRIDV2', 5), ('KOKAL', 'VFDATE1', 7), ('KOKAL', 'VFBOOL4', 8)");
    EXPECT_EQ(globals->GetOptionalColumnOrder(QStringLiteral("KOKAL")), (QStringList{"10", "2", "1", "4"}));
}

TEST_F(ColumnsTest, NamedGridSettingsSaveLoadAndDelete)
{
    exec("INSERT INTO dv_besgco (BEGRID, BECOLUMN, IDINDEX) VALUES ('KOKAL', 'PTSNR', 1), ('KOKAL', 'KDHULL', 2),"
         " ('KOKAL', 'DAKALV', 3), ('UDKAL', 'PTSNR', 4)");
    ASSERT_TRUE(globals->SaveGridSetting(5, QStringLiteral("KOKAL"), QStringLiteral("Min")));
    EXPECT_EQ(SqliteDb::selectValue(common(), "SELECT BENAMN FROM dv_sgcohuv WHERE IDLOPNR = 5 AND BEGRID = 'KOKAL'").toString(),
              "Min");
    // Three rows, because the UDKAL row belongs to another grid.
    EXPECT_EQ(SqliteDb::selectValue(common(), "SELECT COUNT(*) FROM dv_sgcodef WHERE IDLOPNR = 5").toInt(), 3);

    // The setting lacks DAKALV: it goes behind the setting's last position.
    SqliteDb::exec(common(), "DELETE FROM dv_sgcodef WHERE BECOLUMN = 'DAKALV'");
    SqliteDb::exec(common(), "UPDATE dv_sgcodef SET IDINDEX = 5 WHERE BECOLUMN = 'PTSNR'");
    SqliteDb::exec(common(), "INSERT INTO dv_sgcodef (IDLOPNR, BEGRID, BECOLUMN, IDINDEX) VALUES (5, 'KOKAL', 'VFBOOL3', 1)");
    exec("INSERT INTO dv_besgco (BEGRID, BECOLUMN, IDINDEX) VALUES ('KOKAL', 'ANLAKT', 9)");
    // The setting now holds VFBOOL3 at 1, KDHULL at 2 and PTSNR at 5, and these positions are
    // taken over with their gap. Herd columns it lacks follow from the highest position, 5, in
    // their former order: DAKALV gets 6 and ANLAKT moves from 9 to 7.
    ASSERT_TRUE(globals->LoadGridSetting(5, QStringLiteral("KOKAL")));
    EXPECT_EQ(gridRows("KOKAL"), (QStringList{"VFBOOL3|1", "KDHULL|2", "PTSNR|5", "DAKALV|6", "ANLAKT|7"}));
    EXPECT_EQ(gridRows("UDKAL"), QStringList{"PTSNR|4"});

    ASSERT_TRUE(globals->DeleteGridSetting(5, QStringLiteral("KOKAL")));
    EXPECT_EQ(SqliteDb::selectValue(common(), "SELECT COUNT(*) FROM dv_sgcodef").toInt(), 0);
    EXPECT_EQ(SqliteDb::selectValue(common(), "SELECT COUNT(*) FROM dv_sgcohuv").toInt(), 0);
}
