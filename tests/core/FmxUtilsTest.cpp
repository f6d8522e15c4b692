// File helpers: copying with the source's date, listing and pruning by mask, deleting.
#include "Errors.h"
#include "FmxUtils.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Returns nothing because the ASSERT macros need a void function; a failure ends only this helper,
// not the calling test. ReadWrite opens the file without emptying it, and the file must be open
// for its time to be set.
void setModified(const QString &file, const QDateTime &when)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Hidden files are included, so a name beginning with a dot counts as well. Folders are left out.
QStringList names(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

TEST(FmxUtils, CopyFileKeepDateIntoAFolder)
{
    QTemporaryDir dir;
    // A date years back cannot be mistaken for the time of copying.
    const QDateTime old(QDate(2001, 5, 17), QTime(10, 30, 0));
    // An empty file, exactly 8192 bytes, and a size that is no multiple of it: 20000 is 2 * 8192 +
    // 3616.
    for (int size : {0, 8192, 20000}) {
        QByteArray content(size, Qt::Uninitialized);
        // Random bytes include zeros and line ends, so a copy that treats the content as text
        // would show.
        for (char &c : content) c = char(QRandomGenerator::global()->bounded(256));
        const QString source = TestSupport::writeFile(dir.filePath(QStringLiteral("src/b86.dat")), content);
        setModified(source, old);
        const QString target = dir.filePath(QStringLiteral("target%1").arg(size));
        QDir().mkpath(target);

        // The target is an existing folder, so the copy keeps the name of the source. That is why
        // the folder is made first.
        CopyFileKeepDate(source, target, false);
        const QString copied = target + QStringLiteral("/b86.dat");
        EXPECT_EQ(TestSupport::readFile(copied), content) << size;
        EXPECT_EQ(QFileInfo(copied).lastModified(), old) << size;
    }

    const QString source = dir.filePath(QStringLiteral("src/b86.dat"));
    const QString named = dir.filePath(QStringLiteral("new name.dat"));
    TestSupport::writeFile(named, "earlier content");
    // Here the target is a file name: the earlier content is replaced, and with true as the last
    // argument the copy gets the current time and not the date from 2001. The check allows a
    // minute for a slow run.
    CopyFileKeepDate(source, named, true);
    EXPECT_EQ(TestSupport::readFile(named), TestSupport::readFile(source));
    EXPECT_GT(QFileInfo(named).lastModified(), QDateTime::currentDateTime().addSecs(-60));
}

TEST(FmxUtils, CopyFileKeepDateErrors)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("saknas.dat"));
    try {
        CopyFileKeepDate(missing, dir.path(), false);
        FAIL() << "no error for a missing source";
    } catch (const TavoError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Kan inte öppna filen ") + missing);
    }
    const QString source = TestSupport::writeFile(dir.filePath(QStringLiteral("a.dat")), "abc");
    // The folder in this path does not exist, and copying does not create it; the message names
    // the full target path.
    const QString badTarget = dir.filePath(QStringLiteral("ingen mapp/a.dat"));
    try {
        CopyFileKeepDate(source, badTarget, false);
        FAIL() << "no error for a target that cannot be made";
    } catch (const TavoError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Kan inte skapa filen ") + badTarget);
    }
}

TEST(FmxUtils, PruneFilesKeepsTheNewestGenerations)
{
    QTemporaryDir dir;
    QStringList generations;
    // The names differ only in the two-digit day, so sorting by name is sorting by age. The files
    // are all written within moments of each other, so their own times could not tell the
    // generations apart. Day 32 is harmless, as it is only part of a name.
    for (int i = 0; i < 32; ++i)
        generations << QStringLiteral("SE123456 200401%1 120000.bak").arg(i + 1, 2, 10, QLatin1Char('0'));
    // Written in shuffled order: the listing, not the creation order, decides.
    QStringList shuffled = generations;
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    for (const QString &name : shuffled) TestSupport::writeFile(dir.filePath(name), "x");
    TestSupport::writeFile(dir.filePath(QStringLiteral("SE999999 20040101 120000.bak")), "other herd");
    TestSupport::writeFile(dir.filePath(QStringLiteral("SE123456.txt")), "not a backup");

    // Written in capitals while the files end in .bak: the mask has to match without regard to
    // case.
    const QString mask = QStringLiteral("SE123456*.BAK");
    // There are exactly 32 matches and 32 may stay, so nothing is removed: 32 generations and the
    // two other files make 34.
    EXPECT_TRUE(PruneFiles(dir.path(), mask, 32));
    EXPECT_EQ(names(dir.path()).size(), 34);

    // Two matches are too many, and the two lowest names go, days 01 and 02. The other herd's file
    // and the text file neither count nor disappear.
    EXPECT_TRUE(PruneFiles(dir.path(), mask, 30));
    const QStringList left = names(dir.path());
    EXPECT_EQ(left.size(), 32);
    EXPECT_FALSE(left.contains(generations.at(0)));
    EXPECT_FALSE(left.contains(generations.at(1)));
    EXPECT_TRUE(left.contains(generations.at(2)));
    EXPECT_TRUE(left.contains(QStringLiteral("SE999999 20040101 120000.bak")));
    EXPECT_TRUE(left.contains(QStringLiteral("SE123456.txt")));

    // A second call finds nothing to remove and still reports success.
    EXPECT_TRUE(PruneFiles(dir.path(), mask, 30));
    EXPECT_EQ(names(dir.path()).size(), 32);
}

TEST(FmxUtils, ListDeleteAndAttributes)
{
    QTemporaryDir dir;
    for (const char *name : {"b.txt", "A.TXT", "c", ".dold", "d.dat"})
        TestSupport::writeFile(dir.filePath(QString::fromLatin1(name)), "x");
    QDir(dir.path()).mkdir(QStringLiteral("under.txt"));

    QStringList list{QStringLiteral("kvar")};
    // Found files are added after what the list already holds. The mask ignores case, the paths
    // are sorted, and the folder under.txt is left out although its name matches.
    ListFiles(dir.path(), QStringLiteral("*.txt"), list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("kvar"), dir.path() + QStringLiteral("/A.TXT"),
                                 dir.path() + QStringLiteral("/b.txt")}));

    list.clear();
    // A slash at the end of the folder must not be doubled in the paths, and "c.*" also finds a
    // name without any dot.
    ListFiles(dir.path() + QLatin1Char('/'), QStringLiteral("c.*"), list);
    EXPECT_EQ(list, QStringList{dir.path() + QStringLiteral("/c")});

    EXPECT_TRUE(FileHasAttr(dir.filePath(QStringLiteral("under.txt")), faDirectory));
    EXPECT_FALSE(FileHasAttr(dir.filePath(QStringLiteral("b.txt")), faDirectory));
    // One of the asked attributes is enough: .dold is hidden but no folder.
    EXPECT_TRUE(FileHasAttr(dir.filePath(QStringLiteral(".dold")), faHidden | faDirectory));
    // A missing file has no attributes, whichever are asked for.
    EXPECT_FALSE(FileHasAttr(dir.filePath(QStringLiteral("saknas")), 0xFF));

    // "*.*" takes every file, also "c" without a dot and the hidden one, but the folder stays.
    DeleteFiles(dir.path(), QStringLiteral("*.*"));
    EXPECT_TRUE(names(dir.path()).isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("under.txt"))).isDir());
}
