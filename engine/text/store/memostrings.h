#pragma once
// The text of one document: one UTF-16 buffer with a gap at the last edit, the start of every
// line, a change state and an optional object per line, and the undo list of its edits, which
// it replays itself (Undo, Redo). Every change of the text goes through InsertTxt and DeleteTxt,
// which keep the line index exact and report the change once through OnChange. An edit moves the
// gap to its place and costs the distance moved plus its own length; Text() closes the gap, so
// reading the whole text as one string moves the text after the gap once.
//
// Coordinates: an offset is a 0-based index into the text (InsertTxt, DeleteTxt, CaretToStr,
// StrToCaret, OnChange, TUndoRec::Position); a position is 1-based (LineIndex, SubString,
// GetChar, SetChar, MatchAtPos, Find). A caret is (column, line), both 0-based.

#include "engine/text/chars/textcoding.h"
#include "engine/text/store/lineindex.h"
#include "engine/text/store/undolist.h"

#include "platform/core/exception.h"

#include <QPoint>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QObject;
class TTextFinder;

enum TLineState : uint8_t {
    lsNormal = 0,
    lsModified = 1,
    lsNew = 2,
    lsSaved = 3
};
// The string-list errors ("Index %d is out of range").
KORVEX_EXCEPTION(EStringListError, Exception);
// A save refused because it would write U+FFFD where the file held bytes its coding could not
// read; the file is left as it was.
KORVEX_EXCEPTION(EUndecodedBytesError, EWriteError);

class TSyntMemoStrings;

// Pos: offset of the change, -1 when the whole text was replaced; Count: characters inserted
// (> 0), removed (< 0) or 0; LineChange: change of the line count.
using TTextChangedEvent
    = std::function<void(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange)>;
using TCheckTextCodingEvent
    = std::function<void(TSyntMemoStrings *Sender, QIODevice &Stream, TTextCoding &TextCoding)>;
using TMemoNotifyEvent = std::function<void(TSyntMemoStrings *Sender)>;

class TSyntMemoStrings
{
public:
    TSyntMemoStrings();
    ~TSyntMemoStrings();
    TSyntMemoStrings(const TSyntMemoStrings &) = delete;
    TSyntMemoStrings &operator=(const TSyntMemoStrings &) = delete;

    TTextChangedEvent OnChange;
    TMemoNotifyEvent OnModifiedChanged;
    TCheckTextCodingEvent OnCheckTextCoding;

    TTextCoding TextCoding = tcAnsi;
    TTextFormat TextFormat = tfDefault;
    bool SkipSignature = false;
    TFontCharset CharSet = DEFAULT_CHARSET;
    int CodePage = 0;

    // --- the string list ---------------------------------------------------------------
    int Count() const { return FLines.Count(); }
    QString Get(int Index) const;
    QString operator[](int Index) const { return Get(Index); }
    void Put(int Index, const QString &S);
    void Insert(int Index, const QString &S);
    int Add(const QString &S);
    void Delete(int Index);
    void Clear();
    // The whole text as one string; valid until the next change (closes the gap).
    const QString &GetTextStr() const { return Text(); }
    const QString &Text() const
    {
        if (FGapLen > 0)
            CloseGap();
        return FText;
    }
    // The text from its start to at least offset End (0-based), without closing the gap: the
    // gap is moved past End when it lies before, and the answer is the text before the gap
    // (the whole text when there is none), read in place. Valid until the next change of the
    // text or of the gap; it may end before the text does (its size says where).
    QString TextView(int End) const;
    // Opens the gap again where the last edit left it before the whole text was read, so the
    // next keystroke there finds room; for idle time (it moves the text after that point).
    void ReopenGap();
    // Times the gap's growth moved the text to a larger buffer (for tests).
    int GapReallocations() const { return FGapReallocations; }
    // Moves on with every change of the text: what was derived from the text at one stamp
    // still holds while the stamp is the same.
    uint64_t ChangeStamp() const { return FChangeStamp; }
    void SetTextStr(const QString &Value);
    void AddStrings(const TSyntMemoStrings &Strings);
    void AddStrings(const QStringList &Strings);
    void Assign(const TSyntMemoStrings &Source);
    void Assign(const QStringList &Source);
    QStringList ToStringList() const;

    QObject *GetObject(int Index) const;
    void PutObject(int Index, QObject *Object);
    void SetObjectsStore(bool Enable, bool OwnObjects);
    bool SupportObjects() const { return FObjects != nullptr; }

