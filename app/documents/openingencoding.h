#pragma once
// How an opened file is decoded, decided before its one full read: a byte-order mark decides
// by itself; otherwise the extension (".bat", ".cmd", ".nfo", ".diz" are OEM), then UTF-8
// without mark (valid UTF-8, an ASCII-only beginning, or an XML prolog declaring UTF-8), then
// UTF-16 without mark. Only the beginning of the file is examined.

#include <QString>
#include <optional>

class QIODevice;
class TSyntMemoStrings;

// The encoding code (1 OEM, -2 UTF-8 without mark, -3 UTF-16 LE, -4 UTF-16 BE), or none when
// the file has a mark, cannot be read, is empty or no rule applies.
std::optional<int> DetectEncodingCode(const QString &path);
// The same on a file already open (its head read once, from its start); Path gives the
// extension.
std::optional<int> DetectEncodingCode(QIODevice &file, const QString &path);

// Sets the store so that its next load reads the file in the detected form: the mark decides
// when there is one; without one the detected code, or ANSI in the code page already set.
// Answers the code applied. File is the opening's open file (not open: no code).
std::optional<int> PrepareLoad(TSyntMemoStrings &lines, QIODevice &file, const QString &path);

struct TLargeFileCut;
// Sets the store to read the pieces of Cut: the large file's coding, no mark looked for (the
// pieces have none). Answers the cut's code.
std::optional<int> PreparePieceLoad(TSyntMemoStrings &lines, const TLargeFileCut &Cut);
