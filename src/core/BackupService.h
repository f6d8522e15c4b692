#pragma once
// Hand-over of a backup run's files to the backup service, an outside program: the copies
// go into the service's local folder (emptied first, so it holds only the latest run) and
// the file tavo.config in the service folder lists them:
//
//   <Configuration>
//     <BackupServiceSet>
//       <FileSet>
//         <PathFileName>full name of a copy</PathFileName>   (one line per copy)
//       </FileSet>
//     </BackupServiceSet>
//   </Configuration>
//
// Single-byte text (Windows-1252), every line ending in CR LF, no XML declaration, the
// names written as they are: this is the format the service reads.
#include <QString>
#include <QStringList>

class TBackupServiceHandler {
public:
    // Full names of the files to hand over.
    QStringList Files;
    // The local folder that receives the copies.
    QString TargetFolder;
    // Full name of tavo.config.
    QString ConfigFileName;

    // Deletes every file in the target folder when it exists. False on an error.
    bool ClearTargetFolder();
    // Empties the target folder, copies every file of Files into it (keeping the file
    // date; a file that cannot be copied is passed over without a line) and writes
    // tavo.config with a line per copy. False, with nothing copied or written, when the
    // folder of the configuration file does not exist, or when the file cannot be written.
    bool WriteConfiguration();

    // The lines of tavo.config for the given copies.
    static QStringList ConfigurationLines(const QStringList &copies);
};
