// The system's message table: the texts FormatMessageW gives for
// FORMAT_MESSAGE_FROM_SYSTEM.
#pragma once
#include <windows.h>

namespace w32 {

// The English text of a system error code, ending in "\r\n" as the system's
// texts do; null when the table has no such message.
LPCWSTR SystemMessageText(DWORD messageId);

// Whether the system's table has texts in this language: any (0), neutral,
// or English.
bool SystemMessageLanguage(DWORD languageId);

}  // namespace w32
