/*
 * Keeps an ordered list of lexers and finds them by name, by file extension or by their place in a
 * dialog's filter. A lexer enters and leaves the list through SetParentComponent, which calls
 * Attach and Detach; these rebuild the menu unless a TListUpdate is alive. Clear and
 * LoadFromStream hold one while they work and call Change afterwards, which rebuilds the menu and
 * fires OnChange. The list holds bare pointers, so a lexer takes itself out when it is destroyed,
 * unless FreeLexers has unlinked it first.
 */
#include "engine/text/library/lexerlibrary.h"

#include "engine/text/support/servicehooks.h"

#include <algorithm>

namespace {

// Lexers of a library live with the library's owner; a library without one keeps them itself,
// so that they are freed and references between them resolve.
TComponent *LexerOwner(TComponent *AOwner)
{
    if (auto *library = qobject_cast<TSyntaxManager *>(AOwner))
        return library->Owner() ? library->Owner() : library;
    return AOwner;
}

void RegisterLibraryClasses()
{
    // The static's initializer runs once per process, so every library can call this from its
    // constructor and only the first call registers.
    static const bool registered = [] {
        RegisterChildClass(TSyntaxManager::staticMetaObject, TLibSyntAnalyzer::staticMetaObject);
        return true;
    }();
    Q_UNUSED(registered);
}

// Words of an extension list, separated by blanks (any character up to the space).
QStringList BlankSeparatedWords(const QString &Text)
{
    QStringList words;
    qsizetype start = -1;
    // The loop runs one step past the end and treats that step as a blank, which flushes a last
    // word with nothing after it. For "c cpp", "c" is added at index 1 and "cpp" at index 5.
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        const bool blank = i == Text.size() || Text[i].unicode() <= u' ';
        if (blank && start >= 0) {
            words << Text.mid(start, i - start);
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return words;
}

// The extension without its dot; empty when the file name (after its folder) has no dot.
QString FileExtension(const QString &FileName)
{
    const qsizetype separator = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    const qsizetype dot = FileName.lastIndexOf(u'.');
    // Without any dot or folder both indexes are -1, so "Makefile" gives an empty result; in
    // "a.b/c" the dot at 1 lies before the separator at 3 and does not count. "x.tar.gz" gives
    // "gz".
    if (dot <= separator)
        return QString();
    return FileName.mid(dot + 1);
}

} // namespace

// --- TLibSyntAnalyzer -------------------------------------------------------------------------

TLibSyntAnalyzer::TLibSyntAnalyzer(TComponent *AOwner) : TSyntAnalyzer(LexerOwner(AOwner))
{
    // The base class was given the library's owner, so the library itself is still to be told:
    // this puts the new lexer at the end of its list.
    if (auto *library = qobject_cast<TSyntaxManager *>(AOwner))
        SetParentComponent(library);
}

TLibSyntAnalyzer::~TLibSyntAnalyzer()
{
    // Without this the library's list, and perhaps FCurrentLexer, would keep a dangling pointer.
    // FreeLexers clears FParent before deleting, so the step is skipped there.
    if (FParent)
        FParent->Detach(this);
}

TComponent *TLibSyntAnalyzer::GetParentComponent() const
{
    return FParent;
}

void TLibSyntAnalyzer::SetParentComponent(TComponent *Value)
{
    if (Value == static_cast<TComponent *>(FParent))
        return;
    if (!Value && FSkipNewName)
        return;
    // The old library is left before the new one is joined, so a lexer is in one list at most. A
    // Value that is not a library turns into null in the cast below, and the lexer then ends up in
    // no list.
    if (FParent)
        FParent->Detach(this);
    FParent = qobject_cast<TSyntaxManager *>(Value);
    if (FParent)
        FParent->Attach(this);
}

void TLibSyntAnalyzer::LoadFromStream(QIODevice &Stream)
{
    try {
        TSyntAnalyzer::LoadFromStream(Stream);
    } catch (const Exception &e) {
        ShowLexerLoadingError(LexerName(), e.Message());
    } catch (const std::exception &e) {
        ShowLexerLoadingError(LexerName(), QString::fromLocal8Bit(e.what()));
    }
}

// --- TSyntaxManager: the list --------------------------------------------------------------------

class TSyntaxManager::TListUpdate
{
public:
    // Counts rather than flags, so updates may nest, and the destructor lowers the count also when
    // an exception leaves the scope. While the count is above 0, ListChanged does not rebuild the
    // menu.
    explicit TListUpdate(TSyntaxManager &Library) : FLibrary(Library) { ++FLibrary.FListUpdates; }
    ~TListUpdate() { --FLibrary.FListUpdates; }
    // A copy would lower the count without having raised it.
    TListUpdate(const TListUpdate &) = delete;
    TListUpdate &operator=(const TListUpdate &) = delete;

private:
    TSyntaxManager &FLibrary;
};

TSyntaxManager::TSyntaxManager(TComponent *AOwner)
    : TLoadableComponent(AOwner), FMenuPlainText(QStringLiteral("Plain Text"))
{
    RegisterLibraryClasses();
}

TSyntaxManager::~TSyntaxManager()
{
    // The handlers go first, so nothing done during teardown calls out to them. The count raised
    // below is never lowered again: the list must not rebuild the menu any more.
    OnChange = nullptr;
    OnLexerChanged = nullptr;
    ++FListUpdates;
    ClearLexersMenu();
    FreeLexers();
}

void TSyntaxManager::FreeLexers()
{
    // Each lexer is unlinked from the list and from this library before it is deleted, so its
    // destructor finds no parent and does not call Detach on the list being emptied. The current
    // lexer is reset without OnLexerChanged.
    while (!FList.empty()) {
        TLibSyntAnalyzer *lexer = FList.back();
        FList.pop_back();
        lexer->FParent = nullptr;
        if (FCurrentLexer == lexer)
            FCurrentLexer = nullptr;
        delete lexer;
    }
}

void TSyntaxManager::Attach(TLibSyntAnalyzer *Lexer)
{
    FList.push_back(Lexer);
    ListChanged();
}

void TSyntaxManager::Detach(TLibSyntAnalyzer *Lexer)
{
    const auto it = std::find(FList.begin(), FList.end(), Lexer);
    if (it == FList.end())
        return;
    FList.erase(it);
    // Reset before ListChanged, because the menu rebuild sets its check marks from FCurrentLexer;
    // with null the plain-text item gets the mark.
    if (FCurrentLexer == Lexer)
        FCurrentLexer = nullptr;
    ListChanged();
}

void TSyntaxManager::ListChanged()
{
    if (FListUpdates == 0)
        UpdateLexersMenu();
}

TSyntAnalyzer *TSyntaxManager::Analyzers(int Index) const
{
    if (Index < 0 || Index >= AnalyzerCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FList[size_t(Index)];
}

int TSyntaxManager::IndexOf(const TSyntAnalyzer *Lexer) const
{
    // Only addresses are compared, so Lexer is not dereferenced; null gives -1.
    const auto it = std::find(FList.begin(), FList.end(), Lexer);
    return it == FList.end() ? -1 : int(it - FList.begin());
}

TSyntAnalyzer *TSyntaxManager::AddAnalyzer()
{
    // The constructor has already appended the lexer to FList through SetParentComponent.
    auto *lexer = new TLibSyntAnalyzer(this);
    TComponent *owner = lexer->Owner();
    // Takes the lowest free number among the owner's components, not just this library's lexers:
    // with SyntAnal1 and SyntAnal3 present the new one is SyntAnal2.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("SyntAnal%1").arg(n);
        if (!owner->FindComponent(name)) {
            lexer->SetName(name);
            break;
        }
    }
    FModified = true;
    return lexer;
}

void TSyntaxManager::Clear()
{
    {
        // The inner scope ends the update before Change runs, so handlers called from there see
        // the normal state, in which list changes rebuild the menu.
        TListUpdate update(*this);
        FreeLexers();
    }
    Change();
    FModified = true;
}

void TSyntaxManager::Move(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || CurIndex >= AnalyzerCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(CurIndex));
    if (NewIndex < 0 || NewIndex >= AnalyzerCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(NewIndex));
    if (CurIndex == NewIndex)
        return;
    // Rotating shifts the lexers in between by one place and keeps their order. From A B C D,
    // Move(0, 2) gives B C A D and Move(3, 1) gives A D B C.
    const auto first = FList.begin();
    if (CurIndex < NewIndex)
        std::rotate(first + CurIndex, first + CurIndex + 1, first + NewIndex + 1);
    else
        std::rotate(first + NewIndex, first + CurIndex, first + CurIndex + 1);
    FModified = true;
    // Menu items carry list positions as tags, so a stale menu would select the wrong lexer after
    // a move.
    ListChanged();
}

