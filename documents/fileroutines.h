#pragma once
// Small file routines: existence and size of an exact path, a shared read-only open, deletion,
// starting a program and waiting for it, three substring routines and the warning beep.

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

// Looks the exact path up ("*" and "?" are ordinary characters of a Linux name).
bool PathExists(const QString &path, bool &isFolder);
// A regular file (through links). A pipe, a device or a socket is not one: reading it could
// block for ever or never end.
bool FileExistsNotDir(const QString &path);
// Something that exists and is neither a folder nor a regular file (a pipe, a device, a socket).
bool IsSpecialFile(const QString &path);
// Open for reading; others may read, write or delete the file meanwhile. Null when it cannot be
// opened.
std::unique_ptr<QFile> OpenForReadShared(const QString &path);
// Opens a document's file for reading when it is opened in a window; the file is answered even
// when it could not be opened (isOpen() false, errorString() says why). Each call is noted
// (DocumentOpenCount, platform/core/textfile.h), as OpenForReadShared's are.
std::unique_ptr<QFile> OpenDocumentForRead(const QString &path);
// -1 when the path is not found; 0 for a folder.
int64_t FileSizeByName(const QString &path);
bool DeleteFileByName(const QString &path);

// Starts a command line (program then arguments, double quotes grouping; no shell) in `folder`.
// 1 when it cannot be started, 2 when it crashed (waited for), otherwise 0; without waiting
// the child is left running and the result is 0. `showWindow` has no meaning here.
int RunProcessWait(const QString &commandLine, const QString &folder, int showWindow, bool wait);

// Before / after the first occurrence of `marker`; the whole text when it does not occur.
QString TextBefore(const QString &text, const QString &marker);
QString TextAfter(const QString &text, const QString &marker);
// Between the first `start` and the first `end` sought from the character after where `start`
// begins; empty when either is missing.
QString TextBetween(const QString &text, const QString &start, const QString &end);

// The system's error (true) or warning (false) sound, when beeps are on.
void SignalBeep(bool error);
bool BeepEnabled();
void SetBeepEnabled(bool on);
