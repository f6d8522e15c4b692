#pragma once
// The group editor "Ändra grupp": the members of the register's current group on the
// left, the candidate animals on the right (the herd register under the selection
// criteria, or the members of a chosen source group), and the buttons that add, take
// out, move, copy and delete animals between them. The group's name, removal flags and
// criteria are saved whenever the user leaves the group: the editor hooks itself into the
// register table's scroll events while it exists.
#include "DataSetMem.h"
#include "DataSetTable.h"
#include "GroupFilter.h"

#include <QDialog>
#include <QSqlDatabase>

#include <exception>
#include <functional>

class DataSetModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// Thrown from the register table's before-scroll event when the group cannot be saved
// (empty or taken name, a bad date): the move does not happen. The message was shown.
struct GroupSaveStopped : std::exception {
    const char *what() const noexcept override { return "group not saved"; }
};

class TGrpEditDlg : public QDialog {
    Q_OBJECT
public:
    // groupTable: the register's yr_grp table; its current row is the edited group.
    // herd: the herd connection. breeds: the breed pick list (the empty entry first) for
    // the two breed lists.
    TGrpEditDlg(TableDataSet &groupTable, const QSqlDatabase &herd, const Groups::BreedList &breeds,
                QWidget *parent = nullptr);
    ~TGrpEditDlg() override;

    // Rebuilds both lists from the controls.
    void Filter();
    // Shows the register's current group and its saved criteria (or the defaults).
    void LoadGroup();
    // Writes name, removal flags and criteria of the group; false when it stopped on an
    // empty or taken name or a bad date (the message was shown, the focus put back).
    bool SaveGroup();
    void UpdateCriteriaControls();
    void UpdateButtons();
    // The criteria as the controls hold them.
    Groups::Criteria CurrentCriteria() const;

    // The buttons between the lists.
    void AddCandidate(bool byButton = true);  // "<"
    void AddAllCandidates();                  // "<<"
    void RemoveMember(bool byButton = true);  // ">"
    void RemoveAllMembers();                  // ">>"
    void DeleteFromList();                    // the delete button
    // "Sortera på:" choice (0 "Identitet" ... 6 "Ras").
    void SortLists(int choice);
    // Chooses a source group (0 or less: "Alla djur") as the source-group field does.
    void ChooseSourceGroup(int group);
    // Moves the register to another group as the group-number field does.
    void SwitchToGroup(int group);
    // Closes as the close button does: only when the group could be saved.
    void CloseClick();

    // The hosting program's date normaliser; a text that is no date gives a text that
    // fails as a date.
    std::function<QString(const QString &)> NormalizeDate = Groups::NormalizeDateText;
    int HelpContext = 0;

    // 0 when the member list was entered last, 1 when the candidate list was.
    int ActiveList = 0;
    bool Activated = false;
    bool Switching = false;
    bool Copying() const { return m_copying; }
    void SetCopying(bool copying);
    int SourceGroup() const { return m_sourceGroup; }

    TableDataSet &Members() { return m_members; }
    TableDataSet &Candidates() { return m_candidates; }

