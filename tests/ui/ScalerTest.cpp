/*
 * Checks how a form designed for one screen width is scaled to another, first as plain arithmetic
 * on numbers and then on live Qt widgets. Most of the numbers come from one example: a client area
 * of 625 by 417 designed at 640 and shown at 1024, which grows by 1.6 and gives the correction 640
 * / 1024 - 1 = -0.375. The arithmetic tests feed that correction to the grid and notebook rules,
 * and the widget tests expect the same figures on a real form. The widget tests install their
 * handlers before ScaleForScreen, which is where those handlers run. They also need a running
 * QApplication, as Qt demands for any QWidget.
 */
#include "Scaler.h"

#include <QLabel>
#include <QTableView>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ScalerMath;

namespace {

enum class Handler { None, Allow20, Cancel };

// One row of the planning table: the fields up to handler are input, those from cancel on are the
// expected plan. The rows expect m and d to be 0 where the plan is cancelled.
struct PlanCase {
    const char *name;
    int sw, sh, xdev, clientW, clientH, fontH, formFontH;
    TScalerLimitScaling limit;
    Handler handler;
    bool cancel, asked;
    int fitTarget, windowW, windowH, m, d;
    double correction;
};

TScalePlan Plan(const PlanCase &c)
{
    TScaleInput in;
    in.ScreenWidth = c.sw;
    in.ScreenHeight = c.sh;
    // The frame is added after scaling and does not grow itself: 625 * 1024 / 640 = 1000, and 1000
    // + 8 gives the window width 1008.
    in.NonClientWidth = 8;
    in.NonClientHeight = 34;
    in.FontHeight = c.fontH;
    in.Design.Xdevelop = c.xdev;
    in.Design.ClientWidth = c.clientW;
    in.Design.ClientHeight = c.clientH;
    in.Design.FormFontHeight = c.formFontH;
    in.LimitScale = c.limit;
    // Stays empty for Handler::None, and the plan must then report that nobody was asked.
    TOnScale onScale;
    if (c.handler == Handler::Allow20) onScale = ScalerSettingsHandler({true, 20});
    if (c.handler == Handler::Cancel) onScale = ScalerSettingsHandler({false, 100});
    return PlanScaling(in, onScale);
}

} // namespace

TEST(ScalerMath, PlanForScreenSizes)
{
    using L = TScalerLimitScaling;
    // The expected client heights are rounded up: 417 * 1024 / 640 = 667.2 becomes 668, and with
    // the frame 702. That decides the low screen: target 868 needs 566 + 34 = 600 and just fits,
    // while 869 would need 567 + 34 = 601. A larger font on the design screen leaves the target at
    // 640 and changes the divisor instead: 640 * 16 / 13 is 788 rounded.
    const PlanCase cases[] = {
        {"wider screen, all of it", 1024, 768, 640, 625, 417, 13, 13, L::No, Handler::None,
         false, false, 1024, 1008, 702, 1024, 640, 640.0 / 1024 - 1},
        {"wider screen, handler allows 20 per cent", 1024, 768, 640, 625, 417, 13, 13, L::No, Handler::Allow20,
         false, true, 1024, 1008, 702, 717, 640, 640.0 / 1024 - 1},
        {"handler cancels", 1024, 768, 640, 625, 417, 13, 13, L::No, Handler::Cancel,
         true, true, 640, 633, 451, 0, 0, 0.0},
        {"design screen and font", 640, 480, 640, 625, 417, 13, 13, L::No, Handler::Allow20,
         true, false, 640, 633, 451, 0, 0, 0.0},
        {"design screen, larger font", 640, 480, 640, 625, 417, 16, 13, L::No, Handler::Cancel,
         false, false, 640, 633, 451, 640, 788, 788.0 / 640 - 1},
        {"screen too low: target shrinks until the window fits", 1024, 600, 640, 625, 417, 13, 13, L::No,
         Handler::None, false, false, 868, 856, 600, 868, 640, 640.0 / 868 - 1},
        {"narrower screen, scaled down", 600, 450, 640, 625, 417, 13, 13, L::No, Handler::None,
         false, false, 600, 594, 425, 600, 640, 640.0 / 600 - 1},
        {"narrower, NoDownScale, design window fits", 800, 600, 1024, 600, 400, 13, 13, L::NoDownScale,
         Handler::None, true, false, 1024, 608, 434, 0, 0, 0.0},
        {"narrower, NoDownScale, design window too big: one step down", 800, 600, 1024, 1000, 700, 13, 13,
         L::NoDownScale, Handler::None, true, false, 1023, 1008, 734, 0, 0, 1024.0 / 1023 - 1},
        {"ScaleNever on a wider screen", 1024, 768, 640, 625, 417, 13, 13, L::ScaleNever, Handler::None,
         true, false, 640, 633, 451, 0, 0, 0.0},
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TScalePlan p = Plan(c);
        EXPECT_EQ(p.Cancel, c.cancel);
        // A handler is not asked in every case: both rows on the design screen carry one, yet
        // expect false, because there the target equals the design width.
        EXPECT_EQ(p.AskedOnScale, c.asked);
        EXPECT_EQ(p.FitTarget, c.fitTarget);
        EXPECT_EQ(p.WindowWidth, c.windowW);
        EXPECT_EQ(p.WindowHeight, c.windowH);
        EXPECT_EQ(p.ScaleM, c.m);
        EXPECT_EQ(p.ScaleD, c.d);
        // The correction follows the fit target, not the percentage a handler allows: with 20 per
        // cent ScaleM is 717, but the expected value is still 640 / 1024 - 1.
        EXPECT_DOUBLE_EQ(p.Correction, c.correction);
    }
}

