#pragma once
// What every category check of the registration window does with a failing test, and the
// tests that several checks share: the event date, the supplier or recipient and the
// animal's latest journal row.
//
// A failing test marks its caption red (the supplier box for the supplier and recipient
// tests), shows its message in a box when "Visafel" is on, and turns AllOK off; the check
// then goes on, so that one press marks everything that is wrong. Only the first failure
// of a press takes the focus, so the user starts at the first mistake.
#include <QString>

#include <initializer_list>

class QComboBox;
class QWidget;
class TDateEdit;

namespace Ferbo {

class TRegistreringDlg;

enum TRegFailFlag : unsigned {
    rfNone = 0,
    rfSelect = 1, // the focused field also gets its text selected
    rfGroup = 2,  // the test concerns the animal itself: "Grupp" turns red in a group
};

// One failing test: caption (and a second caption) red, the message, the focus to the
// field when this is the press's first failure, AllOK off. A null caption marks nothing.
void RegFail(TRegistreringDlg &dlg, QWidget *caption, QWidget *field, const QString &message, unsigned flags,
             QWidget *caption2 = nullptr);
// A failing supplier or recipient test: the supplier box red, its number black.
void RegFailSupplier(TRegistreringDlg &dlg, const QString &message, bool select);

// The whole number of a typed text (blanks around it allowed); 0 for anything else.
int RegIntOf(const QString &text);

// The event-date tests of a category. The edit first gets the date its text stands for,
// written yyyy-mm-dd, so that later tests can compare dates as texts. An empty text gives
// "Händelsedatum måste anges"; a text that is no date, one before 1995-01-01 or a date
// after today gives "Felaktigt händelsedatum". True when the date passed.
bool RegEventDateTests(TRegistreringDlg &dlg, TDateEdit *date);

// The supplier ("leverantör") or recipient ("mottagare") tests on idbesml: required when
// asked; a number from 1 to 999999; not the herd's own number. With onlyWhileOk the number
// tests run only while the press has no failure yet.
void RegSupplierTests(TRegistreringDlg &dlg, bool recipient, bool required, bool onlyWhileOk);

// Shows a breed in its box: the list's item when the box holds one with that text, else the
// text itself (a box not entered yet holds no list), so that nothing the farmer or the
// derivation put there is lost.
void RegShowBreed(QComboBox *combo, const QString &text);

// One breed box of a birth or a purchase and the record's breed it fills.
enum class TBreedOwner { Animal, Father, Mother };
struct TRegBreedBox {
    QComboBox *Combo;
    QString *Value;
    TBreedOwner Owner;
};

// The breeds as the farmer left them, before the tests of the breed pairs: each becomes the
// breed list's own text ("srb" and "SRB" give "1 SRB"), in the record and in its box, so
// that the writer finds its code. A text that names no active breed would be stored as no
// breed at all: it fails with the breed message of its owner, its box marked. True when
// every box holds a breed of the list or nothing.
bool RegBreedTests(TRegistreringDlg &dlg, std::initializer_list<TRegBreedBox> boxes, unsigned flags);

// The animal's latest shown journal row (highest handling number, IDNRVISA not 0) by
// association, herd and ear number; sex and birth year do not take part.
struct TRegLatestRow {
    bool Found = false;
    QString Side;     // IDSIDA, "+" or "-"
    QString Category; // KDKATJ
    QString Date;     // DAHAND as yyyy-mm-dd
};
TRegLatestRow RegLatestJournalRow(TRegistreringDlg &dlg, const QString &idFor, const QString &idBes,
                                  const QString &idOnr);

// "Händelsedatum före föregående händelsedatum (<date>)" when the event date lies before
// the date of the latest row; true when it does not.
bool RegNotBeforeLatest(TRegistreringDlg &dlg, TDateEdit *date, const TRegLatestRow &row);

} // namespace Ferbo
