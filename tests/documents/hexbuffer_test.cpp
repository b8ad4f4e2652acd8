#include "documents/hexbuffer.h"

#include <gtest/gtest.h>
