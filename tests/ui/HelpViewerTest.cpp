// The help viewer: which requests it understands, what it passes to the help window and
// which page a context, keyword or topic opens.
#include "LumoHtmlHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {
// Puts a help file in place for one test and restores the former one at the end. The viewer is
// shared between the tests, so it is also shut down to keep an open page from reaching the next
// test.
struct HelpFileGuard {
    // The member initializer reads the old name before the body replaces it; the other way round
    // the guard would restore its own file.
    explicit HelpFileGuard(const QString &f) : old(Help::HelpFile()) { Help::SetHelpFile(f); }
    ~HelpFileGuard()
    {
        Help::SetHelpFile(old);
        Help::Viewer().SoftShutDown();
    }
    QString old;
};
} // namespace

TEST(HelpViewer, ContextOpensItsPageOrTheContents)
{
    HelpFileGuard guard(QStringLiteral("dravell.chm"));
    TLumoHtmlHelpViewer &v = Help::Viewer();
    Help::Context(151);
    EXPECT_TRUE(v.shownPage().endsWith(QStringLiteral("help/dravell/kontext-151.htm"))) << v.shownPage().toStdString();
    EXPECT_EQ(v.browser()->windowTitle(), QStringLiteral("Förhandsgranska"));
    EXPECT_EQ(v.lastCall.command, int(HH_HELP_CONTEXT));
    // No page exists for this number, so the contents page opens instead.
    Help::Context(4711);
    EXPECT_TRUE(v.shownPage().endsWith(QStringLiteral("help/dravell/index.htm")));
    Help::SetHelpFile(QStringLiteral("ferbo.chm"));
    Help::Context(270);
    EXPECT_TRUE(v.shownPage().endsWith(QStringLiteral("help/ferbo/kontext-270.htm")));
    v.SoftShutDown();
    EXPECT_TRUE(v.shownPage().isEmpty());
    // Shutting down is itself passed on as a call, and the shown page becomes empty.
    EXPECT_EQ(v.lastCall.command, int(HH_CLOSE_ALL));
}

TEST(HelpViewer, KeywordTopicAndContents)
{
    HelpFileGuard guard(QStringLiteral("dravell.chm"));
    TLumoHtmlHelpViewer &v = Help::Viewer();
    // The viewer passes the keyword on unchanged and finds the page for it, here 265.
    Help::Keyword(QStringLiteral("beläggningsplan"));
    EXPECT_EQ(v.lastCall.command, int(HH_DISPLAY_INDEX));
    EXPECT_EQ(v.lastCall.data, QStringLiteral("beläggningsplan"));
    EXPECT_TRUE(v.shownPage().endsWith(QStringLiteral("kontext-265.htm")));
    // A help string made by GetHelpStrings opens the index at its keyword, trimmed.
    v.ShowHelp(v.GetHelpStrings(QStringLiteral("  kokalender ")).first());
    EXPECT_EQ(v.lastCall.data, QStringLiteral("kokalender"));
    EXPECT_TRUE(v.shownPage().endsWith(QStringLiteral("kontext-67.htm")));
    Help::Topic(QStringLiteral("kontext-35"));
    EXPECT_TRUE(v.shownPage().endsWith(QStringLiteral("kontext-35.htm")));
    Help::Contents();
    EXPECT_EQ(v.lastCall.command, int(HH_DISPLAY_TOC));
    EXPECT_TRUE(v.shownPage().endsWith(QStringLiteral("index.htm")));
}

TEST(HelpViewer, TopicExtensionsChmFilesAndKeywordSelection)
{
    HelpFileGuard guard(QStringLiteral("dravell.chm"));
    TLumoHtmlHelpViewer &v = Help::Viewer();
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dravell.chm"));
    EXPECT_EQ(v.GetHelpFile(), file); // no folder: the program's folder
    struct Topic { const char *given, *passed; };
    // A name ending in .htm or .html, in capitals or not, is kept. Other names get .htm added,
    // even after another extension: "sida.txt" becomes "sida.txt.htm".
    for (const Topic &t : {Topic{"sida", "sida.htm"}, Topic{"sida.txt", "sida.txt.htm"}, Topic{"sida.html", "sida.html"},
                           Topic{"sida.HTM", "sida.HTM"}}) {
        v.DisplayTopic(QString::fromLatin1(t.given));
        EXPECT_EQ(v.lastCall.file, file + QStringLiteral("::/") + QString::fromLatin1(t.passed)) << t.given;
        EXPECT_EQ(v.lastCall.command, int(HH_DISPLAY_TOPIC));
    }
    EXPECT_TRUE(TLumoHtmlHelpViewer::IsChmFile(QStringLiteral("X.CHM")));
    EXPECT_FALSE(TLumoHtmlHelpViewer::IsChmFile(QStringLiteral("x.chm.bak")));
    // The dot is part of the test, so the bare word "chm" is not a chm file.
    EXPECT_FALSE(TLumoHtmlHelpViewer::IsChmFile(QStringLiteral("chm")));
    EXPECT_EQ(v.GetHelpStrings(QStringLiteral("ko")), QStringList{QStringLiteral("LumoHtmlHelp: ko")});
    // The answer is the index of the entry that carries the viewer's own name, here 0. When no
    // entry does, the next check falls back to 0 as well, and the third finds it at index 2.
    EXPECT_EQ(v.SelectKeyword({QStringLiteral("LumoHtmlHelp: a"), QStringLiteral("X: b")}), 0);
    EXPECT_EQ(v.SelectKeyword({QStringLiteral("X: a"), QStringLiteral("Y")}), 0);
    EXPECT_EQ(v.SelectKeyword({QStringLiteral("X: a"), QStringLiteral("Y"), QStringLiteral("LumoHtmlHelp")}), 2);
    EXPECT_EQ(v.TableOfContents({QStringLiteral("A"), QStringLiteral("LumoHtmlHelp")}), 1);
    // Unlike SelectKeyword, this one answers -1 when the viewer's name is not in the list.
    EXPECT_EQ(v.TableOfContents({QStringLiteral("A")}), -1);
    EXPECT_TRUE(v.UnderstandsContext(1, QStringLiteral("a.chm")));
    EXPECT_FALSE(v.UnderstandsContext(1, QStringLiteral("a.hlp")));

    // A help file that is not a chm file is understood by nobody and shows nothing.
    Help::SetHelpFile(QStringLiteral("dravell.hlp"));
    // A fresh record has the command -1. It is still -1 after the two calls below, which shows
    // that neither reached the help window.
    v.lastCall = {};
    EXPECT_EQ(v.UnderstandsKeyword(QStringLiteral("ko")), 0);
    Help::Context(151);
    Help::Topic(QStringLiteral("x"));
    EXPECT_EQ(v.lastCall.command, -1);
}
