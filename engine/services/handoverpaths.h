#pragma once
// What a text handed over by another start asks to open. The text comes from outside this
// process, so it is read strictly: only absolute paths that exist, a file only when it is a
// regular file, a folder only for the regular files directly in it, and a question first when
// a folder would open more than a handful of documents.

#include <QString>
#include <QStringList>
#include <functional>

struct TInstHandOver
{
    // The caret line of the form "-l:<line>_<path>" (decimal digits), empty when none.
    QString LineParam;
    // The files to open, in order (a folder's by name).
    QStringList Files;
};

// A folder holding more regular files than this is opened only when the confirmation agrees.
constexpr int HandOverFolderAskAbove = 10;

// Asked before a folder with many files is opened: true opens them all. The default asks the
// user in a message box with a built-in French text.
using THandOverFolderConfirm = std::function<bool(const QString &Folder, int FileCount)>;
// An empty function restores the default.
void SetHandOverFolderConfirm(THandOverFolderConfirm Confirm);

// Empty text: nothing. "-l:<line>_<path>" at the start gives the line and the path after the
// first "_"; any other text is the path.
TInstHandOver ReadInstHandOver(const QString &S);