TEST(ScalerMath, OnScaleSeesTheLimitAndMayOverrule)
{
    TScaleInput in;
    in.ScreenWidth = 1024;
    in.ScreenHeight = 768;
    in.Design.Xdevelop = 640;
    in.Design.ClientWidth = 625;
    in.Design.ClientHeight = 417;
    in.LimitScale = TScalerLimitScaling::NoUpScale;
    bool sawUpwards = false, sawCancel = false;
    // NoUpScale reaches the handler as cancel already set, so clearing it overrules the limit. The
    // percentage is left alone, and the full target 1024 results.
    const TScalePlan p = PlanScaling(in, [&](bool upwards, bool &cancel, int &) {
        sawUpwards = upwards;
        sawCancel = cancel;
        cancel = false;
    });
    EXPECT_TRUE(sawUpwards);
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(p.Cancel);
    EXPECT_EQ(p.ScaleM, 1024);
}

TEST(ScalerMath, IntegerRules)
{
    // The percentage applies to the distance from the design width, and the expected values round
    // that share away from zero: 384 at 20 per cent is 76.8 and adds 77, while 40 at 33 per cent
    // is 13.2 and takes off 14.
    struct P { int target, xdev, percent, result; };
    for (const P &c : {P{1024, 640, 100, 1024}, P{1024, 640, 20, 717}, P{1024, 640, 0, 640},
                       P{600, 640, 50, 620}, P{600, 640, 33, 626}})
        EXPECT_EQ(ApplyScalePercent(c.target, c.xdev, c.percent), c.result) << c.target << " " << c.percent;

    // Halves go to the even neighbour, so 1.5 and 2.5 both give 2. MulDiv below differs: its
    // halves go away from zero, and 7.5 gives 8.
    struct R { double value; int result; };
    for (const R &c : {R{0.5, 0}, R{1.5, 2}, R{2.5, 2}, R{-0.5, 0}, R{-1.5, -2}, R{2.4, 2}, R{-2.6, -3}, R{-15.635, -16}})
        EXPECT_EQ(Round(c.value), c.result) << c.value;

    EXPECT_EQ(MulDiv(10, 3, 4), 8);
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);
    EXPECT_EQ(MulDiv(625, 1024, 640), 1000);
    // The product 6000000000 does not fit in 32 bits, so the multiplication needs a wider type
    // before the division.
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);

    TSystemMetrics m;
    m.BorderWidth = 1; m.BorderHeight = 1; m.FixedFrameWidth = 3; m.FixedFrameHeight = 3;
    m.SizeFrameWidth = 4; m.SizeFrameHeight = 4; m.CaptionHeight = 19;
    // The expected heights are one less than the caption plus both frame edges: 19 + 2 - 1 = 20
    // for bsSingle and 19 + 8 - 1 = 26 for bsSizeable.
    EXPECT_EQ(NonClientSize(TFormBorderStyle::bsNone, m), QSize(0, 0));
    EXPECT_EQ(NonClientSize(TFormBorderStyle::bsSingle, m), QSize(2, 20));
    EXPECT_EQ(NonClientSize(TFormBorderStyle::bsDialog, m), QSize(8, 26));
    EXPECT_EQ(NonClientSize(TFormBorderStyle::bsSizeable, m), QSize(8, 26));
    EXPECT_EQ(NonClientSize(TFormBorderStyle::bsToolWindow, m), QSize(8, 26));
}

