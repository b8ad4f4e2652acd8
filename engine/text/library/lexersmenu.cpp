// The lexers menu of a library: an optional plain-text item, a separator, then one checkable
// item per listed lexer, nested in submenus named by the parts of its name before each "::".
// The library keeps a list of the items it made, so that rebuilding takes out exactly those
// and leaves the menu's other items alone.

#include "engine/text/library/lexersmenu.h"
#include "engine/text/library/lexerlibrary.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace {

// "&" would be taken as a mnemonic marker.
QString MenuCaption(const QString &Text)
{
    QString caption = Text;
    return caption.replace(u'&', QStringLiteral("&&"));
}

} // namespace

int LexerMenuTag(const QAction *Item)
{
    bool ok = false;
    const int tag = Item->data().toInt(&ok);
    return ok ? tag : 0;
}

void TSyntaxManager::SetLexersMenu(QMenu *Value)
{
    if (Value == FLexersMenu)
        return;
    ClearLexersMenu();
    FLexersMenu = Value;
    UpdateLexersMenu();
}

void TSyntaxManager::SetMenuPlainText(const QString &Value)
{
    if (Value == FMenuPlainText)
        return;
    FMenuPlainText = Value;
    UpdateLexersMenu();
}

void TSyntaxManager::ClearLexersMenu()
{
    if (FLexersMenu) {
        const QList<QAction *> items = FLexersMenu->actions();
        for (QAction *item : items) {
            const bool own = std::any_of(FMenuActions.begin(), FMenuActions.end(),
                [item](const QPointer<QAction> &a) { return a == item; });
            if (!own)
                continue;
            FLexersMenu->removeAction(item);
            // Later: the item may be the one whose click is being handled.
            if (QMenu *sub = item->menu())
                sub->deleteLater();
            else
                item->deleteLater();
        }
    }
    FMenuActions.clear();
}

QAction *TSyntaxManager::AddMenuItem(
    QMenu *Level, const QString &Caption, int Tag, bool &SeparatorPending)
{
    if (SeparatorPending) {
        QAction *separator = Level->addSeparator();
        separator->setData(LexerMenuStructureTag);
        FMenuActions.emplace_back(separator);
        SeparatorPending = false;
    }
    QAction *item = Level->addAction(MenuCaption(Caption));
    item->setData(Tag);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, item] { LexerMenuClick(LexerMenuTag(item)); });
    FMenuActions.emplace_back(item);
    return item;
}

QMenu *TSyntaxManager::SubMenu(QMenu *Level, const QString &Caption, bool &SeparatorPending)
{
    const QString title = MenuCaption(Caption);
    for (QAction *a : Level->actions()) {
        if (a->menu() && LexerMenuTag(a) == LexerMenuStructureTag
            && a->menu()->title().compare(title, Qt::CaseInsensitive) == 0)
            return a->menu();
    }
    if (SeparatorPending) {
        QAction *separator = Level->addSeparator();
        separator->setData(LexerMenuStructureTag);
        FMenuActions.emplace_back(separator);
        SeparatorPending = false;
    }
    auto *sub = new QMenu(title, Level);
    sub->menuAction()->setData(LexerMenuStructureTag);
    Level->addMenu(sub);
    FMenuActions.emplace_back(sub->menuAction());
    return sub;
}

void TSyntaxManager::UpdateLexersMenu()
{
    if (!FLexersMenu)
        return;
    ClearLexersMenu();
    bool separatorPending = !FLexersMenu->actions().isEmpty();
    if (!FMenuPlainText.isEmpty()) {
        AddMenuItem(FLexersMenu, FMenuPlainText, LexerMenuPlainTextTag, separatorPending);
        separatorPending = true;
    }
    for (int i = 0; i < AnalyzerCount(); ++i) {
        const TSyntAnalyzer *lexer = FList[size_t(i)];
        if (lexer->Internal())
            continue;
        QMenu *level = FLexersMenu;
        QString text = lexer->LexerName();
        // A "::" at the very start is part of the caption.
        for (qsizetype p = text.indexOf(QStringLiteral("::")); p > 0;
             p = text.indexOf(QStringLiteral("::"))) {
            level = SubMenu(level, text.left(p), separatorPending);
            text = text.mid(p + 2);
        }
        AddMenuItem(level, text, i, separatorPending);
    }
    UpdateLexersMenuChecks();
}

void TSyntaxManager::UpdateLexersMenuChecks()
{
    const int current = FCurrentLexer ? IndexOf(FCurrentLexer) : LexerMenuPlainTextTag;
    for (const QPointer<QAction> &item : FMenuActions)
        if (item && item->isCheckable())
            item->setChecked(LexerMenuTag(item) == current);
}

void TSyntaxManager::SetCurrentLexer(TSyntAnalyzer *Value)
{
    if (Value == FCurrentLexer)
        return;
    if (Value && IndexOf(Value) < 0)
        return;
    FCurrentLexer = Value;
    UpdateLexersMenuChecks();
}

void TSyntaxManager::LexerMenuClick(int Tag)
{
    if (Tag == LexerMenuPlainTextTag)
        SetCurrentLexer(nullptr);
    else if (Tag >= 0 && Tag < AnalyzerCount())
        SetCurrentLexer(FList[size_t(Tag)]);
    else
        return;
    // The click toggled the item's own check mark: put every mark right again.
    UpdateLexersMenuChecks();
    if (OnLexerChanged)
        OnLexerChanged(this);
}