    // --- load and save (memostrings_io.cpp) -------------------------------------------
    // Loading returns True when bytes that are not valid in the coding became U+FFFD; saving
    // returns True when characters the coding cannot hold were replaced. A failing stream
    // raises and leaves the text as it was.
    bool LoadFromStream(QIODevice &Stream);
    bool LoadFromStream(QIODevice &Stream, std::optional<QStringConverter::Encoding> Encoding);
    bool SaveToStream(QIODevice &Stream);
    bool SaveToStream(QIODevice &Stream, std::optional<QStringConverter::Encoding> Encoding);
    bool LoadFromFile(const QString &FileName);
    bool LoadFromFile(const QString &FileName, QStringConverter::Encoding Encoding);
    // The same load from a file the caller has already opened (read from its start), so one
    // opening serves both its coding's detection and its load; raises as the load by name does
    // when the file is not open.
    bool LoadFromFile(const QString &FileName, QIODevice &Opened);
    bool SaveToFile(const QString &FileName);
    std::optional<QStringConverter::Encoding> Encoding() const { return FEncoding; }
    bool LastLoadReplaced() const { return FLoadReplaced; }
    // Bytes the coding could not read survive a save only as the file's own bytes: while the
    // text and its coding are as loaded, a save writes the file's bytes back exactly; once the
    // text is edited, a save in the coding it was read with raises EUndecodedBytesError rather
    // than write U+FFFD in their place, until the loss is accepted (a user's choice, or another
    // coding chosen for the save). A new text or a clean load ends it.
    bool KeepsLoadedBytes() const;
    bool HasUndecodedBytes() const { return FUndecoded; }
    void AcceptUndecodedBytes();

    // --- text operations -------------------------------------------------------------
    int TextLength() const { return int(FText.size()) - FGapLen; }
    int LineIndex(int Index) const;
    int LineSpace(int Index) const;
    int LineLength(int Index) const;
    QString LineEndStr(int Index) const;
    QString SubString(int Pos, int Count) const;
    QChar GetChar(int Index) const;
    void SetChar(int Index, QChar Value);
    QChar Chars(int Index) const { return GetChar(Index); }
    // The two changes every edit is made of. Recorded for undo when told how the caret stood
    // after the change (the record names where the text really went); euNone leaves the undo
    // list as it is.
    void InsertTxt(const QString &s, int Pos, TEditUndo Undo = euNone);
    void DeleteTxt(int Pos, int Count, TEditUndo Undo = euNone);
    // Count characters at Pos replaced by s, recorded as one record that undoes both (two when
    // the text must go past the LF of a CR LF the deletion joined).
    void ReplaceTxt(int Pos, int Count, const QString &s, TEditUndo Undo = euNone);
    // Room for Length more characters in the buffer, so that a run of insertions (one per
    // caret) grows it at most once; the text does not change.
    void ReserveInsertions(int Length);
    bool IsNullEnd() const;
    bool IsLineEmpty(int Line) const;
    int RealCount() const;
    bool ContainUnicode() const;
    int CaretToStr(QPoint P) const;
    QPoint StrToCaret(int P) const;
    bool MatchAtPos(int StrtPos, const QString &FindText, bool CaseSensitive) const;
    // Flags: 1 case-sensitive, 2 whole words, 4 backward, 8 regular expression.
    bool Find(int &StrtPos, int &EndPos, const QString &FindText, int Flags) const;

    // --- line states -----------------------------------------------------------------
    TLineState GetLineState(int Line) const;
    void SetLineState(int Line, TLineState Value);
    TLineState LineState(int Line) const { return GetLineState(Line); }
    void ResetLineStates(int FromLine, int ToLine);
    void SaveLineStates();

    // --- undo (memostrings_undo.cpp) ---------------------------------------------------
    const TUndoList &UndoList() const { return FUndoList; }
    bool CanUndo() const { return int(FUndoList.size()) - FRedoCount > 0; }
    bool CanRedo() const { return FRedoCount > 0; }
    // Undoes the newest step not yet undone, with the records of its group and, when
    // ChainTyping, the records that continue it (see Continues); redoes likewise from the
    // oldest undone one. A replay writes no records. Answers the offset where the caret
    // goes, -1 when there was nothing to replay.
    int Undo(bool ChainTyping);
    int Redo(bool ChainTyping);
    // True when Newer goes on where Older stopped: typing on, Delete held, Backspace held.
    static bool Continues(const TUndoRec &Older, const TUndoRec &Newer);
    // An inserted text of TUndoList::InStoreLength or more is not copied: the record reads it
    // from the store when it is undone.
    void AddUndo(TTextOperation op, const QString &aInsTxt, const QString &aDelTxt, int aPos,
        bool MovedCaret);
    void BeginUndoGroup();
    void EndUndoGroup();
    void ClearUndo();
    void ClearRedo();
    void SaveUndoState();
    int RedoCount() const { return FRedoCount; }
    void SetRedoCount(int Value);
    int UndoLimit() const { return FUndoLimit; }
    void SetUndoLimit(int Value);
    int GroupIndex() const { return FGroupIndex; }
    bool Modified() const;
    void SetModified(bool Value);

