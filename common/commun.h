#pragma once
// The common routines shared by both programs, in one include.

#include "common/environment.h"
#include "common/fields.h"
#include "common/htmlentities.h"
#include "common/language.h"
#include "common/processes.h"
#include "common/strings.h"
