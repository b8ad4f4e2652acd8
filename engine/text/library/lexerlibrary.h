#pragma once
// The lexer library: the program's lexers in listing order, the lexer for a file name, the
// file-type filter of the open and save dialogs, the lexers menu and the lexer chosen there.
// The library saves and loads itself with all its lexers as one text form; its lexers are
// TLibSyntAnalyzer objects, owned by the library's owner and listed (not owned) by it.
//
// lexerlibrary.cpp: the list, lookups, loading and saving; lexersmenu.cpp: the menu.

#include "engine/text/library/lexersmenu.h"
#include "engine/text/syntax/lexer.h"

#include <QMenu>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class TSyntaxManager;

// A lexer that belongs to a library. Created with a library as owner, it is owned by the
// library's owner instead and joins the library's list (the text-form reader creates the
// lexers of a library file this way).
class TLibSyntAnalyzer : public TSyntAnalyzer
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TLibSyntAnalyzer(TComponent *AOwner = nullptr);
    ~TLibSyntAnalyzer() override;

    bool HasParent() const { return true; }
    // The library, or nil.
    TComponent *GetParentComponent() const;
    // Leaves the old library and joins Value when it is a library. Nothing happens when Value
    // is the current library, or nil while this lexer loads itself.
    void SetParentComponent(TComponent *Value);
    TSyntaxManager *Library() const { return FParent; }

    // A failed load is reported ("Lexer loading error") and not raised; what was read stays.
    void LoadFromStream(QIODevice &Stream) override;

private:
    friend class TSyntaxManager;

    TSyntaxManager *FParent = nullptr;
};

class TSyntaxManager : public TLoadableComponent
{
    Q_OBJECT
    // Never written to a library file; there are no forms to keep it in.
    Q_PROPERTY(QString MenuPlainText READ MenuPlainText WRITE SetMenuPlainText STORED false)
    Q_CLASSINFO("Events", "OnChange,OnLexerChanged")

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    Q_INVOKABLE explicit TSyntaxManager(TComponent *AOwner = nullptr);
    ~TSyntaxManager() override;

    // --- the list ---
    int AnalyzerCount() const { return int(FList.size()); }
    // Raises EListError outside 0..AnalyzerCount-1.
    TSyntAnalyzer *Analyzers(int Index) const;
    int IndexOf(const TSyntAnalyzer *Lexer) const;
    // A new TLibSyntAnalyzer named "SyntAnal<n>", appended last.
    TSyntAnalyzer *AddAnalyzer();
    // Frees every lexer.
    void Clear();
    void Move(int CurIndex, int NewIndex);

    // --- lookups ---
    // The first lexer whose LexerName equals LexerName ignoring case; nil when none.
    TSyntAnalyzer *FindAnalyzer(const QString &LexerName) const;
    // FilterIdx 0: the first listed lexer whose extensions hold the file's extension. FilterIdx
    // k > 0: the k-th listed lexer when there are that many, else the last matching one.
    // Both "/" and "\" separate folders in FileName.
    TSyntAnalyzer *AnalyzerForFile(const QString &FileName, int FilterIdx = 0) const;
    // "Tous les fichiers (*.*)|*.*|" followed by "Name (*.a;*.b)|*.a;*.b|" per listed lexer.
    QString GetFilesFilter() const;
    // 1-based position of Lexer among the listed lexers; their count + 1 when not listed.
    int GetFilterIndex(const TSyntAnalyzer *Lexer) const;

    // --- loading and saving ---
    // Empties the library first; the menu is rebuilt and OnChange fired also after a failure.
    void LoadFromStream(QIODevice &Stream) override;
    void SaveToFile(const QString &FileName) override;
    void OnReadError(TComponentReader *Reader, const QString &Message, bool &Handled) override;
    // Assigning a name loads that file.
    void SetFileName(const QString &Value) { LoadFromFile(Value); }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // The lexer library dialog; always True.
    bool Customize();

    // --- the lexers menu (lexersmenu.cpp) ---
    QMenu *LexersMenu() const { return FLexersMenu; }
    // Takes this library's items out of the old menu and builds them in the new one.
    void SetLexersMenu(QMenu *Value);
    QString MenuPlainText() const { return FMenuPlainText; }
    void SetMenuPlainText(const QString &Value);
    TSyntAnalyzer *CurrentLexer() const { return FCurrentLexer; }
    // Ignored unless Value is nil or a lexer of this library; does not fire OnLexerChanged.
    void SetCurrentLexer(TSyntAnalyzer *Value);
    void UpdateLexersMenu();
    // What a click on an item tagged Tag does: -1 plain text, a position that lexer.
    void LexerMenuClick(int Tag);
    // Items this library put into the menu tree, submenus and separators included.
    int MenuActionCount() const { return int(FMenuActions.size()); }

    std::vector<TComponent *> GetChildren() const override;

    TNotifyEvent OnChange;
    TNotifyEvent OnLexerChanged;

protected:
    // Rebuilds the menu and fires OnChange.
    void Change();

private:
    friend class TLibSyntAnalyzer;
    class TListUpdate;

    void Attach(TLibSyntAnalyzer *Lexer);
    void Detach(TLibSyntAnalyzer *Lexer);
    // Frees every lexer without telling anyone.
    void FreeLexers();
    // The list changed outside a bulk operation: positions in the menu must follow.
    void ListChanged();
    void ClearLexersMenu();
    void UpdateLexersMenuChecks();
    QAction *AddMenuItem(QMenu *Level, const QString &Caption, int Tag, bool &SeparatorPending);
    QMenu *SubMenu(QMenu *Level, const QString &Caption, bool &SeparatorPending);

    std::vector<TLibSyntAnalyzer *> FList;
    QPointer<QMenu> FLexersMenu;
    QString FMenuPlainText;
    TSyntAnalyzer *FCurrentLexer = nullptr;
    bool FModified = false;
    int FListUpdates = 0;
    // Every item this library created in the menu tree; the menu may free them first.
    std::vector<QPointer<QAction>> FMenuActions;
};
