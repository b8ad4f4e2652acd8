#pragma once
// An analysis client that only has to exist: for tests that analyse a text without a view.

#include "engine/text/syntax/parserresults.h"

class TNullClient : public IecSyntClient
{
public:
    void FormatChanged() override {}
    void Finished() override {}
};
