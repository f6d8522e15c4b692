/*
 * Fills a herd database with fixed rows and turns queued rows into the bytes of a send file. The
 * constructor sets the day and opens the herd, and a test then adds animals, events or a test
 * milking and queues what it wants sent. Adding animals queues nothing: queue() names an animal by
 * its identity and a journal entry by its IDNRHAND, so these values must agree between the tables.
 * buildFile() runs the builder and the export's writer over the queue and reads the file back.
 */
#pragma once
// A small herd for the send file: a few animals of SE-012345 (association 7) with journal
// entries of every movement category, a calving with and one without a calf identity, a
// test milking, drying off, disease, body condition, services, weighing, a name and a horn
// status, and the send queue that reports them. Today is fixed at 2026-03-20.
#include "FerboTestSupport.h"

#include "SendFields.h"
#include "SendingBuilder.h"
#include "SendingExport.h"

#include <QStringList>

namespace FerboTest {

// The events below lie shortly before this day, the latest on 2026-03-19, and the dialog tests
// look for it as the stamp of a closed sending. Moving it means moving them too.
inline const QDate kSendToday(2026, 3, 20);
// Written with the dash, the form that the dialog tests expect in the stamped queue rows.
inline const QString kPersonNumber = QStringLiteral("550101-1234");

class SendHerd : public FerboInstallation {
public:
    SendHerd()
    {
        // Set before the herd is opened, so that nothing done from there on sees the computer's
        // own date.
        Ferbo::SendField::SetToday(kSendToday);
        openHerd();
    }
    // The day is set without any object and would outlast this herd, so an empty date takes it
    // away before the next test.
    ~SendHerd() { Ferbo::SendField::SetToday(QDate()); }

    // Inserts one row of the herd database (columns of ours, bound values).
    void insert(const QString &table, std::initializer_list<std::pair<const char *, QVariant>> fields,
                bool common = false)
    {
        // The three lists grow in step, so that each mark meets its own value. The fields IDSANDNR
        // 1 and KDTYP IN on yr_sandcdb give INSERT INTO yr_sandcdb (IDSANDNR,KDTYP) VALUES (?,?)
        // with 1 and IN bound.
        QStringList names, marks;
        QVariantList values;
        for (const auto &[name, value] : fields) {
            names << QLatin1String(name);
            marks << QStringLiteral("?");
            values << value;
        }
        // The parameter common hides the method of that name, hence this->. Table and column names
        // cannot be bound and go into the text, so they must come from the test code itself.
        exec(common ? this->common() : herd(),
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), values);
    }
    // The herd takes part in no recording scheme, or in milk recording.
    void setRecording(bool on)
    {
        // Only KONTROLL follows the argument. The other two flags, and HKONTR in the herd
        // database, are 0 either way, so true means milk recording alone.
        exec(common(), QStringLiteral("UPDATE yr_medreg SET KONTROLL = ?, SEMIN = 0, KOTTKON = 0"), {on ? 1 : 0});
        exec(herd(), QStringLiteral("UPDATE yr_besjourn SET HKONTR = 0"));
    }
    // One queue row of sending n; its ID.
    qint64 queue(int n, const char *kind, const char *idFor, int idBes, int idOnr, int sex, int year, const char *date,
                 QVariant journal = QVariant(), int change = 1)
    {
        // A row without a journal entry, such as a body condition, leaves journal out and gets
        // NULL in IDJOURNAL. IDLOPNR is 1 in every row, so rows of one sending are not told apart
        // by it.
        insert(QStringLiteral("yr_sandcdb"), {{"IDSANDNR", n}, {"KDTYP", kind}, {"IDFOR", idFor}, {"IDBES", idBes},
                                              {"IDONR", idOnr}, {"KDKOEN", sex}, {"IDFAAR", year}, {"DAHAND", date},
                                              {"IDJOURNAL", journal}, {"KDAENDR", change}, {"IDLOPNR", 1}});
        // The highest ID is the row just inserted as long as IDs rise and nobody else writes in
        // between.
        return SqliteDb::selectValue(herd(), QStringLiteral("SELECT max(ID) FROM yr_sandcdb")).toLongLong();
    }

