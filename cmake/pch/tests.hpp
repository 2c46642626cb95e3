// Precompiled for the test executable: the common set plus the test framework.
#pragma once

#include "common.hpp"

#include <gtest/gtest.h>
