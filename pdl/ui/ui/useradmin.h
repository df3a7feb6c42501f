// Whether the user runs with the rights of the built-in Administrators
// group: the process token holds the group, enabled. A deny-only group (an
// administrator's filtered token) does not count.
#pragma once
#include <windows.h>

bool IsUserAdministrator();
