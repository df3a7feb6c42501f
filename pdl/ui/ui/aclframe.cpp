/*
 * Builds and exchanges ACL jobs on an open device handle. AclMakeHeader packs a command and
 * argument into the 16-byte header, and AclJobStart and AclJobEnd wrap it. AclFrameJob joins the
 * whole job into one buffer, while AclWriteRequest sends the same bytes in four writes. After a
 * request, AclReadReply takes the fixed reply header, and AclReadText then consumes exactly the
 * text length that header announced, so the next reply starts on a header boundary.
 */
#include "ui/ui/aclframe.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char kExitSequence[] = "\x1b%-12345X";
constexpr char kEnterAcl[] = "@PJL ENTER LANGUAGE=ACL\r\n";

// A write that moves fewer bytes than asked counts as a failure, just like a failed write.
BOOL WriteAll(HANDLE device, const void* bytes, DWORD size) {
    DWORD written = 0;
    return WriteFile(device, bytes, size, &written, nullptr) && written == size;
}

}  // namespace

AclRequestHeader AclMakeHeader(WORD command, WORD argument) {
    // Value-initialised so the ten reserved bytes go out as zeros.
    AclRequestHeader header{};
    header.marker[0] = 0x00;
    header.marker[1] = 0xAC;
    header.command[0] = BYTE(command >> 8);
    header.command[1] = BYTE(command & 0xFF);
    header.argument[0] = BYTE(argument >> 8);
    header.argument[1] = BYTE(argument & 0xFF);
    return header;
}

std::string AclJobStart() { return std::string(kExitSequence) + kEnterAcl; }

std::string AclJobEnd() { return kExitSequence; }

std::string AclFrameJob(WORD command, WORD argument, const std::string& payload) {
    const AclRequestHeader header = AclMakeHeader(command, argument);
    // The header is appended with an explicit length because it holds zero bytes, its first marker
    // byte among them; building it from a plain char pointer would stop there.
    return AclJobStart() + std::string(reinterpret_cast<const char*>(&header), sizeof(header)) + payload + AclJobEnd();
}

AclReply AclParseReply(const BYTE (&header)[kAclHeaderSize]) {
    AclReply reply;
    // Bytes 0-1 and 8-15 of the reply are not read.
    reply.command = WORD((header[2] << 8) | header[3]);
    reply.status = WORD((header[4] << 8) | header[5]);
    reply.lengthOrValue = WORD((header[6] << 8) | header[7]);
    return reply;
}

BOOL AclWriteRequest(HANDLE device, WORD command, WORD argument, const std::string& payload) {
    const std::string start = AclJobStart(), end = AclJobEnd();
    const AclRequestHeader header = AclMakeHeader(command, argument);
    if (!WriteAll(device, start.data(), DWORD(start.size()))) return FALSE;
    if (!WriteAll(device, &header, sizeof(header))) return FALSE;
    if (!payload.empty() && !WriteAll(device, payload.data(), DWORD(payload.size()))) return FALSE;
    return WriteAll(device, end.data(), DWORD(end.size()));
}

BOOL AclReadReply(HANDLE device, AclReply& reply) {
    BYTE header[kAclHeaderSize] = {};
    DWORD got = 0;
    if (!ReadFile(device, header, sizeof(header), &got, nullptr) || got != sizeof(header)) return FALSE;
    reply = AclParseReply(header);
    return TRUE;
}

BOOL AclReadText(HANDLE device, DWORD announced, char* text, size_t capacity, DWORD& got) {
    got = 0;
    if (!text || capacity == 0) return FALSE;
    std::memset(text, 0, capacity);
    // One byte is held back for the terminator: with capacity 256 and 600 announced, keep is 255,
    // and text[255] stays zero from the memset.
    const DWORD keep = DWORD(std::min<size_t>(announced, capacity - 1));
    // The printer's text may come in several transfers; each read takes one.
    while (got < keep) {
        DWORD read = 0;
        if (!ReadFile(device, text + got, keep - got, &read, nullptr) || read == 0) break;
        got += read;
    }
    // What does not fit is read and dropped.
    DWORD taken = got;
    std::vector<char> scratch(512);
    // Draining runs only when the kept part arrived whole; in the example the remaining 345 bytes
    // are taken in reads of up to 512.
    while (got == keep && taken < announced) {
        DWORD read = 0;
        const DWORD ask = DWORD(std::min<size_t>(scratch.size(), announced - taken));
        if (!ReadFile(device, scratch.data(), ask, &read, nullptr) || read == 0) break;
        taken += read;
    }
    return announced == 0 || got > 0;
}