TEST(ScalerMath, GridCorrection)
{
    int columns = 0, rows = 0;
    GridCounts(QSize(300, 200), 7, 16, columns, rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 10);

    TGridScale bare;
    bare.HasHScrollBar = bare.HasVScrollBar = bare.HasIndicator = bare.HasTitles = false;
    bare.RowLines = bare.ColLines = false;
    bare.Columns = 5;
    bare.Rows = 10;
    EXPECT_EQ(GridFixedWidth(bare, 16), 20);
    EXPECT_EQ(GridFixedHeight(bare, 16), 32);

    TGridScale full;
    full.Columns = 3;
    full.Rows = 10;
    // These two fixed parts, 43 and 75, drive the rectangles below: 43 * 0.375 is 16 rounded and
    // 75 * 0.375 is 28, so 300 by 200 becomes 284 by 172.
    EXPECT_EQ(GridFixedWidth(full, 16), 43);
    EXPECT_EQ(GridFixedHeight(full, 16), 75);

    TScalerDesign design;
    design.ScrollWidth = 16;
    design.ScrollHeight = 16;
    TSystemMetrics same;
    same.VScrollWidth = 16;
    same.HScrollHeight = 16;
    TSystemMetrics wider = same;
    wider.VScrollWidth = 18;
    wider.HScrollHeight = 18;
    const QRect grid(10, 20, 300, 200);
    const double corr = -0.375;

    // The alignment decides which edge gives way: at right and bottom the corner stays, at left
    // and top it moves by the full 16 and 28, and centred by half. Scroll bars 2 pixels wider than
    // the design's give 2 pixels back. Font sizes of 0 leave the font out; a design font of 7 by
    // 16 would scale to 11.2 by 25.6, so the running 11 by 26 makes the grid 5 narrower and 2
    // higher.
    struct C { const char *name; THcorrection h; TVcorrection v; const TSystemMetrics *running; int fontW, fontH; QRect result; };
    const C cases[] = {
        {"right and bottom", CorrectAtRight, CorrectAtBottom, &same, 0, 0, QRect(10, 20, 284, 172)},
        {"left and top", CorrectAtLeft, CorrectAtTop, &same, 0, 0, QRect(26, 48, 284, 172)},
        {"centred", CorrectHCenter, CorrectVCenter, &same, 0, 0, QRect(18, 34, 284, 172)},
        {"not at all", DontHCorrect, DontVCorrect, &same, 0, 0, grid},
        {"wider scroll bars here", CorrectAtRight, CorrectAtBottom, &wider, 0, 0, QRect(10, 20, 286, 174)},
        {"font metrics differ", CorrectAtRight, CorrectAtBottom, &same, 7, 16, QRect(10, 20, 279, 174)},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        TGridScale s = full;
        s.HCorrect = c.h;
        s.VCorrect = c.v;
        TScalerDesign d = design;
        d.FormFontWidth = c.fontW;
        d.FormFontHeight = c.fontH;
        EXPECT_EQ(CorrectGridRect(grid, s, corr, d, 11, 26, *c.running), c.result);
    }

    // On the design system nothing changes.
    TScalerDesign atHome = design;
    atHome.FormFontWidth = 7;
    atHome.FormFontHeight = 16;
    EXPECT_EQ(CorrectGridRect(grid, full, 0.0, atHome, 7, 16, same), grid);
}

