#pragma once
// The service clients a command looks for among an editor's registered clients. Memo is the
// editor, or anything listing clients as it does (ClientCount, Clients).

#include "engine/text/support/servicehooks.h"

// The find or replace dialog among the clients as a search of its class would find it: the
// replace dialog descends from the find dialog, so a find dialog proper comes first, else the
// last replace dialog; a replace dialog only for Replace.
template <class TMemo> IecFindDialog *FindDialogClient(const TMemo &Memo, bool Replace)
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

template <class TMemo> IecSyntPrinter *PrinterClient(const TMemo &Memo)
{
    for (int i = 0; i < Memo.ClientCount(); ++i)
        if (auto *printer = dynamic_cast<IecSyntPrinter *>(Memo.Clients(i)))
            return printer;
    return nullptr;
}
