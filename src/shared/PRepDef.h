#pragma once
// The column chooser "Definiera kolumner": lets the user add optional animal columns to a
// fixed report of the herd register or the barn journal and put them in order. The upper
// part is a miniature of the report's page head with one box per column, so the user sees
// at once whether the columns fit across the page; the choice is stored in YR_RAPPDEF of
// the herd database, where the reports read it.
#include "PReport.h"

#include <QDialog>
#include <QListWidget>
#include <QSqlDatabase>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QToolButton;
class QPushButton;

// ---------------------------------------------------------------------------------------
// What the chooser needs of the print central that opens it (Ferbo's and Flinta's).

class PrintCentralInterface {
public:
    virtual ~PrintCentralInterface() = default;
    // Report group of the selected tab.
    virtual int GetSelGroup() const = 0;
    // Index of the selected report in the report list, -1 when none.
    virtual int GetSelReport() const = 0;
    // Whether the check box "&Liggande utskrift" (landscape printing) is checked.
    virtual bool DBCheckLigg() const = 0;
};

// ---------------------------------------------------------------------------------------
// The stored choice: YR_RAPPDEF holds, per (group, report), slots numbered 0, 1, 2 ... by
// IDCOLUMN; IDSELECTED is the catalogue IDCOLUMN of the animal column in that slot, or -1.

namespace RappDef {

struct Slot {
    int idColumn = 0;
    int idSelected = -1;
};

// The slots of a report in slot order. Throws DbError.
QList<Slot> ReadSlots(const QSqlDatabase &db, int group, int report);

// The chosen animal columns of a report (IDSELECTED 0 or more) in slot order, which is
// the order the report prints them in. Throws DbError.
QList<int> ChosenColumnIds(const QSqlDatabase &db, int group, int report);

// Stores a choice: adds empty slots until there are at least catalogueCount, renumbers
// every slot from 0 without gaps, puts the chosen catalogue numbers into the first slots
// in order and -1 into the rest. One transaction; throws DbError and leaves the table as
// it was.
void SaveChoice(const QSqlDatabase &db, int group, int report, const QList<int> &chosenIds,
                int catalogueCount);

} // namespace RappDef

// ---------------------------------------------------------------------------------------
// The page preview, as plain figures (pixels of the preview, 1.92 per millimetre).

// The printer's page in millimetres.
struct PrinterPageMetrics {
    double pageWidth = 0;
    double unprintableLeft = 0;
    double unprintableRight = 0;
};

// The page of the application's printer: A4 in the given orientation, with the default
// printer's unprintable strips.
PrinterPageMetrics DefaultPrinterPage(bool landscape);

namespace ColumnPreview {

inline constexpr int MaxBoxes = 30;
inline constexpr double PixelsPerMm = 1.92;
inline constexpr int FirstBoxLeft = 20;

// How a box's label is coloured.
enum class Tint {
    Red,        // the column does not fit across the page
    Face,       // a chosen animal column (button face)
    Shadow,     // a fixed column (button shadow)
    LightEdge,  // a computed forecast column (light 3-D edge)
};

struct Box {
    int left = 0;
    int width = 0;
    QString text;  // FORKORT
    Tint tint = Tint::Shadow;
};

// The printable width in whole millimetres (rounded half to even).
int PrintableWidth(const PrinterPageMetrics &page);

// The boxes of the preview, at most 30: the fixed columns by IDCOLUMN, the chosen columns
// in list order (a name the animal catalogue lacks takes a position but gets no box),
// then the weighing columns by IDCOLUMN.
std::vector<Box> LayOutBoxes(const PReport::ColumnCatalogue &fixed,
                             const PReport::ColumnCatalogue &animal, const QStringList &chosenNames,
                             const PReport::ColumnCatalogue &weighing,
                             const PrinterPageMetrics &page);

} // namespace ColumnPreview

// ---------------------------------------------------------------------------------------
// The dialog

class TPrintDefDlg : public QDialog {
    Q_OBJECT
public:
    using PageSource = std::function<PrinterPageMetrics(bool landscape)>;

    // db is the herd connection; the print central tells the report and the orientation.
    TPrintDefDlg(PrintCentralInterface &printCentral, const QSqlDatabase &herdDb,
                 QWidget *parent = nullptr, PageSource pageSource = DefaultPrinterPage);
    ~TPrintDefDlg() override;

