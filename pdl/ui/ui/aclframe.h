// PJL-wrapped ACL requests to a printer on its USB device file, and the
// printer's replies. A request is a job: the universal exit sequence and
// "@PJL ENTER LANGUAGE=ACL" CR LF, one 16-byte request header, its text
// payload when it has one, and the exit sequence again. The reply is a
// 16-byte header (its status 00 01 for success, then the length of the
// reply text that follows or the value answered) and that text. Every
// multi-byte field is big-endian, written byte by byte.
//
// The driver user interface and the installer both speak to printers
// through these routines.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

#pragma pack(push, 1)
struct AclRequestHeader {
    BYTE marker[2];    // 0x00 0xAC
    BYTE command[2];   // the request code, high byte first
    BYTE argument[2];  // the payload's length, or the value a header-only request sets; 0 otherwise
    BYTE reserved[10];
};
#pragma pack(pop)
static_assert(sizeof(AclRequestHeader) == 16);
static_assert(offsetof(AclRequestHeader, argument) == 4);

// The reply header, read as its fields.
struct AclReply {
    WORD command = 0;        // bytes 2-3: the command it answers
    WORD status = 0;         // bytes 4-5: 0x0001 when the request succeeded
    WORD lengthOrValue = 0;  // bytes 6-7: the reply text's length, or the value asked for
};

inline constexpr size_t kAclHeaderSize = 16;
inline constexpr WORD kAclSuccess = 0x0001;

AclRequestHeader AclMakeHeader(WORD command, WORD argument);
// The bytes before the header, and the exit sequence after the payload.
std::string AclJobStart();
std::string AclJobEnd();
// The whole job in one buffer (for a caller that writes it at once).
std::string AclFrameJob(WORD command, WORD argument, const std::string& payload);
AclReply AclParseReply(const BYTE (&header)[kAclHeaderSize]);

// Writes a request as four writes (the job start, the header, the payload
// when there is one, the job end). FALSE as soon as a write fails or moves
// fewer bytes than asked: the printer did not get the request, so no reply
// is to be waited for.
BOOL AclWriteRequest(HANDLE device, WORD command, WORD argument, const std::string& payload);
// Reads the reply header in one read; FALSE when the read fails or brings
// fewer than 16 bytes.
BOOL AclReadReply(HANDLE device, AclReply& reply);
// Reads a reply text whose header announced `announced` bytes into `text`
// (`capacity` bytes, always terminated): at most capacity - 1 bytes are
// kept and the rest of the announced text is read and dropped, so that it
// is not taken for the next reply. The buffer is cleared first; `got` is
// the count kept. FALSE when nothing could be read of a text announced.
BOOL AclReadText(HANDLE device, DWORD announced, char* text, size_t capacity, DWORD& got);
