#pragma once
// What the input fields of the dialogs share, made once for the program on first use and freed
// at exit: the lexers of a regular expression and of a substitution template (shipped as text
// forms in the library's resources), the reduced key mapping of the search fields, and the
// three pictures of the number field's base button (decimal, hexadecimal, binary).

#include "platform/core/component.h"

#include <QList>
#include <QPixmap>

class TCustomImageList;
class TSyntAnalyzer;
class TSyntKeyMapping;

class TSyntaxEditsRes : public TComponent
{
    Q_OBJECT

public:
    explicit TSyntaxEditsRes(TComponent *AOwner = nullptr);
    ~TSyntaxEditsRes() override;

    TCustomImageList *IntTypesImages() const { return FIntTypesImages; }
    // The same pictures for the popup lists.
    const QList<QPixmap> *IntTypesPixmaps() const { return &FIntTypesPixmaps; }
    TSyntAnalyzer *Lex_RegExpressions() const { return FLexRegExpressions; }
    TSyntAnalyzer *Lex_SubstituteTempl() const { return FLexSubstituteTempl; }
    TSyntKeyMapping *CtrlKeyMapping() const { return FCtrlKeyMapping; }

    // The commands of the reduced mapping, in order, with their keys: the command number and
    // two key values of the command table's form.
    struct TCtrlCommand
    {
        int Command;
        uint32_t Key1;
        uint32_t Key2;
    };
    static QList<TCtrlCommand> CtrlCommands();

private:
    TCustomImageList *FIntTypesImages;
    QList<QPixmap> FIntTypesPixmaps;
    TSyntAnalyzer *FLexRegExpressions;
    TSyntAnalyzer *FLexSubstituteTempl;
    TSyntKeyMapping *FCtrlKeyMapping;
};

// The program's one instance, named "SyntaxEditsRes", created on the first call.
TSyntaxEditsRes *SyntaxEditsRes();
