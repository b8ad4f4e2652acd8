/*
 * Holds one process-wide table of prompt functions, filled with the Qt boxes on first use. Callers
 * read it through SelectPrompts, and SetSelectPrompts replaces it as a whole.
 */
#include "tools/select/selectprompts.h"

#include "tools/select/gotodialog.h"

#include <QInputDialog>

namespace {

TSelectPrompts RealPrompts()
{
    TSelectPrompts prompts;
    prompts.Input = [](QWidget *Parent, const QString &Title,
                        const QString &Prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text
            = QInputDialog::getText(Parent, Title, Prompt, QLineEdit::Normal, QString(), &ok);
        // Keeps a cancelled box apart from an empty text that was accepted.
        if (!ok)
            return std::nullopt;
        return text;
    };
    prompts.ShowGoto = [](TfAllerA &Dialog) { Dialog.exec(); };
    return prompts;
}

TSelectPrompts &Current()
{
    static TSelectPrompts prompts = RealPrompts();
    return prompts;
}

} // namespace

const TSelectPrompts &SelectPrompts()
{
    return Current();
}

void SetSelectPrompts(TSelectPrompts Prompts)
{
    // Gaps are filled from a new real table, not the current one, so passing an empty table
    // restores both real boxes.
    const TSelectPrompts real = RealPrompts();
    if (!Prompts.Input)
        Prompts.Input = real.Input;
    if (!Prompts.ShowGoto)
        Prompts.ShowGoto = real.ShowGoto;
    Current() = std::move(Prompts);
}
