/*
 * Keeps one dictionary set and offers its nearest words for the marked word at the caret. Opening
 * the sub-menu or the editor's menu drops the old suggestion entries and builds new ones by way of
 * SpellingSuggestions; choosing one goes through ReplaceMarkedWord, which looks up the caret's
 * word afresh. No document is kept between these steps: the active one is asked for each time and
 * may be null. ReadSettings replaces the set's list at each call but loads the user and skipped
 * lists once, and the two save methods write those parts separately.
 */
#include "app/spelling/spellingmenu.h"

#include "app/commands/commandregistry.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/spelling/dictionary.h"
#include "engine/services/spelling/spellchecker.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {

// Suggestions are the words one edit away.
constexpr int kSuggestionDistance = 1;
// The tag the suggestion entries carry.
constexpr int kSuggestionTag = 100;

// absolutePath drops the file name, so both word lists sit beside the settings file and follow it
// if its path changes.
QString ConfigFolder()
{
    return QFileInfo(SettingsFilePath()).absolutePath();
}

} // namespace

QString UserDictionaryPath()
{
    return ConfigFolder() + QStringLiteral("/dico_user.dic");
}

QString SkippedWordsPath()
{
    return ConfigFolder() + QStringLiteral("/dico_skip.dic");
}

QStringList SpellingSuggestions(TMDIChild &Document)
{
    TecSpellChecker *checker = Document.ecSpellChecker1();
    // The checker, its active state and its dictionary are tested in this order because each test
    // relies on the one before it.
    if (!checker || !checker->Active() || !checker->Dictionary())
        return {};
    const QString word = checker->HltRangeAt(Document.Editeur()->CaretStrPos());
    if (word.isEmpty())
        return {};
    QStringList words;
    checker->Dictionary()->GetNearestWords(word, words, kSuggestionDistance);
    words.sort();
    // Sorting puts the words in a stable order for the menu; a word found more than once is then
    // kept once.
    words.removeDuplicates();
    return words;
}

bool ReplaceMarkedWord(TMDIChild &Document, const QString &Word)
{
    TecSpellChecker *checker = Document.ecSpellChecker1();
    if (!checker)
        return false;
    TSyntaxMemo &memo = *Document.Editeur();
    // The bounds are a start and an end position, the end excluded: (10, 14) replaces 4 characters
    // from position 10. An empty or reversed range means nothing is marked there, and the text is
    // left alone.
    const QPoint bounds = checker->HltRangeBndAt(memo.CaretStrPos());
    if (bounds.x() >= bounds.y())
        return false;
    memo.ReplaceText(bounds.x(), bounds.y() - bounds.x(), Word);
    return true;
}

TSpellingMenu::TSpellingMenu(
    QWidget &Window, TCommandRegistry &Registry, std::function<TMDIChild *()> ActiveDocument)
    : QObject(&Window),
      FRegistry(Registry),
      FActiveDocument(std::move(ActiveDocument)),
      FDictionary(std::make_unique<TecDictionary>())
{
    setObjectName(QStringLiteral("SpellingMenu"));
    // The base folder is set before ReadSettings can run, so the set has it when its list is
    // loaded.
    FDictionary->SetBaseFolder(ConfigFolder());

    FSpellingMenu = new QMenu(&Window);
    FSpellingMenu->setObjectName(QStringLiteral("orthographe"));
    FSpellingMenu->setTitle(UiText(QStringLiteral("Libelles"), QStringLiteral("SpellCheck"),
        QStringLiteral("Vérification orthographique")));
    // The name the language file gives the sub-menu's caption by.
    FSpellingMenu->menuAction()->setObjectName(QStringLiteral("Vrificationorthographique1"));
    // The words depend on the caret, so they are built at opening time rather than when the caret
    // moves.
    connect(FSpellingMenu, &QMenu::aboutToShow, this, &TSpellingMenu::RebuildSuggestions);
    Registry.AdoptMenu(
        QStringLiteral("outils/orthographe"), FSpellingMenu, QStringLiteral("outils"), 900, true);

    FEditorMenu = new QMenu(&Window);
    FEditorMenu->setObjectName(QStringLiteral("AdvpmemEditeur"));
    // The editor's menu is refilled at each opening too, and the suggestions are made ready before
    // the user reaches the sub-menu inside it.
    connect(FEditorMenu, &QMenu::aboutToShow, this, [this] {
        FillEditorMenu();
        RebuildSuggestions();
    });
}

