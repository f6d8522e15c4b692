#pragma once
// The barn journal's second data module: the statements and look-ups that write one
// movement into the barn journal of another herd kept on this computer (its animal
// register, journal, send queue, weighings and supplier register), on a connection of its
// own, so that the receiving herd gets its rows in a transaction of its own and never
// through the current herd's connection.
//
// Every operation reports by its result and shows no message: a failing statement gives
// false, and the caller, who holds the receiving herd's transaction, rolls it back. All
// values reach SQL as bound parameters; a null value is stored as null.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class TDbGlobals;

namespace Ferbo {

// Null for an empty text, otherwise the text.
QVariant StringOrNullVariant(const QString &text);
// Null for a null value or an empty text, otherwise the value.
QVariant FieldVariantOrNull(const QVariant &value);
// A stored number as the text it stands for ("12345", not "12345.0"); empty for null.
QString StoredNumberText(const QVariant &value);

// The animal key of the herd tables: IDFOR, IDBES, IDONR, KDKOEN, IDFAAR.
struct TMottIdentity {
    QVariant IdFor, IdBes, IdOnr, KdKoen, IdFaar;
};

// What the receiving herd's journal row and its supplier register get from the sending herd.
struct TMottJournalValues {
    QVariant IdBesMl;   // the sending herd's number
    QVariant BeMottLev; // the note
    QVariant BeTransp;  // transports and other notes
    QVariant KdEjSve;   // born outside Sweden
    QVariant IdInRapp;  // the reporter
};

// An animal-register row as a purchase writes it: the animal, its father and its mother.
struct TMottAnimal {
    TMottIdentity Id;
    QVariant IdBonr, KdRasD1, KdRasD2, KdDjurTyp, DaFoed, KvKalv, BeDjur, BeDjurL, Milk, Meat;
    QVariant IdForF, IdBesF, IdOnrF, IdFaarF, KdRasD1F, KdRasD2F, IdStamF, IdTjc, IdKodNr, BeTjurNamn;
    QVariant IdForM, IdBesM, IdOnrM, IdFaarM, KdRasD1M, KdRasD2M;
};

// One weighing row of yr_vagning.
struct TMottWeighing {
    TMottIdentity Id;
    QVariant IdBonr, KdUrspr, DaUppdat, DaHand, KdHand, KdMatt, KdDjAsvo, ViVagn, KdTillf;
};

// The latest shown journal row of an animal (all null when it has none).
struct TMottLatestRow {
    QVariant KdKoen, IdFaar, IdBonr, IdSida, KdKatj;
};

class TDataModule2 {
public:
    explicit TDataModule2(TDbGlobals &db);
    ~TDataModule2();
    TDataModule2(const TDataModule2 &) = delete;
    TDataModule2 &operator=(const TDataModule2 &) = delete;

    // The connection to the receiving herd; invalid until the first ConnectHerd.
    QSqlDatabase OwnConnection;
    // Set by each ConnectHerd: the herd's database stayed below the program's version.
    bool HerdDbOutdated = false;

    // Opens OwnConnection on herd "SE" + six digits and brings its database to the
    // program's version; true when it is open and current. No message of its own.
    bool ConnectHerd(int herd);
    void DisconnectHerd();

    // ---- Statements ---------------------------------------------------------------------
    bool InsertHarst(const TMottAnimal &animal, const QVariant &eventDate);
    bool UpdateHarstInk(const TMottIdentity &id, const QVariant &idBonr, const QVariant &eventDate, const QVariant &kvKalv);
    bool UpdateHarstRet(const TMottIdentity &id);
    bool InsertSandCdb(const TMottIdentity &id, const QString &kdTyp, const QVariant &eventDate);
    bool InsertVagning(const TMottWeighing &weighing);
    bool InsertJournal(const QString &idSida, int lopNrSida, const QVariant &eventDate, const TMottIdentity &id,
                       int kdId, const QVariant &idBonr, const QString &kdKatj, const TMottJournalValues &journal,
                       const QVariant &kdUtgH = QVariant(), const QVariant &kdUtgB1 = QVariant(),
                       const QVariant &kdUtgB2 = QVariant());
    bool InsertLevppn(const QVariant &ppn);

    // ---- Look-ups ---------------------------------------------------------------------
    // A register row with the full identity; status: its KDAKTIV (null when none).
    bool IsInHarst(const TMottIdentity &id, QVariant *status = nullptr);
    // A row of association, herd and ear number that has not departed; status as above.
    bool IsSeIdActiveInHarst(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr,
                             QVariant *status = nullptr);
    // An animal of the sex with the barn number that has not departed.
    bool IsIdBOnrActiveInHarst(const QVariant &idBonr, const QVariant &kdKoen);
    // The animal's latest shown journal row (sex and birth year are not compared).
    bool SeIdLastInJournal(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr, TMottLatestRow *row = nullptr);
    bool LastEventIsTU(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr);
    // A purchase may be registered: no shown row, or the latest row is a departure side
    // row other than "T-U", or a temporarily-in.
    bool CanRegisterInk(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr);
    // A temporarily-in may be registered: no shown row, or the latest is a "-" row other than "T-U".
    bool CanRegisterTI(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr);

    // ---- Registrations (the caller opens and ends the transaction) ---------------------
    // A purchase ("INK"): an animal that was in the herd before gets its old register row
    // back, another a new row; the queue rows "IN" (and "NA" with a name), the weight when
    // given, the journal row and the supplier.
    bool RegisterInk(const TMottAnimal &animal, const QVariant &eventDate, const QVariant &weight,
                     const TMottJournalValues &journal);
    // A return from temporarily out ("RET").
    bool RegisterRet(const TMottIdentity &id, const QVariant &idBonr, const QVariant &eventDate,
                     const TMottJournalValues &journal);
    // A temporarily-in ("T-I"); no register row.
    bool RegisterTI(const TMottIdentity &id, const QVariant &eventDate, const TMottJournalValues &journal);

private:
    bool connected() const;

    TDbGlobals &m_db;
};

} // namespace Ferbo
