#pragma once
// Test helpers for the backup and restore commands: file and folder dialog answerers and the
// check of what a backup's save dialog offered. Header-only, so every test program can use it.
#include "HostServices.h"
#include "SysHelpers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QList>
#include <QStringList>

// Answers every file dialog with one file (blank: Cancel) and keeps what was asked.
class FileDialogAnswers {
public:
    explicit FileDialogAnswers(QString file)
        : m_previous(Host::SetFileDialogHandler([this, file](const Host::FileDialogRequest &r) {
              requests << r;
              return Host::FileDialogAnswer{file, 0};
          }))
    {
    }
    ~FileDialogAnswers() { Host::SetFileDialogHandler(m_previous); }
    FileDialogAnswers(const FileDialogAnswers &) = delete;
    FileDialogAnswers &operator=(const FileDialogAnswers &) = delete;
    QList<Host::FileDialogRequest> requests;

private:
    Host::FileDialogHandler m_previous;
};

// Answers the folder browser with one folder while it lives and keeps what it was asked.
class FolderBrowseAnswer {
public:
    explicit FolderBrowseAnswer(QString folder)
        : m_previous(SetBrowseForFolderHandler([this, folder](QWidget *, const QString &t, const QString &start, bool allowNew) {
              title = t;
              startFolder = start;
              newFolderButton = allowNew;
              return folder;
          }))
    {
    }
    ~FolderBrowseAnswer() { SetBrowseForFolderHandler(m_previous); }
    FolderBrowseAnswer(const FolderBrowseAnswer &) = delete;
    FolderBrowseAnswer &operator=(const FolderBrowseAnswer &) = delete;
    QString title, startFolder;
    bool newFolderButton = true;

private:
    BrowseForFolderHandler m_previous;
};

// A backup's save dialog: its title, its own filter before the one of all backups, and a
// proposed name in the backup folder that starts with the given prefix.
inline void ExpectBackupSaveRequest(const Host::FileDialogRequest &r, const QString &backupFolder,
                                    const QString &title, const QString &filter, const QString &prefix)
{
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, title);
    EXPECT_EQ(r.filters, (QStringList{filter, QStringLiteral("Alla säkerhetskopior (*.bak)")}));
    EXPECT_TRUE(r.fileName.startsWith(QDir(backupFolder).filePath(prefix))) << r.fileName.toStdString();
}
