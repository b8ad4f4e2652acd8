#pragma once
// The main window's completion: one list popup and one parameter hint shared by every
// document, filled from the active lexer's word list (or the folder of a path typed before
// the caret), and the insertions the preview popup, the colour panel and the base converter
// ask for. The rules without widgets are in completionrules.h.

#include "app/completion/completionrules.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TAutoCompletePopup;
class TCommandRegistry;
class TMDIChild;
class TParamCompletion;
class TSyntStyles;

// What the completion reaches of the main window.
struct TCompletionHost
{
    std::function<TMDIChild *()> ActiveDocument;
    std::function<QString()> LexerFolder;        // the configured lexer folder, before any theme
    std::function<QString()> CurrentLexerName;   // the lexer manager's selected lexer; empty none
    std::function<bool()> AutoCompleteAuto;      // [EDITEUR] autoCompleteAuto
    std::function<void(const QString &)> Report; // a word list that cannot be read
};

class TAutoCompletion : public QObject
{
    Q_OBJECT

public:
    explicit TAutoCompletion(TCompletionHost Host, QObject *Parent = nullptr);
    ~TAutoCompletion() override;

    TAutoCompletePopup *AutoCompletePopup1() const { return FPopup.get(); }
    TParamCompletion *ParamCompletion1() const { return FHint.get(); }
    TSyntStyles *SyntStyles() const { return FStyles.get(); }

    // Rebuilds the lists for a lexer and shows them in the popup.
    void RefreshAutoComplete(const QString &nomSurligneur);
    // The tag and attribute around the active document's caret.
    TTagContext GetTag() const;
    // Replace the active document's selection by a colour's "#RRGGBB", or by an image's path
    // relative to the document.
    void ACChangeCouleur(unsigned AColor);
    void ACChangeImage(const QString &nomfic);
    // Focuses the active document's editor and inserts chaine at the caret.
    void InsererText(const QString &chaine);

    // The lists of the last refresh.
    const TAcList &Lists() const { return FList; }
    bool mettreTag() const { return FmettreTag; }
    bool acPosCursor() const { return FacPosCursor; }
    int FileReads() const { return FCache.Reads(); }
    // The end-to-end tests' view: whether the list is open, its rows, the hint's state.
    QString StatusLines() const;

private:
    void Refresh(const QString &nomSurligneur, QStringList &Items, QStringList &Display);
    void BeforeComplete(QString &Item);
    void AfterComplete(const QString &Item);
    void HighlightChanged();
    void KeyPressed(QChar &Key);
    void GetParams(const QString &FuncName);
    TMDIChild *Document() const;

    TCompletionHost FHost;
    std::unique_ptr<TSyntStyles> FStyles;
    std::unique_ptr<TAutoCompletePopup> FPopup;
    std::unique_ptr<TParamCompletion> FHint;
    TAcFileCache FCache;
    TAcList FList;
    bool FFullList = true; // the popup shows the items, not attributes or paths
    bool FmettreTag = true;
    bool FacPosCursor = false;
};

// Makes the main window's completion and hands it to the window behind Registry.
TAutoCompletion &InstallAutoCompletion(TCommandRegistry &Registry);
