#pragma once
// The file explorer's work on the disk, apart from any widget: the checks on a typed name, the
// lists of a folder's entries, creation, and the move to the desktop's trash. Nothing here is
// ever deleted for good.
//
// Linux terms: an entry whose name begins with "." is hidden; a plain folder is a folder (not a
// link to one) that is not hidden.

#include <QString>
#include <QStringList>

namespace filemanager {

// Whether Name may name a new entry of a folder: not blank, no "/" nor NUL, neither "." nor "..".
bool ValidEntryName(const QString &Name);

// The entries of Folder other than "." and "..": every entry that is not a plain folder (the
// list of files), or only the plain folders (the list of folders); by name, ignoring case first.
// An unreadable folder gives an empty list.
QStringList ListeFichiers(const QString &Folder);
QStringList ListeDossiers(const QString &Folder);

// How a creation or a move to the trash ended.
enum class TResult {
    Done,
    Exists, // an entry of that name is there already: nothing was made
    Failed  // the system refused; Error says why
};

// Makes the folder, or the empty file, Name inside Folder; never overwrites nor truncates.
TResult CreerDossier(const QString &Folder, const QString &Name, QString &Error);
TResult CreerFichier(const QString &Folder, const QString &Name, QString &Error);

// Moves a file or a folder with its content to the desktop's trash (the freedesktop one of its
// volume). When the volume has no trash the entry stays where it is and Error says why.
TResult MettreALaCorbeille(const QString &Path, QString &Error);

} // namespace filemanager
