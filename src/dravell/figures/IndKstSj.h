#pragma once
// The disease records of the herd's animals, one animal at a time: the records that came
// with the milk-recording results beside the farmer's own, what each disease cost, and
// new records of the farmer's own diagnoses. When a record was added, changed or deleted
// the herd's monthly disease and cost figures are recomputed as the dialog closes.
#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QTableView;
class QToolButton;
class DataSetModel;
class TableDataSet;

namespace Dravell {

class TGlobals;
class TAddKstSjukdDlg;

class TIndKstSjukdDlg : public QDialog {
    Q_OBJECT
public:
    explicit TIndKstSjukdDlg(TGlobals &globals, QWidget *parent = nullptr);
    ~TIndKstSjukdDlg() override;

    static QString Caption() { return QStringLiteral("Sjukdomsuppgifter per ko"); }

    // Moves to the animal; an animal not in the list leaves the position where it was.
    bool LocateAnimal(const QString &animalId);
    // The birth identity of the current animal (empty when none).
    QString CurrentAnimalId() const;
    // A record was added, changed or deleted while the dialog was open.
    bool RecordsChanged() const { return m_changed; }

    // Runs on the picker before it is shown, so tests can answer it.
    static inline std::function<void(TAddKstSjukdDlg &)> PickerHook;

    TableDataSet &Animals() const { return *m_animals; }
    TableDataSet &Records() const { return *m_records; }

    void AddRecord();
    void DeleteRecord();
    void SortAnimals();
    void FindAnimal();
    void ShowSortOrder();

    QToolButton *SortBtn = nullptr;
    QToolButton *FindBtn = nullptr;
    QToolButton *NewBtn = nullptr;
    QToolButton *DeleteBtn = nullptr;
    QToolButton *FirstBtn = nullptr;
    QToolButton *PriorBtn = nullptr;
    QToolButton *NextBtn = nullptr;
    QToolButton *LastBtn = nullptr;
    QLabel *SortLabel = nullptr;
    QLabel *RunningNoValue = nullptr;
    QLabel *SortColumnLabel = nullptr;
    QLabel *SortColumnValue = nullptr;
    QLabel *SeIdValue = nullptr;
    QLabel *PassiveMark = nullptr;
    QCheckBox *ShowPassiveBox = nullptr;
    QGroupBox *RecordGroup = nullptr;
    QTableView *Grid = nullptr;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool animalShown();
    void calculateAnimal();
    void animalMoved();
    void showAnimal();
    void updateButtons();
    void updatePanel();
    void writeShowPassive();
    void recomputeFigures();

    TGlobals &m_globals;
    std::unique_ptr<TableDataSet> m_animals;
    std::unique_ptr<TableDataSet> m_records;
    DataSetModel *m_model = nullptr;
    std::map<int, QString> m_diagnoses;
    QString m_shownId;
    QString m_sortKey;
    bool m_gridWorking = true;
    bool m_changed = false;
};

} // namespace Dravell
