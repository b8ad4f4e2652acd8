#pragma once
// The service clients a command looks for among an editor's registered clients.

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/support/servicehooks.h"

// The find or replace dialog among the clients as a search of its class would find it: the
// replace dialog descends from the find dialog, so a find dialog proper comes first, else the
// last replace dialog; a replace dialog only for Replace.
inline IecFindDialog *FindDialogClient(const TCustomSyntaxMemo &Memo, bool Replace)
{
    IecFindDialog *last = nullptr;
    for (int i = 0; i < Memo.ClientCount(); ++i) {
        auto *dialog = dynamic_cast<IecFindDialog *>(Memo.Clients(i));
        if (!dialog)
            continue;
        if (dialog->IsReplaceDialog() == Replace)
            return dialog;
        if (!Replace)
            last = dialog;
    }
    return last;
}

inline IecSyntPrinter *PrinterClient(const TCustomSyntaxMemo &Memo)
{
    for (int i = 0; i < Memo.ClientCount(); ++i)
        if (auto *printer = dynamic_cast<IecSyntPrinter *>(Memo.Clients(i)))
            return printer;
    return nullptr;
}
