// The system's message table in English: the error codes the layer returns
// and programs show, with the system's wording. Each text ends in a regular
// line break ("\r\n"), which FormatMessageW keeps, or turns into a blank
// under FORMAT_MESSAGE_MAX_WIDTH_MASK.
#include "kernel32/systemmessages.h"

#include <algorithm>
#include <iterator>

namespace w32 {

namespace {

// One row of the table: an error code and its fixed text.
struct SystemMessage {
    // The sort key; ids must rise through the table so that the binary search finds them.
    DWORD id;
    // Points at a string literal with static storage, so a pointer that SystemMessageText returns
    // stays valid for the life of the program.
    LPCWSTR text;
};

// Sorted by id.
constexpr SystemMessage kMessages[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, u"Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_DATA, u"The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_INVALID_DRIVE, u"The system cannot find the drive specified.\r\n"},
    {ERROR_NO_MORE_FILES, u"There are no more files.\r\n"},
    {ERROR_WRITE_PROTECT, u"The media is write protected.\r\n"},
    {ERROR_NOT_READY, u"The device is not ready.\r\n"},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning.\r\n"},
    {ERROR_SHARING_VIOLATION,
     u"The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n"},
    {ERROR_BAD_NETPATH, u"The network path was not found.\r\n"},
    {ERROR_FILE_EXISTS, u"The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_BROKEN_PIPE, u"The pipe has been ended.\r\n"},
    {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n"},
    {ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system.\r\n"},
    {ERROR_SEM_TIMEOUT, u"The semaphore timeout period has expired.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found.\r\n"},
    {ERROR_DIR_NOT_EMPTY, u"The directory is not empty.\r\n"},
    {ERROR_BUSY, u"The requested resource is in use.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n"},
    {ERROR_BAD_EXE_FORMAT, u"%1 is not a valid Win32 application.\r\n"},
    {ERROR_MORE_DATA, u"More data is available.\r\n"},
    {ERROR_NO_MORE_ITEMS, u"No more data is available.\r\n"},
    {ERROR_MR_MID_NOT_FOUND,
     u"The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {ERROR_OPERATION_ABORTED, u"The I/O operation has been aborted because of either a thread exit or an "
                              u"application request.\r\n"},
    {ERROR_SERVICE_ALREADY_RUNNING, u"An instance of the service is already running.\r\n"},
    {ERROR_SERVICE_DISABLED, u"The service cannot be started, either because it is disabled or because it "
                             u"has no enabled devices associated with it.\r\n"},
    {ERROR_SERVICE_DOES_NOT_EXIST, u"The specified service does not exist as an installed service.\r\n"},
    {ERROR_SERVICE_NOT_ACTIVE, u"The service has not been started.\r\n"},
    {ERROR_NOT_FOUND, u"Element not found.\r\n"},
    {ERROR_CANCELLED, u"The operation was canceled by the user.\r\n"},
    {ERROR_PRIVILEGE_NOT_HELD, u"A required privilege is not held by the client.\r\n"},
    {ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle.\r\n"},
    {ERROR_TIMEOUT, u"This operation returned because the timeout period expired.\r\n"},
    {ERROR_UNKNOWN_PORT, u"The specified port is unknown.\r\n"},
    {ERROR_UNKNOWN_PRINTER_DRIVER, u"The printer driver is unknown.\r\n"},
    {ERROR_INVALID_PRINTER_NAME, u"The printer name is invalid.\r\n"},
    {ERROR_PRINTER_ALREADY_EXISTS, u"The printer already exists.\r\n"},
    {ERROR_RESOURCE_LANG_NOT_FOUND, u"The specified resource language ID cannot be found in the image file.\r\n"},
    {ERROR_PRINTER_DELETED, u"The printer has been deleted.\r\n"},
    {ERROR_UNKNOWN_PRINT_MONITOR, u"The specified print monitor is unknown.\r\n"},
    {ERROR_PRINTER_DRIVER_IN_USE, u"The specified printer driver is currently in use.\r\n"},
};
// Checked at compile time, so adding an entry out of id order stops the build instead of making
// lookups silently miss. Equal neighbouring ids still pass this check, and the search then finds
// only the first of them.
static_assert(std::is_sorted(std::begin(kMessages), std::end(kMessages),
                             [](const SystemMessage& a, const SystemMessage& b) { return a.id < b.id; }));

}  // namespace

// Binary search over the sorted table, which costs a handful of comparisons for the fifty-odd
// entries.
LPCWSTR SystemMessageText(DWORD messageId) {
    // Finds the first entry whose id is not below messageId. For an absent id such as 7, it lands
    // on ERROR_NOT_ENOUGH_MEMORY (8).
    auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), messageId,
                               [](const SystemMessage& m, DWORD id) { return m.id < id; });
    // Both tests are needed: the end check covers ids above the largest entry, and the equality
    // check covers gaps such as 7, which then yields null.
    return it != std::end(kMessages) && it->id == messageId ? it->text : nullptr;
}

// Accepts a language when the table's English texts can serve it.
bool SystemMessageLanguage(DWORD languageId) {
    // A zero language lets the system choose, and the English table always serves it.
    // PRIMARYLANGID(0) is LANG_NEUTRAL, so the test below would also accept it.
    if (languageId == 0) return true;
    // Only the primary language counts, so any English sublanguage passes, whether the United
    // States or the United Kingdom.
    const WORD primary = PRIMARYLANGID(languageId);
    // Any other primary language, such as German, is refused, because the table holds no
    // translated texts.
    return primary == LANG_NEUTRAL || primary == LANG_ENGLISH;
}

}  // namespace w32