// Defined here, where TecDictionary is a complete type: the unique_ptr needs that to delete it,
// and the header only declares the class.
TSpellingMenu::~TSpellingMenu() = default;

void TSpellingMenu::ReadSettings(const QString &SettingsFile)
{
    // Runs from the last index down, so a deletion does not shift the entries still to be visited.
    for (int i = FDictionary->Count() - 1; i >= 0; --i)
        FDictionary->Delete(FDictionary->Items(i));
    FDictionary->LoadCfg(SettingsFile);
    if (FListsRead)
        return;
    // Set before the files are looked at, so a list whose file is missing now is not tried again
    // at a later call. A second load would bring back the file's state over words added during the
    // session.
    FListsRead = true;
    for (const auto &[list, path] :
        {std::pair {FDictionary->UserDictionary(), UserDictionaryPath()},
            std::pair {FDictionary->SkippedDictionary(), SkippedWordsPath()}})
        if (QFileInfo(path).isFile())
            list->Load(path);
}

void TSpellingMenu::SaveSettings(const QString &SettingsFile)
{
    FDictionary->SaveCfg(SettingsFile);
}

void TSpellingMenu::SaveLists()
{
    FDictionary->SaveSpecialLists(UserDictionaryPath(), SkippedWordsPath());
}

// FSuggestions holds what the last call added, and only that is removed, so other entries of the
// sub-menu stay. With no document or no words the sub-menu is left without suggestions and without
// the separator.
void TSpellingMenu::RebuildSuggestions()
{
    for (QAction *action : std::as_const(FSuggestions)) {
        FSpellingMenu->removeAction(action);
        delete action;
    }
    FSuggestions.clear();
    TMDIChild *document = FActiveDocument ? FActiveDocument() : nullptr;
    if (!document)
        return;
    const QStringList words = SpellingSuggestions(*document);
    if (words.isEmpty())
        return;
    // The separator is recorded with the words so that the next rebuild removes it as well;
    // otherwise one more would pile up at each opening.
    FSuggestions << FSpellingMenu->addSeparator();
    for (const QString &word : words) {
        auto *action = new QAction(FSpellingMenu);
        // A "&" in a word is a letter, not the entry's accelerator.
        action->setText(QString(word).replace(u'&', QStringLiteral("&&")));
        // The object name keeps the word as it is, while the text doubles its "&": "R&D" is
        // written "R&&D" and shown as "R&D".
        action->setObjectName(QStringLiteral("suggestion:") + word);
        action->setData(kSuggestionTag);
        // Several entries are shown as defaults: Qt keeps one default per menu, the font does.
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
        // The word is captured by value, since the list it comes from is gone when the entry is
        // chosen. The document is asked for again because the active one may have changed or
        // closed.
        connect(action, &QAction::triggered, this, [this, word] {
            if (TMDIChild *active = FActiveDocument ? FActiveDocument() : nullptr)
                ReplaceMarkedWord(*active, word);
        });
        FSpellingMenu->addAction(action);
        FSuggestions << action;
    }
}

void TSpellingMenu::FillEditorMenu()
{
    // Only takes the spelling sub-menu out, since its menu action belongs to FSpellingMenu; it is
    // put back at the end.
    FEditorMenu->clear();
    // One row per group, padded with null where a group has fewer than four commands. A command
    // the registry does not find is skipped, and a group with none found gets no separator.
    const char *const groups[][4] = {
        {"actAnnuler", "actRedo", nullptr, nullptr},
        {"actCouper", "actCopier", "actColler", "ecClear1"},
    };
    for (const auto &group : groups) {
        bool any = false;
        for (const char *name : group)
            if (name)
                if (QAction *action = FRegistry.Find(QString::fromLatin1(name))) {
                    FEditorMenu->addAction(action);
                    any = true;
                }
        if (any)
            FEditorMenu->addSeparator();
    }
    FEditorMenu->addMenu(FSpellingMenu);
}
