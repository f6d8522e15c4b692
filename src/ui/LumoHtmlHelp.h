#pragma once
// Help of the programs: every help request (F1, the "&Hjälp" buttons, help menus) goes
// through Help:: to the one viewer of the program, which shows the program's HTML help
// pages in a help window. The program names its help file ("dravell.chm"); the pages of
// that help file are the folder help/<name>/ next to the program (or in the source tree
// while developing): index.htm is the contents page, kontext-<n>.htm the page of help
// context n. A context without a page opens the contents page.
#include <QString>
#include <QStringList>

class QTextBrowser;
class QWidget;

// Commands of the help window, numbered as the HTML Help interface numbers them.
enum HtmlHelpCommand {
    HH_DISPLAY_TOPIC = 0,
    HH_DISPLAY_TOC = 1,
    HH_DISPLAY_INDEX = 2,
    HH_HELP_CONTEXT = 15,
    HH_CLOSE_ALL = 18,
    HH_GET_LAST_ERROR = 20,
};

class TLumoHtmlHelpViewer {
public:
    TLumoHtmlHelpViewer();

    QString GetViewerName() const { return QStringLiteral("LumoHtmlHelp"); }
    int UnderstandsKeyword(const QString &keyword) const;
    QStringList GetHelpStrings(const QString &keyword) const;
    bool CanShowTableOfContents() const { return true; }
    void ShowTableOfContents();
    void ShowHelp(const QString &helpString);
    void NotifyID(int id) { m_viewerId = id; }
    int viewerId() const { return m_viewerId; }
    void SoftShutDown();
    void ShutDown();

    bool UnderstandsTopic(const QString &topic) const;
    void DisplayTopic(const QString &topic);
    bool UnderstandsContext(int context, const QString &helpFileName) const;
    void DisplayHelpByContext(int context, const QString &helpFileName);

    int SelectKeyword(const QStringList &keywords) const;
    int TableOfContents(const QStringList &contents) const;

    // The help file: the application's help file; without a folder, in the program's folder.
    QString GetHelpFile() const;
    static bool IsChmFile(const QString &fileName);

    // Runs a command of the help window (what HTML Help would do with it).
    void CallHtmlHelp(const QString &file, int command, const QString &data);

    // The last command passed to the help window (file, command, data).
    struct Call { QString file; int command = -1; QString data; };
    Call lastCall;

    // The page the help window shows now (empty when it is closed).
    QString shownPage() const;
    QTextBrowser *browser() const;

private:
    int m_viewerId = 0;
};

namespace Help {
// The program's help file, set once by each program ("dravell.chm").
void SetHelpFile(const QString &fileName);
QString HelpFile();
// The folder that holds the pages of a help file.
QString PagesFolder(const QString &helpFile);

TLumoHtmlHelpViewer &Viewer();
void Context(int context);
void Keyword(const QString &keyword);
void Topic(const QString &topic);
void Contents();
// F1 in the window (or any of its controls) asks for the window's help context: the
// context of the nearest part of the window, from the focused control outwards, that was
// bound. One mechanism serves every window, so a window inside another (a work-area
// child) answers for itself, and the window around it for the rest. A menu item that
// shows F1 ("&Innehåll") keeps it as its shortcut only inside its menu (Qt::WidgetShortcut).
void BindF1(QWidget *window, int context);
// The help context F1 gives at the widget; 0 when no part up to its window was bound.
int ContextAt(const QWidget *widget);
} // namespace Help
