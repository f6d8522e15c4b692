/*
 * Answers help requests with local HTML pages in a single text browser window. The .chm name given
 * to SetHelpFile is not opened; it leads to a folder of pages, and CallHtmlHelp turns each display
 * command into one of them, with index.htm as fallback. The functions in Help ask the shared
 * viewer whether it can answer before it displays anything. The name must be set before a request,
 * because an empty one does not count as a .chm file and nothing is shown. BindF1 connects the F1
 * key to the same path.
 */
#include "LumoHtmlHelp.h"
#include "SourceTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QTextBrowser>
#include <QRegularExpression>

namespace {
QString &helpFileSlot()
{
    static QString file;
    return file;
}

// The window deletes itself when it is closed. The QPointer then becomes null, so helpWindow
// creates a new one and no one uses the deleted object.
QPointer<QTextBrowser> &windowSlot()
{
    static QPointer<QTextBrowser> w;
    return w;
}

QTextBrowser *helpWindow()
{
    QPointer<QTextBrowser> &w = windowSlot();
    if (!w) {
        w = new QTextBrowser;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setOpenLinks(true);
        w->resize(640, 520);
    }
    return w;
}

void showPage(const QString &path, const QString &title)
{
    QTextBrowser *w = helpWindow();
    // With the page's own folder as search path, images and links given relative to it are found.
    w->setSearchPaths({QFileInfo(path).absolutePath()});
    w->setSource(QUrl::fromLocalFile(path));
    w->setWindowTitle(title);
    w->show();
    w->raise();
}

QString pageTitle(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QString html = QString::fromUtf8(f.readAll());
    // The lazy group stops at the first closing tag, and the dot option lets a title run over
    // several lines.
    const auto m = QRegularExpression(QStringLiteral("<title>(.*?)</title>"),
                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
                       .match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString keywordsOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QString html = QString::fromUtf8(f.readAll());
    // Matches only when name stands directly before content and both use double quotes; the pages
    // must keep to this form to be found by keyword.
    const auto m = QRegularExpression(QStringLiteral("<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""),
                                      QRegularExpression::CaseInsensitiveOption)
                       .match(html);
    return m.hasMatch() ? m.captured(1) : QString();
}
} // namespace

TLumoHtmlHelpViewer::TLumoHtmlHelpViewer() = default;

// Judges the name alone: HELP.CHM passes whether or not the file exists.
bool TLumoHtmlHelpViewer::IsChmFile(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    return fileName.mid(dot).compare(QLatin1String(".chm"), Qt::CaseInsensitive) == 0;
}

QString TLumoHtmlHelpViewer::GetHelpFile() const
{
    QString file = Help::HelpFile();
    // A bare name such as dravell.chm is looked up in the program's folder, so the current
    // directory plays no part. The path of ./dravell.chm is also ".", and the slash test is what
    // leaves such a name as given.
    if (!file.isEmpty() && QFileInfo(file).path() == QLatin1String(".") && !file.contains(QLatin1Char('/')) &&
        !file.contains(QLatin1Char('\\')))
        file = QDir(QCoreApplication::applicationDirPath()).filePath(file);
    return file;
}

int TLumoHtmlHelpViewer::UnderstandsKeyword(const QString &) const { return IsChmFile(GetHelpFile()) ? 1 : 0; }

QStringList TLumoHtmlHelpViewer::GetHelpStrings(const QString &keyword) const
{
    return {QStringLiteral("%1: %2").arg(GetViewerName(), keyword)};
}

void TLumoHtmlHelpViewer::ShowTableOfContents()
{
    const QString file = GetHelpFile();
    if (IsChmFile(file)) CallHtmlHelp(file, HH_DISPLAY_TOC, QString());
}

void TLumoHtmlHelpViewer::ShowHelp(const QString &helpString)
{
    const QString file = GetHelpFile();
    if (!IsChmFile(file)) return;
    const int colon = helpString.indexOf(QLatin1Char(':'));
    // Takes what follows the first colon, undoing the form built by GetHelpStrings. Without a
    // colon the index is -1, so mid(0) keeps the whole text.
    CallHtmlHelp(file, HH_DISPLAY_INDEX, helpString.mid(colon + 1).trimmed());
}

void TLumoHtmlHelpViewer::SoftShutDown() { CallHtmlHelp(QString(), HH_CLOSE_ALL, QString()); }

void TLumoHtmlHelpViewer::ShutDown() { SoftShutDown(); }

bool TLumoHtmlHelpViewer::UnderstandsTopic(const QString &) const { return IsChmFile(GetHelpFile()); }

void TLumoHtmlHelpViewer::DisplayTopic(const QString &topic)
{
    const QString file = GetHelpFile();
    if (!IsChmFile(file)) return;
    QString t = topic;
    const int dot = t.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? t.mid(dot).toLower() : QString();
    // The topic djur becomes djur.htm, while djur.html stays. Any other ending also gets .htm, so
    // del1.2 becomes del1.2.htm.
    if (ext != QLatin1String(".htm") && ext != QLatin1String(".html")) t += QStringLiteral(".htm");
    CallHtmlHelp(file + QStringLiteral("::/") + t, HH_DISPLAY_TOPIC, QString());
}

bool TLumoHtmlHelpViewer::UnderstandsContext(int, const QString &helpFileName) const
{
    return IsChmFile(helpFileName);
}

void TLumoHtmlHelpViewer::DisplayHelpByContext(int context, const QString &)
{
    const QString file = GetHelpFile();
    if (IsChmFile(file)) CallHtmlHelp(file, HH_HELP_CONTEXT, QString::number(context));
}

// Without a line for this viewer the result is 0, the first line. For an empty list that is no
// valid index; Help::Keyword reads it with value(), which then gives an empty text.
int TLumoHtmlHelpViewer::SelectKeyword(const QStringList &keywords) const
{
    for (int i = 0; i < keywords.size(); ++i) {
        const QString &line = keywords.at(i);
        const int colon = line.indexOf(QLatin1Char(':'));
        if ((colon < 0 ? line : line.left(colon)) == GetViewerName()) return i;
    }
    return 0;
}

int TLumoHtmlHelpViewer::TableOfContents(const QStringList &contents) const
{
    return int(contents.indexOf(GetViewerName()));
}

void TLumoHtmlHelpViewer::CallHtmlHelp(const QString &file, int command, const QString &data)
{
    if (command == HH_GET_LAST_ERROR) return;
    // Recorded before any page is looked up, so lastCall shows the request even when there is no
    // page to display.
    lastCall = {file, command, data};
    if (command == HH_CLOSE_ALL) {
        if (QTextBrowser *w = windowSlot()) w->close();
        return;
    }
    QString helpFile = file, topic;
    const int sep = file.indexOf(QStringLiteral("::/"));
    if (sep >= 0) {
        // From dravell.chm::/djur.htm this takes dravell.chm and djur.htm; the 3 skips the
        // separator.
        helpFile = file.left(sep);
        topic = file.mid(sep + 3);
    }
    const QDir pages(Help::PagesFolder(helpFile));
    const QString contents = pages.filePath(QStringLiteral("index.htm"));
    QString page = contents;
    switch (command) {
    case HH_DISPLAY_TOPIC:
        // A topic with ".." could lead out of the pages folder. Such a topic, like one without a
        // file, leaves the contents page in place.
        if (!topic.isEmpty() && !topic.contains(QLatin1String("..")) && QFileInfo::exists(pages.filePath(topic)))
            page = pages.filePath(topic);
        break;
    case HH_HELP_CONTEXT: {
        const QString p = pages.filePath(QStringLiteral("kontext-%1.htm").arg(data.toInt()));
        if (QFileInfo::exists(p)) page = p;
        break;
    }
    case HH_DISPLAY_INDEX: {
        // The index at the keyword: the first page (by name) whose keywords hold it.
        const QStringList files = pages.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
        for (const QString &f : files) {
            const QStringList words = keywordsOf(pages.filePath(f)).split(QLatin1Char(','), Qt::SkipEmptyParts);
            bool hit = false;
            // Whole keywords are compared: "kalv" finds " Kalv " but not "kalvning".
            for (const QString &w : words) hit = hit || w.trimmed().compare(data, Qt::CaseInsensitive) == 0;
            if (hit) { page = pages.filePath(f); break; }
        }
        break;
    }
    default: break;
    }
    if (!QFileInfo::exists(page)) return; // no help pages installed: nothing to show
    const QString title = pageTitle(page);
    showPage(page, title.isEmpty() ? QStringLiteral("Hjälp") : title);
}

QString TLumoHtmlHelpViewer::shownPage() const
{
    QTextBrowser *w = windowSlot();
    return w && w->isVisible() ? w->source().toLocalFile() : QString();
}

QTextBrowser *TLumoHtmlHelpViewer::browser() const { return windowSlot(); }

namespace Help {

void SetHelpFile(const QString &fileName) { helpFileSlot() = fileName; }
QString HelpFile() { return helpFileSlot(); }

// Tries help/name beside the help file, then beside the program, then in the source tree. The name
// is lower-cased, so Dravell.chm needs a folder called dravell where file names are
// case-sensitive. The last path is returned untested; CallHtmlHelp checks the page itself.
QString PagesFolder(const QString &helpFile)
{
    const QFileInfo fi(helpFile);
    const QString name = fi.completeBaseName().toLower();
    const QString beside = QDir(fi.absolutePath()).filePath(QStringLiteral("help/") + name);
    if (QFileInfo::exists(beside)) return beside;
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/") + name);
    if (QFileInfo::exists(program)) return program;
    return SourceTreePath(QStringLiteral("help/") + name);
}

TLumoHtmlHelpViewer &Viewer()
{
    static TLumoHtmlHelpViewer viewer;
    return viewer;
}

void Context(int context)
{
    TLumoHtmlHelpViewer &v = Viewer();
    const QString file = v.GetHelpFile();
    if (v.UnderstandsContext(context, file)) v.DisplayHelpByContext(context, file);
}

void Keyword(const QString &keyword)
{
    TLumoHtmlHelpViewer &v = Viewer();
    if (!v.UnderstandsKeyword(keyword)) return;
    const QStringList strings = v.GetHelpStrings(keyword);
    v.ShowHelp(strings.value(v.SelectKeyword(strings)));
}

void Topic(const QString &topic)
{
    TLumoHtmlHelpViewer &v = Viewer();
    if (v.UnderstandsTopic(topic)) v.DisplayTopic(topic);
}

void Contents() { Viewer().ShowTableOfContents(); }

namespace {

constexpr const char *ContextProperty = "helpContext";

// F1 is one key for the whole program, not a shortcut per window: a window inside another
// (a work-area child in a main window) would otherwise bind the same key twice in one
// top-level window, and Qt fires neither of two ambiguous shortcuts. The key goes to the
// focused control; the nearest window part with a help context answers it.
class F1Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees the events of all its objects, so the widget test must
        // come before the cast below.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        const int context = ContextAt(static_cast<QWidget *>(watched));
        // Without a context the key is not consumed and goes on to the widget.
        if (context <= 0) return false;
        Context(context);
        return true;
    }
};

} // namespace

int ContextAt(const QWidget *widget)
{
    // A property that is not set reads as 0, and the search moves to the parent. It ends at the
    // first window, so a dialog without a context does not answer with that of its owner.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const int context = w->property(ContextProperty).toInt();
        if (context > 0) return context;
        if (w->isWindow()) break;
    }
    return 0;
}

// Each window gets its own number, but the filter is installed once for all of them. It belongs to
// qApp, so the QPointer becomes null with the application, and a later one gets a new filter.
void BindF1(QWidget *window, int context)
{
    window->setProperty(ContextProperty, context);
    static QPointer<F1Filter> filter;
    if (!filter && qApp) {
        filter = new F1Filter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace Help
