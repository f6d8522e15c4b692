#pragma once
// "Definiera rapport": the editor of a free report. The user names the report, picks its
// type (the rows it lists), chooses its columns from the free-report catalogue under the
// source tabs of the type, writes up to five column conditions and one sort choice. A
// miniature of the page head shows each chosen column as a box that turns red when it
// no longer fits across the page. Column changes reach the slots at once and are undone
// from a copy on "Avbryt"; the name, type, sort and conditions are stored only on OK.
#include "FreeReportDef.h"
#include "PRepDef.h"
#include "PReport.h"

#include <QDialog>
#include <QSqlDatabase>

#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolButton;

namespace Flinta {

class TPrintCentralSource;
class TFreeColumnList;

class TPrintFriDefDlg : public QDialog {
    Q_OBJECT
public:
    using PageSource = std::function<PrinterPageMetrics(bool landscape)>;
    static constexpr int HelpContext = 59;
    static constexpr int PanelCount = 30;
    static constexpr double PixelsPerMm = 1.9;

    TPrintFriDefDlg(const TPrintCentralSource &source, QWidget *parent = nullptr,
                    PageSource pageSource = DefaultPrinterPage);
    ~TPrintFriDefDlg() override;

    QLabel *lblHeaderTitle() const { return m_lblHeaderTitle; }
    QLabel *lblHeaderUser() const { return m_lblHeaderUser; }
    QLabel *lblHeaderNo() const { return m_lblHeaderNo; }

    // Controls a test or the print central looks at.
    QLineEdit *edtTitle() const { return m_edtTitle; }
    QListWidget *lbxDst() const;
    QListWidget *lbxSrc() const;
    QTabBar *tbsSrc() const { return m_tbsSrc; }
    QTabBar *tbsReportType() const { return m_tbsReportType; }
    QTabWidget *pclDef() const { return m_pclDef; }
    QComboBox *cboSort1() const { return m_cboSort1; }
    QComboBox *filter(int n) const { return m_filter[std::size_t(n - 1)]; }
    QComboBox *lterm(int n) const { return m_lterm[std::size_t(n - 1)]; }
    QLineEdit *filterLVal(int n) const { return m_lval[std::size_t(n - 1)]; }
    QComboBox *hterm(int n) const { return m_hterm[std::size_t(n - 1)]; }
    QLineEdit *filterHVal(int n) const { return m_hval[std::size_t(n - 1)]; }
    QToolButton *sbnInclude() const { return m_sbnInclude; }
    QToolButton *sbnIncAll() const { return m_sbnIncAll; }
    QToolButton *sbnExclude() const { return m_sbnExclude; }
    QToolButton *sbnExcAll() const { return m_sbnExcAll; }
    QPushButton *bbnOk() const { return m_bbnOk; }
    QPushButton *bbnCancel() const { return m_bbnCancel; }
    // Column panel n (1 to 30): the outer frame and the label inside it.
    QFrame *columnPanel(int n) const { return m_outer[std::size_t(n - 1)]; }
    QLabel *columnLabel(int n) const { return m_inner[std::size_t(n - 1)]; }
    bool columnRed(int n) const { return m_red[std::size_t(n - 1)]; }
    int FPageWidth() const { return m_pageWidth; }
    int FRapTyp() const { return m_type; }

    // The first activation: reads the report and fills the lists.
    void FormActivate();

protected:
    bool event(QEvent *e) override;
    void done(int result) override;

private:

    void edtTitleChange();
    void tbsReportTypeChanged(int index);
    void tbsReportTypeClick();
    void UpdateSrcTabSet();
    void tbsSrcClick(int tab);
    void MakeSrcList();
    void UpdatePanels();
    void SetButtons();
    static int GetFirstSelection(QListWidget *list);
    void SetItem(QListWidget *list, int index);
    void MoveSelected(QListWidget *list, QListWidget *target);
    void sbnIncludeClick();
    void sbnExcludeClick();
    void sbnIncAllClick();
    void ExcAllBtnClick();
    bool acceptsDrop(QListWidget *target, QListWidget *source) const;
    void dropped(QListWidget *target, QListWidget *source, const QPoint &point);
    QList<int> chosenIds() const;
    void WriteRapDef();
    void WriteRefData();
    bool save(const std::function<void()> &write);
    void centerTitle();

    const TPrintCentralSource &m_source;
    QSqlDatabase m_db;
    PageSource m_pageSource;
    PrinterPageMetrics m_page;
    int m_rapNr = -1;
    int m_type = 0;
    int m_srcIndex = 1;
    int m_pageWidth = 0;
    bool m_active = false;
    bool m_activated = false;
    PReport::ColumnCatalogue m_catalogue;
    QList<TFreeReportSlot> m_undo;
    std::array<QList<int>, 7> m_offered;

    QLineEdit *m_edtTitle = nullptr;
    QFrame *m_pnlHeader = nullptr;
    QFrame *m_pnlHeaderTop = nullptr;
    QFrame *m_pnlHeaderBottom = nullptr;
    QLabel *m_lblHeaderUser = nullptr;
    QLabel *m_lblHeaderNo = nullptr;
    QLabel *m_lblHeaderDate = nullptr;
    QLabel *m_lblHeaderPage = nullptr;
    QLabel *m_lblHeaderTitle = nullptr;
    QTabWidget *m_pclDef = nullptr;
    TFreeColumnList *m_lbxDst = nullptr;
    TFreeColumnList *m_lbxSrc = nullptr;
    QTabBar *m_tbsSrc = nullptr;
    QToolButton *m_sbnInclude = nullptr;
    QToolButton *m_sbnIncAll = nullptr;
    QToolButton *m_sbnExclude = nullptr;
    QToolButton *m_sbnExcAll = nullptr;
    std::array<QComboBox *, FreeFilterRows> m_filter{};
    std::array<QComboBox *, FreeFilterRows> m_lterm{};
    std::array<QLineEdit *, FreeFilterRows> m_lval{};
    std::array<QComboBox *, FreeFilterRows> m_hterm{};
    std::array<QLineEdit *, FreeFilterRows> m_hval{};
    QComboBox *m_cboSort1 = nullptr;
    QTabBar *m_tbsReportType = nullptr;
    QPushButton *m_bbnOk = nullptr;
    QPushButton *m_bbnCancel = nullptr;
    QPushButton *m_bbnHelp = nullptr;
    std::array<QFrame *, PanelCount> m_outer{};
    std::array<QLabel *, PanelCount> m_inner{};
    std::array<bool, PanelCount> m_red{};
};

} // namespace Flinta
