#pragma once
// Marks web and e-mail addresses by rules (regular expressions) and opens the one under the
// caret on Alt+click. Opening goes through one replaceable opener and only for http, https and
// ftp addresses with a host and for mailto addresses: text from a document never chooses a
// program, a local file or a script.

#include "engine/services/spelling/customhighlighter.h"
#include "engine/text/styles/styles.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class TecRegExpr;

class THyperlinkRule : public TSyntCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Expression READ Expression WRITE SetExpression)
    Q_PROPERTY(QString ShellCommand READ ShellCommand WRITE SetShellCommand)
    Q_PROPERTY(int StyleIndex READ StyleIndex WRITE SetStyleIndex)
    Q_CLASSINFO("Default.StyleIndex", "-1")

public:
    Q_INVOKABLE explicit THyperlinkRule(TCollection *Collection = nullptr);
    ~THyperlinkRule() override;

    QString GetItemBaseName() const override { return QStringLiteral("Rule"); }
    // Copies the expression and the shell command.
    void Assign(const TSyntCollectionItem *Source) override;

    QString Expression() const;
    // Only stored: compiled when first matched.
    void SetExpression(const QString &Value);
    const QString &ShellCommand() const { return FShellCommand; }
    void SetShellCommand(const QString &Value);
    int StyleIndex() const { return FStyleIndex; }
    void SetStyleIndex(int Value);

    // The length of a match at 0-based Pos; 0 when none (a faulty expression never matches).
    int MatchAt(const QString &Text, int Pos);
    // The template filled from the last match ("\0" the whole match).
    QString Substitute(const QString &Text, const QString &Template) const;

private:
    std::unique_ptr<TecRegExpr> FRegExpr;
    QString FShellCommand;
    int FStyleIndex = -1;
};

class THyperlinkRuleCollection : public TTypedCollection<THyperlinkRule, TSyntCollection>
{
    Q_OBJECT

public:
    explicit THyperlinkRuleCollection(TComponent *Owner = nullptr);
};

// Opens an address; the answer says whether it was handed on.
using TLinkOpener = std::function<bool(const QUrl &Url)>;
// Replaces the opener (an empty function: the desktop's handler again).
void SetLinkOpener(TLinkOpener Opener);
// The address a link's text stands for, or an invalid URL when it may not be opened.
QUrl SafeLinkUrl(const QString &Text);

class THyperlinkHighlighter : public TCustomHighlighter
{
    Q_OBJECT
    Q_PROPERTY(THyperlinkRuleCollection *Rules READ Rules)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool AutoRun READ AutoRun WRITE SetAutoRun)
    Q_PROPERTY(bool Highlighting READ Highlighting WRITE SetHighlighting)
    Q_CLASSINFO("Events", "OnExecute")

public:
    Q_INVOKABLE explicit THyperlinkHighlighter(TComponent *AOwner = nullptr);
    ~THyperlinkHighlighter() override;

    THyperlinkRuleCollection *Rules() const { return FRules.get(); }
    // The program's four rules: web addresses, www names, mailto addresses, e-mail addresses.
    void AddStandardRules();

    // Handled set: the link counts as opened.
    std::function<void(QObject *Sender, const THyperlinkRange &Range, bool &Handled)> OnExecute;

    // True when the link was handled or opened.
    bool ExecuteRange(const THyperlinkRange &Range);

    bool HandleMouseDown(
        Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;

protected:
    int CheckRange(const QString &Text, int AStart, int AEnd) override;

private:
    std::unique_ptr<THyperlinkRuleCollection> FRules;
};