    // The report's head, set by the print central before it shows the dialog.
    QLabel *lblHeaderTitle() const { return m_lblHeaderTitle; }
    QLabel *lblHeaderUser() const { return m_lblHeaderUser; }
    QLabel *lblHeaderNo() const { return m_lblHeaderNo; }

    // Loads both lists from the database and redraws the preview; runs each time the
    // dialog becomes the active window.
    void FormActivate();

    // Parts a test or the print central may look at.
    QListWidget *lbxDst() const { return m_lbxDst; }
    QListWidget *lbxSrc() const { return m_lbxSrc; }
    QToolButton *sbnInclude() const { return m_sbnInclude; }
    QToolButton *sbnIncAll() const { return m_sbnIncAll; }
    QToolButton *sbnExclude() const { return m_sbnExclude; }
    QToolButton *sbnExAll() const { return m_sbnExAll; }
    QPushButton *bbnOk() const { return m_bbnOk; }
    QPushButton *bbnCancel() const { return m_bbnCancel; }
    QPushButton *bbnHelp() const { return m_bbnHelp; }
    int printableWidth() const { return m_printableWidth; }
    const QStringList &allColumnNames() const { return m_allColumnNames; }
    int dragIndex() const { return m_dragIndex; }
    // Box n (1 to 30) of the preview and the label inside it.
    QFrame *columnPanel(int n) const { return m_columnPanels[std::size_t(n - 1)]; }
    QLabel *columnLabel(int n) const { return m_columnLabels[std::size_t(n - 1)]; }
    // The colour kind of label n as last drawn.
    ColumnPreview::Tint columnTint(int n) const { return m_tints[std::size_t(n - 1)]; }

    // Drops: the dragged item is the first selected item of the source list; point is in
    // the target list's viewport.
    void lbxDstDragDrop(QListWidget *source, const QPoint &point);
    void lbxSrcDragDrop(QListWidget *source);

    static constexpr int HelpContext = 59;

signals:
    // The help button asks the host program to show help at this context.
    void helpRequested(int context);

public slots:
    void accept() override;

protected:
    bool event(QEvent *e) override;

private:
    void sbnIncludeClick();
    void sbnIncAllClick();
    void sbnExcludeClick();
    void sbnExAllClick();
    void listMousePressed(QListWidget *list, int index);
    bool acceptsDrop(QListWidget *target, QListWidget *source) const;
    void dropped(QListWidget *target, QListWidget *source, const QPoint &point);

    void FormClose();
    void UpdatePanels();
    void MoveSelected(QListWidget *list, QListWidget *destination);
    void SetButtons();
    static int GetFirstSelection(QListWidget *list);
    void SetItem(QListWidget *list, int index);
    void RebuildSourceList();
    void FillAllColumnNames();
    void FillChosenColumns();

    PrintCentralInterface &m_printCentral;
    QSqlDatabase m_db;
    PageSource m_pageSource;
    PrinterPageMetrics m_page;
    int m_printableWidth = 0;
    QStringList m_allColumnNames;
    int m_dragIndex = -1;
    bool m_loadFailed = false;

    QFrame *m_pnlHeader = nullptr;
    QFrame *m_pnlHeaderTop = nullptr;
    QFrame *m_pnlHeaderBottom = nullptr;
    QLabel *m_lblHeaderUser = nullptr;
    QLabel *m_lblHeaderNo = nullptr;
    QLabel *m_lblHeaderPageNo = nullptr;
    QLabel *m_lblHeaderDate = nullptr;
    QLabel *m_lblHeaderTitle = nullptr;
    QListWidget *m_lbxDst = nullptr;
    QListWidget *m_lbxSrc = nullptr;
    QToolButton *m_sbnInclude = nullptr;
    QToolButton *m_sbnIncAll = nullptr;
    QToolButton *m_sbnExclude = nullptr;
    QToolButton *m_sbnExAll = nullptr;
    QPushButton *m_bbnOk = nullptr;
    QPushButton *m_bbnCancel = nullptr;
    QPushButton *m_bbnHelp = nullptr;
    std::array<QFrame *, ColumnPreview::MaxBoxes> m_columnPanels{};
    std::array<QLabel *, ColumnPreview::MaxBoxes> m_columnLabels{};
    std::array<ColumnPreview::Tint, ColumnPreview::MaxBoxes> m_tints{};
};
