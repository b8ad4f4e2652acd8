/*
 * Edits four integer state masks of one rule through four spin fields. Index 0 to 3 ties together
 * a field, its label, its "Tag" property and the getter and setter pair in Properties. ShowRule
 * carries values from the rule to the fields, and Edit1Exit carries a changed field back. The
 * event filter calls Edit1Exit on focus loss or Enter before the field itself sees the event, and
 * the field's modified mark decides whether anything is stored.
 */
#include "engine/services/lexerdialogs/rulestatesframe.h"

#include "engine/services/fields/spinsyntaxedit.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/core/exception.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>
#include <limits>

namespace {

QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("RuleStates"), QString::fromLatin1(Key), BuiltIn);
}

using TGetter = int (TRuleCollectionItem::*)() const;
using TSetter = void (TRuleCollectionItem::*)(int);
// The order must match the tags given in the constructor: a swapped entry would show and store a
// value under the wrong label.
constexpr std::pair<TGetter, TSetter> Properties[4] = {
    {&TRuleCollectionItem::StatesPresent, &TRuleCollectionItem::SetStatesPresent},
    {&TRuleCollectionItem::StatesAbsent, &TRuleCollectionItem::SetStatesAbsent},
    {&TRuleCollectionItem::StatesAdd, &TRuleCollectionItem::SetStatesAdd},
    {&TRuleCollectionItem::StatesRemove, &TRuleCollectionItem::SetStatesRemove},
};

} // namespace

TRuleStatesFrame::TRuleStatesFrame(QWidget *Parent) : QFrame(Parent)
{
    GroupBox1
        = new QGroupBox(Text("Verifier", QStringLiteral("Vérifier l'état de l'analyseur")), this);
    GroupBox2
        = new QGroupBox(Text("Modifier", QStringLiteral("Modifier l'état de l'analyseur")), this);
    const QString captions[4] = {Text("Present", QStringLiteral("Présent :")),
        Text("Absent", QStringLiteral("Absent:")), Text("Definir", QStringLiteral("Définir :")),
        Text("Reinit", QStringLiteral("Réinit. :"))};
    auto *form1 = new QFormLayout(GroupBox1);
    auto *form2 = new QFormLayout(GroupBox2);
    // Tags 0 and 1, the states that are checked, go to the first group; tags 2 and 3, the states
    // that are changed, go to the second.
    for (int tag = 0; tag < 4; ++tag) {
        QGroupBox *group = tag < 2 ? GroupBox1 : GroupBox2;
        auto *edit = new TSpinSyntaxEdit(group);
        edit->setProperty("Tag", tag);
        edit->SetIncrement(1);
        edit->SetText(QStringLiteral("0"));
        edit->installEventFilter(this);
        Labels[tag] = new QLabel(captions[tag], group);
        Labels[tag]->setBuddy(edit);
        (tag < 2 ? form1 : form2)->addRow(Labels[tag], edit);
        Edits[tag] = edit;
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    // With no rule set yet, this empties and disables the fields, replacing the "0" given above.
    ShowRule();
}

void TRuleStatesFrame::SetRule(TRuleCollectionItem *Value)
{
    if (Value == FRule)
        return;
    FRule = Value;
    ShowRule();
}

void TRuleStatesFrame::ShowRule()
{
    for (int tag = 0; tag < 4; ++tag) {
        TSpinSyntaxEdit *edit = Edits[tag];
        edit->setEnabled(FRule != nullptr);
        if (FRule)
            edit->SetValue((FRule.data()->*Properties[tag].first)());
        else
            edit->SetText(QString());
        // Filling a field is no edit of the user's. Without this reset, leaving the field could
        // write the value back to the rule.
        edit->SetModified(false);
    }
}

void TRuleStatesFrame::Edit1Exit(TSpinSyntaxEdit *Edit)
{
    if (!Edit->Modified())
        return;
    try {
        double v = 0;
        if (!ParseFieldValue(Edit->Text(), Edit->ValueType(), Edit->Locale(), v))
            throw EConvertError(UiText(QStringLiteral("RuleStates"), QStringLiteral("PasUnNombre"),
                QStringLiteral("'$1' n'est pas une valeur entière correcte"), Edit->Text()));
        // Rounding comes before the range check, so 2147483647.4 becomes 2147483647 and is
        // accepted, while 2147483647.6 becomes 2147483648 and is refused. The check is made on the
        // double because converting an out-of-range double to int is undefined.
        v = std::nearbyint(v);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw EConvertError(UiText(QStringLiteral("RuleStates"), QStringLiteral("HorsLimites"),
                QStringLiteral("'$1' n'est pas une valeur entière correcte"), Edit->Text()));
        if (FRule)
            (FRule.data()->*Properties[Edit->property("Tag").toInt()].second)(int(v));
        // Reached only when nothing above threw. A failed entry goes to the handler instead, which
        // reports it and puts the rule's values back into all four fields.
        Edit->SetModified(false);
    } catch (const Exception &e) {
        ShowException(e, this);
        ShowRule();
    }
}

bool TRuleStatesFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The event sent on below passes through this filter again; returning false lets it reach the
    // field this time.
    if (FForwarding)
        return false;
    const bool enter = Event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Return
            || static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Enter);
    if (!enter && Event->type() != QEvent::FocusOut)
        return false;
    const auto edit = std::find(Edits.begin(), Edits.end(), Watched);
    if (edit == Edits.end())
        return false;
    // The text is read before the field rewrites it in its own format, and the field's
    // rewrite does not count as a change of the user's.
    Edit1Exit(*edit);
    {
        FForwarding = true;
        QApplication::sendEvent(Watched, Event);
        FForwarding = false;
    }
    (*edit)->SetModified(false);
    // The field already had the event through sendEvent, so it is stopped here; returning false
    // would deliver it a second time.
    return true;
}