TEST(ScalerMath, NotebookAndRuntimeRescale)
{
    // The size is divided by 1 + correction: 8 / 0.625 = 12.8, rounded to 13.
    EXPECT_EQ(CorrectTabFontSize(8, -0.375), 13);
    EXPECT_EQ(CorrectTabFontSize(8, 0.0), 8);
    const QRect notebook(0, 10, 400, 300);
    EXPECT_EQ(CorrectNotebookRect(notebook, 13, -0.375, CorrectAtBottom), QRect(0, 10, 400, 293));
    // A negative font height counts by its magnitude. Here 13 * 1.5 * 0.375 is 7 rounded, taken
    // off the top; centring moves the top by 3, the whole part of half of 7.
    EXPECT_EQ(CorrectNotebookRect(notebook, -13, -0.375, CorrectAtTop), QRect(0, 17, 400, 293));
    EXPECT_EQ(CorrectNotebookRect(notebook, 13, -0.375, CorrectVCenter), QRect(0, 13, 400, 293));
    EXPECT_EQ(CorrectNotebookRect(notebook, 13, -0.375, DontVCorrect), notebook);

    // Only the client area is scaled: 1000 becomes 800, and 668 * 0.8 = 534 plus the frame of 34
    // gives 568.
    const TRuntimeRescale r = PlanRuntimeRescale(8, 34, 1008, 702, 808);
    EXPECT_TRUE(r.Apply);
    EXPECT_DOUBLE_EQ(r.Correction, 0.25);
    EXPECT_EQ(r.ScaleM, 800);
    EXPECT_EQ(r.ScaleD, 1000);
    EXPECT_EQ(r.NewWidth, 808);
    EXPECT_EQ(r.NewHeight, 568);
    EXPECT_FALSE(PlanRuntimeRescale(8, 34, 1008, 702, 1008).Apply);
    // An old or new width equal to the frame leaves a client width of 0, from which no ratio can
    // be formed, so nothing is applied.
    EXPECT_FALSE(PlanRuntimeRescale(8, 34, 8, 702, 500).Apply);
    EXPECT_FALSE(PlanRuntimeRescale(8, 34, 1008, 702, 8).Apply);
}

TEST(ScalerDesign, StoredValuesAndXdevelop)
{
    TScalerDesign d;
    d.FormFontWidth = 7; d.FormFontHeight = 16; d.ClientHeight = 417; d.ClientWidth = 625;
    d.Xdevelop = 640; d.Ydevelop = 480; d.ScrollWidth = 16; d.ScrollHeight = 17;
    const auto stored = d.Stored();
    QStringList names;
    for (const auto &entry : stored) names << entry.first;
    // The order of the names is part of the stored form, not just their presence.
    EXPECT_EQ(names, (QStringList{"FormFontWidth", "FormFontHeight", "ClientHeight", "ClientWidth", "Xdevelop",
                                  "Ydevelop", "ScrollWidth", "ScrollHeight"}));
    TScalerDesign back;
    back.LoadStored(stored);
    EXPECT_EQ(back.Stored(), stored);

    QWidget form;
    TScaler scaler(&form);
    scaler.SetXdevelop(800);
    // The height follows from the width at 4 to 3: 800 * 3 / 4 = 600.
    EXPECT_EQ(scaler.Ydevelop(), 600);
}

namespace {
// A form of 625 by 417 designed at 640 with a label and a grid placed by hand.
struct ScaledForm {
    QWidget form;
    QLabel *label;
    QTableView *grid;
    TScaler *scaler;

    ScaledForm()
    {
        QFont font = form.font();
        font.setPointSize(10);
        form.setFont(font);
        form.resize(625, 417);
        label = new QLabel(QStringLiteral("Kor"), &form);
        label->setGeometry(10, 10, 100, 20);
        grid = new QTableView(&form);
        grid->setGeometry(20, 50, 300, 200);
        scaler = new TScaler(&form, TFormBorderStyle::bsNone);
        // A reference, so the values land in the scaler itself; they must be set before
        // ScaleForScreen reads them.
        TScalerDesign &d = scaler->Design();
        d.Xdevelop = 640;
        d.ClientWidth = 625;
        d.ClientHeight = 417;
    }
};
} // namespace

