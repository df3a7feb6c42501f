// Resources that only the controls tests' program holds.
#pragma once

#define IDB_TEST_BACKDROP 9101
