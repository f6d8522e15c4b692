#pragma once
// Grows (or shrinks) a form from the screen width it was designed for to the screen it
// runs on, and then corrects its grids and tabbed notebooks, whose lines, scroll bars,
// indicator and tabs do not grow with the rest.
//
// The arithmetic is in plain functions (ScalerMath) that a test can call with any screen;
// TScaler applies their results to a form's widgets and fonts.
#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QTableView;
class QTabWidget;
class QWidget;

enum class TScalerLimitScaling { No, NoDownScale, NoUpScale, ScaleNever };
enum THcorrection { CorrectAtLeft, CorrectAtRight, CorrectHCenter, DontHCorrect };
enum TVcorrection { CorrectAtTop, CorrectAtBottom, CorrectVCenter, DontVCorrect };
// The frame of a form's window, which decides its non-client size.
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// What a form records about the system it was designed on.
struct TScalerDesign {
    int FormFontWidth = 0;   // width of "0" in the form's font
    int FormFontHeight = 0;  // character height of the form's font
    int ClientHeight = 0;    // the form's client size
    int ClientWidth = 0;
    int Xdevelop = 640;      // screen size
    int Ydevelop = 480;
    int ScrollWidth = 0;     // width of a vertical scroll bar
    int ScrollHeight = 0;    // height of a horizontal scroll bar

    // The values by their stored names, in stored order: "FormFontWidth",
    // "FormFontHeight", "ClientHeight", "ClientWidth", "Xdevelop", "Ydevelop",
    // "ScrollWidth", "ScrollHeight".
    QList<QPair<QString, int>> Stored() const;
    // Reads values back by name; names it does not know are passed over.
    void LoadStored(const QList<QPair<QString, int>> &values);
};

// Sizes of window parts on the running system.
struct TSystemMetrics {
    int BorderWidth = 1;
    int BorderHeight = 1;
    int FixedFrameWidth = 3;
    int FixedFrameHeight = 3;
    int SizeFrameWidth = 4;
    int SizeFrameHeight = 4;
    int CaptionHeight = 19;
    int VScrollWidth = 16;   // width of a vertical scroll bar
    int HScrollHeight = 16;  // height of a horizontal scroll bar

    // The running system's values, taken from the widget's style.
    static TSystemMetrics Current(const QWidget *widget);
};

// Asked before scaling when the screen width differs from the design width. Upwards is
// true for a wider screen; the handler may set CancelScaling and change ScalePercent.
using TOnScale = std::function<void(bool upwards, bool &cancelScaling, int &scalePercent)>;

// The assumptions about one grid that the width and height corrections rest on.
struct TGridScale {
    bool HasHScrollBar = true;
    bool HasVScrollBar = true;
    bool HasIndicator = true;
    bool HasTitles = true;
    bool RowLines = true;
    bool ColLines = true;
    int Rows = 0;
    int Columns = 0;
    THcorrection HCorrect = CorrectAtRight;
    TVcorrection VCorrect = CorrectAtBottom;
};
using TOnGridScale = std::function<void(QWidget *grid, TGridScale &scale)>;

// The [Scaler] settings of a program's ini file, as the program's OnScale handler uses
// them: scaling is allowed when Active, by Percent per cent.
struct TScalerSettings {
    bool Active = false;
    int Percent = 100;
};
namespace ScalerIni {
inline const QString Section = QStringLiteral("Scaler");
// dravell.ini: one switch per scaled window, and the percentage (default 20).
inline const QString FoderstatsberakningKey = QStringLiteral("Foderstatsberäkning");
inline const QString MedellaktationskurvaKey = QStringLiteral("Medellaktationskurva");
constexpr int DravellPercentDefault = 20;
// ferbo.ini (Flinta and Ferbo): one switch for every scaled form, and the percentage.
inline const QString ActiveKey = QStringLiteral("Active");
constexpr int FerboPercentDefault = 100;
inline const QString PercentKey = QStringLiteral("Percent");
} // namespace ScalerIni
// An OnScale handler that cancels unless the settings allow scaling and copies their
// percentage.
TOnScale ScalerSettingsHandler(const TScalerSettings &settings);

