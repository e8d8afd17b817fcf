/*
 * Clears at start what killed operations left behind. It first recurses through the per-user and
 * shared data folders removing atomic-write temporaries. It then removes restore leftovers from
 * the per-user "System" folder. Last, if a backup record exists, it removes the backup leftovers
 * beside the file the record names and deletes the record. A failed removal is ignored, so
 * start-up goes on.
 */
#include "StartCleanUp.h"

#include "platform/DatabaseCopy.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"

#include <QDirIterator>

namespace {

// Links are not followed: a folder linked into ours is not the program's own.
void removeAtomicWriteLeftOvers(const QString& root)
{
    // Hidden and System are included so temporaries with hidden or system attributes are found
    // too; Subdirectories makes the walk recursive.
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        // One that cannot be removed is tried again at the next start.
        if (FileSystem::IsAtomicWriteLeftOver(files.fileName()))
            std::ignore = FileSystem::RemoveFile(files.filePath());
    }
}

}  // namespace

void RemoveLeftOvers()
{
    const QString user = KnownFolders::UserDataFolder();
    removeAtomicWriteLeftOvers(user);
    removeAtomicWriteLeftOvers(KnownFolders::SharedDataFolder());
    const QString system = user + QStringLiteral("/System");
    for (const QString& name : FileSystem::FileNames(system)) {
        if (DatabaseCopy::IsRestoreLeftOver(system, name))
            std::ignore = FileSystem::RemoveFile(system + QLatin1Char('/') + name);
    }
    QByteArray target;
    // If reading fails, the record is kept and handled again at the next start.
    if (FileSystem::IsFile(BackupRecordPath()) && FileSystem::ReadAll(BackupRecordPath(), &target)) {
        if (!target.isEmpty())
            DatabaseCopy::RemoveBackupLeftOvers(QString::fromUtf8(target));
        // The record goes even when it named no path, so an empty one is not read again.
        std::ignore = FileSystem::RemoveFile(BackupRecordPath());
    }
}

QString BackupRecordPath() { return KnownFolders::UserDataFolder() + QStringLiteral("/System/backup.target"); }
