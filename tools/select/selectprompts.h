#pragma once
// The boxes the selection and caret commands show: an input box and the go-to dialog. They go
// through this table so that tests answer them instead of a user.

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TfAllerA;

struct TSelectPrompts
{
    // An input box with an empty default; nothing when cancelled.
    std::function<std::optional<QString>(
        QWidget *Parent, const QString &Title, const QString &Prompt)>
        Input;
    // Shows the go-to dialog modally; its fields and ok flag tell the answer.
    std::function<void(TfAllerA &Dialog)> ShowGoto;
};

// The boxes in force: the real ones unless replaced. An unset entry keeps the real one.
const TSelectPrompts &SelectPrompts();
void SetSelectPrompts(TSelectPrompts Prompts);
