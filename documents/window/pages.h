#pragma once
// Two features of the document window's bottom bar, kept apart from the window so that each
// runs in tests without it:
//  - TPieceNavigator: the "<", "=" and ">" buttons that move through the numbered pieces of a
//    large file cut by the main window ("decoupe_<name>.<k>" in its temporary folder);
//  - TPageSwitch: the "Texte" / "Hexa" tabs, which hand the text to the hexadecimal editor as
//    the bytes the document would be saved as, and take them back in the same coding.
//
// The window supplies what they act on through IPieceHost and IPieceDialogs; the message
// boxes of TPieceMessageBoxes are the real dialogs.

#include "documents/window/documentsettings.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QWidget;
class TKHexEditorCore;
class TSyntMemoStrings;

// How the main window's save of the document ended. Only Saved lets a piece button go on.
enum class TSaveOutcome {
    Saved,
    Failed,
    Cancelled
};

// The answers of the save question.
enum class TSaveAnswer {
    Yes,
    No,
    Cancel
};

// What the piece buttons need of the document window.
class IPieceHost
{
public:
    virtual ~IPieceHost() = default;
    virtual bool DocumentModified() const = 0;
    // The main window's save of this document.
    virtual TSaveOutcome SaveDocument() = 0;
    // The editor's load from a file: text replaced, modified cleared, caret at the start.
    // Raises when the file cannot be read, leaving the text as it was.
    virtual void LoadPiece(const QString &path) = 0;
    // The path bar's text: the path of the piece shown.
    virtual QString PathText() const = 0;
    // Shows the path in the path bar and makes it the document's path.
    virtual void SetPathText(const QString &path) = 0;
    // After a piece was loaded: the main window refreshes its status bar for the editor.
    virtual void PieceShown() = 0;
    virtual void FocusEditor() = 0;
    // The number of the last piece of this document's cut; -1: the settings' nbDecoupe.
    virtual int LastPiece() const { return -1; }
};

// The questions and messages of the piece buttons.
class IPieceDialogs
{
public:
    virtual ~IPieceDialogs() = default;
    virtual TSaveAnswer AskSave(const QString &text) = 0;
    // The text typed, or nothing when cancelled.
    virtual std::optional<QString> AskPieceNumber(const QString &title, const QString &prompt) = 0;
    virtual void ShowError(const QString &text) = 0;
    virtual void ShowInfo(const QString &text) = 0;
};

// The dialogs as the user sees them: message boxes with the language's button texts.
class TPieceMessageBoxes : public IPieceDialogs
{
public:
    explicit TPieceMessageBoxes(QWidget *parent) : FParent(parent) {}
    TSaveAnswer AskSave(const QString &text) override;
    std::optional<QString> AskPieceNumber(const QString &title, const QString &prompt) override;
    void ShowError(const QString &text) override;
    void ShowInfo(const QString &text) override;

private:
    QWidget *FParent;
};

// The piece buttons. The piece shown is named by the path bar: its extension is the piece
// number. The last piece's number is the document's own cut's (the settings' nbDecoupe when
// the host keeps none), read at each click.
class TPieceNavigator
{
public:
    TPieceNavigator(IPieceHost &host, IPieceDialogs &dialogs, const TDocumentSettings &settings)
        : FHost(host), FDialogs(dialogs), FSettings(settings)
    {}

    void Previous(); // "<"
    void GoTo();     // "="
    void Next();     // ">"

    // The extension of the path (after the last dot of its file name) as a number; -1 when it
    // is not one.
    static int PieceNumber(const QString &path);
    // The path with its extension replaced by "." + number, leading blanks removed.
    static QString PiecePath(const QString &path, int number);

private:
    // The save question when the document is modified; false when the click must stop there
    // (Cancel, or a save that failed or was cancelled).
    bool MaySwitch(const QString &key, const QString &builtIn);
    void Step(int delta);
    void Load(const QString &path);

    IPieceHost &FHost;
    IPieceDialogs &FDialogs;
    const TDocumentSettings &FSettings;
};

// The switch between the text page and the hexadecimal page of one document. The bytes travel
// in memory: the text is written with its own coding, mark and line ends (what a save would
// write), and read back with the same, detecting nothing again. The switch itself neither
// marks nor clears the document as changed; a change made in the hexadecimal editor marks it.
class TPageSwitch
{
public:
    TPageSwitch(TSyntMemoStrings &text, TKHexEditorCore &hex) : FText(text), FHex(hex) {}

    // To "Hexa": the hexadecimal editor gets the text's bytes. Raises when the text cannot be
    // written in its coding (nothing changes then). Answers whether characters the coding
    // cannot hold were written as replacements.
    bool ToHex();
    // To "Texte": when the bytes differ from those handed over, the text is read from them in
    // the document's coding (nothing detected again) and the document is modified unless a
    // save from the hexadecimal page wrote those bytes; unchanged
    // bytes leave the text, its history and caret alone. Answers false, staying on the
    // hexadecimal page with nothing changed, when some bytes are not valid in the coding.
    bool ToText();
    // What the window tells the user when ToText refuses.
    static QString UnreadableBytesMessage();
    // For the hexadecimal editor's change event: a change there marks the document modified.
    void HexChanged();
    bool HexShown() const { return FHexShown; }

    // The bytes a save of the text would write (mark, coding, line ends); for tests and the
    // switch. Replaced is set when characters had to be replaced.
    static QByteArray TextBytes(TSyntMemoStrings &text, bool *replaced = nullptr);
    // The text of bytes in the text's coding, its own mark skipped; Lossy is set when some
    // bytes could not be read (they became U+FFFD).
    static QString BytesText(
        const TSyntMemoStrings &text, const QByteArray &bytes, bool *lossy = nullptr);

private:
    TSyntMemoStrings &FText;
    TKHexEditorCore &FHex;
    QByteArray FHandedOver;
    bool FHexShown = false;
};
