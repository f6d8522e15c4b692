#pragma once
// The cow card's data apart from its widgets: the herd's animals of dv_indakt as the card
// browses them (young stock never, passive animals never, heifers and suckler cows by the
// herd's show flags), their calculated fields, and how a typed value, a spin-button step
// or a dialog's answer changes the current cow.
//
// A cow stays in edit while the user moves between the boxes; it is written when the card
// moves to another cow, on PostEdits, or dropped on CancelEdits. The event-history writes
// of the date rules go with the cow's post in one transaction, none with a cancel, and no
// transaction is open while the user types.
#include "DataSetTable.h"
#include "DateRules.h"
#include "FStat.h"
#include "IndFstRules.h"

#include <QDate>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class TDbGlobals;

namespace Dravell {

class TGlobals;
class TIndDataDM;

class TIndFstData : public QObject {
    Q_OBJECT
public:
    // indData may be null: no expected calving is then worked out.
    TIndFstData(TGlobals &globals, TDbGlobals &db, TIndDataDM *indData, QObject *parent = nullptr);
    ~TIndFstData() override;

    // The herd settings and the urea band, the expected-calving query, then the table
    // filtered and in the card's sort order (BEFBINDEX), on its first cow.
    void Open();
    void Close();
    // Posts the cow in edit, then reads the rows again keeping the position.
    void Refresh();

    TableDataSet &Table() { return *m_table; }
    const TableDataSet &Table() const { return *m_table; }
    TBesFst &BesFst() { return *m_besFst; }
    TTgUrea &TgUrea() { return *m_tgUrea; }
    TDateRules &DateRules() { return *m_rules; }

    // Calculated fields are worked out only once the card counts as initialised.
    bool Initialised = false;
    // The day lactation days count to and a typed score is dated.
    QDate Today = QDate::currentDate();

    // The current cow as the card's rules read it, and its calculated fields.
    IndFst::CowFields Cow() const;
    IndFst::CalculatedFields Calculated() const;
    bool HasCow() const;

    // --- edits of the current cow ---
    bool Editing() const;
    // Puts the cow in edit (nothing when it is already).
    void BeginEdit();
    // Posts the cow in edit with its history; false (message shown) keeps it in edit.
    bool PostEdits();
    // Drops the cow's edit and its pending history.
    void CancelEdits();

    // The text of a box as the card shows it: dates "yy-mm-dd", the score "0.00", the
    // lactation number "kv" for a heifer, the suckler mark "A", the treatment mark "S".
    QString DisplayText(const QString &field) const;
    // Takes typed text for a field of the current cow: enters edit, checks the text
    // (message shown on refusal) and runs the date rules for dates. True when taken;
    // false keeps the old value and the cow stays in edit. A date field whose check is
    // running already refuses at once, silently.
    bool SetFieldText(const QString &field, const QString &text);
    // The score box was left after a change: an emptied score brings back the latest
    // test's score (or none), a typed one is dated today and marked as by hand.
    void ScoreLeft();
    // The spin buttons: the score steps by 0.05 within 1..5 (empty: 3.5) and counts as
    // typed by hand today; the group steps by 1 within 1..99 (empty: 1).
    void StepScore(bool up);
    void StepGroup(bool up);
    // The suckler-cow mark and the pregnancy status from their dialogs; the status is
    // written and the rows read again, the cow staying in edit afterwards.
    void SetSuckler(bool suckler);
    void SetPregnancyStatus(int status);

    // Called after an accepted change of a recorded date (field in upper case).
    std::function<void(const QString &field)> DateAccepted;

    // Whether the card browses an animal with these values (the herd's show flags).
    bool ShowsAnimal(const IndFst::CowFields &cow) const;

private:
    void addCalculatedFields();
    void calcFields(DataSet &row);
    IndFst::CowFields cowOf(const DataSet &row) const;
    bool takeDate(const QString &field, const QString &text);
    bool takeNumber(const QString &field, const QString &text);
    bool takeScore(const QString &text);
    void renewRules();

    TGlobals &m_globals;
    TDbGlobals &m_db;
    TIndDataDM *m_indData;
    std::unique_ptr<TBesFst> m_besFst;
    std::unique_ptr<TTgUrea> m_tgUrea;
    std::unique_ptr<TDateRules> m_rules;
    std::unique_ptr<TableDataSet> m_table;
    QSet<QString> m_validating;
};

} // namespace Dravell
