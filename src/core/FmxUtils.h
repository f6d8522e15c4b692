#pragma once
// File helpers: copying with the source's date, deleting, listing and pruning the files
// that match a mask. A mask follows the Windows rules the suite's file names were made
// for: '*' and '?' wildcards, letter case ignored, "*.*" matching every name and "name.*"
// also matching "name" without an extension.
#include <QString>
#include <QStringList>

// Windows file attribute bits as far as this platform has them: read-only (not writable
// by us), hidden (a name beginning with '.'), folder.
enum FileAttribute : int { faReadOnly = 0x01, faHidden = 0x02, faDirectory = 0x10 };

// Copies source to target (a file, or an existing folder that receives a file of the
// source's name). The target keeps the source's modification time unless keepNewDate.
// The target is replaced in one step, so a failed copy leaves an earlier target as it
// was. Throws TavoError "Kan inte öppna filen <source>", "Kan inte skapa filen <target>"
// or "Kan inte skriva till filen <target>".
void CopyFileKeepDate(const QString &source, const QString &target, bool keepNewDate);
// Deletes every file in the folder that matches the mask; what cannot be deleted (a
// folder, a file we may not remove) is passed over.
void DeleteFiles(const QString &folder, const QString &mask);
// True when the file exists and has at least one of the attribute bits.
bool FileHasAttr(const QString &fileName, int attributes);
// Appends folder + '/' + name of every matching file (folders left out) in name order,
// letter case ignored, so that date-stamped names come oldest first.
void ListFiles(const QString &folder, const QString &mask, QStringList &list);
// Keeps the last `keep` matching files of ListFiles and deletes the ones before them;
// a file that cannot be deleted is passed over. Always true.
bool PruneFiles(const QString &folder, const QString &mask, int keep);
