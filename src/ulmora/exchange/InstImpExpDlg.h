#pragma once
// The settings of one import or export profile: per event kind a box for the profile's
// flag and, for the kinds with periods, the start and end of the kind's next period, kept
// in the herd's um_besvar row. A kind the herd's management system cannot exchange in the
// dialog's direction shows "Kan inte importeras" (or "exporteras") and loses its flag.
// Body-condition scores travel only with a milk kind. OK stores the flags and, while dates
// may be edited, the dates; Cancel stores nothing.
#include <QDate>
#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Ulmora {

class TDMU;
class TGlobals;

// Where a kind of the profile applies.
enum class TKindApplies { Both, Neither, Import, Export };

// One kind of a profile: its tag (1-18), row code, caption, group, profile flag, kind code
// (of the period fields "DA" + IMP/EXP + code + F/T and the capability "KD" + IMP/EXP + code)
// and whether it has a period.
struct TProfileKind {
    int tag;
    const char *rowCode;
    const char *caption;
    const char *group;
    const char *flag;
    const char *code;
    bool hasPeriod;
    TKindApplies applies;
    const char *periodCode; // KDPER... of um_profdef
};
const std::array<TProfileKind, 18> &ProfileKinds();

class TInstImpExpDlg : public QDialog {
    Q_OBJECT
public:
    TInstImpExpDlg(TDMU &dmu, QWidget *parent = nullptr);

    // Set by the opener before the dialog is shown: 0 import, 1 export.
    int Direction = 0;
    QString ProfileName;

    // "Import" or "Export".
    QString DirectionWord() const;
    // The kind of a tag; true when it applies to the dialog's direction.
    bool SelectKind(int tag, const TProfileKind *&kind) const;
    // The first activation (also run by showing): the profile located, rows laid out;
    // every activation loads the dates.
    void FormActivate();
    void UpdateKindRow(int tag);
    void CoupleBodyCondition(int tag);
    void LoadPeriodDates();
    void SavePeriodDates();
    void EnableDatePickers();
    void ClearProfileFlag(int tag);
    void bbnChangeDateClick();

    // The row controls of a tag (1-18).
    struct TKindRow {
        QLabel *caption = nullptr;
        QCheckBox *box = nullptr;
        QLabel *state = nullptr;
        QDateEdit *from = nullptr;
        QDateEdit *to = nullptr;
    };
    TKindRow &Row(int tag) { return m_rows[size_t(tag - 1)]; }
    // Today as the dialog sees it; tests set it.
    QDate Today = QDate::currentDate();

    QGroupBox *gbxIn, *gbxOut, *gbxOther, *gbxMilk, *gbxDravell;
    QPushButton *bbnChangeDate, *OKBtn, *CancelBtn, *HelpBtn;

    void accept() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool supported(const TProfileKind &kind) const;
    QString periodField(const TProfileKind &kind, char suffix) const;
    bool hasBesvarField(const QString &field) const;
    void saveFlags();

    TDMU &m_dmu;
    std::array<TKindRow, 18> m_rows;
    int m_system = 0;
    bool m_prepared = false;
    bool m_found = false;
    bool m_dateEditing = true;
    bool m_coupling = false;
    QStringList m_besvarFields;
};

} // namespace Ulmora
