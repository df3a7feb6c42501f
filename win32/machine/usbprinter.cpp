/*
 * Simulates the printer behind a USB printing function. Written bytes are parsed as print jobs: an
 * exit sequence, PJL lines, then ACL records with 16-byte headers. Each complete ACL request
 * changes the stored printer state and queues reply transfers, which reads drain. Per-printer
 * description, state, log and printdevice texts live under the machine folder, serialised by gLock
 * within the process and an exclusive flock across processes, or in gMemoryFiles when the machine
 * has no drive. Parse progress and queued replies (Live) stay in process memory, with transfers
 * guarded by Clock::Mutex so a read can wait on the clock. DescribeUsbPrinter resets a printer,
 * and the rules of its description inject quirks such as failures, delays, stale replies or
 * unplugging.
 */
#include "machine/usbprinter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

#include "machine/devicetree.h"
#include "machine/machine.h"
#include "machine/registryvalues.h"
#include "machine/simdevices.h"
#include "machine/unicode.h"

namespace w32::devices {

namespace {

// The exit sequence, found anywhere in the input, ends the current stage and starts a PJL stage;
// kExitSize leaves out the terminating NUL that sizeof counts.
constexpr char kExit[] = "\x1b%-12345X";
constexpr size_t kExitSize = sizeof(kExit) - 1;
// Compared with a whole PJL line once its CR LF is removed; only this line switches the parser
// into ACL records.
constexpr char kEnterAcl[] = "@PJL ENTER LANGUAGE=ACL";
// Requests and replies alike start with a header of this size: byte 0 zero, byte 1 0xAC, a
// big-endian command at 2, the argument or reply status at 4, the reply's length or value at 6,
// and the rest zero.
constexpr size_t kHeaderSize = 16;
// IOCTL_USBPRINT_ADD_CHILD_DEVICE, as the printer's log records it.
constexpr DWORD kAddChildDeviceCode = 0x22005C;

// ---------------------------------------------------------------------------
// Texts kept in the machine folder (usbprinters\<function>\{description,
// state,log}), or in memory for a machine without a folder. One lock file
// serialises the processes of the machine.

std::string Hex(const std::string& bytes) {
    // Two lowercase digits per byte keep any bytes, spaces and newlines included, inside one word
    // of a line, so "A\n" becomes "410a". Empty becomes "-", because an empty word would vanish in
    // Words and the line would load with too few words.
    if (bytes.empty()) return "-";
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Reverses Hex digit pair by digit pair, turning "-" back into an empty string.
std::string Unhex(const std::string& text) {
    std::string out;
    if (text == "-") return out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) out += char(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// Lowercases the UTF-8 id and replaces every byte that is not a letter, digit, '_' or '-' with
// '#', so "USB\VID_1&2" gives "usb#vid_1#2". The result names both the folder and the in-memory
// key, and ids differing only in case share it.
std::string FolderName(std::u16string_view instanceId) {
    std::string name;
    for (char c : ToUtf8(instanceId)) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '#';
    }
    return name;
}

// Serialises this process's threads; the flock taken by Store serialises processes.
std::mutex gLock;  // the process's side of every printer
// The machine whose texts gMemoryFiles holds.
const Machine* gMachine = nullptr;
// Key, then file name, then contents, used only when the machine has no drive.
std::map<std::string, std::map<std::string, std::string>> gMemoryFiles;

class Store {
public:
    // Each caller holds gLock while a Store lives. When the current machine changes, the in-memory
    // texts are dropped so one machine never reads another's. With a drive, the constructor makes
    // the printer's folder.
    explicit Store(std::u16string_view instanceId) : machine_(Machine::Current()), key_(FolderName(instanceId)) {
        if (gMachine != &machine_) {
            gMemoryFiles.clear();
            gMachine = &machine_;
        }
        if (!machine_.HasDrive()) return;
        const auto root = machine_.Folder() / "usbprinters";
        std::error_code error;
        std::filesystem::create_directories(root / key_, error);
        // One lock file serves every printer of the machine. The exclusive flock, retried when a
        // signal interrupts it, lasts until the destructor closes the descriptor.
        lockFd_ = open((root / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd_ >= 0)
            while (flock(lockFd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~Store() {
        if (lockFd_ >= 0) close(lockFd_);
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A text never written reads as empty: the memory map creates an empty entry, and an unopened
    // file streams nothing. LoadDescription and LoadState treat that as defaults.
    std::string Read(const char* name) const {
        if (!machine_.HasDrive()) return gMemoryFiles[key_][name];
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const char* name, const std::string& text) const {
        if (!machine_.HasDrive()) {
            gMemoryFiles[key_][name] = text;
            return;
        }
        // Write replaces the whole text; Append below adds to its end, which is how the log grows.
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << text;
    }
    void Append(const char* name, const std::string& text) const {
        if (!machine_.HasDrive()) {
            gMemoryFiles[key_][name] += text;
            return;
        }
        std::ofstream(Path(name), std::ios::binary | std::ios::app) << text;
    }
    const std::string& Key() const { return key_; }

private:
    std::filesystem::path Path(const char* name) const { return machine_.Folder() / "usbprinters" / key_ / name; }

    Machine& machine_;
    std::string key_;
    int lockFd_ = -1;
};

// Every text here is one record per line with Hex-encoded fields, so splitting on whitespace
// yields its fields.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Bools print as 0 or 1, matching the "1" test in LoadDescription. Quirks are written as numbers,
// and rules keep their order.
std::string SaveDescription(const UsbPrinterDescription& d) {
    std::ostringstream out;
    out << "vendor " << Hex(d.vendorStatus) << "\ntimeout " << d.readTimeout << "\nonetransfer " << d.oneTransfer
        << "\nipp " << d.ippOverUsb << "\n";
    for (const auto& [name, value] : d.oids) out << "oid " << Hex(name) << " " << Hex(value) << "\n";
    for (const auto& r : d.rules)
        out << "rule " << DWORD(r.quirk) << " " << r.command << " " << r.times << " " << r.value << " " << r.count
            << " " << Hex(r.oid) << " " << Hex(r.text) << "\n";
    return out.str();
}

// Lines with an unknown keyword or the wrong word count are skipped, and fields without a line
// keep the struct's defaults. Rule order matters because PrinterState::used is keyed by rule
// index.
UsbPrinterDescription LoadDescription(const std::string& text) {
    UsbPrinterDescription d;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto w = Words(line);
        if (w.size() == 2 && w[0] == "vendor") d.vendorStatus = Unhex(w[1]);
        if (w.size() == 2 && w[0] == "timeout") d.readTimeout = DWORD(std::stoul(w[1]));
        if (w.size() == 2 && w[0] == "onetransfer") d.oneTransfer = w[1] == "1";
        if (w.size() == 2 && w[0] == "ipp") d.ippOverUsb = w[1] == "1";
        if (w.size() == 3 && w[0] == "oid") d.oids[Unhex(w[1])] = Unhex(w[2]);
        if (w.size() == 8 && w[0] == "rule") {
            UsbPrinterRule r;
            r.quirk = UsbPrinterQuirk(std::stoul(w[1]));
            r.command = WORD(std::stoul(w[2]));
            r.times = DWORD(std::stoul(w[3]));
            r.value = DWORD(std::stoul(w[4]));
            r.count = DWORD(std::stoul(w[5]));
            r.oid = Unhex(w[6]);
            r.text = Unhex(w[7]);
            d.rules.push_back(std::move(r));
        }
    }
    return d;
}

// What the printer holds: its OID values, its interface's protocol and how
// often each rule of its description has been used.
struct PrinterState {
    // OID name to value, both raw bytes.
    std::map<std::string, std::string> oids;
    // 2 out of the box, 4 when described with ippOverUsb, or whatever UsbPrinterSetProtocol
    // stored.
    DWORD protocol = 0;
    // Rule index in the description to how often that rule applied, compared with the rule's
    // times.
    std::map<size_t, DWORD> used;
};

std::map<std::string, std::string> DefaultOids();

// An empty text (a printer attached before it was described) is the
// printer out of the box.
PrinterState LoadState(const std::string& text) {
    PrinterState s;
    // An empty text gets the default OIDs, protocol 2 and no use counts.
    if (text.empty()) {
        s.oids = DefaultOids();
        s.protocol = 2;
        return s;
    }
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto w = Words(line);
        if (w.size() == 3 && w[0] == "oid") s.oids[Unhex(w[1])] = Unhex(w[2]);
        if (w.size() == 2 && w[0] == "protocol") s.protocol = DWORD(std::stoul(w[1]));
        if (w.size() == 3 && w[0] == "used") s.used[std::stoul(w[1])] = DWORD(std::stoul(w[2]));
    }
    return s;
}

std::string SaveState(const PrinterState& s) {
    std::ostringstream out;
    out << "protocol " << s.protocol << "\n";
    for (const auto& [name, value] : s.oids) out << "oid " << Hex(name) << " " << Hex(value) << "\n";
    for (const auto& [index, n] : s.used) out << "used " << index << " " << n << "\n";
    return out.str();
}

// Writes exactly five words: event, command, argument, code and hex bytes. UsbPrinterLog reads
// back only lines of five words.
std::string LogLine(const UsbPrinterLogEntry& e) {
    std::ostringstream out;
    out << DWORD(e.event) << " " << e.command << " " << e.argument << " " << e.code << " " << Hex(e.bytes) << "\n";
    return out.str();
}

// A printer of the family out of the box.
std::map<std::string, std::string> DefaultOids() {
    // DescribeUsbPrinter overlays the description's OIDs on these values. The sleep time is held
    // in seconds, so 300 reads back as 5 through kAclQuerySleepTime.
    return {{kOidSleepTime, "300"},
            {kOidQuiet, "0"},
            {"OID_PLATFORM_AUTO_SHUTDOWN_ENABLED", "1"},
            {"OID_PLATFORM_AUTO_SHUTDOWN_TIME", "4"},
            {"OID_PLATFORM_AUTO_SHUTDOWN_CONDITION", "0"},
            {"OID_NETWORK_HOST_NAME", "KorvanT42"},
            {kOidIpv4, "192.168.1.20"},
            {kOidIpv6, "fe80::2f1a:42ff:fe00:1"}};
}

// ---------------------------------------------------------------------------
// The process's side: the input not yet parsed and the replies not yet read.

enum class Stage { Idle, Pjl, Acl };

// One reply as reads see it. Reads take bytes from the front transfer until it is empty. readyAt
// is the tick count a read must wait for, and failRead makes the read fail and discard the
// transfer.
struct Transfer {
    std::string bytes;
    ULONGLONG readyAt = 0;
    bool failRead = false;
};

struct Live {
    // Idle until the first exit sequence, Pjl after it, and Acl after the ENTER LANGUAGE line.
    Stage stage = Stage::Idle;
    std::string input;    // bytes not yet parsed
    std::string skipped;  // bytes skipped since the last thing parsed
    std::deque<Transfer> transfers;  // guarded by Clock::Mutex()
    bool endless = false;            // a reply of `endlessCommand` comes for every read
    WORD endlessCommand = 0;
};

// Keyed by Store::Key() and filled on first use by LiveOf. It is never saved, so each process
// starts parsing afresh.
std::map<std::string, Live>& Lives() {
    static std::map<std::string, Live> lives;
    return lives;
}

Live& LiveOf(const Store& store) { return Lives()[store.Key()]; }

// False when there is no device tree as well.
bool Present(std::u16string_view instanceId) {
    auto tree = DeviceTree::Current();
    return tree && tree->IsPresent(instanceId);
}

// Header(0x0102, 1, 5) gives 00 AC 01 02 00 01 00 05 followed by eight zero bytes.
std::string Header(WORD command, WORD status, WORD lengthOrValue) {
    std::string h(kHeaderSize, '\0');
    h[1] = char(0xAC);
    h[2] = char(command >> 8);
    h[3] = char(command & 0xFF);
    h[4] = char(status >> 8);
    h[5] = char(status & 0xFF);
    h[6] = char(lengthOrValue >> 8);
    h[7] = char(lengthOrValue & 0xFF);
    return h;
}

// Reads the big-endian word at `at` and `at + 1`; callers check that both exist.
WORD Be16(const std::string& bytes, size_t at) {
    return WORD((static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]));
}

// An OID the printer lacks answers as empty text.
std::string Oid(const PrinterState& state, const std::string& name) {
    auto it = state.oids.find(name);
    return it == state.oids.end() ? std::string() : it->second;
}

// A query text with each "<!--#ssi Idr NAME -->" (or "IDr") replaced by the
// value of NAME.
std::string Substitute(const std::string& text, const PrinterState& state) {
    std::string out;
    size_t at = 0;
    // Offset 9 skips "<!--#ssi " and 13 also skips "Idr ". With X set to 7, "a<!--#ssi Idr X -->b"
    // becomes "a7b". A marker lacking "Idr " or "IDr " or a closing " -->" is kept literally: one
    // character past its start is copied and the search resumes there.
    for (size_t start; (start = text.find("<!--#ssi ", at)) != std::string::npos;) {
        const bool query = text.compare(start + 9, 4, "Idr ") == 0 || text.compare(start + 9, 4, "IDr ") == 0;
        const size_t end = query ? text.find(" -->", start + 13) : std::string::npos;
        if (end == std::string::npos) {
            out += text.substr(at, start + 1 - at);
            at = start + 1;
            continue;
        }
        out += text.substr(at, start - at);
        out += Oid(state, text.substr(start + 13, end - start - 13));
        at = end + 4;
    }
    return out + text.substr(at);
}

// Answers one request: changes the printer and queues the reply.
void Answer(std::u16string_view instanceId, const Store& store, Live& live, WORD command, WORD argument,
            const std::string& payload) {
    // Both texts are loaded afresh for each request, because another process may have changed them
    // since.
    const UsbPrinterDescription description = LoadDescription(store.Read("description"));
    PrinterState state = LoadState(store.Read("state"));
    store.Append("log", LogLine({UsbPrinterEvent::Request, command, argument, 0, payload}));

    // The rules for this request, each used once more.
    std::vector<const UsbPrinterRule*> rules;
    // FailWrite rules belong to UsbPrinterWrite. A command of 0 matches any request, an OID
    // matches when the payload contains it, and times 0 means unlimited. Every matching rule
    // counts as used, even when an earlier rule of the same quirk shadows it in the lookup below.
    for (size_t i = 0; i < description.rules.size(); ++i) {
        const auto& rule = description.rules[i];
        if (rule.quirk == UsbPrinterQuirk::FailWrite) continue;
        if (rule.command && rule.command != command) continue;
        if (!rule.oid.empty() && payload.find(rule.oid) == std::string::npos) continue;
        if (rule.times && state.used[i] >= rule.times) continue;
        ++state.used[i];
        rules.push_back(&rule);
    }
    auto rule = [&](UsbPrinterQuirk quirk) -> const UsbPrinterRule* {
        for (auto* r : rules)
            if (r->quirk == quirk) return r;
        return nullptr;
    };

    // Status 1 for a handled request; 0 for an unknown command or a set text without '='.
    WORD status = 1;
    WORD value = 0;
    std::string text;
    bool hasText = false;
    switch (command) {
        case kAclQueryText:
            text = Substitute(payload, state);
            hasText = true;
            break;
        case kAclSetText: {
            size_t equals = payload.find('=');
            if (equals == std::string::npos) {
                status = 0;
            } else {
                state.oids[payload.substr(0, equals)] = payload.substr(equals + 1);
            }
            break;
        }
        case kAclSetSleepTime:
            // The argument is in minutes and is stored as seconds: argument 5 stores "300", and a
            // later query answers 300 / 60 = 5. A value that is not a number queries as 0.
            state.oids[kOidSleepTime] = std::to_string(DWORD(argument) * 60);
            break;
        case kAclQuerySleepTime:
            value = WORD(std::strtoul(Oid(state, kOidSleepTime).c_str(), nullptr, 10) / 60);
            break;
        case kAclSetSilent:
            state.oids[kOidQuiet] = std::to_string(argument);
            break;
        case kAclNetworkAddresses: {
            // A fixed-size zero-filled body: the IPv4 text, at most 15 characters, at offset 0,
            // and the IPv6 text, at most 63, at kNetworkAddressIpv6Offset.
            text.assign(kNetworkAddressBodySize, '\0');
            const std::string v4 = Oid(state, kOidIpv4).substr(0, 15), v6 = Oid(state, kOidIpv6).substr(0, 63);
            std::copy(v4.begin(), v4.end(), text.begin());
            std::copy(v6.begin(), v6.end(), text.begin() + kNetworkAddressIpv6Offset);
            hasText = true;
            break;
        }
        case kAclPrintWirelessPage:
            // Only logged. There is no reply text, so the reply header carries value 0.
            store.Append("log", LogLine({UsbPrinterEvent::Printed, command, argument, 0, "wireless network information page"}));
            break;
        default:
            status = 0;
            break;
    }
    // Saved before the Unplug and Silence quirks return, so changes and use counts persist even
    // when no reply follows.
    store.Write("state", SaveState(state));

    // The device departs and nothing is queued, so later calls to the I/O functions report
    // ERROR_DEVICE_NOT_CONNECTED.
    if (rule(UsbPrinterQuirk::Unplug)) {
        if (auto tree = DeviceTree::Current()) tree->Depart(instanceId);
        return;
    }
    if (rule(UsbPrinterQuirk::Silence)) return;

    WORD echo = command;
    if (auto* r = rule(UsbPrinterQuirk::WrongEcho)) echo = WORD(r->value);
    if (rule(UsbPrinterQuirk::StatusZero)) status = 0;
    if (auto* r = rule(UsbPrinterQuirk::Text)) {
        text = r->text;
        hasText = true;
    }
    // The header field is the text length, capped at 0xFFFF, when the reply has text, and
    // otherwise the value. Length overrides it, and ShortAnswer cuts the text afterwards, so the
    // header can announce more bytes than follow.
    WORD field = hasText ? WORD(std::min<size_t>(text.size(), 0xFFFF)) : value;
    if (auto* r = rule(UsbPrinterQuirk::Length)) field = WORD(r->value);
    if (auto* r = rule(UsbPrinterQuirk::ShortAnswer)) text.resize(std::min<size_t>(text.size(), r->value));

    // Delay pushes the reply's readiness `value` ticks past the current tick count.
    const ULONGLONG now = Machine::Current().TheClock().TickCount();
    ULONGLONG readyAt = now;
    if (auto* r = rule(UsbPrinterQuirk::Delay)) readyAt += r->value;
    const bool failRead = rule(UsbPrinterQuirk::FailRead) != nullptr;

    std::vector<std::string> replies;
    bool endless = false;
    WORD endlessCommand = 0;
    // StaleFirst queues `count` replies of command `value` ahead of the real one. A busy reply is
    // a bare header of length 0; any other is a header with the rule's text length, plus the text
    // when there is any. StaleLength overrides that length. A count of 0 queues neither stale nor
    // real replies and turns on endless mode instead.
    if (auto* r = rule(UsbPrinterQuirk::StaleFirst)) {
        const WORD stale = WORD(r->value);
        if (r->count == 0) {
            endless = true;
            endlessCommand = stale;
        }
        const UsbPrinterRule* staleLength = rule(UsbPrinterQuirk::StaleLength);
        for (DWORD i = 0; i < r->count; ++i) {
            const bool staleText = stale != kAclBusy;
            WORD length = staleText ? WORD(r->text.size()) : 0;
            if (staleLength) length = WORD(staleLength->value);
            replies.push_back(Header(stale, 1, length));
            if (staleText && !r->text.empty()) replies.push_back(r->text);
        }
    }
    if (!endless) {
        if (auto* r = rule(UsbPrinterQuirk::Garbage)) {
            replies.push_back(r->text);
        } else {
            std::string header = Header(echo, status, field);
            // With oneTransfer a single read can return the header and text together; otherwise
            // they arrive as separate transfers.
            if (hasText && description.oneTransfer) {
                replies.push_back(header + text);
            } else {
                replies.push_back(header);
                if (hasText && !text.empty()) replies.push_back(text);
            }
        }
    }

    // Reads wait under this mutex, so replies are queued under it and NotifyAll wakes them.
    std::lock_guard lock(Clock::Mutex());
    for (auto& bytes : replies) {
        // The logged command comes from bytes 2 and 3 of each transfer, or is 0 for a transfer
        // shorter than four bytes.
        store.Append("log", LogLine({UsbPrinterEvent::Answer, Be16(bytes.size() >= 4 ? bytes : Header(0, 0, 0), 2), 0, 0, bytes}));
        live.transfers.push_back({std::move(bytes), readyAt, failRead});
    }
    // Endless mode stays on until DescribeUsbPrinter erases the Live.
    if (endless) {
        live.endless = true;
        live.endlessCommand = endlessCommand;
    }
    Clock::NotifyAll();
}

// Logs the run of skipped bytes as one event just before the next thing parsed, so the log shows
// where the ignored input lay.
void FlushSkipped(const Store& store, Live& live) {
    if (live.skipped.empty()) return;
    store.Append("log", LogLine({UsbPrinterEvent::Skipped, 0, 0, 0, live.skipped}));
    live.skipped.clear();
}

// Parses what the input holds, answering each complete request.
void Parse(std::u16string_view instanceId, const Store& store, Live& live) {
    // Each pass consumes from the front. A return leaves an incomplete request in the input for
    // the next write to finish.
    std::string& in = live.input;
    while (!in.empty()) {
        // The exit sequence ends any stage and starts the next job.
        if (in[0] == '\x1b') {
            // A trailing part of the sequence waits for more bytes: "\x1b%-12" matches with n = 6
            // < 9 and returns. An escape that matches nothing is skipped as one byte.
            const size_t n = std::min(in.size(), kExitSize);
            if (in.compare(0, n, kExit, n) != 0) {
                live.skipped += in[0];
                in.erase(0, 1);
                continue;
            }
            if (n < kExitSize) return;
            FlushSkipped(store, live);
            in.erase(0, kExitSize);
            live.stage = Stage::Pjl;
            continue;
        }
        // Outside a job every byte is skipped until an exit sequence arrives.
        if (live.stage == Stage::Idle) {
            live.skipped += in[0];
            in.erase(0, 1);
            continue;
        }
        if (live.stage == Stage::Pjl) {
            // An escape before the end of the line ends the line early: the bytes before it are
            // skipped so the loop's top can read the exit sequence. Lines not starting with "@PJL"
            // are skipped and logged; other PJL commands are ignored silently.
            const size_t end = in.find("\r\n");
            const size_t escape = in.find('\x1b');
            if (escape != std::string::npos && (end == std::string::npos || escape < end)) {
                live.skipped += in.substr(0, escape);
                in.erase(0, escape);
                continue;
            }
            if (end == std::string::npos) return;
            const std::string line = in.substr(0, end);
            in.erase(0, end + 2);
            if (line == kEnterAcl) {
                FlushSkipped(store, live);
                live.stage = Stage::Acl;
            } else if (line.compare(0, 4, "@PJL") != 0) {
                live.skipped += line + "\r\n";
            }
            continue;
        }
        // ACL: a record header, then its payload.
        if (in.size() < 2) return;
        // Resynchronises by skipping one byte at a time until a 00 AC record start.
        if (static_cast<unsigned char>(in[0]) != 0x00 || static_cast<unsigned char>(in[1]) != 0xAC) {
            live.skipped += in[0];
            in.erase(0, 1);
            continue;
        }
        if (in.size() < kHeaderSize) return;
        const WORD command = Be16(in, 2);
        const WORD argument = Be16(in, 4);
        // Only set and query text carry a payload, and their argument is its length, so a query
        // with argument 12 waits for 28 bytes. For other commands the argument is passed on as is.
        const size_t payloadSize = (command == kAclSetText || command == kAclQueryText) ? argument : 0;
        if (in.size() < kHeaderSize + payloadSize) return;
        const std::string payload = in.substr(kHeaderSize, payloadSize);
        in.erase(0, kHeaderSize + payloadSize);
        FlushSkipped(store, live);
        Answer(instanceId, store, live, command, argument, payload);
    }
}

}  // namespace

// Resets the printer to the description: OIDs are the defaults overlaid with the description's,
// use counts are cleared and the log is emptied. The Live, with any half-parsed input, queued
// replies and endless mode, is erased under the clock mutex because reads touch transfers under
// that mutex.
void DescribeUsbPrinter(std::u16string_view functionInstanceId, const UsbPrinterDescription& description) {
    std::lock_guard lock(gLock);
    Store store(functionInstanceId);
    PrinterState state;
    state.oids = DefaultOids();
    for (const auto& [name, value] : description.oids) state.oids[name] = value;
    state.protocol = description.ippOverUsb ? 4 : 2;
    store.Write("description", SaveDescription(description));
    store.Write("state", SaveState(state));
    store.Write("log", "");
    std::lock_guard clockLock(Clock::Mutex());
    Lives().erase(store.Key());
}

std::vector<UsbPrinterLogEntry> UsbPrinterLog(std::u16string_view functionInstanceId) {
    std::lock_guard lock(gLock);
    Store store(functionInstanceId);
    std::vector<UsbPrinterLogEntry> log;
    std::istringstream in(store.Read("log"));
    for (std::string line; std::getline(in, line);) {
        const auto w = Words(line);
        // Lines that do not split into five words are skipped.
        if (w.size() != 5) continue;
        log.push_back({UsbPrinterEvent(std::stoul(w[0])), WORD(std::stoul(w[1])), WORD(std::stoul(w[2])),
                       DWORD(std::stoul(w[3])), Unhex(w[4])});
    }
    return log;
}

std::string UsbPrinterOid(std::u16string_view functionInstanceId, const std::string& oid) {
    std::lock_guard lock(gLock);
    Store store(functionInstanceId);
    return Oid(LoadState(store.Read("state")), oid);
}

// The first FailWrite rule with uses left consumes one use and fails the write with done 0 and the
// bytes dropped. Otherwise the bytes are logged, appended to the input and parsed. The write
// reports its full size whatever the parsed requests cause.
DWORD UsbPrinterWrite(std::u16string_view functionInstanceId, const void* buffer, DWORD size, DWORD& done) {
    done = 0;
    if (!Present(functionInstanceId)) return ERROR_DEVICE_NOT_CONNECTED;
    std::lock_guard lock(gLock);
    Store store(functionInstanceId);
    const UsbPrinterDescription description = LoadDescription(store.Read("description"));
    for (size_t i = 0; i < description.rules.size(); ++i) {
        const auto& rule = description.rules[i];
        if (rule.quirk != UsbPrinterQuirk::FailWrite) continue;
        PrinterState state = LoadState(store.Read("state"));
        if (rule.times && state.used[i] >= rule.times) continue;
        ++state.used[i];
        store.Write("state", SaveState(state));
        return ERROR_ACCESS_DENIED;
    }
    const std::string bytes(static_cast<const char*>(buffer), size);
    store.Append("log", LogLine({UsbPrinterEvent::Write, 0, 0, 0, bytes}));
    Live& live = LiveOf(store);
    live.input += bytes;
    done = size;
    Parse(functionInstanceId, store, live);
    return ERROR_SUCCESS;
}

// The timeout comes from the description. gLock is released before waiting so writes on other
// threads can queue replies meanwhile.
DWORD UsbPrinterRead(std::u16string_view functionInstanceId, void* buffer, DWORD size, DWORD& done) {
    done = 0;
    if (!Present(functionInstanceId)) return ERROR_DEVICE_NOT_CONNECTED;
    DWORD timeout = 0;
    Live* live = nullptr;
    {
        std::lock_guard lock(gLock);
        Store store(functionInstanceId);
        timeout = LoadDescription(store.Read("description")).readTimeout;
        live = &LiveOf(store);
    }
    Clock& clock = Machine::Current().TheClock();
    std::unique_lock lock(Clock::Mutex());
    const ULONGLONG deadline = clock.DeadlineAfter(timeout);
    auto ready = [&] { return !live->transfers.empty() && live->transfers.front().readyAt <= clock.TickCount(); };
    // Waits until the front transfer is ready, or the queue is empty in endless mode. Each wait
    // runs until the earlier of the deadline and the front's readyAt.
    while (!ready() && !(live->transfers.empty() && live->endless)) {
        ULONGLONG until = deadline;
        if (!live->transfers.empty()) until = std::min(until, live->transfers.front().readyAt);
        if (clock.TickCount() >= deadline) {
            // The USB printing class driver ends a read that its time-out
            // ended as failed with the time-out error and no bytes.
            return ERROR_SEM_TIMEOUT;
        }
        clock.WaitUntilTick(lock, until, ready);
    }
    // In endless mode an empty queue gets a header of endlessCommand with status 1 and length 0
    // for every read, so the real answer never comes.
    if (live->transfers.empty()) live->transfers.push_back({Header(live->endlessCommand, 1, 0), 0, false});
    Transfer& front = live->transfers.front();
    if (front.failRead) {
        live->transfers.pop_front();
        return ERROR_ACCESS_DENIED;
    }
    // A read smaller than the transfer leaves the rest at the front: a 16-byte header read with
    // size 8 takes two reads.
    const DWORD n = DWORD(std::min<size_t>(size, front.bytes.size()));
    std::copy_n(front.bytes.data(), n, static_cast<char*>(buffer));
    front.bytes.erase(0, n);
    if (front.bytes.empty()) live->transfers.pop_front();
    done = n;
    return ERROR_SUCCESS;
}

DWORD UsbPrinterVendorStatus(std::u16string_view functionInstanceId, std::string& status) {
    if (!Present(functionInstanceId)) return ERROR_DEVICE_NOT_CONNECTED;
    std::lock_guard lock(gLock);
    Store store(functionInstanceId);
    // Returns the description's vendor status and logs the request as a Control event.
    status = LoadDescription(store.Read("description")).vendorStatus;
    store.Append("log", LogLine({UsbPrinterEvent::Control, 0, 0, 0x22003C, std::string()}));
    return ERROR_SUCCESS;
}

DWORD UsbPrinterProtocol(std::u16string_view functionInstanceId, DWORD& protocol) {
    if (!Present(functionInstanceId)) return ERROR_DEVICE_NOT_CONNECTED;
    std::lock_guard lock(gLock);
    Store store(functionInstanceId);
    // Reports the protocol held in the state, 2 or 4 unless set otherwise.
    protocol = LoadState(store.Read("state")).protocol;
    return ERROR_SUCCESS;
}

DWORD UsbPrinterSetProtocol(std::u16string_view functionInstanceId, DWORD protocol) {
    if (!Present(functionInstanceId)) return ERROR_DEVICE_NOT_CONNECTED;
    std::lock_guard lock(gLock);
    Store store(functionInstanceId);
    PrinterState state = LoadState(store.Read("state"));
    // Stores any value given, unchecked, in the printer's state.
    state.protocol = protocol;
    store.Write("state", SaveState(state));
    return ERROR_SUCCESS;
}

// Saves the printer's identity and port so a later UsbPrinterAddChild, possibly in another
// process, can rebuild the traits. UsbPrinterId fills in an empty printerId.
void KeepUsbPrintDevice(std::u16string_view functionInstanceId, const UsbPrinterTraits& traits, DWORD portNumber) {
    std::lock_guard lock(gLock);
    Store store(functionInstanceId);
    std::ostringstream out;
    out << "id " << Hex(ToUtf8(UsbPrinterId(traits))) << "\nmanufacturer " << Hex(ToUtf8(traits.manufacturer))
        << "\nmodel " << Hex(ToUtf8(traits.model)) << "\nport " << portNumber << "\n";
    store.Write("printdevice", out.str());
}

// Logs the request first, then rebuilds the traits from the printdevice text. It succeeds without
// adding anything when no identity was kept, the function has no ParentIdPrefix, or the printer
// device is already present. Otherwise the printer arrives below the function and Arrive's result
// is returned.
DWORD UsbPrinterAddChild(std::u16string_view functionInstanceId) {
    auto tree = DeviceTree::Current();
    if (!tree || !tree->IsPresent(functionInstanceId)) return ERROR_DEVICE_NOT_CONNECTED;
    std::lock_guard lock(gLock);
    Store store(functionInstanceId);
    store.Append("log", LogLine({UsbPrinterEvent::Control, 0, 0, kAddChildDeviceCode, std::string()}));
    UsbPrinterTraits traits;
    DWORD portNumber = 0;
    std::istringstream in(store.Read("printdevice"));
    for (std::string line; std::getline(in, line);) {
        const auto w = Words(line);
        if (w.size() != 2) continue;
        if (w[0] == "id") traits.printerId = FromUtf8(Unhex(w[1]));
        if (w[0] == "manufacturer") traits.manufacturer = FromUtf8(Unhex(w[1]));
        if (w[0] == "model") traits.model = FromUtf8(Unhex(w[1]));
        if (w[0] == "port") portNumber = DWORD(std::stoul(w[1]));
    }
    // A function attached without its printer's identity has nothing to
    // enumerate.
    if (portNumber == 0 || traits.printerId.empty()) return ERROR_SUCCESS;
    Registry::Batch batch(tree->registry());
    const std::u16string function = tree->Spelling(functionInstanceId);
    const std::u16string prefix = ReadString(tree->DeviceKey(function), u"ParentIdPrefix");
    if (prefix.empty()) return ERROR_SUCCESS;
    const DeviceTraits printer = MakeUsbPrintDevice(traits, prefix, portNumber);
    if (tree->IsPresent(printer.instanceId)) return ERROR_SUCCESS;
    return tree->Arrive(printer, function);
}

}  // namespace w32::devices