std::vector<TComponent *> TSyntaxManager::GetChildren() const
{
    if (ComponentState() & csDestroying)
        return {};
    return std::vector<TComponent *>(FList.begin(), FList.end());
}

// --- lookups ------------------------------------------------------------------------------------

TSyntAnalyzer *TSyntaxManager::FindAnalyzer(const QString &LexerName) const
{
    for (TLibSyntAnalyzer *lexer : FList)
        if (lexer->LexerName().compare(LexerName, Qt::CaseInsensitive) == 0)
            return lexer;
    return nullptr;
}

TSyntAnalyzer *TSyntaxManager::AnalyzerForFile(const QString &FileName, int FilterIdx) const
{
    const QString extension = FileExtension(FileName);
    if (extension.isEmpty())
        return nullptr;
    TSyntAnalyzer *result = nullptr;
    for (TLibSyntAnalyzer *lexer : FList) {
        if (lexer->Internal() || lexer->Extentions().isEmpty())
            continue;
        // With FilterIdx 2 the count reaches 0 at the second listed lexer, which is returned
        // whatever its extensions are. With 0 it is negative from the first step on, so the first
        // match ends the loop; with a number past the end it stays positive and later matches
        // replace earlier ones.
        if (--FilterIdx == 0)
            return lexer;
        if (BlankSeparatedWords(lexer->Extentions()).contains(extension, Qt::CaseInsensitive)) {
            result = lexer;
            if (FilterIdx < 0)
                break;
        }
    }
    return result;
}

