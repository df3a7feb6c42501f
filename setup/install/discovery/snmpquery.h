// The SNMP exchanges the printer searches share: the broadcast that names
// the responders, and one question to one responder.
#pragma once
#include <winsock2.h>

#include <string>
#include <string_view>
#include <vector>

#include "setup/install/discovery/snmpmessages.h"

// Broadcasts the sysObjectID request from the socket (bound to a local
// address, broadcast on) and gathers, until `window` ms later, the
// addresses (port 161) of the responders whose replies pass a check, each
// once, at most 128.
std::vector<sockaddr_in> GatherSnmpResponders(SOCKET s, DWORD window);

// Asks a responder for one object and reads its answer: only a GetResponse
// from the responder's address that carries the object asked counts; other
// datagrams are passed over until the window ends.
bool AskResponder(SOCKET s, const sockaddr_in& responder, SnmpObject object, DWORD window, std::string& value);

// Whether a wide model text occurs in a value's bytes (ANSI code page).
bool ValueNamesModel(std::string_view value, const std::u16string& modelText);
