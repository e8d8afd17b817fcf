#pragma once

#include <QString>

// Removes what a killed operation left in the program's own folders: the temporary
// files of atomic writes (in the per-user data folder and the shared one, with their
// sub-folders) and what a restore staged in "System" (the copy, its journal, an
// older version's super-journal); and, beside the user's backup file that the
// backup record names, the copy a killed backup was writing. Nothing else is
// touched and no other folder is searched. Runs at start, before anything is written.
void RemoveLeftOvers();

// The record a backup keeps in "System" while it writes: the path of the user's
// backup file, beside which its copy is written before it takes that name.
QString BackupRecordPath();