QString TSyntaxManager::GetFilesFilter() const
{
    QString result;
    for (TLibSyntAnalyzer *lexer : FList) {
        if (lexer->Internal())
            continue;
        const QStringList words = BlankSeparatedWords(lexer->Extentions());
        if (words.isEmpty())
            continue;
        const QString mask = QStringLiteral("*.") + words.join(QStringLiteral(";*."));
        const QString name = lexer->LexerName();
        // Only the part after the last "::" is shown. A lexer "Web::HTML" with extensions "htm
        // html" adds "HTML (*.htm;*.html)|*.htm;*.html|".
        const qsizetype last = name.lastIndexOf(QStringLiteral("::"));
        const QString display = last < 0 ? name : name.mid(last + 2);
        result += display + QStringLiteral(" (") + mask + QStringLiteral(")|") + mask + u'|';
    }
    return QStringLiteral("Tous les fichiers (*.*)|*.*|") + result;
}

int TSyntaxManager::GetFilterIndex(const TSyntAnalyzer *Lexer) const
{
    int count = 0;
    for (TLibSyntAnalyzer *lexer : FList) {
        // The same test as in AnalyzerForFile, so that the number returned here picks the same
        // lexer there.
        if (lexer->Internal() || lexer->Extentions().isEmpty())
            continue;
        ++count;
        if (lexer == Lexer)
            return count;
    }
    return count + 1;
}

// --- loading and saving -----------------------------------------------------------------------

void TSyntaxManager::LoadFromStream(QIODevice &Stream)
{
    // Clear fires OnChange for the emptied library and marks it modified; the mark is removed only
    // after a complete load, so a failed one leaves it set.
    Clear();
    try {
        TListUpdate update(*this);
        TLoadableComponent::LoadFromStream(Stream);
    } catch (...) {
        // Unwinding has already ended the update. The lexers read before the failure stay in the
        // list, and the menu must show them before the exception goes on.
        Change();
        throw;
    }
    Change();
    FModified = false;
}

void TSyntaxManager::SaveToFile(const QString &FileName)
{
    TLoadableComponent::SaveToFile(FileName);
    // Reached only when the base class did not throw, so a failed save keeps the library marked as
    // modified.
    FModified = false;
}

void TSyntaxManager::OnReadError(TComponentReader *Reader, const QString &Message, bool &Handled)
{
    if (FIgnoreAll || FList.empty()) {
        TLoadableComponent::OnReadError(Reader, Message, Handled);
        return;
    }
    // Attach appends, so the last lexer in the list is the one that joined most recently; its name
    // tells the user where reading had got to.
    TLoadableComponent::OnReadError(Reader,
        QStringLiteral("Error in lexer: ") + FList.back()->Name() + QStringLiteral(". ") + Message,
        Handled);
}

bool TSyntaxManager::Customize()
{
    CustomizeLibraryDlg(this);
    Change();
    return true;
}

void TSyntaxManager::Change()
{
    // The menu is rebuilt first, so an OnChange handler finds it in step with the list. Unlike
    // ListChanged this does not look at FListUpdates.
    UpdateLexersMenu();
    if (OnChange)
        OnChange(this);
}
