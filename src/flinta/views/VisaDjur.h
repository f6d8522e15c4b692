#pragma once
// The two read-only animal lists of the herd register over yr_view_harst: "Visa aktiva
// djur" (the animals present, those temporarily out included) and "Visa utgånga djur"
// (the departed animals, those temporarily out included). The two windows are twins: the
// base class holds everything they share, the two classes give their filter, columns and
// sort choices.
//
// While a list is the active window the main window's navigator and "Sök..." work on its
// table, and the status line shows the current animal's name.
#include "MainChildForm.h"

#include <QString>
#include <QStringList>

#include <memory>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;
class DataSet;
class DataSetModel;
class TableDataSet;
class TUtgOrsak;

namespace Flinta {

class TMainForm;

// ---- The calculated fields, as plain functions -------------------------------------------

// DJURTYP: a female suckler cow (type 8) "Am-/diko"; another female "Kviga" before her
// first calving, else "Ko"; a male by type: 0 "Tjur", 4 "Stut", 5 "Avelstjur"; else " ".
QString ListAnimalTypeText(int sex, int animalType, int calvingNumber);
// ONUMMER: for a female "Okänt" for calving number 99, else the number (empty when the
// number is not known); empty for a male.
QString ListCalvingNumberText(int sex, const QVariant &calvingNumber);

// A parent's identity as the lists show it: association, herd and animal number joined by
// "-", the check digit for a Swedish identity, and the birth year when there is one.
// Empty when the association is blank and neither number is given.
QString ListParentIdentityText(const QString &association, const QString &herd, const QString &animal,
                               const QString &birthYear, const QString &sex);

// IDFADER: the bull station and code number; else the father's breed and stud-book
// number (a stud-book number of "0" counts as none); else his identity.
struct TListFather {
    QString Station, CodeNumber;      // IDTJC, IDKODNR
    QString StudBook, Breed;          // IDSTAMF, BERASF
    QString Association, Herd, Animal, BirthYear; // IDFORF, IDBESF, IDONRF, IDFAARF
};
QString ListFatherText(const TListFather &father);

// Fills the calculated fields of the current row of a list's table. The departed list
// shows the departure reason, with "T-U" for an animal that is only temporarily out.
void ListCalcFields(DataSet &dataSet, bool departedList, const TUtgOrsak *reasons);

// Adds the calculated fields of a list to its (closed) table.
void AddListCalcFields(DataSet &dataSet, bool departedList);

// The sort choice's number of columns for the width of its panel.
int SortChoiceColumns(int panelWidth, bool scalerActive, int scalerPercent);

// One sort choice: its caption and the index of the catalogue it selects.
struct TListSortItem {
    const char *Caption;
    const char *IndexName;
};

// ---- The windows --------------------------------------------------------------------------

class TVisaDjurDlg : public TMainChildForm {
    Q_OBJECT
public:
    ~TVisaDjurDlg() override;

    DataSet *NavDataSet() const override;
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    TableDataSet &uteViewHarst() const { return *m_table; }

    void rgpSortClick();
    void pnlTopResize();
    void uteViewHarstAfterScroll();
    void CloseBtnClick();

    QWidget *pnlTop;
    QGroupBox *rgpSort;
    QButtonGroup *rgpSortButtons;
    QTableView *grid;
    QPushButton *CloseBtn, *HelpBtn;

protected:
    TVisaDjurDlg(TMainForm &mainForm, bool departed, const QString &caption, int helpContext);
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOutSortChoice(int columns);

    TMainForm &m_main;
    int m_helpContext;
    std::unique_ptr<TableDataSet> m_table;
    DataSetModel *m_model;
    QGridLayout *m_sortLayout;
    QList<QRadioButton *> m_sortButtons;
    QList<TListSortItem> m_sortItems;
    int m_sortColumns = 0;
    bool m_firstActivation = true;
};

class TVisaAktDjurDlg : public TVisaDjurDlg {
    Q_OBJECT
public:
    static constexpr int HelpContext = 25;
    explicit TVisaAktDjurDlg(TMainForm &mainForm);
    int Kind() const override;
    // Brings the open list forward, or opens it maximised.
    static TVisaAktDjurDlg *Open(TMainForm &mainForm);
};

class TVisaUtgDjurDlg : public TVisaDjurDlg {
    Q_OBJECT
public:
    static constexpr int HelpContext = 26;
    explicit TVisaUtgDjurDlg(TMainForm &mainForm);
    int Kind() const override;
    static TVisaUtgDjurDlg *Open(TMainForm &mainForm);
};

} // namespace Flinta