namespace ScalerMath {

// Nearest integer, halves to even.
int Round(double value);
// a * b / c rounded to the nearest integer (halves away from zero), without overflow.
int MulDiv(int a, int b, int c);

// Non-client size of a window with the given frame.
QSize NonClientSize(TFormBorderStyle style, const TSystemMetrics &metrics);

struct TScaleInput {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int NonClientWidth = 0;
    int NonClientHeight = 0;
    int FontHeight = 0;  // character height of the form's font now
    TScalerDesign Design;
    int ScalePercent = 100;
    TScalerLimitScaling LimitScale = TScalerLimitScaling::No;
};

struct TScalePlan {
    bool Cancel = false;
    bool AskedOnScale = false;
    int ScalePercent = 100;  // after OnScale
    int FitTarget = 0;       // the target width that makes the window fit the screen
    double Fit = 1.0;        // FitTarget / Xdevelop
    int WindowWidth = 0;     // window size at that target, non-client part included
    int WindowHeight = 0;
    double Correction = 0.0; // round(Xdevelop * font ratio) / FitTarget - 1
    int ScaleM = 0;          // ScaleBy(ScaleM, ScaleD); only without Cancel
    int ScaleD = 0;
};

// The scaling decision and sizes for a form on a screen.
TScalePlan PlanScaling(const TScaleInput &input, const TOnScale &onScale = {});
// The target after taking only ScalePercent per cent of the change (integer arithmetic).
int ApplyScalePercent(int target, int xdevelop, int scalePercent);

// The grid's fixed width and height: the parts that must not grow with the form.
int GridFixedWidth(const TGridScale &scale, int designScrollWidth);
int GridFixedHeight(const TGridScale &scale, int designScrollHeight);
// Initial Columns and Rows of a grid from its size and the form's font.
void GridCounts(QSize gridSize, int charWidth, int charHeight, int &columns, int &rows);
// The corrected bounds of a grid. charWidth and charHeight are the form's font now.
QRect CorrectGridRect(const QRect &grid, const TGridScale &scale, double correction,
                      const TScalerDesign &design, int charWidth, int charHeight,
                      const TSystemMetrics &running);
// A tab font size (pixels or points) after undoing the form's scaling.
int CorrectTabFontSize(int size, double correction);
// The corrected bounds of a tabbed notebook whose tab font is absFontHeight pixels high.
QRect CorrectNotebookRect(const QRect &notebook, int absFontHeight, double correction,
                          TVcorrection where);

// Rescaling when the user changes the form's width (outer sizes, non-client included).
struct TRuntimeRescale {
    bool Apply = false;
    double Correction = 0.0;
    int ScaleM = 0;
    int ScaleD = 0;
    int NewWidth = 0;
    int NewHeight = 0;
};
TRuntimeRescale PlanRuntimeRescale(int nonClientWidth, int nonClientHeight, int lastWidth,
                                   int lastHeight, int newWidth);

} // namespace ScalerMath

// The form-scaling component. Create it with the form (after the form's widgets), set the
// design values, then call Loaded() once.
class TScaler : public QObject {
    Q_OBJECT
public:
    explicit TScaler(QWidget *form, TFormBorderStyle borderStyle = TFormBorderStyle::bsSizeable);
    ~TScaler() override;

    QWidget *Form() const { return m_form; }
    TScalerDesign &Design() { return m_design; }
    const TScalerDesign &Design() const { return m_design; }

    int Xdevelop() const { return m_design.Xdevelop; }
    // Also sets Ydevelop to value * 6 div 8 and, on a screen of that width, records the
    // form's client size as the design client size.
    void SetXdevelop(int value);
    int Ydevelop() const { return m_design.Ydevelop; }
    void SetYdevelop(int value) { m_design.Ydevelop = value; }

    int ScalePercent = 100;
    TScalerLimitScaling LimitScale = TScalerLimitScaling::No;
    bool ScaleRuntime = false;
    THcorrection GridScaleWidth = CorrectAtRight;
    TVcorrection GridScaleHeight = CorrectAtBottom;
    TVcorrection NoteBookScaleHeight = CorrectAtBottom;
    TOnScale OnScale;
    TOnGridScale OnGridScale;

    // Non-client size of the form's window on this system.
    QSize NonClient() const { return m_nonClient; }
    // The correction factor and target width of the last scaling.
    double Correction() const { return m_correction; }
    int TargetWidth() const { return m_target; }
    const ScalerMath::TScalePlan &LastPlan() const { return m_plan; }

    // Scales the form for the screen it is on.
    void Loaded();
    // Scales the form for a screen of the given size.
    void ScaleForScreen(QSize screen);

    // Corrects one grid for the current correction factor.
    virtual void ScaleGrid(QTableView *grid);
    // Corrects one tabbed notebook.
    void ScaleNotebook(QTabWidget *notebook);

    // Multiplies positions, sizes and fonts of the widget's children (and its own font)
    // by m / d.
    static void ScaleBy(QWidget *root, int m, int d);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CorrectChildren();
    void RescaleAtRuntime();
    QSize OuterSize() const;
    void SetOuterBounds(const QPoint *topLeft, int width, int height);

    QWidget *m_form;
    TScalerDesign m_design;
    QSize m_nonClient;
    TSystemMetrics m_running;
    ScalerMath::TScalePlan m_plan;
    double m_correction = 0.0;
    int m_target = 0;
    QSize m_last;
    bool m_inRescale = false;
};
