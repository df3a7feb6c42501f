// Strings that only the tests' language module holds.
#pragma once

#define IDS_TEST_HEADING_TWICE 9001
#define IDS_TEST_LONG 9002
#define IDS_TEST_EMPTY 9003
#define IDS_TEST_MISSING 9004