    // Raises when the line index, line states or undo bookkeeping are inconsistent.
    void CheckInvariants() const;

private:
    friend class TModifiedWatch;

    // The character at 0-based offset I (inside the text) and a copy of a span, read across
    // the gap without moving it.
    QChar At(int I) const { return FText.at(I < FGap ? I : I + FGapLen); }
    QString Mid(int From, int Length) const;
    void MoveGapTo(int Offset);
    void OpenGap(int Offset, int Length);
    void CloseGap() const;
    void SetWhole(QString &&Value);
    void RebuildIndex();
    void FitLineLists();
    void DetectTextFormat();
    void Changed(int Pos, int Count, int LineChange);
    void InsertLines(int At, int StateAt, const std::vector<int> &Starts);
    void EraseLines(int Line, int StateLine, int Lines);
    void FixJunction(int J);
    void TrimUndo(int Keep = 0);
    // One record replayed backwards or forwards; the caret's offset after it.
    int UndoRecord();
    int RedoRecord();
    // The changes themselves, unrecorded.
    void InsertRaw(const QString &s, int Pos);
    void DeleteRaw(int Pos, int Count);
    // Where an insertion at Pos really goes: inside the text, never between a CR and its LF.
    int InsertionPoint(int Pos) const;
    // Records of the group being recorded, at the end of the undo list.
    int OpenGroupRecords() const;
    void DropObjects(int First, int Last);
    int LineBreakKind(int Line) const;

    // The text is FText[0, FGap) followed by FText[FGap + FGapLen, end); the gap between is
    // free room for the next insertion. Mutable: closing the gap does not change the text.
    mutable QString FText;
    mutable int FGap = 0;
    mutable int FGapLen = 0;
    int FGapReallocations = 0;
    // The compiled expression of the last regular-expression Find, kept for the next call (a
    // user stepping through hits asks again and again): compiling and planning the search
    // cost more than finding a frequent word.
    mutable std::shared_ptr<TTextFinder> FFinder;
    mutable QString FFinderExpression;
    mutable bool FFinderCase = false;
    // Where the gap was when the whole text was last read (-1: none since the last load).
    mutable int FLastGap = -1;
    TLineIndex FLines;
    std::vector<TLineState> FLineStates;
    std::unique_ptr<std::vector<QObject *>> FObjects;
    bool FOwnObjects = false;
    std::optional<QStringConverter::Encoding> FEncoding;
    bool FLoadReplaced = false;

    // What a lossy load read, to write back while nothing changed (see KeepsLoadedBytes).
    struct TLoadedForm
    {
        TTextCoding Coding = tcAnsi;
        TTextFormat Format = tfDefault;
        bool SkipSignature = false;
        TFontCharset CharSet = DEFAULT_CHARSET;
        int CodePage = 0;
        std::optional<QStringConverter::Encoding> Encoding;
        bool operator==(const TLoadedForm &) const = default;
    };
    TLoadedForm CurrentForm() const;
    void KeepLoaded(QIODevice &Stream, qint64 Start);
    // True: write the kept bytes; raises, naming FileName, when the save would lose bytes.
    bool CheckUndecoded(const QString &FileName);
    bool FUndecoded = false;
    QByteArray FLoadedBytes;
    TLoadedForm FLoadedForm;
    uint64_t FChangeStamp = 0; // counts the text's changes
    uint64_t FLoadedStamp = 0;

    TUndoList FUndoList;
    int FRedoCount = 0;
    bool FModified = false;
    int FUndoCountAfterSave = 0;
    int FUndoLimit = 0;
    int FGroupIndex = -1;
    int FGroupUndoCount = 0;
};

// Keeps an undo group open for its lifetime.
class TUndoGroupGuard
{
public:
    explicit TUndoGroupGuard(TSyntMemoStrings &Strings) : FStrings(Strings)
    {
        FStrings.BeginUndoGroup();
    }
    ~TUndoGroupGuard() { FStrings.EndUndoGroup(); }
    TUndoGroupGuard(const TUndoGroupGuard &) = delete;
    TUndoGroupGuard &operator=(const TUndoGroupGuard &) = delete;

private:
    TSyntMemoStrings &FStrings;
};
