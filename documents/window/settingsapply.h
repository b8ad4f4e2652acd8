#pragma once
// Carrying the main window's settings into one document window: its three editors, the
// spell checker, the marker strip, the piece panel, the file watcher, the text format of a new
// document, and the main window's auto-replace and character picker while they serve it.
//
// The steps work on a set of pointers (TDocumentSettingsTargets) rather than on the window, so
// they run and are tested without one; the window fills the set from its own members. Every
// step sets a value from the settings (except where it says a value is left as it was), so
// applying the same settings twice leaves everything as one application did.

#include "documents/window/documentsettings.h"

#include <functional>

class QTimer;
class QWidget;
class TCustomSyntaxMemo;
class TSyntaxMemo;
class TSyntAnalyzer;
class TSyntAutoReplace;
class TSyntTextSource;
class TZuFileNotificationSimple;
class TecSelCharPopup;
class TecSpellChecker;

// What the settings drive. Any pointer may be null: its steps are skipped.
struct TDocumentSettingsTargets
{
    TSyntaxMemo *Editeur = nullptr;           // the main editor (multi-caret)
    TCustomSyntaxMemo *SyntaxMemo1 = nullptr; // the split views on the same text
    TCustomSyntaxMemo *SyntaxMemo2 = nullptr;
    QWidget *Splitter1 = nullptr; // the two splitters, coloured like the gutter
    QWidget *AdvSplitter1 = nullptr;
    QTimer *timerACHint = nullptr; // closes an image preview
    TecSpellChecker *ecSpellChecker1 = nullptr;
    QWidget *PanelMap = nullptr;      // the marker strip
    QWidget *pnlVolumineux = nullptr; // the piece buttons of a large file
    TZuFileNotificationSimple *Watcher = nullptr;
    // Stops watching the way the window does it; without it the watcher's timer is stopped.
    std::function<void()> StopNotif;
    TSyntTextSource *TextSource = nullptr;        // line ends and coding of a new document
    TSyntAutoReplace *SyntAutoReplace1 = nullptr; // the main window's
    TecSelCharPopup *ecSelCharPopup1 = nullptr;   // the main window's
    TSyntAnalyzer *Lexer = nullptr;               // the current lexer
    // A document not yet saved under a name of its own: only such a document takes the default
    // line-end format and coding. An explicit flag, not a look at the window's title.
    bool IsNewFile = false;
    // The window's flag for UTF-8 written without a mark, which a new document's coding sets.
    bool *NoBOM = nullptr;
    // Checked state of the main window's spell-check command.
    bool SpellCheckChecked = false;
    // The main window re-applies its colour theme and refreshes its status bar for Editeur.
    std::function<void()> AfterApply;
};

// An editor's margins in the theme's colours: gutter, its bands and the ruler in Margin; line
// numbers, the gutter separator and the ruler's ticks and font in MarginFont.
void ApplyMarginColors(TSyntaxMemo &E, TColor Margin, TColor MarginFont);

// Runs the steps in their fixed order.
void ApplyDocumentSettings(const TDocumentSettings &S, TDocumentSettingsTargets &T);

// The font size a settings text gives: the text read as an integer, 10 when it is not one.
int DocumentFontSize(const QString &taillePolice);
