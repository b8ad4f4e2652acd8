#pragma once
// The rule states frame: the four parser-state masks of one lexer rule (the states the parser
// must have and must not have for the rule to apply, the states the rule sets and clears). A
// value is stored when its field is left with a change, or with Enter.

#include <QFrame>
#include <QPointer>
#include <array>

class QGroupBox;
class QLabel;
class TRuleCollectionItem;
class TSpinSyntaxEdit;

class TRuleStatesFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TRuleStatesFrame(QWidget *Parent = nullptr);

    TRuleCollectionItem *Rule() const { return FRule; }
    // Nothing when Value is already the rule shown, so that a typed value stays.
    void SetRule(TRuleCollectionItem *Value);
    // Puts the rule's four values into the fields (or empties and disables them).
    void ShowRule();
    // Stores the field's value in the property of its tag when the field was changed; a text
    // that is no number is reported and the rule shown again.
    void Edit1Exit(TSpinSyntaxEdit *Edit);

    bool eventFilter(QObject *Watched, QEvent *Event) override;

    QGroupBox *GroupBox1;
    QGroupBox *GroupBox2;
    // Tag = index: StatesPresent, StatesAbsent, StatesAdd, StatesRemove.
    std::array<TSpinSyntaxEdit *, 4> Edits;
    std::array<QLabel *, 4> Labels;

private:
    QPointer<TRuleCollectionItem> FRule;
    // Set while an event the frame handled first goes on to its field.
    bool FForwarding = false;
};