TEST(TScaler, ScalesTheFormAndCorrectsItsGrids)
{
    ScaledForm f;
    int gridCalls = 0;
    f.scaler->OnGridScale = [&](QWidget *grid, TGridScale &scale) {
        EXPECT_EQ(grid, f.grid);
        EXPECT_GT(scale.Columns, 0);
        ++gridCalls;
    };
    bool asked = false;
    f.scaler->OnScale = [&](bool upwards, bool &cancel, int &) {
        asked = true;
        EXPECT_TRUE(upwards);
        cancel = false;
    };
    f.scaler->ScaleForScreen(QSize(1024, 768));
    EXPECT_TRUE(asked);
    // Everything is multiplied by 1.6, the font included: 10 becomes 16 and 100 becomes 160.
    EXPECT_EQ(f.label->geometry(), QRect(16, 16, 160, 32));
    EXPECT_EQ(f.form.font().pointSize(), 16);
    EXPECT_EQ(f.form.size(), QSize(1000, 668));
    EXPECT_EQ(f.grid->pos(), QPoint(32, 80));
    EXPECT_EQ(gridCalls, 1);
    EXPECT_EQ(f.scaler->TargetWidth(), 1024);
}

TEST(TScaler, CancelledScalingStillCorrectsGrids)
{
    ScaledForm f;
    int gridCalls = 0;
    f.scaler->OnGridScale = [&](QWidget *, TGridScale &) { ++gridCalls; };
    f.scaler->OnScale = ScalerSettingsHandler({false, 100});
    f.scaler->ScaleForScreen(QSize(1024, 768));
    EXPECT_EQ(f.label->geometry(), QRect(10, 10, 100, 20));
    EXPECT_EQ(f.form.font().pointSize(), 10);
    EXPECT_EQ(f.form.size(), QSize(625, 417));
    // Cancelling stops the scaling of form, label and font, but the grid handler still gets its
    // one call.
    EXPECT_EQ(gridCalls, 1);
}

TEST(TScaler, NotebookTabFontUndoesTheScale)
{
    ScaledForm f;
    auto *tabs = new QTabWidget(&f.form);
    tabs->addTab(new QWidget, QStringLiteral("Ett"));
    QFont tabFont = tabs->tabBar()->font();
    // A size set on the tab bar itself is no longer inherited from the form, so scaling the form's
    // font leaves it at 13.
    tabFont.setPixelSize(13);
    tabs->tabBar()->setFont(tabFont);
    tabs->setGeometry(300, 260, 300, 150);
    f.scaler->ScaleForScreen(QSize(1024, 768));
    // The tab font does not grow with the form; the correction brings it to 13 / 0.625,
    // and the notebook, scaled to 480 by 240, loses round(21 * 1.5 * -0.375) pixels.
    EXPECT_EQ(tabs->tabBar()->font().pixelSize(), 21);
    EXPECT_EQ(tabs->geometry(), QRect(480, 416, 480, 228));
}

TEST(TScaler, RescalesWhenTheUserChangesTheWidth)
{
    ScaledForm f;
    f.scaler->ScaleRuntime = true;
    f.scaler->ScaleForScreen(QSize(640, 480));  // the design screen: nothing to scale
    EXPECT_EQ(f.label->geometry(), QRect(10, 10, 100, 20));
    // Qt holds back resize events for a hidden widget, so the form must be visible for the new
    // width to be noticed at once.
    f.form.show();
    f.form.resize(500, 417);
    // Only the width counts: 500 / 625 = 0.8, and the height passed as 417 is replaced by 417 *
    // 0.8, rounded to 334.
    EXPECT_EQ(f.form.size(), QSize(500, 334));
    EXPECT_EQ(f.label->geometry(), QRect(8, 8, 80, 16));
    EXPECT_EQ(f.form.font().pointSize(), 8);
}
