#pragma once
// The editor's command numbers by name. The numbers are the vocabulary keys, menus, macros and
// hooks speak (keys/commandtable.h gives each its caption and default keys): they never change.
// A navigation command n moves the caret; n + SelectShift extends the selection in the default
// mode and n + ColumnShift a column block.

enum class TEditorCommand : int {
    None = 0,

    // Navigation.
    Left = 1,
    Right = 2,
    Up = 3,
    Down = 4,
    WordLeft = 5,
    WordRight = 6,
    LineStart = 7,
    LineEnd = 8,
    PageUp = 9,
    PageDown = 10,
    PageLeft = 11,
    PageRight = 12,
    PageTop = 13,
    PageBottom = 14,
    TextStart = 15,
    TextEnd = 16,
    GotoXY = 17, // Data: the caret position, a QPoint*
    FirstChar = 18,
    LastChar = 19,
    LeftUp = 20,
    SelGotoXY = 117,
    ColumnSelGotoXY = 217,

    // Standard actions.
    Copy = 301,
    Cut = 302,
    Paste = 303,
    Undo = 304,
    Redo = 305,
    SelectAll = 306,
    DeleteSelection = 307,
    CopyAsRtf = 308,

    // Scrolling, the caret left where it is.
    ScrollUp = 311,
    ScrollDown = 312,
    ScrollLeft = 313,
    ScrollRight = 314,
    ScrollPageUp = 315,
    ScrollPageDown = 316,
    ScrollPageLeft = 317,
    ScrollPageRight = 318,
    ScrollToStart = 319,
    ScrollToEnd = 320,
    ScrollToLeft = 321,
    ScrollToRight = 322,

    // Deleting text.
    BackDeleteChar = 331,
    DeleteChar = 332,
    DeleteWord = 333,
    BackDeleteWord = 334,
    DeleteToLineStart = 335,
    DeleteToLineEnd = 336,
    DeleteLine = 337,
    ClearAll = 338,

    // Inserting text.
    NewLine = 339,
    BreakLine = 340,    // the caret stays
    InsertChar = 341,   // Data: a QChar*
    InsertString = 342, // Data: a zero-terminated const QChar*
    SoftBreakLine = 343,

    // Indents and tabs.
    Indent = 350,
    Unindent = 351,
    Tab = 352,
    InsertTabChar = 353,

    // Change case: the word at the caret, then the selection.
    WordUpperCase = 360,
    WordLowerCase = 361,
    WordToggleCase = 362,
    WordTitleCase = 363,
    SelUpperCase = 365,
    SelLowerCase = 366,
    SelToggleCase = 367,
    SelTitleCase = 368,

    // Modes and keyboard marking.
    InsertMode = 371,
    OverwriteMode = 372,
    ToggleInsertMode = 373,
    NormalSelection = 374,
    ColumnSelection = 375,
    LineSelection = 376,
    MarkSelStart = 377,
    MarkSelEnd = 378,
    ResetSelection = 379,

    // Bookmarks 0 to 9 and the marker stack.
    GotoBookmark0 = 401,
    GotoBookmark9 = 410,
    ToggleBookmark0 = 411,
    ToggleBookmark9 = 420,
    DropMarker = 430, // Data: the position, a QPoint*, or the caret's
    CollectMarker = 431,
    SwapMarker = 432,
    MatchBracket = 433,

    // Folding and view toggles.
    ToggleCollapse = 520,
    Collapse = 521,
    Expand = 522,
    FullCollapse = 523,
    FullExpand = 524,
    CollapseSelection = 525,
    ToggleCollapseNearest = 526,
    CollapseInSelection = 527,
    ExpandInSelection = 528,
    ShowNonPrinted = 530,
    ToggleWordWrap = 531,
    ToggleFolding = 532,
    ShowLineNumbers = 533,
    IncrementalSearch = 550,

    // Line operations.
    CommentLines = 560,
    UncommentLines = 561,
    SortAscending = 562,
    SortDescending = 563,
    GotoLineNumber = 564,
    AlignTokens = 565,
    MoveLinesUp = 566,
    MoveLinesDown = 567,
    DuplicateLine = 568,

    // Macros: the recorder's hooks run them.
    StartMacroRecording = 570,
    StopMacroRecording = 571,
    CancelMacroRecording = 572,
    PlayMacro = 573,

    // Search and replace through the registered dialogs.
    FindDialog = 600,
    FindNext = 601,
    FindPrevious = 602,
    FindAll = 603,
    FindFirst = 604,
    FindLast = 605,
    SearchAgain = 606,
    FindCurrentWordNext = 607,
    FindCurrentWordPrior = 608,
    ReplaceDialog = 610,
    ReplaceNext = 611,
    ReplacePrevious = 612,
    ReplaceAll = 613,
    ReplaceFirst = 614,
    ReplaceLast = 615,
    ReplaceAgain = 616,

    // Block copies: the selection copied or cut and pasted elsewhere.
    BlockCopyToEnd = 620,
    BlockCopyToStart = 621,
    BlockCutToEnd = 622,
    BlockCutToStart = 623,
    BlockCopyAbove = 624,
    BlockCopyBelow = 625,

    // Printing through the registered printer.
    PrintAll = 630,
    PrintSelection = 631,
    PrintPreview = 632,
    PageSetup = 633,

    // Search marks.
    ResetSearchMarks = 640,
    NextSearchMark = 641,
    PreviousSearchMark = 642,

    // Tools: the services' hooks run them.
    AutoCompletion = 700,
    CodeTemplates = 701,
    CodeParameters = 702,
    SelectCharacter = 703,
    AutoCorrectWord = 704,
    AutoCorrectAll = 705,
};

// The number ExecCommand takes.
constexpr int CommandNumber(TEditorCommand C)
{
    return static_cast<int>(C);
}

// What a navigation number adds for a selecting move, and for a column block.
constexpr int SelectShift = 100;
constexpr int ColumnShift = 200;
// Navigation numbers and their selecting forms lie below this one; edit commands from it on.
constexpr int NavigationEnd = 300;
