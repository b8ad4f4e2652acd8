#pragma once
// Lexer actions: the syntax-highlighting and lexer-properties dialogs on the editor's lexer (or
// the action's SyntAnalyzer). The dialogs are reached through the lexer's Customize and
// CustomizeLexer, which ask the registered editor services: an action does nothing visible
// while no dialog is registered.

#include "engine/services/actions/editactions.h"

class TSyntAnalyzer;

class TecBaseLexerCustomize : public TecBaseMemoAction
{
    Q_OBJECT

public:
    explicit TecBaseLexerCustomize(QObject *Parent = nullptr);

    TSyntAnalyzer *SyntAnalyzer() const;
    void SetSyntAnalyzer(TSyntAnalyzer *Value);
    // The lexer of the editor's analysis; nil without one.
    QObject *GetTargetLink(TCustomSyntaxMemo *Editor) override;

protected:
    void DoExecute() override;
    // Opens the dialog on the lexer; True when it was closed with OK.
    virtual bool Customize(TSyntAnalyzer &Lexer) = 0;
};

class TecCustomizeSyntaxHighlightingAction : public TecBaseLexerCustomize
{
    Q_OBJECT

public:
    explicit TecCustomizeSyntaxHighlightingAction(QObject *Parent = nullptr)
        : TecBaseLexerCustomize(Parent)
    {}

protected:
    bool Customize(TSyntAnalyzer &Lexer) override;
};

class TecCustomizeLexerPropertiesAction : public TecBaseLexerCustomize
{
    Q_OBJECT

public:
    explicit TecCustomizeLexerPropertiesAction(QObject *Parent = nullptr)
        : TecBaseLexerCustomize(Parent)
    {}

protected:
    bool Customize(TSyntAnalyzer &Lexer) override;
};
