#pragma once
// Sub-lexer rules: a stretch of text, opened and closed by two expressions, handed to another
// lexer (script inside a page). A lexer named by a rule records the rule's lexer as its master,
// so that a change of the sub-lexer also refreshes the master's texts.

#include "engine/text/syntax/lexerrules.h"

class TSubAnalyzerRule : public TRuleCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString StartExpression READ StartExpression WRITE SetStartExpression)
    Q_PROPERTY(QString EndExpression READ EndExpression WRITE SetEndExpression)
    Q_PROPERTY(TSyntAnalyzer *SyntAnalyzer READ SyntAnalyzer WRITE SetSyntAnalyzer)
    Q_PROPERTY(bool FromTextBegin READ FromTextBegin WRITE SetFromTextBegin)
    Q_PROPERTY(bool ToTextEnd READ ToTextEnd WRITE SetToTextEnd)
    Q_PROPERTY(bool IncludeBounds READ IncludeBounds WRITE SetIncludeBounds)
    Q_CLASSINFO("Default.FromTextBegin", "False")
    Q_CLASSINFO("Default.ToTextEnd", "False")
    Q_CLASSINFO("Default.IncludeBounds", "False")

public:
    Q_INVOKABLE explicit TSubAnalyzerRule(TCollection *Collection = nullptr);
    ~TSubAnalyzerRule() override;

    QString GetItemBaseName() const override { return QStringLiteral("Sub lexer rule"); }
    void Assign(const TSyntCollectionItem *Source) override;

    QString StartExpression() const { return FStartRegExpr->Expression(); }
    void SetStartExpression(const QString &Value);
    QString EndExpression() const { return FEndRegExpr->Expression(); }
    void SetEndExpression(const QString &Value);
    TSyntAnalyzer *SyntAnalyzer() const { return FSyntAnalyzer; }
    // Keeps the master links of both lexers in step.
    void SetSyntAnalyzer(TSyntAnalyzer *Value);
    bool FromTextBegin() const { return FFromTextBegin; }
    void SetFromTextBegin(bool Value);
    bool ToTextEnd() const { return FToTextEnd; }
    void SetToTextEnd(bool Value);
    bool IncludeBounds() const { return FIncludeBounds; }
    void SetIncludeBounds(bool Value);

    // Match lengths at the 1-based Pos; 0 for none or a failure.
    int MatchStart(const QString &Source, int Pos) const;
    int MatchEnd(const QString &Source, int Pos) const;

    // The named lexer was destroyed: forgotten without touching it.
    void ForgetSyntAnalyzer() { FSyntAnalyzer = nullptr; }

private:
    // Another rule of the same collection names Lexer.
    bool NamedElsewhere(const TSyntAnalyzer *Lexer) const;

    std::unique_ptr<TecRegExpr> FStartRegExpr;
    std::unique_ptr<TecRegExpr> FEndRegExpr;
    TSyntAnalyzer *FSyntAnalyzer = nullptr;
    bool FFromTextBegin = false;
    bool FToTextEnd = false;
    bool FIncludeBounds = false;
};

class TSubAnalyzerRules : public TTypedCollection<TSubAnalyzerRule, TSyntCollection>
{
    Q_OBJECT

public:
    explicit TSubAnalyzerRules(TComponent *SyntOwner = nullptr);
};