    // The controls, for the programs' tests.
    QTableView *MemberGrid() const { return grdMembers; }
    QTableView *CandidateGrid() const { return grdCandidates; }
    QLineEdit *NameEdit() const { return edtName; }
    QComboBox *GroupCombo() const { return cbxGroup; }
    QComboBox *SourceCombo() const { return cbxSource; }
    QLineEdit *SourceNameEdit() const { return edtSourceName; }
    QCheckBox *FemalesBox() const { return chkHon; }
    QCheckBox *MalesBox() const { return chkHan; }
    QCheckBox *ActiveBox() const { return chkAkt; }
    QCheckBox *DepartedBox() const { return chkUt; }
    QCheckBox *TempOutBox() const { return chkTillf; }
    QCheckBox *RemoveOnDepartureBox() const { return chkRemUtg; }
    QCheckBox *RemoveOnTempOutBox() const { return chkRemTfu; }
    // Number fields: 0 IDONRL, 1 IDONRH, 2 IDBONRL, 3 IDBONRH, 4 KVKALVL, 5 KVKALVH.
    QLineEdit *NumberEdit(int i) const { return m_numberEdits[i]; }
    // Date fields: 0 DAFODL, 1 DAFODH, 2 DAINKL, 3 DAINKH, 4 DAUTGL, 5 DAUTGH.
    QLineEdit *DateEdit(int i) const { return m_dateEdits[i]; }
    QComboBox *BreedCombo(int i) const { return i == 0 ? cbxRas1 : cbxRas2; }
    QComboBox *SortCombo() const { return cbxSort; }
    QGroupBox *CriteriaBox() const { return gbxCriteria; }
    QToolButton *AddButton() const { return sbnAdd; }
    QToolButton *AddAllButton() const { return sbnAddAll; }
    QToolButton *RemoveButton() const { return sbnRemove; }
    QToolButton *RemoveAllButton() const { return sbnRemoveAll; }
    QToolButton *CopyButton() const { return sbnCopy; }
    QToolButton *DeleteButton() const { return sbnDelete; }
    QLabel *MemberCount() const { return lblMemberCount; }
    QLabel *CandidateCount() const { return lblCandidateCount; }
    QPushButton *CloseButton() const { return btnClose; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    struct Animal {
        QVariantList key; // IDFOR, IDBES, IDONR, IDFAAR, KDKOEN
        QVariantList values; // IDBONR, KDDJURTYP, DAFOED, KVKALV, KDRASD1, KDRASD2
    };
    void buildControls(const Groups::BreedList &breeds);
    void hookRegister();
    void releaseRegister();
    int currentGroup() const;
    void setCriteria(const Groups::Criteria &criteria);
    void fillGroupCombo();
    void fillSourceCombo();
    void showSourceName();
    void selectBreed(QComboBox *combo, const QVariant &code);
    static int breedCode(const QComboBox *combo);
    void applyFilter();
    void calcCandidate(DataSet &ds);
    void calcMember(DataSet &ds);
    Animal animalOf(DataSet &ds);
    bool isMember(int group, const Animal &animal);
    void insertMember(int group, const Animal &animal);
    int deleteMember(int group, const Animal &animal);
    void refreshKeeping(TableDataSet &table);
    void removeMemberRow(const Animal &animal);
    bool dateFieldLeft(QLineEdit *edit);
    bool checkDates();
    void showError(const std::exception &e);
    void runAction(const std::function<void()> &action);

    TableDataSet &m_groups;
    QSqlDatabase m_herd;
    TableDataSet m_members;
    TableDataSet m_candidates;
    TableDataSet m_criteria;
    MemDataSet m_lookup;
    DataSetModel *m_memberModel;
    DataSetModel *m_candidateModel;
    DataSet::NotifyEvent m_savedBeforeScroll;
    DataSet::NotifyEvent m_savedAfterScroll;
    bool m_hooked = false;
    bool m_copying = false;
    int m_sourceGroup = 0;
    bool m_loading = false;
    bool m_syncing = false;

    QComboBox *cbxGroup;
    QLineEdit *edtName;
    QCheckBox *chkRemUtg;
    QCheckBox *chkRemTfu;
    QGroupBox *gbxCriteria;
    QCheckBox *chkHon, *chkHan, *chkAkt, *chkUt, *chkTillf;
    QLineEdit *m_numberEdits[6];
    QLineEdit *m_dateEdits[6];
    QComboBox *cbxRas1, *cbxRas2;
    QComboBox *cbxSource;
    QLineEdit *edtSourceName;
    QComboBox *cbxSort;
    QTableView *grdMembers;
    QTableView *grdCandidates;
    QLabel *lblMemberCount;
    QLabel *lblCandidateCount;
    QToolButton *sbnAdd, *sbnAddAll, *sbnRemove, *sbnRemoveAll, *sbnCopy, *sbnDelete;
    QPushButton *btnClose;
    QPushButton *btnHelp;
};