    // The animals and events that the sendings report.
    void addAnimalsAndEvents()
    {
        // An animal is named by IDFOR, IDBES, IDONR, KDKOEN and IDFAAR together, and the journal
        // and queue rows repeat these five. Cow 101 also carries the name and the horn status,
        // which have no event row of their own.
        const QString t = QStringLiteral("yr_harst");
        // Cow 101, born here; mother 55.
        insert(t, {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 101}, {"KDKOEN", 2}, {"IDFAAR", 2020}, {"IDBONR", 11},
                   {"KDRASD1", 1}, {"KDRASD2", 1}, {"DAFOED", "2020-02-01"}, {"DAINGANG", "2020-02-01"},
                   {"IDFORM", "SE"}, {"IDBESM", 12345}, {"IDONRM", 55}, {"KDAKTIV", "A"}, {"BEDJUR", "Rosa"},
                   {"BEDJURL", "Rosa av Norrgården"}, {"KDHORNST", "P"}, {"DAHORNST", "2026-03-01"}});
        // Cow 202 of SE-054321, bought.
        insert(t, {{"IDFOR", "SE"}, {"IDBES", 54321}, {"IDONR", 202}, {"KDKOEN", 2}, {"IDFAAR", 2021}, {"IDBONR", 12},
                   {"KDRASD1", 2}, {"DAFOED", "2021-05-05"}, {"DAINGANG", "2026-03-02"}, {"IDFORM", "SE"},
                   {"IDBESM", 54321}, {"IDONRM", 77}, {"KDAKTIV", "A"}});
        // Bull 303, departed with cause 62; the register already holds a later barn number.
        insert(t, {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 303}, {"KDKOEN", 1}, {"IDFAAR", 2024}, {"IDBONR", 19},
                   {"KDUTGH", 0}, {"DAUTGANG", "2026-03-05"}, {"KDAKTIV", "U"}});
        // Calf 404 born 2026-03-10 of cow 101, from an embryo; breed from its parents.
        insert(t, {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 404}, {"KDKOEN", 2}, {"IDFAAR", 2026}, {"IDBONR", 14},
                   {"KDRASD1F", 1}, {"KDRASD2F", 1}, {"KDRASD1M", 2}, {"KDRASD2M", 2}, {"DAFOED", "2026-03-10"},
                   {"DAINGANG", "2026-03-10"}, {"KDETAMKO", "E"}, {"KDAKTIV", "A"}});
        // Cow 505, departed with cause 42 alone.
        insert(t, {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 505}, {"KDKOEN", 2}, {"IDFAAR", 2019}, {"IDBONR", 15},
                   {"KDUTGH", 42}, {"KDUTGB1", 0}, {"KDUTGB2", 0}, {"KDAKTIV", "U"}});
        // A bull of the herd that serves cows: SE-012345-0808, born 2023, breeds 1 and 2.
        insert(t, {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 808}, {"KDKOEN", 1}, {"IDFAAR", 2023}, {"IDBONR", 30},
                   {"KDRASD1", 1}, {"KDRASD2", 2}, {"KDAKTIV", "A"}});

        // IDNRHAND, 1 to 10, is the number that a test passes to queue() as the journal. IDSIDA is
        // "-" for the two departures and "+" for the rest.
        const QString j = QStringLiteral("yr_journal");
        insert(j, {{"IDNRHAND", 1}, {"KDKATJ", "INK"}, {"IDSIDA", "+"}, {"IDFOR", "SE"}, {"IDBES", 54321},
                   {"IDONR", 202}, {"KDKOEN", 2}, {"IDFAAR", 2021}, {"IDBONR", 12}, {"DAHAND", "2026-03-02"},
                   {"IDBESML", 54321}, {"IDKONTSIFF", 3}, {"IDINRAPP", "Anna"}, {"KDEJSVE", 0}});
        // The cause 62, with 61 beside it, stands only here, as the register row of bull 303 has
        // 0. The barn number differs as well, 13 here and 19 there, so a test can see which source
        // was used.
        insert(j, {{"IDNRHAND", 2}, {"KDKATJ", "UTG"}, {"IDSIDA", "-"}, {"IDFOR", "SE"}, {"IDBES", 12345},
                   {"IDONR", 303}, {"KDKOEN", 1}, {"IDFAAR", 2024}, {"IDBONR", 13}, {"DAHAND", "2026-03-05"},
                   {"IDBESML", 99999}, {"IDKONTSIFF", 7}, {"IDINRAPP", "Bertil"}, {"KDUTGH", 62}, {"KDUTGB1", 61},
                   {"KDUTGB2", 0}});
        // The calf with an identity: KDID is 0 and the number 404 is also in the register.
        insert(j, {{"IDNRHAND", 3}, {"KDKATJ", "FÖD"}, {"IDSIDA", "+"}, {"IDFOR", "SE"}, {"IDBES", 12345},
                   {"IDONR", 404}, {"KDKOEN", 2}, {"IDFAAR", 2026}, {"IDBONR", 14}, {"DAHAND", "2026-03-10"},
                   {"IDKONTSIFF", 5}, {"KDID", 0}, {"IDINRAPP", "Anna"}});
        // The calf without an identity: KDID is 1, the number is just 1, and there is neither a
        // barn number nor a check digit nor a register row.
        insert(j, {{"IDNRHAND", 4}, {"KDKATJ", "FÖD"}, {"IDSIDA", "+"}, {"IDFOR", "SE"}, {"IDBES", 12345},
                   {"IDONR", 1}, {"KDKOEN", 1}, {"IDFAAR", 2026}, {"DAHAND", "2026-03-12"}, {"KDID", 1},
                   {"IDINRAPP", "Anna"}});
        // IDBESML is 0 here: this entry names no other herd, unlike the purchase and the
        // departures.
        insert(j, {{"IDNRHAND", 5}, {"KDKATJ", "RET"}, {"IDSIDA", "+"}, {"IDFOR", "SE"}, {"IDBES", 12345},
                   {"IDONR", 101}, {"KDKOEN", 2}, {"IDFAAR", 2020}, {"IDBONR", 11}, {"DAHAND", "2026-03-06"},
                   {"IDBESML", 0}, {"IDKONTSIFF", 8}, {"IDINRAPP", "Anna"}});
        // Animal 606 has no register row, nor has 707 further down, so only the journal can supply
        // their data.
        insert(j, {{"IDNRHAND", 6}, {"KDKATJ", "T-I"}, {"IDSIDA", "+"}, {"IDFOR", "SE"}, {"IDBES", 77777},
                   {"IDONR", 606}, {"KDKOEN", 2}, {"IDFAAR", 2022}, {"IDBONR", 16}, {"DAHAND", "2026-03-07"},
                   {"IDBESML", 77777}, {"IDKONTSIFF", 4}, {"IDINRAPP", "Anna"}});
        // The reverse of bull 303: this entry gives no cause, and 42 stands only in the register
        // row of cow 505.
        insert(j, {{"IDNRHAND", 7}, {"KDKATJ", "UTG"}, {"IDSIDA", "-"}, {"IDFOR", "SE"}, {"IDBES", 12345},
                   {"IDONR", 505}, {"KDKOEN", 2}, {"IDFAAR", 2019}, {"IDBONR", 15}, {"DAHAND", "2026-03-08"},
                   {"IDBESML", 66666}, {"IDKONTSIFF", 1}, {"IDINRAPP", "Anna"}});
        insert(j, {{"IDNRHAND", 8}, {"KDKATJ", "INK"}, {"IDSIDA", "+"}, {"IDFOR", "SE"}, {"IDBES", 88888},
                   {"IDONR", 707}, {"KDKOEN", 1}, {"IDFAAR", 2025}, {"IDBONR", 17}, {"DAHAND", "2026-03-09"},
                   {"IDBESML", 88888}, {"IDKONTSIFF", 2}, {"IDINRAPP", "Cilla"}});
        // A purchase of an animal marked not Swedish.
        insert(j, {{"IDNRHAND", 9}, {"KDKATJ", "INK"}, {"IDSIDA", "+"}, {"IDFOR", "SE"}, {"IDBES", 12345},
                   {"IDONR", 808}, {"KDKOEN", 1}, {"IDFAAR", 2023}, {"IDBONR", 30}, {"DAHAND", "2026-03-11"},
                   {"IDBESML", 0}, {"IDKONTSIFF", 6}, {"IDINRAPP", "Anna"}, {"KDEJSVE", 1}});

        // The birth of a calf with an identity that the animal register does not hold.
        insert(j, {{"IDNRHAND", 10}, {"KDKATJ", "FÖD"}, {"IDSIDA", "+"}, {"IDFOR", "SE"}, {"IDBES", 12345},
                   {"IDONR", 909}, {"KDKOEN", 1}, {"IDFAAR", 2026}, {"IDBONR", 20}, {"DAHAND", "2026-03-13"},
                   {"IDKONTSIFF", 9}, {"KDID", 0}, {"IDINRAPP", "Anna"}});

        // Each calving matches a birth in the journal by the calf's number, sex, year, KDID and
        // date: 909 goes with entry 10, 404 with entry 3 and 1 with entry 4. The mother, cow 101,
        // is named only here, as the register row of calf 404 has none. KDKANV differs in all
        // three, so mixed-up rows show.
        const QString k = QStringLiteral("yr_kalvning");
        insert(k, {{"IDKOERA", 909}, {"KDKOEN", 1}, {"IDFAAR", 2026}, {"KDID", 0}, {"DAKALVN", "2026-03-13"},
                   {"IDFORM", "SE"}, {"IDBESM", "12345"}, {"IDONRM", "101"}, {"KDFLOSS", 1}, {"KDKANV", 3}});
        insert(k, {{"IDKOERA", 404}, {"KDKOEN", 2}, {"IDFAAR", 2026}, {"KDID", 0}, {"DAKALVN", "2026-03-10"},
                   {"IDFORM", "SE"}, {"IDBESM", "12345"}, {"IDONRM", "101"}, {"KDFLOSS", 1}, {"KDKANV", 2}});
        insert(k, {{"IDKOERA", 1}, {"KDKOEN", 1}, {"IDFAAR", 2026}, {"KDID", 1}, {"DAKALVN", "2026-03-12"},
                   {"IDFORM", "SE"}, {"IDBESM", "12345"}, {"IDONRM", "101"}, {"KDFLOSS", 2}, {"KDKANV", 1}});

        // Drying off, disease and body condition of cow 101 on 2026-03-15.
        const std::initializer_list<std::pair<const char *, QVariant>> cow{
            {"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 101}, {"KDKOEN", 2}, {"IDFAAR", 2020}, {"IDBONR", 11}};
        // The shared columns come first and each call adds its own. The services further down use
        // insert() instead, because their rows leave out KDKOEN, which the shared list would bring
        // along.
        insertWith(QStringLiteral("yr_sin"), cow, {{"DAHAND", "2026-03-15"}});
        insertWith(QStringLiteral("yr_sjuk"), cow, {{"DAHAND", "2026-03-15"}, {"SJUKDOM", 7}});
        // The two body conditions of this cow differ in day and value, and the dialog tests tell
        // them apart by DAHULL.
        insertWith(QStringLiteral("yr_hull"), cow, {{"DAHULL", "2026-03-15"}, {"KDHULL", 3.25}});
        // A body condition of a later day, not queued yet.
        insertWith(QStringLiteral("yr_hull"), cow, {{"DAHULL", "2026-03-19"}, {"KDHULL", 3.5}});
        // Services of cow 101: an insemination, a free mating by bull 808, pregnancy checks.
        insert(QStringLiteral("yr_betinsdr"),
               {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 101}, {"IDFAAR", 2020}, {"IDBONR", 11},
                {"DAINSBET", "2026-03-03"}, {"KDINSBET", 6}, {"KDNY", 1}, {"BETJURID", "12345678901234"},
                {"KDBRUNST", 2}, {"KDUPPLYS", 3}, {"KDREDRHU", 0}, {"IDTJM", 0}});
        // BETJURID names bull 808 in one text: 00012345 is herd 12345 padded to eight digits, 0808
        // is his number padded to four, and 23 is the end of his year 2023.
        insert(QStringLiteral("yr_betinsdr"),
               {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 101}, {"IDFAAR", 2020}, {"IDBONR", 11},
                {"DAINSBET", "2026-03-04"}, {"KDINSBET", 3}, {"BETJURID", "SWE00012345 080823"}, {"KDTYPIDF", "F"},
                {"IDTJM", 321}, {"DASDATBP", "2026-03-18"}});
        // The two pregnancy checks share KDINSBET 5 and differ in KDREDRHU, 3 here and 1 in the
        // next. This one names no BETJURID.
        insert(QStringLiteral("yr_betinsdr"),
               {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 101}, {"IDFAAR", 2020}, {"IDBONR", 11},
                {"DAINSBET", "2026-03-13"}, {"KDINSBET", 5}, {"KDREDRHU", 3}});
        insert(QStringLiteral("yr_betinsdr"),
               {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 101}, {"IDFAAR", 2020}, {"IDBONR", 11},
                {"DAINSBET", "2026-03-14"}, {"KDINSBET", 5}, {"KDREDRHU", 1}, {"BETJURID", "2101"}, {"KDTYPIDF", "O"}});
        insertWith(QStringLiteral("yr_vagning"), cow,
                   {{"DAHAND", "2026-03-16"}, {"KDHAND", 15}, {"KDTILLF", "2"}, {"VIVAGN", 612}, {"KDMATT", 0}});
        insertWith(QStringLiteral("yr_brfobpl"), cow, {{"DAHAND", "2026-03-16"}, {"KDDIV", 4}});
    }

    // A test milking of two cows with milkability rows and a tank.
    void addTestMilking()
    {
        // The date 2026-03-17 ties the tables of this test milking together and must be the same
        // in all of them.
        insert(QStringLiteral("yr_prhuvud"),
               {{"IDBFOR", "7"}, {"IDBBES", 12345}, {"DAPROVN", "2026-03-17"}, {"KDSLAG", 1}, {"KDBESUPP", 7},
                {"KDPROV3GGR", 0}, {"HFBRMAN1", 3}, {"HFBRKG1", 120.5}, {"KDANKV", 1}, {"KDANMO", 0},
                {"TIMJKV", 171500}, {"KDTANK1", 9}, {"IDKOPPNR1", 44}, {"KDMETOD", 0}});
        // Times are numbers here and texts in yr_mjbarhet: 53000 stands for the same time as
        // "053000" there, as a number keeps no leading zero.
        insert(QStringLiteral("yr_mjolk"), {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 101}, {"KDKOEN", 2},
                                            {"IDFAAR", 2020}, {"IDBONR", 11}, {"IDKOPPNR", 5}, {"KGMJMO", 12.3},
                                            {"KGMJKV", 10.2}, {"KDDIV1", 1}, {"KDDIV2", 4}, {"TIMJKV", 171500},
                                            {"TIMJMO", 53000}});
        // The sparse case: cow 202 has one milk weight, no times and no milkability row, but a
        // DASIN on the day of the test milking.
        insert(QStringLiteral("yr_mjolk"), {{"IDFOR", "SE"}, {"IDBES", 54321}, {"IDONR", 202}, {"KDKOEN", 2},
                                            {"IDFAAR", 2021}, {"IDBONR", 12}, {"IDKOPPNR", 6}, {"KGMJMO", 8},
                                            {"KDDIV2", 0}, {"DASIN", "2026-03-17"}});
        // Milkability rows name the cow by barn number alone, so 11 must stay the number of cow
        // 101. Their TISTART values equal her two milking times above, and the weights 12.34 and
        // 101 cover both decimals and a value over 100.
        insert(QStringLiteral("yr_mjbarhet"),
               {{"IDBONR", 11}, {"DAMJBARHET", "2026-03-17"}, {"TISTART", "053000"}, {"TIVARAKT", "000712"},
                {"VIKGMJ", 12.34}});
        insert(QStringLiteral("yr_mjbarhet"),
               {{"IDBONR", 11}, {"DAMJBARHET", "2026-03-17"}, {"TISTART", "171500"}, {"TIVARAKT", "013000"},
                {"VIKGMJ", 101}});
    }

    // The send file of one sending as the export writes it.
    QByteArray buildFile(int sending, bool current = true)
    {
        // The exporter comes first, because the builder takes its context from it. The same
        // exporter writes the text and tells where the file is, so the result is what was stored
        // and not the built text.
        Ferbo::TSendingExport exporter(*globals, nullptr);
        Ferbo::TSendingBuilder builder(herd(), exporter.Context(kPersonNumber));
        const Ferbo::TBuildResult built = builder.Build(sending, current);
        // ASSERT_TRUE cannot be used in a function that returns a value, so after a failed write
        // the test is marked as failed but goes on to read the file.
        EXPECT_TRUE(exporter.WriteSendFile(built.Text()));
        return TestSupport::readFile(exporter.SendFile());
    }

private:
    // Works as insert() does, but always on the herd database and with the columns in two parts.
    void insertWith(const QString &table, std::initializer_list<std::pair<const char *, QVariant>> first,
                    std::initializer_list<std::pair<const char *, QVariant>> rest)
    {
        QStringList names, marks;
        QVariantList values;
        // Two initializer lists cannot be joined, so the loop takes them in turn. The six columns
        // of the cow and one DAHAND give seven names, marks and values. A column in both lists
        // would be named twice in the statement.
        for (const auto *list : {&first, &rest})
            for (const auto &[name, value] : *list) {
                names << QLatin1String(name);
                marks << QStringLiteral("?");
                values << value;
            }
        exec(herd(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
             values);
    }
};

} // namespace FerboTest
